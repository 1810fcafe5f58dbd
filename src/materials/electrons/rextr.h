#pragma once
// The "Rextr" page: tin. With x = rho/rho0 and t = 6*Te/TF(rho),
//   Pe = x^(5/3)*a0*t^2*(1 + a1*t + a2*t^2)/(1 + b1*t + b2*t^2 + b3*t^3) GPa,
//   Ee = IGr_e*Pe/rho,
// Ce and dPe/dTe their exact Te-derivatives (dPe/dTe*IGr_e = rho*Ce). The
// coupling is a rational fit in t scaled with (rho/rho00)^(2/3); the
// conductivity joins k_ee and k_ei as k_scall/(1/k_ee + 1/k_ei).

#include "base/real.h"
#include "core/sim_context.h"
#include "materials/electrons/el_base.h"
#include "materials/electrons/el_page_fields.h"

namespace tessmar {

struct RextrFields {
  Real a0Edit = 10.781658L, a1Edit = 0.72891730L, a2Edit = 1.1947645L;
  Real b1Edit = 0.93918537L, b2Edit = 0.89034692L, b3Edit = 0.34068602L;
  Real IGr_eEdit = 1.5L, k_scallEdit = 1e-5L, AeeEdit = 1e3L;
  Real b1kEdit = 102.59392L, b2kEdit = 33.244947L, b3kEdit = 11.079393L, b0kEdit = 0.0011L,
       b4kEdit = 77.111743L;
  Real bEdit = 1.0154195L, aEdit = 1.3154195L;
  Real c0kEdit = 9.5997910L, c1kEdit = 0.56894681L, c2kEdit = 0.47242084L, c3kEdit = 1.6116303L;
  Real AeiEdit = 34.1L, gamEdit = 0.5L, TrmEdit = 505, rho00Edit = 7.2L;
  Real al0Edit = 0.53827351L, al1Edit = 0.029995692L, al2Edit = 0.23669113L, al3Edit = 0.032446876L,
       al4Edit = 0.18814314L;

  void Publish(ElPageFieldSink& sink);
  // The "&Sn" preset's values in full.
  void SetTinPreset();
};

// The page's slots after the base OK; TF from the base frame's gas.
void InstallRextr(SimContext& ctx, const RextrFields& f, const FreeElectronGas& gas);

}  // namespace tessmar
