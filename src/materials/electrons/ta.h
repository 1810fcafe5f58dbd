#pragma once
// The "Ta" page: tantalum on the free-electron metal frame (rho_md =
// 0.5/VeC). The electron pressure is the fit
//   Pe = (Ap*Te^2 + Bp*Te^4.7)/(Cp + Te^2) * 2/(1 + x^1.5),  x = rho/rho0,
// joined with the gas by the frame's combination functions; the energy is
// that fit's Pe/rho and the heat capacity its Te-derivative. The coupling is
// (alpha/rho0)*x^(2/3); the conductivity joins the electron-electron
// kappa_se = xk*(am/t + aq/sqrt(t) + a0 + a1*t) and the electron-ion
// kappa_si = ksi*xk*y(xk)*Fe(t)*T0/Ti, t = (kB/8)*Te/xk^(2/3) in eV, xk =
// rho/rho0k, as 1e-5/(1/kappa_se + 1/kappa_si) kW/cm/K.

#include "base/real.h"
#include "core/sim_context.h"
#include "materials/electrons/el_page_fields.h"

namespace tessmar {

struct TaFields {
  Real ApEdit = 180, BpEdit = 2.145e-11L, CpEdit = 2e9L;
  Real amEdit = 22.3948L, aqEdit = 72.1959L, a0Edit = -248.719L, a1Edit = 1479.3L;
  Real rho0kEdit = 16.67L, ksiEdit = 58, T0Edit = 293;
  Real c0Edit = 317.977L, c1Edit = 0.334861L, c2Edit = 1.00525L;
  Real aEdit = 1.06925L, bEdit = 0.559359L;
  Real TeCEdit = 15000, VeCEdit = 0.25L;

  void Publish(ElPageFieldSink& sink);
};

// The page's slots after the frame's OK (which ran with rho_md = 0.5/VeC).
void InstallTa(SimContext& ctx, const TaFields& f);

}  // namespace tessmar
