// Limits and closed forms of the analytic models: LJ at low density is the
// ideal gas, the combined model far from its melting line is the solid or the
// fluid, Rose's cold pressure vanishes at rho0, the constant Grueneisen factor
// of Ni, PGlass at rho0, exact inverses of the linear models, the smooth
// switch without overflow, the conductivity as a function of T, and the
// bracketed inversion where the plain Newton iteration circles.

#include <gtest/gtest.h>

#include <cmath>

#include "base/fp_guard.h"
#include "materials/eos/comb_ls.h"
#include "materials/eos/kappa_fnt.h"
#include "materials/eos/lj_ree.h"
#include "materials/eos/mie_grun.h"
#include "materials/eos/newton.h"
#include "materials/eos/p_glass.h"
#include "materials/eos/rose.h"
#include "materials/eos/sil_glass.h"
#include "materials/eos/smooth_switch.h"
#include "materials/eos/solid.h"
#include "materials/eos/ti.h"

namespace tessmar {
namespace {

void ExpectRel(Real expected, Real actual, Real rel) {
  const Real scale = std::fabs(expected) > 0 ? std::fabs(expected) : 1;
  EXPECT_LE(std::fabs(actual - expected) / scale, rel)
      << "expected " << static_cast<double>(expected) << " got " << static_cast<double>(actual);
}

TEST(LJRee, LowDensityIsTheIdealGas) {
  LJReeParams p;
  SetLJRee(p, 5.0L / 3.0L, 2);
  const EosModelFunctions m = LJReeModel(p);
  for (Real T : {0.5L, 3.0L, 100.0L}) {
    const Real rho = 1e-9L, n = rho / 2;
    ExpectRel(p.Cv0 * T, m.E(T, rho), 1e-8L);
    ExpectRel(n * T, m.P(T, rho), 1e-8L);
    ExpectRel(p.Cv0, m.Cv(T, rho), 1e-8L);
    ExpectRel(n, m.dPdT(T, rho), 1e-8L);
  }
  EXPECT_EQ(p.Cv0, 1 / ((5.0L / 3.0L - 1) * 2));
}

TEST(CombLS, FarFromTheMeltingLineItIsTheSolidOrTheFluid) {
  CombLSParams p;
  SetCombLS(p, 5.0L / 3.0L, 1, 100, 0, 0.5L);  // Tsl = 100 at every density
  EXPECT_EQ(p.Solid.CvS, 3);                   // Dulong-Petit, not 1/((gamma-1)M)
  for (Real rho : {0.9L, 1.1L}) {
    ExpectRel(SolidE(p.Solid, 1, rho), CombLSE(p, 1, rho), 1e-15L);
    ExpectRel(SolidP(p.Solid, 1, rho), CombLSP(p, 1, rho), 1e-15L);
    ExpectRel(3, CombLSCv(p, 1, rho), 1e-15L);
    ExpectRel(SoliddPdT(p.Solid, 1, rho), CombLSdPdT(p, 1, rho), 1e-15L);
    ExpectRel(LJReeE(p.LJ, 400, rho), CombLSE(p, 400, rho), 1e-15L);
    ExpectRel(LJReeP(p.LJ, 400, rho), CombLSP(p, 400, rho), 1e-15L);
    ExpectRel(LJReeCv(p.LJ, 400, rho), CombLSCv(p, 400, rho), 1e-15L);
    EXPECT_FALSE(CombLSMelted(p, 99.999L, rho));
    EXPECT_TRUE(CombLSMelted(p, 100, rho));
  }
  // Where e^z would overflow, the weights take their limits without a failure.
  FpGuard guard;
  SetCombLS(p, 5.0L / 3.0L, 1, 1e5L, 0, 1e-3L);  // z = -2e8 at T = 1
  EXPECT_EQ(CombLSE(p, 1, 1), SolidE(p.Solid, 1, 1));
  SetCombLS(p, 5.0L / 3.0L, 1, -1e5L, 0, 1e-3L);  // z = +2e8
  EXPECT_EQ(CombLSP(p, 1, 1), LJReeP(p.LJ, 1, 1));
  EXPECT_EQ(CombLSCv(p, 1, 1), LJReeCv(p.LJ, 1, 1));
  EXPECT_FALSE(guard.Failed());
}

TEST(CombLS, RefusesParametersThatDivideByZero) {
  CombLSParams p;
  EXPECT_THROW(SetCombLS(p, 5.0L / 3.0L, 1, 0, 1, 0), std::invalid_argument);
  EXPECT_THROW(SetCombLS(p, 5.0L / 3.0L, 1, 0, 1, -0.5L), std::invalid_argument);
  EXPECT_THROW(SetCombLS(p, 1, 1, 0, 1, 0.5L), std::invalid_argument);
  EXPECT_THROW(SetCombLS(p, 5.0L / 3.0L, 0, 0, 1, 0.5L), std::invalid_argument);
}

TEST(SmoothSwitch, WeightsSumToOneAndNeverOverflow) {
  FpGuard guard;
  for (Real z : {-1e9L, -50.0L, -1.0L, 0.0L, 0.5L, 40.0L, 1e9L}) {
    const SwitchWeights w = SmoothSwitch(z);
    ExpectRel(1, w.low + w.high, 1e-18L);
    ExpectRel(w.low * w.high, w.product, 1e-18L);
    if (std::fabs(z) < 1000) ExpectRel(1 / (1 + std::exp(z)), w.low, 1e-17L);
  }
  EXPECT_EQ(SmoothSwitch(1e9L).high, 1);
  EXPECT_EQ(SmoothSwitch(-1e9L).low, 1);
  EXPECT_FALSE(guard.Failed());
}

TEST(Solid, PressureInverseIsExact) {
  SolidParams p;
  SetSolid(p, 4.0L / 3.0L, 1.5L);
  const EosModelFunctions m = SolidModel(p);
  for (Real rho : {1.2L, 1.5L, 1.9L})
    for (Real T : {0.01L, 0.3L, 7.0L}) {
      ExpectRel(T, m.TofP(m.P(T, rho), rho), 1e-17L);
      ExpectRel(T, m.TofE(m.E(T, rho), rho), 1e-16L);
    }
  // The cold pressure is rho^2 dEc/drho.
  const Real rho = 1.7L, h = 1e-6L;
  const Real dEc = (m.E(0, rho + h) - m.E(0, rho - h)) / (2 * h);
  ExpectRel(rho * rho * dEc, m.P(0, rho), 1e-9L);
}

TEST(Rose, AtTheReferenceDensity) {
  RoseParams p;
  const RosePreset& al = kRosePresets[0];
  p.Rho0 = al.Rho0;
  p.B = al.B;
  p.eta = al.eta;
  p.beta = al.beta;
  p.Gr = al.Gr;
  p.Cv = al.Cv;
  p.Derive();
  const Real e0c = (3 / al.eta) * (3 / al.eta) * (-al.B / al.Rho0);
  ExpectRel(e0c, p.E0c, 1e-18L);
  const EosModelFunctions m = RoseModel(p);
  EXPECT_EQ(RoseColdP(p, al.Rho0), 0);
  ExpectRel(e0c + al.Cv * 500, m.E(500, al.Rho0), 1e-18L);
  ExpectRel(al.Gr * al.Cv * al.Rho0 * 500, m.P(500, al.Rho0), 1e-18L);
  // Elsewhere the cold pressure is rho^2 dEc/drho.
  const Real rho = 3.1L, h = 1e-6L;
  const Real dEc = (RoseColdE(p, rho + h) - RoseColdE(p, rho - h)) / (2 * h);
  ExpectRel(rho * rho * dEc, RoseColdP(p, rho), 1e-9L);
}

MieGrunParams Preset(int i) {
  const MieGrunPreset& s = kMieGrunPresets[static_cast<std::size_t>(i)];
  MieGrunParams p;
  p.Mat = s.Mat;
  p.Rho0 = s.Rho0;
  p.A0 = s.A0;
  p.a = s.a;
  p.b = s.b;
  if (s.Gr1) p.Gr1 = *s.Gr1;
  if (s.Gr2) p.Gr2 = *s.Gr2;
  p.al11 = s.al11;
  p.al21 = s.al21;
  p.Extended = s.Extended;
  p.a0t = s.a0t;
  p.a1t = s.a1t;
  p.a2t = s.a2t;
  p.en = s.en;
  p.ConstGr = s.ConstGr;
  p.Gr = s.Gr;
  p.Derive();
  return p;
}

TEST(MieGrun, NickelHasAConstantGrueneisenFactor) {
  const MieGrunParams p = Preset(4);
  const EosModelFunctions m = MieGrunModel(p);
  for (Real rho : {6.0L, 9.0L, 12.0L, 15.0L}) {
    EXPECT_EQ(MieGrunGr(p, rho), 1.820765L);
    const Real cv = 3 * p.Escale / kTat;
    ExpectRel(rho * 1.820765L * cv * 1000, m.P(1300, rho) - m.P(300, rho), 1e-12L);
  }
}

TEST(MieGrun, GrueneisenFunctionOfMolybdenum) {
  const MieGrunParams p = Preset(0);  // Gr0 = 5/6, al1 = 2a, c1 = (a - b)/(b + 1)
  const Real a = p.a, b = p.b, c1 = (a - b) / (b + 1);
  for (Real x : {0.8L, 1.0L, 1.4L}) {
    const Real xb1 = std::pow(x, a + 1);
    const Real expected = 5.0L / 6 + (2 * a + c1 * (a - 1) * xb1) / (2 * (1 + c1 * xb1));
    ExpectRel(expected, MieGrunGr(p, x * p.Rho0), 1e-17L);
  }
}

TEST(MieGrun, ThermalPressureDerivativeHasNoExtraCompressionFactor) {
  // P = rho*Escale*(3T/Tat*Gr + cold): dP/dT = rho*Gr*Cv at any compression.
  const MieGrunParams p = Preset(0);
  const EosModelFunctions m = MieGrunModel(p);
  const Real rho = 1.3L * p.Rho0;
  ExpectRel(rho * MieGrunGr(p, rho) * m.Cv(1000, rho), m.dPdT(1000, rho), 1e-18L);
  ExpectRel(m.P(2000, rho) - m.P(1000, rho), 1000 * m.dPdT(1000, rho), 1e-15L);
}

TEST(MieGrun, ColdPressureIsXTimesTheDerivativeOfTheColdEnergy) {
  // Kept as fitted: the cold pressure is x*rho^2*dEc/drho, not rho^2*dEc/drho.
  const MieGrunParams p = Preset(2);
  const EosModelFunctions m = MieGrunModel(p);
  for (Real x : {0.9L, 1.2L}) {
    const Real rho = x * p.Rho0, h = 1e-6L;
    const Real dEc = (m.E(0, rho + h) - m.E(0, rho - h)) / (2 * h);
    ExpectRel(x * rho * rho * dEc, m.P(0, rho), 1e-9L);
  }
}

TEST(MieGrun, ExtendedThermalPartInvertsWithoutTheQuadraticTerm) {
  MieGrunParams p = Preset(3);
  p.a1t = 0;  // et = a0t*t/(1 + a2t*t): the root of a linear equation
  p.Derive();
  const EosModelFunctions m = MieGrunModel(p);
  for (Real rho : {6.8L, 7.2L, 8.0L})
    for (Real T : {300.0L, 4000.0L}) {
      ExpectRel(T, m.TofE(m.E(T, rho), rho), 1e-14L);
      ExpectRel(T, m.TofP(m.P(T, rho), rho), 1e-13L);
    }
}

TEST(SilGlass, InversesWithoutTheFadingTerm) {
  SilGlassParams p;
  p.Ta = 0;  // u = 0: c = 1 at every T, E = Ec + 3 Ra T
  p.Derive();
  const EosModelFunctions m = SilGlassModel(p);
  for (Real T : {10.0L, 300.0L, 5e4L}) {
    ExpectRel(T, m.TofE(m.E(T, 2.4L), 2.4L), 1e-13L);
    ExpectRel(T, m.TofP(m.P(T, 2.4L), 2.4L), 1e-13L);
    ExpectRel(3 * p.Ra, m.Cv(T, 2.4L), 1e-18L);
  }
}

TEST(SilGlass, CharacteristicTemperatureAtTheReferenceVolume) {
  SilGlassParams p;
  const Real rho = 1 / p.V0;  // sigma = 1, s = 0: Teta = Teta0a, ya = y0a
  ExpectRel(p.Teta0a, SilGlassTeta(p, rho), 1e-17L);
  ExpectRel(p.y0a, SilGlassYa(p, rho), 1e-17L);
}

TEST(PGlass, NoPressureAtTheReferenceDensity) {
  PGlassParams p;
  const EosModelFunctions m = PGlassModel(p);
  for (Real T : {0.0L, 300.0L, 1e5L}) EXPECT_EQ(m.P(T, 2.23L), 0);
  ExpectRel(0.83e-3L * 300, m.E(300, 3), 1e-18L);
  const Real rho = 3;
  ExpectRel(
      (rho - 2.23L) * (10.3L + 5.047L * (rho - 3.52L) * (rho - 3.52L)) * std::exp(0.13L * rho),
      m.P(0, rho), 1e-18L);
  EXPECT_FALSE(m.TofE);
  EXPECT_FALSE(m.dPdT);
}

TEST(Ti, LinearInTemperature) {
  TiParams p;
  const EosModelFunctions m = TiModel(p);
  const Real rho = p.Rho0;  // x = 1: Es = E0*(1/a - 1/b), ps = 0
  ExpectRel(p.E0 * (1 / p.a - 1 / p.b) + p.cv * 300, m.E(300, rho), 1e-17L);
  ExpectRel(p.p1 * p.G0 * 300, m.P(300, rho), 1e-15L);
}

TEST(KappaFnT, TwoLinearLawsJoinedAtTheMeltingTemperature) {
  const KappaFnTParams p;
  // 21 widths below Tm the other law still weighs e^-21 = 7e-10.
  ExpectRel((402.4L - 0.07L * (300 - 273)) * 1e-5L, KappaFnT(p, 300), 1e-8L);
  ExpectRel((150.49L + 0.07041L * 2000) * 1e-5L, KappaFnT(p, 1357.77L + 2000), 1e-12L);
  const Real below = 402.4L - 0.07L * (1357.77L - 273);
  ExpectRel((below + 150.49L) / 2 * 1e-5L, KappaFnT(p, 1357.77L), 1e-18L);
  FpGuard guard;  // far above the switch: no overflowing exponential
  ExpectRel((150.49L + 0.07041L * (1e8L - 1357.77L)) * 1e-5L, KappaFnT(p, 1e8L), 1e-18L);
  EXPECT_FALSE(guard.Failed());
  EXPECT_EQ(KappaFnTFunction(p)(300, 7), KappaFnT(p, 300));
}

TEST(InvertIncreasing, FindsTheRootWhereNewtonCircles) {
  // A steep step: Newton from 1.5 overshoots to the far side and back.
  const RealFunction2 f = [](Real x, Real) { return std::atan(20 * (x - 1)) + 1e-3L * x; };
  const RealFunction2 d = [](Real x, Real) {
    const Real u = 20 * (x - 1);
    return 20 / (1 + u * u) + 1e-3L;
  };
  const Real y = f(1.01L, 0);
  const Real x = InvertIncreasing(f, d, y, 0, 1.5L);
  ExpectRel(1.01L, x, 1e-15L);
  // A smooth case keeps the Newton answer.
  const RealFunction2 g = [](Real x, Real) { return x * x * x; };
  const RealFunction2 dg = [](Real x, Real) { return 3 * x * x; };
  EXPECT_EQ(InvertIncreasing(g, dg, 27, 0, 2), NewtonInvert(g, dg, 27, 0, 2));
  // A value the function never reaches.
  const RealFunction2 h = [](Real x, Real) { return std::atan(x); };
  const RealFunction2 dh = [](Real x, Real) { return 1 / (1 + x * x); };
  EXPECT_THROW(InvertIncreasing(h, dh, 2, 0, 1), MathError);
}

TEST(CombLS, SharpSwitchStillInverts) {
  CombLSParams p;
  SetCombLS(p, 5.0L / 3.0L, 1, -4.87773L, 6.09091L, 0.05L);
  const EosModelFunctions m = CombLSModel(p);
  // At T = 1.2 the plain Newton iteration for T(P) circles between the two
  // sides of the switch; its growing tolerance would accept T = 1.305.
  const Real P = m.P(1.2L, 1);
  const Real start = (SolidTofP(p.Solid, P, 1) + LJReeStartTofP(p.LJ, P, 1)) / 2;
  EXPECT_GT(std::fabs(NewtonInvert(m.P, m.dPdT, P, 1, start) - 1.2L), 0.01L);
  ExpectRel(1.2L, m.TofP(P, 1), 1e-15L);
}

}  // namespace
}  // namespace tessmar
