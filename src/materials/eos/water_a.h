#pragma once
// "Water-a": water with a cubic cold pressure, physical units. The pressure
// is a polynomial in the density change x = rho - rho0 and does not depend on
// T; the energy is that of a constant heat capacity:
//   P = x*(A + B x + C x^2 + D x^3)   [GPa]
//   E = CvConst*T, Cv = CvConst, CvConst = Cv*0.001 (Cv in J/K/g).
// There are no inverses and no dP/dT. The pressure constants start at their
// full-precision values (the frame shows them rounded) and change only when a
// field of the frame is changed.

#include "base/real.h"
#include "materials/eos/eos_model.h"

namespace tessmar {

struct WaterAParams {
  Real Rho0 = 1;  // g/cm3
  Real A = 2.25L;
  Real B = 7.072826918L;
  Real C = 25.08229325L;
  Real D = -7.042079289L;
  Real Cv = 4.2L;          // J/K/g
  Real CvConst = 4.2e-3L;  // derived: Cv*0.001, kJ/g/K

  void Derive() { CvConst = Cv * 0.001L; }
};

EosModelFunctions WaterAModel(const WaterAParams& p);

}  // namespace tessmar
