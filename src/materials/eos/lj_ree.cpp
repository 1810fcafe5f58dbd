#include "materials/eos/lj_ree.h"

#include <array>
#include <cmath>
#include <stdexcept>

#include "materials/eos/newton.h"

namespace tessmar {

namespace {

using Coef = std::array<Real, 5>;

// The fit's coefficients are 64-bit reals; they enter the 80-bit arithmetic as
// those doubles.
constexpr double kA[5] = {3.629, 7.2641, 10.4924, 11.459, 2.17619};
constexpr double kB[5] = {5.3692, 6.5797, 6.1745, -4.2685, 1.6841};
constexpr double kC[5] = {-3.4921, 18.698, -35.5049, 31.8151, -11.1953};

// coefficient i (1-based) times factor(i)
template <class F>
constexpr Coef Scaled(const double (&k)[5], F factor) {
  Coef c{};
  for (int i = 1; i <= 5; ++i) c[i - 1] = static_cast<Real>(k[i - 1]) * factor(i);
  return c;
}

constexpr Coef kAr = Scaled(kA, [](int) { return 1.0L; });
constexpr Coef kCr = Scaled(kC, [](int) { return 1.0L; });
// A_i (4 - i) for i = 1..4 (the fifth entry is unused: A_5 goes with x^10)
constexpr Coef kACv = Scaled(kA, [](int i) { return static_cast<Real>(4 - i); });
constexpr Coef kBE = Scaled(kB, [](int i) { return static_cast<Real>(i + 2); });
constexpr Coef kCE = Scaled(kC, [](int i) { return static_cast<Real>(i + 4) / i; });
constexpr Coef kBP = Scaled(kB, [](int i) { return static_cast<Real>(i); });
constexpr Coef kBCv = Scaled(kB, [](int i) { return static_cast<Real>(4 - i * i); });
constexpr Coef kCCv = Scaled(kC, [](int i) { return static_cast<Real>(i + 4); });
constexpr Coef kBdP = Scaled(kB, [](int i) { return static_cast<Real>((2 - i) * i); });
constexpr Coef kCdP = Scaled(kC, [](int i) { return static_cast<Real>(i); });

// sum_{i=1..5} k_i x^i
inline Real Sum5(const Coef& k, Real x) {
  return x * (k[0] + x * (k[1] + x * (k[2] + x * (k[3] + x * k[4]))));
}
// sum_{i=1..4} k_i x^i
inline Real Sum4(const Coef& k, Real x) {
  return x * (k[0] + x * (k[1] + x * (k[2] + x * k[3])));
}
inline Real Pow10(Real x) {
  const Real x2 = x * x;
  const Real x5 = x2 * x2 * x;
  return x5 * x5;
}

// The scaled density x = n/T^(1/4), its tenth power and sqrt(T).
struct Point {
  Real n, x, x10, sqrtT;
};
inline Point At(const LJReeParams& p, Real T, Real rho) {
  const Real n = rho / p.M;
  const Real sqrtT = std::sqrt(T);
  const Real x = n / std::sqrt(sqrtT);
  return {n, x, Pow10(x), sqrtT};
}

}  // namespace

void SetLJRee(LJReeParams& p, Real gamma, Real atomMass) {
  if (gamma == 1) throw std::invalid_argument("LJ - Ree: gamma must differ from 1");
  if (atomMass == 0) throw std::invalid_argument("LJ - Ree: M atom must not be 0");
  p.M = atomMass;
  p.Cv0 = 1 / ((gamma - 1) * atomMass);
}

Real LJReeE(const LJReeParams& p, Real T, Real rho) {
  const Point s = At(p, T, rho);
  const Real sa = Sum4(kAr, s.x) + kAr[4] * s.x10;
  return p.Cv0 * T + (T * sa - s.sqrtT * Sum5(kBE, s.x) + Sum5(kCE, s.x)) / (4 * p.M);
}

Real LJReeP(const LJReeParams& p, Real T, Real rho) {
  const Point s = At(p, T, rho);
  const Real sa = Sum4(kAr, s.x) + kAr[4] * s.x10;
  return s.n * (Sum5(kCr, s.x) + T * (1 + sa) - s.sqrtT * Sum5(kBP, s.x));
}

Real LJReeCv(const LJReeParams& p, Real T, Real rho) {
  const Point s = At(p, T, rho);
  const Real a = Sum4(kACv, s.x) - 6 * kAr[4] * s.x10;
  return p.Cv0 + (a - Sum5(kBCv, s.x) / s.sqrtT - Sum5(kCCv, s.x) / T) / (16 * p.M);
}

Real LJReedPdT(const LJReeParams& p, Real T, Real rho) {
  const Point s = At(p, T, rho);
  const Real a = Sum4(kACv, s.x) - 6 * kAr[4] * s.x10;
  return s.n / 4 * (4 + a - Sum5(kBdP, s.x) / s.sqrtT - Sum5(kCdP, s.x) / T);
}

Real LJReeStartTofE(const LJReeParams& p, Real E, Real rho) {
  Real c = 1;
  if (E > 0) c = std::fmin(rho / p.M / std::sqrt(std::sqrt(E / p.Cv0)), 1.0L);
  const Real d = 6 + Sum4(kAr, c) + kAr[4] * Pow10(c);
  const Real f = Sum5(kBE, c) / (2 * d);
  const Real r = f + std::sqrt(f * f + 4 / d);
  return r * r;
}

Real LJReeStartTofP(const LJReeParams& p, Real P, Real rho) {
  const Real n = rho / p.M;
  Real d = 1;
  if (P > 0) d = std::fmin(n / std::sqrt(std::sqrt(P / n)), 1.0L);
  const Real e = 1 + Sum4(kAr, d) + kAr[4] * Pow10(d);
  const Real g = Sum5(kBP, d) / (2 * e);
  const Real h = std::fmax(P / (n * e) + g * g, 0.0L);
  const Real r = g + std::sqrt(h);
  return r * r;
}

EosModelFunctions LJReeModel(const LJReeParams& p) {
  EosModelFunctions m;
  m.E = [&p](Real T, Real rho) { return LJReeE(p, T, rho); };
  m.P = [&p](Real T, Real rho) { return LJReeP(p, T, rho); };
  m.Cv = [&p](Real T, Real rho) { return LJReeCv(p, T, rho); };
  m.dPdT = [&p](Real T, Real rho) { return LJReedPdT(p, T, rho); };
  m.TofE = [&p](Real E, Real rho) {
    return InvertIncreasing([&p](Real T, Real r) { return LJReeE(p, T, r); },
                            [&p](Real T, Real r) { return LJReeCv(p, T, r); }, E, rho,
                            LJReeStartTofE(p, E, rho));
  };
  m.TofP = [&p](Real P, Real rho) {
    return InvertIncreasing([&p](Real T, Real r) { return LJReeP(p, T, r); },
                            [&p](Real T, Real r) { return LJReedPdT(p, T, r); }, P, rho,
                            LJReeStartTofP(p, P, rho));
  };
  return m;
}

}  // namespace tessmar
