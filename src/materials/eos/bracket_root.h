#pragma once
// Root of a function of the temperature at fixed density between two
// temperatures that bracket it, as the two-phase models need for T(E) and
// T(P) where the state is a mixture: the energy or pressure of a mixture is
// not linear in T, and it may jump where a phase boundary is crossed.
//
// The method is regula falsi with the Illinois rule: the end that stays for a
// second step in a row has its residual halved, so both ends close in on the
// root (plain regula falsi leaves one end fixed and converges only linearly
// from the other side). The iteration stops when the bracket is no wider than
// 1e-8 times the estimate. After kRootDampFrom steps every new estimate is
// pulled towards the middle of the bracket, the more the longer it runs:
//   T := (T + (Ta + Tb)*i/2000)/(1 + i/1000),
// and after kRootMaxSteps steps the search is abandoned with a MathError, so
// that the pass which asked fails and is retried instead of computing on with
// a temperature that is no answer. Where the function jumps across zero the
// bracket closes on the jump: the result is the temperature of the jump.

#include <functional>

#include "base/real.h"

namespace tessmar {

inline constexpr int kRootDampFrom = 100;
inline constexpr int kRootMaxSteps = 300;
inline constexpr Real kRootRelTol = 1e-8L;

// f(a) and f(b) (given as fa, fb) must have opposite signs or one of them be
// 0. Returns the temperature where f changes sign, to kRootRelTol of the
// result. what: the model and the function, for the message of the MathError.
Real BracketRoot(const std::function<Real(Real)>& f, Real a, Real fa, Real b, Real fb,
                 const char* what);

// Finds a bracket of a root of f, an increasing function, near the estimate
// `start` inside [lo, hi], and returns the root (BracketRoot). The bracket
// grows from the estimate in steps that double, first step `step`, so the
// sign change nearest to the estimate is taken even where f is not monotonic
// far from it. Throws MathError (naming `what`) when f has no sign change
// between lo and hi on the side the estimate points to.
Real RootNear(const std::function<Real(Real)>& f, Real start, Real step, Real lo, Real hi,
              const char* what);

}  // namespace tessmar
