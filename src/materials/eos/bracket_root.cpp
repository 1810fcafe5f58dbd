#include "materials/eos/bracket_root.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "base/fp_guard.h"

namespace tessmar {

namespace {

[[noreturn]] void Fail(const char* what, const std::string& why) {
  throw MathError(std::string(what) + ": " + why);
}

}  // namespace

Real BracketRoot(const std::function<Real(Real)>& f, Real a, Real fa, Real b, Real fb,
                 const char* what) {
  if (fa == 0) return a;
  if (fb == 0) return b;
  if ((fa < 0) == (fb < 0) || !std::isfinite(fa) || !std::isfinite(fb))
    Fail(what, "the temperature is not bracketed");
  int kept = 0;  // +1: a stayed in the last step, -1: b stayed
  Real T = a;
  for (int i = 1; i <= kRootMaxSteps; ++i) {
    T = b - fb * (b - a) / (fb - fa);
    if (i > kRootDampFrom) {
      const Real w = static_cast<Real>(i) / 1000;
      T = (T + (a + b) * w / 2) / (1 + w);
    }
    // Rounding may put the secant point on or outside an end.
    const Real lo = std::min(a, b), hi = std::max(a, b);
    if (!(T > lo && T < hi)) T = (a + b) / 2;
    const Real fT = f(T);
    if (!std::isfinite(fT)) Fail(what, "the function is not finite inside the bracket");
    if (fT == 0) return T;
    if ((fT < 0) == (fb < 0)) {
      b = T;
      fb = fT;
      if (kept == 1) fa /= 2;  // a stays a second time
      kept = 1;
    } else {
      a = T;
      fa = fT;
      if (kept == -1) fb /= 2;
      kept = -1;
    }
    if (std::fabs(b - a) <= kRootRelTol * std::fabs(T) ||
        std::fabs(b - a) <= std::numeric_limits<Real>::min())
      return T;
  }
  Fail(what, "no convergence in " + std::to_string(kRootMaxSteps) + " iterations");
}

Real RootNear(const std::function<Real(Real)>& f, Real start, Real step, Real lo, Real hi,
              const char* what) {
  Real s = std::clamp(start, lo, hi);
  Real fs = f(s);
  if (fs == 0) return s;
  Real d = step;
  if (fs < 0) {  // the root lies above s
    while (s < hi) {
      const Real b = std::min(hi, s + d);
      const Real fb = f(b);
      if (fb >= 0) return BracketRoot(f, s, fs, b, fb, what);
      s = b;
      fs = fb;
      d *= 2;
    }
    Fail(what, "the value lies above the range of the model");
  }
  while (s > lo) {  // the root lies below s
    const Real a = std::max(lo, s - d);
    const Real fa = f(a);
    if (fa <= 0) return BracketRoot(f, a, fa, s, fs, what);
    s = a;
    fs = fa;
    d *= 2;
  }
  Fail(what, "the value lies below the range of the model");
}

}  // namespace tessmar
