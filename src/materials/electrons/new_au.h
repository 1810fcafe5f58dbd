#pragma once
// The "NewAu" page: the second gold model. Energy and pressure each join a
// low-temperature form to a high-temperature one as 1/(1/A + 1/B):
//   EA = (a2E/x)*T^2 + (a4E/x^3)*T^4,
//   EB = akE*(z0E + (1 - z0E - z2E)/x^m1E + z2E/x^m2E)*T^(1 + kE)   [eV per atom],
//   PA = a2P*T^2 + (a4P/x^2)*T^4,
//   PB = akP*x*(z0P + (1 - z0P - z2P)*x^m1P + z2P*x^m2P)*T^(1 + kP) [0.1 GPa],
// with T = Te in eV and x = rho/rho0; Ee in kJ/g through the atom's mass.
// Ce and dPe/dTe are their exact Te-derivatives. The coupling and the
// conductivity are those of "Noble Metall" with this page's constants.

#include "base/real.h"
#include "core/sim_context.h"
#include "materials/electrons/el_page_fields.h"
#include "materials/electrons/noble_metall.h"

namespace tessmar {

struct NewAuFields {
  Real a2EEdit = 0.419L, a4EEdit = 2.34894L, akEEdit = 1.33468L, z0EEdit = 0.8L, z2EEdit = 0.01L;
  Real m1EEdit = 1.6L, m2EEdit = 2.6L, kEEdit = 0.795L;
  Real a2PEdit = 36.8L, a4PEdit = 96, akPEdit = 152, z0PEdit = 0.1L, z2PEdit = 0.01L;
  Real m1PEdit = 0.29L, m2PEdit = 1.3L, kPEdit = 0.367L;
  GoldKappaFields Kappa;

  void Publish(ElPageFieldSink& sink);
};

// The page's slots after the frame's OK; k_al must be non-zero.
void InstallNewAu(SimContext& ctx, const NewAuFields& f, const FreeElectronGas& gas);

}  // namespace tessmar
