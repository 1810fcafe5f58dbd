#pragma once
// The "Ag1" page: silver's electron conductivity and the flux limit on the
// free-electron metal frame (energy, heat capacity and pressure are the
// frame's gas). With x = rho/rho0k and t = k*Te/(TF0*x^(2/3)):
//   electron-electron resistivity keem = 1e-4/x * a0*t/(1 + b0*sqrt(t) + b1*t + b2*t^2),
//   electron-ion conductivity kei = Tksol*(x/xrt)*(y(x)/y(xrt))*(Trt/Ti)*cv(t)/cv(trt),
//   kappa_e = 1e-5/(keem + 1/kei) kW/cm/K, the same in every phase.

#include "base/real.h"
#include "core/sim_context.h"
#include "materials/electrons/el_page_fields.h"

namespace tessmar {

struct Ag1Fields {
  Real rho0kEdit = 10.6179L, kEdit = 6, TF0Edit = 7.3L, eV_KBEdit = 11605;
  Real a0Edit = 5.60227L, b0Edit = -1.22765L, b1Edit = 0.526228L, b2Edit = 0.118109L;
  Real cv1Edit = 3.45701L, cv2Edit = 1.53683L, cv3Edit = 0.466642L, cvpEdit = 2.09692L;
  Real aEdit = 1.82477L, bEdit = 1.75469L, TksolEdit = 429, TrtEdit = 293;
  Real xrt1Edit = 10.5L, xrt2Edit = 10.6179L, qTlimEdit = 1e7L;
  Real TeCEdit = 0, VeCEdit = 0;  // shown with the page; not used by its functions

  void Publish(ElPageFieldSink& sink);
};

// The page's conductivity, ElDPeDTe of the frame's gas and FluxLimit.
void InstallAg1(SimContext& ctx, const Ag1Fields& f);

}  // namespace tessmar
