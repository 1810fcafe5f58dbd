#pragma once
// The "TransMetall" page: transition metals (Ni, Fe) on the free-electron
// metal frame. The electrons' energy and pressure follow a fit that joins the
// d-band's K = (G/2)*Te^2 to the s-band's S = S0*Te^1.3 as K*S/(K + S),
// scaled with x = rho/rho0 (Ee ~ x^0.6/rho, Pe = 1.1*x^1.1*K*S/(K + S)); the
// combination functions of the frame join it with the free-electron gas. The
// coupling is alpha/rho0/Te^0.25; the conductivity joins the s-electrons'
// c_s*v_s^2/3/(nu_se + nu_sei) (nu_sei from solid and liquid resistivity fits
// chosen by the table's phase at Ti) to the plasma limit Kp*Te^(5/2).
//
// Units: gamma and gs in 1e-9 kJ/K^2/cm3, s0 in 1e-9 kJ/K^1.3/cm3,
// v0 and vT in 1e8 cm/s units (v^2 in 1e16 cm2/s2), frequencies in 1/s.

#include "base/real.h"
#include "core/sim_context.h"
#include "materials/electrons/el_page_fields.h"

namespace tessmar {

struct TransMetallFields {
  Real gEdit = 0;   // gamma, 1e-9 kJ/K^2/cm3 (published as TransMetall_gEdit)
  Real S0Edit = 0;  // s0, 1e-9 units; S1Edit follows as 1.3*s0
  Real S1Edit = 0;  // s'0 (shown)
  Real csEdit = 180;
  Real v0Edit = 1.8L;
  Real vTEdit = 3.86e-6L;
  Real nusEdit = 1.9e11L;
  Real nudEdit = 1.47e15L;
  Real nu_rEdit = 5.06e21L;
  Real rl0Edit = -0.042L, rl1Edit = 0.000208L, rl2Edit = 5.126e-7L;
  Real rh0Edit = 0.094L, rh1Edit = 0.0003764L, rh2Edit = 5.644e-8L;
  Real r_ll0Edit = 0.67L, r_ll1Edit = 0.0001L, r_hl0Edit = 2;
  Real TeCEdit = 0;  // K
  Real VeCEdit = 0;  // cm3/g

  void Publish(ElPageFieldSink& sink);
};

// The fit's formula and the help text of s'0, for the pages that show the fit.
extern const char* const kTransMetallFit;
extern const char* const kTransMetallS1Help;

// The fit of the d- and s-electrons, in kJ/K^2/cm3 (the fields times 1e-9).
struct TransMetallFit {
  Real G = 0, S0 = 0, S1 = 0;
};
// MatEe, MatPe, MatCe and MatDPeDTe := the fit (x = rho/ElRho0 at call time).
void InstallTransMetallFit(SimContext& ctx, const TransMetallFit& fit);

// The page's slots after the frame's OK: the fit, the combination functions,
// the coupling and the conductivity.
void InstallTransMetall(SimContext& ctx, const TransMetallFields& f);

}  // namespace tessmar
