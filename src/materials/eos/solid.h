#pragma once
// "Solid": an anharmonic solid in the reduced units of the Lennard-Jones
// fluid. With n = rho/M and c = n^2 the cold energy is a two-term polynomial
// in n^2 and the thermal part has a constant heat capacity CvS and a
// Grueneisen factor that depends on the density only:
//   Ec = n^2*(6.06593 n^2 - 14.4516)/M,          E = Ec + CvS*T
//   P  = n*[c*(24.26372 c - 28.9032) + 7 T (c + 5/11)/(c + 20/77)]
// (the cold pressure is rho^2 dEc/drho). CvS = 1/((gamma - 1)*M) for the
// "Solid" type; the combined solid-liquid model uses CvS = 3/M. E and P are
// linear in T, so T(E) and T(P) are exact closed forms.

#include "base/real.h"
#include "materials/eos/eos_model.h"

namespace tessmar {

struct SolidParams {
  Real M = 0;    // reduced atom mass
  Real CvS = 0;  // heat capacity
};

// Store M and CvS = 1/((gamma - 1)*M). Throws std::invalid_argument when
// gamma = 1 or M = 0.
void SetSolid(SolidParams& p, Real gamma, Real atomMass);

Real SolidE(const SolidParams& p, Real T, Real rho);
Real SolidP(const SolidParams& p, Real T, Real rho);
Real SolidTofE(const SolidParams& p, Real E, Real rho);
Real SolidTofP(const SolidParams& p, Real P, Real rho);
Real SoliddPdT(const SolidParams& p, Real T, Real rho);

EosModelFunctions SolidModel(const SolidParams& p);

}  // namespace tessmar
