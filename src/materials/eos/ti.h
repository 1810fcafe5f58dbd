#pragma once
// "Ti": titanium, physical units. With x = rho/rho0 the cold energy and
// pressure are two-power laws and the thermal part has a constant heat
// capacity cv and a thermal pressure p1*G0*x*T:
//   Es(x) = E0*(x^a/a - x^b/b),  ps(x) = p0*x*(x^a - x^b)
//   E = Es + cv*T,  P = ps + p1*G0*x*T
// E and P are linear in T, so T(E) and T(P) are exact closed forms. No dP/dT.
// x^a and x^b come from one logarithm of x.

#include "base/real.h"
#include "materials/eos/eos_model.h"

namespace tessmar {

struct TiParams {
  Real Rho0 = 4.55709636L;  // g/cm3
  Real E0 = 102.871L;       // kJ/g
  Real a = 0.767317L;
  Real b = 0.529457L;
  Real cv = 0.000524L;  // kJ/(g K)
  Real p0 = 467.086L;   // GPa
  Real G0 = 0.6L;
  Real p1 = 0.00236451L;  // GPa/K
};

// E, P, Cv, T(E), T(P); no dP/dT.
EosModelFunctions TiModel(const TiParams& p);

}  // namespace tessmar
