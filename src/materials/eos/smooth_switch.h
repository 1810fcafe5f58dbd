#pragma once
// The smooth switch between two states used by the combined solid-liquid model
// and by the conductivity as a function of T: with z = (T - T_switch)/width,
// the low-side weight is 1/(1 + e^z) and the high-side weight 1/(1 + e^-z).
// Written with e^-|z| only, so that no exponential overflows: far from the
// switch the weights are exactly 1 and 0 without a floating-point failure.

#include <cmath>

#include "base/real.h"

namespace tessmar {

struct SwitchWeights {
  Real low;      // 1/(1 + e^z): weight of the state below the switch
  Real high;     // 1/(1 + e^-z): weight of the state above it
  Real product;  // low*high = d(high)/dz
};

inline SwitchWeights SmoothSwitch(Real z) {
  const Real e = std::exp(-std::fabs(z));  // in (0, 1]; underflows harmlessly to 0
  const Real inv = 1 / (1 + e);
  const Real near = inv;     // weight of the side z points to
  const Real far = e * inv;  // weight of the other side
  const Real product = near * far;
  return z > 0 ? SwitchWeights{far, near, product} : SwitchWeights{near, far, product};
}

}  // namespace tessmar
