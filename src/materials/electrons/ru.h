#pragma once
// The "Ru" page: ruthenium by rational fits in t = 0.75*kB*Te/e (eV),
//   R_s(t) = t^2*(t^2 - a1s*t + a0s)/(t^3 + b2s*t^2 + b1s*t + b0s),
// for the pressure and the energy, each scaled by F = 2/(1 + x^1.5), x =
// rho/rho0; the heat capacity and dPe/dTe are their exact derivatives (the
// page keeps the fields of a heat-capacity fit, c0c ... b0c, which does not
// agree with the energy and is not used).
// The coupling falls from al0 towards al0 - al1 above Tal; the conductivity
// joins the electron-electron and electron-ion terms as 1e-5/(keem + 1/ksei).

#include "base/real.h"
#include "core/sim_context.h"
#include "materials/electrons/el_page_fields.h"

namespace tessmar {

struct RuFields {
  Real c0PEdit = 8991.130238193502L, a1PEdit = 6.979336759481536L, a0PEdit = 40.19966255395834L;
  Real b2PEdit = 0.0010140561030524036L, b1PEdit = 3431.1962480372663L,
       b0PEdit = 2984.8340210165725L;
  Real c0EEdit = 85340.41225568096L, a1eEdit = 6.828937851402031L, a0eEdit = 20.940078095697814L;
  Real b2EEdit = 0.2743821807884884L, b1EEdit = 0.7281833220243675L, b0EEdit = 35303.19610102105L;
  Real c0cEdit = 18.57845620068677L, a1cEdit = 5.124947000669504L, a0cEdit = 10.47593736909107L;
  Real b2cEdit = 0.012781385054488083L, b1cEdit = 0.038717898531078286L,
       b0cEdit = 29744.096666881647L;
  Real al1Edit = 1.25e10L, TalEdit = 5e4L, krtEdit = 117;
  Real Rho0kEdit = 12.4906702661455L, Trt0Edit = 293;
  Real aEdit = 1.6569036734344376L, bEdit = 1.1736399604338026L;
  Real am2Edit = 0.27046824537560393L, amEdit = 0.1991637915011424L, bmEdit = 1.937141548654876L;
  Real a0Edit = 25.123052588773383L, a1Edit = 0.2524851528775459L;
  Real b1Edit = 0.40172793052485617L, b2Edit = 1.787755373843094L, b3Edit = 0.3725238860898682L;

  void Publish(ElPageFieldSink& sink);
};

void InstallRu(SimContext& ctx, const RuFields& f);

}  // namespace tessmar
