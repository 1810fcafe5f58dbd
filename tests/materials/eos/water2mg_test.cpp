// "Water2MG": the binodals and their slopes, the phase codes and colours,
// continuity of E and P at Tc and across the binodals, Cv and dP/dT as the
// derivatives of E and P (mixtures included), the inverses over a grid of
// liquid, liquid-gas, gas and supercritical states, their failures, and the
// conductivity.

#include "materials/eos/water2mg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/fp_guard.h"
#include "materials/eos/bracket_root.h"

namespace tessmar {
namespace {

Real Rel(Real a, Real b) {
  const Real s = std::max(std::fabs(a), std::fabs(b));
  return s > 0 ? std::fabs(a - b) / s : 0;
}

class Water2MG : public testing::Test {
 protected:
  Water2MGParams p;
  Real Psat(Real T) { return Water2MGPw(p, T, Water2MGBinodalsAt(p, T).rbg); }
};

TEST_F(Water2MG, DerivedParameters) {
  EXPECT_EQ(p.R0, p.rho0 * 0.008318377240488L / p.mat);
  EXPECT_EQ(p.e0l, (p.Cvg - p.Cvl) * p.Tc);
  EXPECT_EQ(p.e0f, (p.Cvg - p.Cvf) * p.Tc);
  EXPECT_NEAR(static_cast<double>(p.bl0 + p.bl1 + p.bl2 + p.bl3 + p.bl4 + p.bl5), 1, 1e-15);
  // x*P0 is the cold pressure of the cold energy: rho^2 dE0/drho.
  for (Real rho : {0.2L, 0.9982L, 1.3L}) {
    const Real h = 1e-6L * rho;
    const Real dE0 = (Water2MGColdAt(p, rho + h).E0 - Water2MGColdAt(p, rho - h).E0) / (2 * h);
    EXPECT_LT(Rel(rho * rho * dE0, rho / p.rho0 * Water2MGColdAt(p, rho).P0), 1e-9L) << rho;
  }
}

TEST_F(Water2MG, BinodalSlopesAreTheLogarithmicDerivatives) {
  for (Real T : {280.0L, 300.0L, 400.0L, 500.0L, 600.0L, 640.0L, 646.0L, 647.2L}) {
    SCOPED_TRACE(static_cast<double>(T));
    const Water2MGBinodals B = Water2MGBinodalsAt(p, T, true);
    const Real h = 1e-4L * (p.Tc - T);
    const Water2MGBinodals up = Water2MGBinodalsAt(p, T + h), down = Water2MGBinodalsAt(p, T - h);
    const Real dl = (std::log(up.rbl) - std::log(down.rbl)) / (2 * h);
    const Real dg = (std::log(up.rbg) - std::log(down.rbg)) / (2 * h);
    EXPECT_LT(Rel(B.dl, dl), 1e-7L);
    EXPECT_LT(Rel(B.dg, dg), 1e-7L);
    EXPECT_LT(B.rbg, p.rhoc);
    EXPECT_GT(B.rbl, p.rhoc);
  }
  // At and above Tc both are rhoc and flat; at T <= 0 there is no gas.
  for (Real T : {p.Tc, 700.0L, 5000.0L}) {
    const Water2MGBinodals B = Water2MGBinodalsAt(p, T, true);
    EXPECT_EQ(B.rbl, p.rhoc);
    EXPECT_EQ(B.rbg, p.rhoc);
    EXPECT_EQ(B.dl, 0);
    EXPECT_EQ(B.dg, 0);
  }
  FpGuard guard;
  const Water2MGBinodals zero = Water2MGBinodalsAt(p, 0, true);
  EXPECT_EQ(zero.rbg, 0);
  EXPECT_EQ(zero.rbl, p.rhoc);
  EXPECT_FALSE(guard.Failed());
}

TEST_F(Water2MG, PhaseCodesAndColours) {
  const TColor violet{192, 128, 255}, mixture{128, 128, 192}, gas{0, 192, 255},
      fluid{192, 192, 255};
  const struct {
    Real T, rho;
    bool meta;
    int code;
    TColor colour;
  } cases[] = {
      {300, 1.05L, false, 3, violet},  // compressed liquid
      {300, 0.5L, false, 4, mixture},  // stretched below rhoc: liquid-gas
      {300, 0.9L, false, 4, mixture},  // above rhoc, below the liquid binodal
      {300, 0.9L, true, 3, violet},    // the same, metastable liquid allowed
      {300, 0.2L, true, 4, mixture},   // below rhoc "Meta" changes nothing
      {300, 1e-5L, false, 5, gas},     // below the gas binodal, 2.4e-5
      {600, 0.05L, false, 5, gas},    {600, 0.5L, false, 4, mixture},
      {650, 0.5L, false, 0, fluid},  // supercritical
      {650, 1e-4L, false, 0, fluid},  {2000, 2.0L, false, 0, fluid},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<double>(c.T) << " K, "
                                    << static_cast<double>(c.rho) << (c.meta ? " Meta" : ""));
    p.Meta = c.meta;
    EXPECT_EQ(Water2MGPhaseOf(p, c.T, c.rho).code, c.code);
    EXPECT_EQ(Water2MGColor(p, c.T, c.rho), c.colour);
    EXPECT_EQ(Water2MGIsGas(p, c.T, c.rho), c.code != 3);
  }
}

TEST_F(Water2MG, SupercriticalStates) {
  for (Real T : {p.Tc, 700.0L, 3000.0L})
    for (Real rho : {1e-3L, 0.3178L, 1.2L}) {
      const Real x = rho / p.rho0;
      const Water2MGCold c = Water2MGColdAt(p, rho);
      EXPECT_EQ(Water2MGE(p, T, rho), c.E0 + p.Cvf * T + p.e0f);
      EXPECT_EQ(Water2MGCv(p, T, rho), p.Cvf);
      EXPECT_EQ(Water2MGP(p, T, rho), x * (c.P0 + T * c.G));
    }
}

TEST_F(Water2MG, MixtureIsAtTheSaturationPressure) {
  for (Real T : {300.0L, 450.0L, 620.0L}) {
    const Water2MGBinodals B = Water2MGBinodalsAt(p, T);
    for (Real f : {0.01L, 0.3L, 0.7L, 0.99L}) {
      const Real rho = B.rbg + f * (B.rbl - B.rbg);
      if (rho >= p.rhoc && rho >= B.rbl) continue;
      const Water2MGPhase ph = Water2MGPhaseOf(p, T, rho);
      ASSERT_EQ(ph.code, 4);
      EXPECT_EQ(Water2MGP(p, T, rho), Psat(T));
      // The specific volumes of the parts add up.
      EXPECT_LT(Rel((1 - ph.y) / B.rbg + ph.y / B.rbl, 1 / rho), 1e-15L);
    }
  }
}

// E and P on both sides of T = Tc, at densities of gas, liquid, and inside
// what was the dome just below Tc.
TEST_F(Water2MG, EnergyAndPressureAreContinuousAtTc) {
  const Real eps = 1e-12L * p.Tc;
  for (Real rho : {1e-3L, 0.1L, 0.25L, 0.45L, 1.0L, 1.5L}) {
    SCOPED_TRACE(static_cast<double>(rho));
    EXPECT_LT(Rel(Water2MGE(p, p.Tc - eps, rho), Water2MGE(p, p.Tc, rho)), 1e-11L);
    EXPECT_LT(Rel(Water2MGP(p, p.Tc - eps, rho), Water2MGP(p, p.Tc, rho)), 1e-10L);
  }
}

TEST_F(Water2MG, EnergyAndPressureAreContinuousAcrossTheGasBinodal) {
  for (Real T : {300.0L, 400.0L, 500.0L, 600.0L, 640.0L}) {
    SCOPED_TRACE(static_cast<double>(T));
    const Real rbg = Water2MGBinodalsAt(p, T).rbg;
    const Real below = rbg * (1 - 1e-12L), above = rbg * (1 + 1e-12L);
    ASSERT_EQ(Water2MGPhaseOf(p, T, below).code, 5);
    ASSERT_EQ(Water2MGPhaseOf(p, T, above).code, 4);
    EXPECT_LT(Rel(Water2MGE(p, T, below), Water2MGE(p, T, above)), 1e-11L);
    EXPECT_LT(Rel(Water2MGP(p, T, below), Water2MGP(p, T, above)), 1e-11L);
  }
}

// On the liquid side the mixture ends at rbl, or, where the liquid's own
// pressure there is below the saturation pressure, at the density rho* where
// it reaches it. The energy is continuous at rbl; the pressure jumps by the
// distance of the liquid's pressure at rbl from the saturation curve. At rho*
// the pressure is continuous and the energy steps by E0(rho*) - E0(rbl),
// the cold energy between the two densities.
TEST_F(Water2MG, LiquidSideOfTheMixture) {
  for (Real T : {280.0L, 300.0L, 400.0L, 500.0L, 600.0L, 640.0L}) {
    SCOPED_TRACE(static_cast<double>(T));
    const Water2MGBinodals B = Water2MGBinodalsAt(p, T);
    const Real ps = Psat(T), pl = Water2MGPw(p, T, B.rbl);
    Real edge = B.rbl;  // where the mixture ends
    if (pl < ps) {
      Real a = B.rbl, b = 1.01L * B.rbl;  // bisect Pw(T, rho) = Psat
      for (int i = 0; i < 200; ++i) {
        const Real m = (a + b) / 2;
        (Water2MGPw(p, T, m) < ps ? a : b) = m;
      }
      edge = b;
    }
    const Real in = edge * (1 - 1e-13L), out = edge * (1 + 1e-13L);
    ASSERT_EQ(Water2MGPhaseOf(p, T, in).code, 4);
    ASSERT_EQ(Water2MGPhaseOf(p, T, out).code, 3);
    const Real dE = Water2MGE(p, T, out) - Water2MGE(p, T, in);
    const Real dP = Water2MGP(p, T, out) - Water2MGP(p, T, in);
    if (pl < ps) {
      EXPECT_LT(std::fabs(dP), 1e-12L);
      EXPECT_LT(std::fabs(dE - (Water2MGColdAt(p, edge).E0 - Water2MGColdAt(p, B.rbl).E0)), 1e-12L);
      EXPECT_LT(std::fabs(dE), 3e-3L);  // kJ/g
    } else {
      EXPECT_LT(std::fabs(dE), 1e-12L);
      EXPECT_LT(std::fabs(dP - (pl - ps)), 1e-12L);
    }
    EXPECT_LT(std::fabs(pl - ps), 5e-3L);  // GPa: how far the fits miss each other
  }
}

// Grid of states: liquid, compressed liquid, liquid-gas, gas, supercritical.
const std::vector<Real> kT = {280, 300, 350, 400, 500, 600, 640, 646, 647.2L, 650, 800, 2000, 1e4L};
const std::vector<Real> kRho = {1e-6L, 1e-4L, 1e-3L, 0.01L, 0.1L, 0.3L, 0.3178L, 0.4L,
                                0.6L,  0.9L,  0.99L, 1.0L,  1.1L, 1.5L, 3.0L};

TEST_F(Water2MG, HeatCapacityAndDPdTAreTheDerivatives) {
  for (bool meta : {false, true}) {
    p.Meta = meta;
    for (Real T : kT)
      for (Real rho : kRho) {
        const Real h = 1e-5L * std::min(T, std::fabs(p.Tc - T));
        const int code = Water2MGPhaseOf(p, T, rho).code;
        // Central differences only inside one phase.
        if (Water2MGPhaseOf(p, T - h, rho).code != code ||
            Water2MGPhaseOf(p, T + h, rho).code != code || T == p.Tc)
          continue;
        SCOPED_TRACE(testing::Message()
                     << static_cast<double>(T) << " K, " << static_cast<double>(rho) << " code "
                     << code << (meta ? " Meta" : ""));
        const Real dE = (Water2MGE(p, T + h, rho) - Water2MGE(p, T - h, rho)) / (2 * h);
        const Real dP = (Water2MGP(p, T + h, rho) - Water2MGP(p, T - h, rho)) / (2 * h);
        EXPECT_LT(Rel(Water2MGCv(p, T, rho), dE), 1e-7L);
        EXPECT_LT(Rel(Water2MGdPdT(p, T, rho), dP), 1e-7L);
        EXPECT_GT(Water2MGCv(p, T, rho), 0);
      }
  }
}

// Over the grid the functions and the inverses raise no floating-point
// failure flag: a pass treats one as a failed step.
TEST_F(Water2MG, InversesReturnTheTemperatureOverTheGrid) {
  FpGuard guard;
  for (bool meta : {false, true}) {
    p.Meta = meta;
    for (Real T : kT)
      for (Real rho : kRho) {
        SCOPED_TRACE(testing::Message()
                     << static_cast<double>(T) << " K, " << static_cast<double>(rho) << " code "
                     << Water2MGPhaseOf(p, T, rho).code << (meta ? " Meta" : ""));
        EXPECT_LT(Rel(Water2MGTofE(p, Water2MGE(p, T, rho), rho), T), 1e-8L);
        const Real P = Water2MGP(p, T, rho);
        const Real Tp = Water2MGTofP(p, P, rho);
        if (T < p.Tc && T > p.Tc - 0.1L && Water2MGPhaseOf(p, T, rho).code == 4)
          EXPECT_LT(Rel(Water2MGP(p, Tp, rho), P), 1e-9L);  // not unique: see below
        else
          EXPECT_LT(Rel(Tp, T), 1e-8L);
        Water2MGCv(p, T, rho);
        Water2MGdPdT(p, T, rho);
        Water2MGKappa(p, T, rho);
      }
  }
  EXPECT_FALSE(guard.Failed());
}

// Within about 0.05 K of Tc the saturation pressure of the fits rises above
// the critical pressure Pw(Tc, rhoc) and falls back to it, so a mixture's
// pressure there is also met by a supercritical state: T(P) answers with one
// of the two.
TEST_F(Water2MG, SaturationPressureOvershootsNearTc) {
  const Real Pc = Water2MGPw(p, p.Tc, p.rhoc);
  EXPECT_GT(Psat(p.Tc - 0.02L), Pc);
  EXPECT_LT(Psat(p.Tc - 0.1L), Psat(p.Tc - 0.02L));
  const Real P = Psat(p.Tc - 0.07L);
  const Real T = Water2MGTofP(p, P, p.rhoc);
  EXPECT_LT(Rel(Water2MGP(p, T, p.rhoc), P), 1e-12L);
}

TEST_F(Water2MG, AnInverseThatFindsNoTemperatureFails) {
  const struct {
    const char* what;
    Real rho, value;
    bool energy;
  } cases[] = {
      // Below the liquid's energy at T = 0.
      {"T(E) of a liquid below its cold energy", 1.0L, Water2MGColdAt(p, 1.0L).E0 + p.e0l - 0.1L,
       true},
      {"T(E) in the dome below the mixture at T = 0", 0.5L, -10, true},
      // A mixture has a positive saturation pressure: none for a tension.
      {"T(P) of a stretched mixture", 0.5L, -0.1L, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_THROW(c.energy ? Water2MGTofE(p, c.value, c.rho) : Water2MGTofP(p, c.value, c.rho),
                 MathError);
  }
}

TEST(BracketRoot, ClosesOnARootOrAJumpAndGivesUpAfterTheLimit) {
  const auto cube = [](Real T) { return (T - 300) * (T - 300) * (T - 300); };
  EXPECT_LT(Rel(BracketRoot(cube, 0, cube(0), 1000, cube(1000), "cube"), 300), 1e-8L);
  const auto jump = [](Real T) { return T < 412.5L ? Real(-1) : Real(2); };
  EXPECT_LT(Rel(BracketRoot(jump, 0, -1, 1000, 2, "jump"), 412.5L), 1e-8L);
  // A root at T = 0 cannot be had to a relative tolerance of the estimate.
  const auto atZero = [](Real T) { return T * T * T; };
  EXPECT_THROW(BracketRoot(atZero, -1, -1, 2, 8, "zero"), MathError);
  // Ends of one sign are no bracket.
  EXPECT_THROW(BracketRoot(cube, 400, cube(400), 500, cube(500), "same side"), MathError);
}

TEST_F(Water2MG, Conductivity) {
  // Liquid at 300 K: about 0.62 W/m/K, the liquid part at the pressure p0k.
  const Real t = 0.3L;
  const Real kL =
      p.ak * t *
      std::exp(-(p.bk * t + p.ck * t * t + p.dk * std::pow(t, 4) + p.hk * std::pow(t, 6)));
  EXPECT_LT(Rel(Water2MGKappa(p, 300, 1.05L), kL * 1e-8L), 1e-3L);
  EXPECT_NEAR(static_cast<double>(Water2MGKappa(p, 300, 1.05L)), 6.2e-6, 0.2e-6);
  // Dilute gas: the gas part.
  const Real T = 2000;
  const Real kG = p.k0 * std::sqrt(T / p.T0k) / (1 + p.T0k / T);
  EXPECT_LT(Rel(Water2MGKappa(p, T, 1e-6L), kG * 1e-8L), 1e-6L);
  EXPECT_EQ(Water2MGKappa(p, 0, 1), 0);
  // A stretched fluid (cold pressure made strongly negative): the liquid part
  // vanishes instead of a negative base under the power sk.
  p.K = 10;
  p.Derive();
  const Real Tf = 700;
  ASSERT_LT(Water2MGP(p, Tf, 1.0L), 0);
  FpGuard guard;
  const Real k = Water2MGKappa(p, Tf, 1.0L);
  EXPECT_FALSE(guard.Failed(k));
  const Real kGf = p.k0 * std::sqrt(Tf / p.T0k) / (1 + p.T0k / Tf);
  EXPECT_LT(Rel(k, kGf * 1e-8L), 1e-15L);
}

}  // namespace
}  // namespace tessmar
