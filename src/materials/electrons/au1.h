#pragma once
// The "Au1" page: a fitted gold model joined with the free-electron gas by
// the combination functions of the metal frame (rho_md = 0.5/VeC).
//
// With t = Te*(2/TF0) and x = rho/rho0e (below x = 0.77 the shape is held at
// its value there, x1 = 0.80833..., and the energy grows by f = 1.54/(x +
// 0.77) while the pressure falls by it):
//   Elow = e2*t^2/x1 + e4*t^4/x1^3,
//   Ehigh = e1*t^(1 + deltaE)*(z0 + (1 - z0 - z2)/x1^m1 + z2/x1^m2),
//   E = (EF0/rho0e)/(1/Elow + 1/Ehigh),  MatEe = E*f,  MatPe = Gammae*rho*E/f.
// The coupling is the gold fit (or, with the new extrapolated conductivity,
// (1 + (Te/at1)^2)*a/(1 + (Te/at2)^5)), scaled with (rho/rho0)^(2/3). The
// conductivity is one of four, chosen at OK: a constant; the old fit (solid
// and liquid electron-ion terms by the table's phase at Ti); the new fit; its
// extrapolated form.

#include "base/real.h"
#include "core/sim_context.h"
#include "materials/electrons/el_page_fields.h"

namespace tessmar {

struct Au1Fields {
  Real rho0eEdit = 19.3L, tEdit = 1.835e-5L, E0FEdit = 88.736L;
  Real e2Edit = 1.13095L, e4Edit = 86.7435L, e1Edit = 2.33349L, deltaeEdit = 0.730093L;
  Real z0Edit = 0.880896L, z2Edit = -0.0364397L, m1Edit = 4.6121L, m2Edit = 9.75613L;
  Real GammaeEdit = 0.72L, TeCEdit = 0, VeCEdit = 0;
  Real k_scalEdit = 1e-5L, keEdit = 1, alEdit = 0.2L, KalEdit = 4, qTlimEdit = 0;
  // The old conductivity fit
  Real rho0kEdit = 19.5L, kEdit = 6, TF0Edit = 9.2L, eV_KBEdit = 11605;
  Real a0Edit = 0.0009294L, b0Edit = -0.2688L, b1Edit = 0.03L, b2Edit = 0.9722L;
  Real ke1Edit = 318, ke2Edit = 293, brm1Edit = 19.3L, brm2Edit = 19.5L;
  Real aEdit = 3.92004L, bEdit = 1.9471L, k01Edit = 131.597L, k02Edit = 3.06667L,
       k03Edit = 1.07927L;
  Real r0Edit = 3254, gEdit = 2, rbl0Edit = 148.5L, rbl1Edit = 0.1193L, TsEdit = 14000,
       TmEdit = 1337;
  Real xbl0Edit = 0.887179L, xbl1Edit = -3.28321e-5L, xbl2Edit = -3.0982e-9L,
       xbl3Edit = -1.64884e-13L;
  // The new conductivity fit
  Real NewRho0k = 19.5L, Te1Edit = 5.61977e-5L, kee1Edit = 1.1502L, keeaEdit = 462.469L;
  Real keeb2Edit = 14.7423L, keeb4Edit = 10.6581L, ya1Edit = 1.1963L, yapEdit = 4.6932L;
  Real yb1Edit = 0.196302L, ybpEdit = 2.8466L, ca1Edit = 6.82443L, capEdit = 2;
  Real cb1Edit = 2.22157L, cbpEdit = 2.02402L, ksei1Edit = 5923130;
  // Its extrapolated form
  Real Sb0Edit = 0.03L, Sb1Edit = 0.2688L, Sb2Edit = 0.9722L, TrEdit = 300, cyEdit = 1.05905L;
  Real cra1Edit = 1.82427L, cra2Edit = 2.22019L, crb1Edit = 1.14826L, crb2Edit = 6.72599L;
  Real at1Edit = 5060, at2Edit = 7050;
  bool ConstKappaCheck = false, NewKappaCheck = false, NewExtrCheck = false;

  void Publish(ElPageFieldSink& sink);
  // The coupling formula that divides by k_al is in use.
  [[nodiscard]] bool UsesKal() const { return !(NewKappaCheck && NewExtrCheck); }
};

// The fit in MatEe, MatPe, MatCe, MatDPeDTe (its constants kept).
void InstallAu1Fit(SimContext& ctx, const Au1Fields& f);
// The page's slots after the base OK and the gas of rho_md = 0.5/VeC.
void InstallAu1(SimContext& ctx, const Au1Fields& f);

}  // namespace tessmar
