// "LiF": phase codes and colours, the solid, mixture and liquid branches of
// E and P, continuity of E across the solidus and the liquidus, the pressure
// jump at the solidus, Cv as dE/dT (mixture included), the inverses over a
// grid of solid, solid-liquid, liquid and gas states, their failure, the
// conductivity, the liquidus held at its top, and finite values up to 1e5 K.

#include "materials/eos/lif.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/fp_guard.h"

namespace tessmar {
namespace {

Real Rel(Real a, Real b) {
  const Real s = std::max(std::fabs(a), std::fabs(b));
  return s > 0 ? std::fabs(a - b) / s : 0;
}

class LiF : public testing::Test {
 protected:
  LiFParams p;
  // The solidus temperature of a density above the solidus at T = 0.
  Real SolidusT(Real rho) {
    const Real g = (rho / p.rho0 - p.x0s) / p.x1s;
    return p.T0s * std::sqrt(g * g - p.cts);
  }
};

TEST_F(LiF, PhaseCodesAndColours) {
  const TColor red{255, 0, 0};
  const struct {
    Real T, rho;
    int code;
    TColor colour;
    bool melted;
  } cases[] = {
      {300, 2.64L, 1, red, false},             // solid at normal density
      {300, 4.0L, 1, red, false},              // compressed solid
      {300, 2.0L, 2, colors::kGrey, true},     // stretched: between the curves
      {1200, 2.64L, 2, colors::kGrey, true},   // melting at normal density
      {2000, 2.64L, 3, colors::kBlue, true},   // liquid
      {300, 1.5L, 3, colors::kBlue, true},     // below x0l, under tension
      {5000, 1.0L, 5, colors::kPurple, true},  // below x0l, positive pressure
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << static_cast<double>(c.T) << " K, " << static_cast<double>(c.rho));
    EXPECT_EQ(LiFPhaseCode(p, c.T, c.rho), c.code);
    EXPECT_EQ(LiFColor(p, c.T, c.rho), c.colour);
    EXPECT_EQ(LiFMelted(p, c.T, c.rho), c.melted);
  }
}

TEST_F(LiF, BranchesOfEnergyAndPressure) {
  // Above the solidus: the solid's P and E.
  for (Real rho : {2.64L, 3.5L}) {
    const Real x = rho / p.rho0;
    const LiFBranch s = LiFSolidAt(p, x);
    EXPECT_EQ(LiFP(p, 300, rho), s.P + 300 * s.G);
    EXPECT_EQ(LiFE(p, 300, rho), s.E + p.Cl * 300);
    EXPECT_EQ(LiFCv(p, 300, rho), p.Cl);
  }
  // Between liquidus and solidus: the liquid's pressure at the liquidus
  // density, and the energy on the straight line between the curves.
  const Real T = 1200, rho = 2.5L, x = rho / p.rho0;
  const Real xl = LiFLiquidus(p, T), xs = LiFSolidus(p, T);
  ASSERT_TRUE(xl < x && x < xs);
  const LiFBranch l = LiFLiquidAt(p, xl);
  EXPECT_EQ(LiFP(p, T, rho), l.P + T * l.G);
  const Real f = (x - xl) / (xs - xl);
  EXPECT_LT(Rel(LiFE(p, T, rho), l.E + f * (LiFSolidAt(p, xs).E - l.E) + p.Cl * T), 1e-15L);
  EXPECT_EQ(LiFMixFraction(p, T, rho), f);
  // Below the liquidus: the liquid.
  const LiFBranch l2 = LiFLiquidAt(p, 1.5L / p.rho0);
  EXPECT_EQ(LiFP(p, 300, 1.5L), l2.P + 300 * l2.G);
  EXPECT_EQ(LiFE(p, 300, 1.5L), l2.E + p.Cl * 300);
  EXPECT_EQ(LiFKappa(p, 600, 2.64L), p.kappaTr / 2);
  EXPECT_EQ(LiFKappa(p, 300, 1.32L), p.kappaTr / 2);
}

// Across the solidus and the liquidus in T at fixed density: E is
// continuous while the solidus lies above the liquidus; P is continuous at
// the liquidus and jumps at the solidus.
TEST_F(LiF, ContinuityAtThePhaseCurves) {
  for (Real rho : {2.4L, 2.64L, 3.0L}) {
    SCOPED_TRACE(static_cast<double>(rho));
    const Real Ts = SolidusT(rho);
    const Real a = Ts * (1 - 1e-13L), b = Ts * (1 + 1e-13L);
    ASSERT_EQ(LiFPhaseCode(p, a, rho), 1);
    ASSERT_EQ(LiFPhaseCode(p, b, rho), 2);
    EXPECT_LT(Rel(LiFE(p, a, rho), LiFE(p, b, rho)), 1e-11L);
    EXPECT_GT(std::fabs(LiFP(p, a, rho) - LiFP(p, b, rho)), 0.1L);  // GPa
  }
  for (Real rho : {1.9L, 2.4L, 2.64L}) {
    SCOPED_TRACE(static_cast<double>(rho));
    Real lo = 0, hi = 2050;  // bisect xl(T) = x
    for (int i = 0; i < 200; ++i) {
      const Real m = (lo + hi) / 2;
      (LiFLiquidus(p, m) < rho / p.rho0 ? lo : hi) = m;
    }
    const Real a = lo * (1 - 1e-13L), b = hi * (1 + 1e-13L);
    ASSERT_EQ(LiFPhaseCode(p, a, rho), 2);
    ASSERT_EQ(LiFPhaseCode(p, b, rho), 3);
    EXPECT_LT(Rel(LiFE(p, a, rho), LiFE(p, b, rho)), 1e-11L);
    EXPECT_LT(Rel(LiFP(p, a, rho), LiFP(p, b, rho)), 1e-11L);
  }
}

// Above about 2050 K the liquidus lies above the solidus: a state at
// x >= xs is solid for E as for P and the phase code, with no mixture.
TEST_F(LiF, AboveTheCrossingOfTheCurves) {
  const Real T = 2500, x = 1.7L, rho = x * p.rho0;
  ASSERT_GT(LiFLiquidus(p, T), LiFSolidus(p, T));
  ASSERT_GE(x, LiFSolidus(p, T));
  EXPECT_EQ(LiFPhaseCode(p, T, rho), 1);
  EXPECT_EQ(LiFE(p, T, rho), LiFSolidAt(p, x).E + p.Cl * T);
  EXPECT_EQ(LiFCv(p, T, rho), p.Cl);
}

const std::vector<Real> kT = {100, 300, 600, 800, 1000, 1200, 1500, 2000, 2500, 4000, 1e4L};
const std::vector<Real> kRho = {0.5L, 1.0L, 1.5L, 1.8L, 2.0L, 2.3L, 2.4L, 2.5L, 2.64L, 3.0L, 4.0L};

TEST_F(LiF, HeatCapacityIsTheDerivativeOfTheEnergy) {
  for (Real T : kT)
    for (Real rho : kRho) {
      const Real h = 1e-6L * T;
      const int code = LiFPhaseCode(p, T, rho);
      if (LiFPhaseCode(p, T - h, rho) != code || LiFPhaseCode(p, T + h, rho) != code) continue;
      SCOPED_TRACE(testing::Message() << static_cast<double>(T) << " K, "
                                      << static_cast<double>(rho) << " code " << code);
      const Real dE = (LiFE(p, T + h, rho) - LiFE(p, T - h, rho)) / (2 * h);
      EXPECT_LT(Rel(LiFCv(p, T, rho), dE), 1e-8L);
      EXPECT_GT(LiFCv(p, T, rho), 0);
    }
}

// T(E) returns T everywhere. The pressure falls where the solidus is crossed
// upwards, so a pressure of the mixture just above the solidus is also met
// by the solid below it; T(P) answers with the solid then.
TEST_F(LiF, InversesOverTheGrid) {
  FpGuard guard;  // no floating-point failure flag: a pass would fail on it
  for (Real T : kT)
    for (Real rho : kRho) {
      const int code = LiFPhaseCode(p, T, rho);
      SCOPED_TRACE(testing::Message() << static_cast<double>(T) << " K, "
                                      << static_cast<double>(rho) << " code " << code);
      EXPECT_LT(Rel(LiFTofE(p, LiFE(p, T, rho), rho), T), 1e-8L);
      const Real P = LiFP(p, T, rho);
      const Real Tp = LiFTofP(p, P, rho);
      if (Rel(Tp, T) > 1e-8L) {
        EXPECT_EQ(LiFPhaseCode(p, Tp, rho), 1);
        EXPECT_NE(code, 1);
        EXPECT_LT(Rel(LiFP(p, Tp, rho), P), 1e-12L);
      }
      LiFCv(p, T, rho);
      LiFKappa(p, T, rho);
    }
  EXPECT_FALSE(guard.Failed());
}

TEST_F(LiF, InversesInsideTheMixtureAndAtItsEdges) {
  const Real rho = 2.64L;
  const Real Ts = SolidusT(rho);
  for (Real T : {Ts * (1 + 1e-9L), Ts + 1, 0.5L * (Ts + 1383), 1380.0L}) {
    SCOPED_TRACE(static_cast<double>(T));
    ASSERT_EQ(LiFPhaseCode(p, T, rho), 2);
    EXPECT_LT(Rel(LiFTofE(p, LiFE(p, T, rho), rho), T), 1e-8L);
  }
  // A pressure above the solid's at the solidus and below the mixture's
  // there does not occur at this density (the pressure falls), but one
  // between the mixture's at the solidus and the solid's top has two
  // answers: the solid is taken.
  const Real Ptop = LiFP(p, Ts * (1 - 1e-15L), rho);
  const Real Pmix = LiFP(p, Ts * (1 + 1e-12L), rho);
  ASSERT_LT(Pmix, Ptop);
  const Real T = LiFTofP(p, 0.5L * (Ptop + Pmix), rho);
  EXPECT_EQ(LiFPhaseCode(p, T, rho), 1);
}

// The melt line is held at its top where the fitted quintic turns down: it
// never falls with T (the quintic alone reaches x = 0 near 16400 K, where
// the liquid's cold curve has no value), and it joins its top continuously.
TEST_F(LiF, LiquidusHeldAtItsTop) {
  const Real yTop = std::cbrt(-2 * p.x2l / (5 * p.x3l * p.x4l));
  const Real Ttop = yTop * p.T0l;
  ASSERT_GT(Ttop, 11000);
  ASSERT_LT(Ttop, 13000);
  const Real top = LiFLiquidus(p, Ttop);
  EXPECT_LT(Rel(LiFLiquidus(p, Ttop * (1 - 1e-9L)), top), 1e-15L);
  Real prev = LiFLiquidus(p, 0);
  for (Real T = 100; T <= 1e5L; T += 100) {
    const Real xl = LiFLiquidus(p, T);
    ASSERT_GE(xl, prev) << static_cast<double>(T);
    prev = xl;
  }
  EXPECT_EQ(LiFLiquidus(p, 16400), top);
  EXPECT_EQ(LiFLiquidus(p, 1e5L), top);
}

// Every function finite over the states a solver can reach, up to 1e5 K and
// from a thin vapour to twice the normal density (the NaN of the ion energy
// near 16400 K at 2.36 and 0.28 g/cm3 is one of them); T(E) gives T back and
// T(P) a temperature of the same pressure.
TEST_F(LiF, FiniteOverTheReachableStates) {
  FpGuard guard;
  const Real Ts[] = {1,      10,     100,    300,    1000,    1500,   2050, 3000, 5000, 8000, 1e4L,
                     1.2e4L, 1.4e4L, 1.5e4L, 1.6e4L, 1.64e4L, 1.7e4L, 2e4L, 3e4L, 5e4L, 1e5L};
  const Real rhos[] = {1e-4L, 1e-3L, 1e-2L, 0.1L,  0.28L, 0.5L, 1.0L,
                       1.5L,  2.0L,  2.36L, 2.64L, 3.0L,  4.0L, 5.28L};
  for (Real T : Ts)
    for (Real rho : rhos) {
      SCOPED_TRACE(testing::Message()
                   << static_cast<double>(T) << " K, " << static_cast<double>(rho));
      const Real E = LiFE(p, T, rho), P = LiFP(p, T, rho), Cv = LiFCv(p, T, rho);
      ASSERT_TRUE(std::isfinite(E));
      ASSERT_TRUE(std::isfinite(P));
      ASSERT_TRUE(std::isfinite(Cv));
      EXPECT_GT(Cv, 0);
      const Real Te = LiFTofE(p, E, rho);
      ASSERT_TRUE(std::isfinite(Te));
      EXPECT_LT(Rel(Te, T), 1e-8L);
      const Real Tp = LiFTofP(p, P, rho);
      ASSERT_TRUE(std::isfinite(Tp));
      EXPECT_LT(std::fabs(LiFP(p, Tp, rho) - P), 1e-8L * std::fabs(P) + 1e-12L);
    }
  EXPECT_FALSE(guard.Failed());
}

// Below the energy or pressure at 0 K: a solid or a liquid at 0 K continues
// linearly to negative temperatures; a mixture has no temperature there.
TEST_F(LiF, BelowZeroKelvin) {
  for (Real rho : {2.64L, 1.0L}) {  // solid, liquid at 0 K
    SCOPED_TRACE(static_cast<double>(rho));
    ASSERT_NE(LiFPhaseCode(p, 0, rho), 2);
    const Real E = LiFE(p, 0, rho) - 100 * p.Cl;
    EXPECT_LT(Rel(LiFTofE(p, E, rho), -100), 1e-15L);
    const Real P = LiFP(p, -100, rho);
    EXPECT_LT(Rel(LiFTofP(p, P, rho), -100), 1e-15L);
  }
  const Real rho = 2.0L;
  ASSERT_EQ(LiFPhaseCode(p, 0, rho), 2);
  EXPECT_THROW(LiFTofE(p, LiFE(p, 0, rho) - 1, rho), MathError);
  EXPECT_THROW(LiFTofP(p, LiFP(p, 0, rho) - 1, rho), MathError);
}

}  // namespace
}  // namespace tessmar
