#pragma once
// The functions an EOS model hands to the selection: energy, pressure and heat
// capacity as functions of (T, rho), the inverses T(E, rho) and T(P, rho), and
// dP/dT at constant rho. Every model file returns one of these; its closures
// read the model's parameter set when they are called.

#include <functional>

#include "base/real.h"
#include "core/sim_context.h"

namespace tessmar {

// An empty member means the model does not provide that function.
struct EosModelFunctions {
  std::function<Real(Real, Real)> E, P, Cv, TofE, TofP, dPdT;
  // E, P and Cv at one (T, rho) together, the same values as E, P and Cv
  // give.
  std::function<TEosPair(Real, Real)> EP;
  // The object the functions share, if any: ModelE, ModelP and ModelEP carry
  // it as their tag, so that a caller can tell whether EosE is still a copy
  // of this ModelE, and whether ModelEP answers for ModelE and ModelP.
  const void* tag = nullptr;
};

// Atomic temperature, K: the energy unit of the Mie-Grueneisen thermal part.
inline constexpr Real kTat = 315642.53856008733277L;

}  // namespace tessmar
