#pragma once
// Equation-of-state functions of a closed form that the adiabatic pass can
// evaluate in line instead of calling through a slot. A model installs one of
// these functors into a slot; the pass recognises it by its type and applies
// the very same arithmetic, so the numbers do not change, only the call goes.
// Each reads its constant through a pointer at call time: a model's
// parameters may be re-read after the selection.

#include "base/real.h"

namespace tessmar {

// y / c: the temperature of a constant heat capacity, T = E / Cv.
struct DivideByConstant {
  const Real* c;
  Real operator()(Real y, Real /*rho*/) const { return y / *c; }
};

// rho T / M: the pressure of an ideal gas in reduced units.
struct GasLawPerMass {
  const Real* M;
  Real operator()(Real T, Real rho) const { return rho * T / *M; }
};

// R rho T: the pressure of an ideal gas with the specific gas constant R.
struct GasLawScaled {
  const Real* R;
  Real operator()(Real T, Real rho) const { return *R * rho * T; }
};

}  // namespace tessmar
