#pragma once
// "LinEOS": a linear equation of state, physical units. The pressure is linear
// in the density about rho0 (bulk term C2) and in the thermal energy above
// the reference temperature Tr (Grueneisen term G); the heat capacity C is
// constant:
//   E = C*T,  P = C2*(rho - rho0) + G*C*rho*(T - Tr)
// (that is G*(E - E0)*rho with E0 = C*Tr). T(E) and T(P) are exact closed
// forms; no dP/dT.

#include "base/real.h"
#include "materials/eos/eos_model.h"

namespace tessmar {

struct LinEOSParams {
  Real C2 = 0;    // GPa/(g/cm3)
  Real Rho0 = 0;  // g/cm3
  Real G = 0;     // Grueneisen factor
  Real C = 0;     // kJ/g/K
  Real Tr = 293;  // K
};

// E, P, Cv, T(E), T(P); no dP/dT.
EosModelFunctions LinEOSModel(const LinEOSParams& p);

}  // namespace tessmar
