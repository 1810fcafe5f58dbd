#pragma once
// Complex numbers of extended reals for the optics of the heated surface:
// permittivities, refractive indices and the transfer matrix of a layered
// film. A plain value type with the operations the optics need, each written
// out so that the branch conventions are this program's own (the argument in
// (-pi, pi], the principal root with the sign of the imaginary part) and do
// not depend on a library's treatment of signed zeros.

#include <cmath>
#include <cstddef>
#include <numbers>
#include <span>

#include "base/real.h"

namespace tessmar {

struct TComplex {
  Real Re = 0;
  Real Im = 0;

  friend bool operator==(const TComplex&, const TComplex&) = default;
};

// A complex number in polar form: modulus and argument.
struct TPolar {
  Real Abs = 0;
  Real Arg = 0;
};

inline constexpr TComplex kComplexZero{0, 0};
inline constexpr TComplex kComplexI{0, 1};
inline constexpr TComplex kComplexOne{1, 0};

namespace cplx {

inline constexpr TComplex Make(Real re, Real im) {
  return {re, im};
}
inline constexpr Real AbsSqr(TComplex z) {
  return z.Re * z.Re + z.Im * z.Im;
}
inline Real Abs(TComplex z) {
  return std::sqrt(AbsSqr(z));
}

// The argument in (-pi, pi]. The quotient with the smaller modulus on top
// keeps atan's argument within [-1, 1]; the origin has the argument 0.
inline Real Arg(TComplex z) {
  constexpr Real kPi = std::numbers::pi_v<Real>;
  if (std::fabs(z.Im) <= std::fabs(z.Re)) {
    if (z.Re == 0) return 0;  // then also Im = 0
    const Real a = std::atan(z.Im / z.Re);
    if (z.Re > 0) return a;
    return z.Im >= 0 ? a + kPi : a - kPi;
  }
  const Real a = std::atan(z.Re / z.Im);
  return z.Im > 0 ? kPi / 2 - a : -kPi / 2 - a;
}

inline constexpr TComplex Scale(TComplex z, Real x) {
  return {x * z.Re, x * z.Im};
}
inline constexpr TComplex Add(TComplex a, TComplex b) {
  return {a.Re + b.Re, a.Im + b.Im};
}
inline constexpr TComplex Sub(TComplex a, TComplex b) {
  return {a.Re - b.Re, a.Im - b.Im};
}
inline constexpr TComplex Mul(TComplex a, TComplex b) {
  return {a.Re * b.Re - a.Im * b.Im, a.Re * b.Im + a.Im * b.Re};
}
inline constexpr TComplex Div(TComplex a, TComplex b) {
  const Real d = AbsSqr(b);
  return {(a.Re * b.Re + a.Im * b.Im) / d, (a.Im * b.Re - a.Re * b.Im) / d};
}
inline constexpr TComplex Inverse(TComplex z) {
  const Real d = AbsSqr(z);
  return {z.Re / d, -z.Im / d};
}
inline constexpr TComplex AddReal(TComplex z, Real x) {
  return {z.Re + x, z.Im};
}
inline constexpr TComplex RealMinus(Real x, TComplex z) {
  return {x - z.Re, -z.Im};
}

// The principal square root: a non-negative real part, and an imaginary part
// with the sign of z's (a negative imaginary part gives the root below the
// real axis, so that (-4, -0) and (-4, -1e-30) both give about (0, -2)).
inline TComplex Sqrt(TComplex z) {
  const Real r = Abs(z);
  const Real re = std::sqrt(std::fmax((r + z.Re) / 2, Real{0}));
  const Real im = std::sqrt(std::fmax((r - z.Re) / 2, Real{0}));
  return {re, z.Im < 0 ? -im : im};
}

inline TComplex Exp(TComplex z) {
  const Real m = std::exp(z.Re);
  return {m * std::cos(z.Im), m * std::sin(z.Im)};
}

// Polar form; `absSqr`, when given, receives the squared modulus.
inline TPolar ToPolar(TComplex z, Real* absSqr = nullptr) {
  const Real s = AbsSqr(z);
  if (absSqr != nullptr) *absSqr = s;
  return {std::sqrt(s), Arg(z)};
}
inline TComplex FromPolar(Real r, Real phi) {
  return {r * std::cos(phi), r * std::sin(phi)};
}
inline TComplex FromPolar(TPolar p) {
  return FromPolar(p.Abs, p.Arg);
}

inline TComplex Sum(std::span<const TComplex> zs) {
  TComplex s = kComplexZero;
  for (const TComplex& z : zs) s = Add(s, z);
  return s;
}

// In-place forms: z := z + w and z := x*z, returning the new value.
inline TComplex AddTo(TComplex& z, TComplex w) {
  return z = Add(z, w);
}
inline TComplex ScaleBy(TComplex& z, Real x) {
  return z = Scale(z, x);
}

}  // namespace cplx

inline constexpr TComplex operator+(TComplex a, TComplex b) {
  return cplx::Add(a, b);
}
inline constexpr TComplex operator-(TComplex a, TComplex b) {
  return cplx::Sub(a, b);
}
inline constexpr TComplex operator-(TComplex z) {
  return {-z.Re, -z.Im};
}
inline constexpr TComplex operator*(TComplex a, TComplex b) {
  return cplx::Mul(a, b);
}
inline constexpr TComplex operator*(Real x, TComplex z) {
  return cplx::Scale(z, x);
}
inline constexpr TComplex operator/(TComplex a, TComplex b) {
  return cplx::Div(a, b);
}

}  // namespace tessmar
