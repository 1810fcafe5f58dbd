// Complex arithmetic of the optics: the identities the transfer matrix and
// the permittivities rely on, and the branch conventions of the argument and
// the square root.
#include "base/complex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace tessmar {
namespace {

constexpr Real kPi = std::numbers::pi_v<Real>;

void ExpectNear(TComplex a, TComplex b, Real tol) {
  EXPECT_NEAR(static_cast<double>(a.Re), static_cast<double>(b.Re), static_cast<double>(tol));
  EXPECT_NEAR(static_cast<double>(a.Im), static_cast<double>(b.Im), static_cast<double>(tol));
}

TEST(Complex, ArgumentInEveryQuadrantAndOnTheAxes) {
  struct Case {
    TComplex z;
    Real arg;
  } cases[] = {
      {{0, 0}, 0},
      {{1, 0}, 0},
      {{-1, 0}, kPi},
      {{0, 1}, kPi / 2},
      {{0, -1}, -kPi / 2},
      {{1, 2}, std::atan(Real{2})},
      {{-1, 2}, kPi - std::atan(Real{2})},
      {{-2, 1}, kPi - std::atan(Real{0.5})},
      {{-2, -1}, -kPi + std::atan(Real{0.5})},
      {{-1, -2}, -kPi + std::atan(Real{2})},
      {{1, -2}, -std::atan(Real{2})},
      {{2, -1}, -std::atan(Real{0.5})},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(static_cast<double>(cplx::Arg(c.z)), static_cast<double>(c.arg), 1e-15)
        << c.z.Re << " " << c.z.Im;
    // The polar form returns to the same number.
    ExpectNear(cplx::FromPolar(cplx::ToPolar(c.z)), c.z, 1e-15L);
  }
}

TEST(Complex, PrincipalRootSquaredGivesTheNumberBack) {
  const TComplex zs[] = {{4, 0}, {-4, 0}, {0, 2}, {0, -2}, {3, -4}, {-3, 4}, {-3, -4}, {1e-8, 5e6}};
  for (const TComplex z : zs) {
    const TComplex r = cplx::Sqrt(z);
    EXPECT_GE(r.Re, 0);
    ExpectNear(r * r, z, 1e-15L * (1 + cplx::Abs(z)));
  }
  ExpectNear(cplx::Sqrt({-4, 0}), {0, 2}, 0);
  // A negative imaginary part, however small, gives the root below the axis.
  ExpectNear(cplx::Sqrt({-4, -1e-30L}), {0, -2}, 1e-15L);
}

TEST(Complex, DivisionUndoesMultiplication) {
  const TComplex a{1.5, -2.25}, b{-0.3, 7};
  ExpectNear((a * b) / b, a, 1e-17L);
  ExpectNear(cplx::Inverse(b) * b, kComplexOne, 1e-17L);
  ExpectNear(cplx::RealMinus(1, a) + a, kComplexOne, 0);
  ExpectNear(cplx::Exp({0, kPi}), {-1, 0}, 1e-18L);
  ExpectNear(cplx::Exp({std::log(Real{2}), kPi / 2}), {0, 2}, 1e-18L);
  const TComplex many[] = {a, b, kComplexI};
  ExpectNear(cplx::Sum(many), {1.2, 5.75}, 1e-17L);
  TComplex z = a;
  ExpectNear(cplx::ScaleBy(z, 2), {3, -4.5}, 0);
  ExpectNear(cplx::AddTo(z, kComplexI), {3, -3.5}, 0);
  ExpectNear(z, {3, -3.5}, 0);
}

}  // namespace
}  // namespace tessmar
