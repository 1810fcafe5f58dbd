#pragma once
// "PGlass": a glass with an exponentially stiffening cold pressure, physical
// units. The pressure does not depend on T; the energy is that of a constant
// heat capacity:
//   P = (rho - rho0)*(A + B*(rho - rhoM)^2)*exp(E*rho)   [GPa]
//   E = CvConst*T, Cv = CvConst, CvConst = C*0.001 (C in J/K/g).
// P vanishes at rho0 for any T. There are no inverses and no dP/dT: the
// solver inverts E itself, and a pressure cannot fix a temperature.

#include "base/real.h"
#include "materials/eos/eos_model.h"

namespace tessmar {

struct PGlassParams {
  Real Rho0 = 2.23L;        // g/cm3
  Real A = 10.3L;           // GPa
  Real B = 5.047L;          // GPa/(g/cm3)^2
  Real RhoM = 3.52L;        // g/cm3
  Real E = 0.13L;           // cm3/g
  Real C = 0.83L;           // J/K/g
  Real CvConst = 0.83e-3L;  // derived: C*0.001, kJ/g/K

  void Derive() { CvConst = C * 0.001L; }
};

EosModelFunctions PGlassModel(const PGlassParams& p);

}  // namespace tessmar
