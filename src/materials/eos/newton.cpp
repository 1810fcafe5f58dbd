#include "materials/eos/newton.h"

#include <cfloat>
#include <cmath>
#include <exception>

#include "base/fp_guard.h"

namespace tessmar {

namespace {

// One Newton step from x. False when F or D failed (flag, non-finite value or
// MathError); the MathError, if any, is kept in `failure` so that it can be
// passed on with its own message.
bool TryStep(const RealFunction2& f, const RealFunction2& d, Real y, Real rho, Real x, Real& xNew,
             std::exception_ptr& failure) {
  try {
    FpGuard guard;
    const Real fx = f(x, rho);
    const Real dx = d(x, rho);
    const Real next = x + (y - fx) / dx;
    if (guard.Failed() || !std::isfinite(fx) || !std::isfinite(dx) || !std::isfinite(next))
      return false;
    xNew = next;
    return true;
  } catch (const MathError&) {
    failure = std::current_exception();
    return false;
  }
}

}  // namespace

Real NewtonInvert(const RealFunction2& f, const RealFunction2& d, Real y, Real rho, Real x0) {
  Real xPrev = x0;
  Real x = x0;
  Real tol = 1e-20L;
  for (int step = 0; step < kNewtonMaxSteps; ++step) {
    Real xNew = 0;
    std::exception_ptr failure;
    if (!TryStep(f, d, y, rho, x, xNew, failure)) {
      if (x == xPrev) {
        if (failure) std::rethrow_exception(failure);
        throw MathError("floating-point exception in the Newton inversion");
      }
      x = (x + xPrev) / 2;  // retreat towards the last good iterate
    } else if (std::fabs(xNew - x) + std::fabs(xNew - xPrev) <= tol * std::fabs(xNew)) {
      return xNew;
    } else if (xNew == xPrev) {
      tol *= 2;  // exact two-cycle: break it at the midpoint
      x = (x + xPrev) / 2;
    } else {
      xPrev = x;
      x = xNew;
      tol *= 1.2L;
    }
    if (x == xPrev) return x;
  }
  throw MathError("the Newton inversion did not converge");
}

namespace {

// f(x, rho) - y, which must be finite.
Real Residual(const RealFunction2& f, Real y, Real rho, Real x) {
  const Real r = f(x, rho) - y;
  if (!std::isfinite(r)) throw MathError("floating-point exception in the bracketed inversion");
  return r;
}

Real BracketedInvert(const RealFunction2& f, const RealFunction2& d, Real y, Real rho, Real x) {
  constexpr int kMaxScalings = 20000;  // 2^20000 spans every long double
  Real r = Residual(f, y, rho, x);
  if (r == 0) return x;
  Real lo = x, hi = x;
  int n = 0;
  if (r < 0) {
    do {
      lo = hi;
      hi *= 2;
    } while (Residual(f, y, rho, hi) < 0 && ++n < kMaxScalings);
  } else {
    do {
      hi = lo;
      lo /= 2;
    } while (Residual(f, y, rho, lo) > 0 && ++n < kMaxScalings);
  }
  if (n >= kMaxScalings) throw MathError("the inverted function does not reach the value");
  x = lo + (hi - lo) / 2;
  for (int step = 0; step < kNewtonMaxSteps; ++step) {
    r = Residual(f, y, rho, x);
    if (r == 0) return x;
    (r < 0 ? lo : hi) = x;
    Real next = x - r / d(x, rho);
    if (!(next > lo && next < hi)) next = lo + (hi - lo) / 2;  // also for a NaN step
    if (next == x || !(hi - lo > 4 * LDBL_EPSILON * hi)) return next;
    x = next;
  }
  throw MathError("the bracketed inversion did not converge");
}

}  // namespace

Real InvertIncreasing(const RealFunction2& f, const RealFunction2& d, Real y, Real rho, Real x0) {
  FpGuard guard;  // the answer is checked; failures at abandoned points stay here
  try {
    const Real x = NewtonInvert(f, d, y, rho, x0);
    const Real scale = std::fabs(y) + std::fabs(d(x, rho) * x);
    if (std::isfinite(x) && x > 0 && std::fabs(f(x, rho) - y) <= 1e-12L * scale) return x;
  } catch (const MathError&) {
    // no answer from the plain iteration: bracket the root instead
  }
  const Real start = x0 > 0 && std::isfinite(x0) ? x0 : 1;
  return BracketedInvert(f, d, y, rho, start);
}

}  // namespace tessmar
