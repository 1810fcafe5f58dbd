// Rules of the initial-state dialog: conversions between the fields, the
// growth length proposed by a shape, and the rules that read the present
// state (right-end velocity, presets) with and without one.
#include <gtest/gtest.h>

#include <cmath>

#include "base/question_port.h"
#include "materials/eos/eos_select.h"
#include "materials/eos/ideal_gas.h"
#include "setup/init_dialog.h"

namespace tessmar {
namespace {

class Rules : public ::testing::Test {
 protected:
  Rules() : ctx(&port), init(ctx) {
    SetReducedIdealGas(ctx.IdealGas, 1.4L, 1);
    SelectEOS(ctx, eq_type::kIdealGas, 0, false, false);
    SelectEOS(ctx, eq_type::kIdealGas, 0, false, true);
    ctx.NoConduct = true;
    ctx.NoThermo = true;
    init.Len = 1;
    init.Dimension = 10;
    init.Rho0 = 0.125L;
  }
  void Type(const char* name, FieldValue v) { init.At(name).Set(v); }
  void Build() {
    Type("RadioGroup1", static_cast<long long>(kPress));
    Type("Pini", 0.1L);
    Type("xf", 1.0L);
    init.InitProfile = k1T;
    port.QueueAnswer(Button::No);  // "Save(print) settings?"
    ASSERT_EQ(init.OkBtnClick(), BuildResult::kAccepted) << init.Focus();
  }

  ScriptedQuestionPort port;
  SimContext ctx;
  TInitional init;
};

TEST_F(Rules, ConversionsRoundTrip) {
  Type("Pini", 0.3L);
  const Real T = init.Tini;
  EXPECT_NEAR(T, 0.3L / 0.125L, 1e-15L);  // p = rho T / M
  EXPECT_EQ(init.T0, T);
  Type("Tini", T);
  EXPECT_NEAR(init.Pini, 0.3L, 1e-18L);
  Type("Pgr", 0.6L);
  Type("Tgr", init.Tgr);
  EXPECT_NEAR(init.Pgr, 0.6L, 1e-18L);

  // Cells of the second material and its length, both ways, in both plane
  // meshes (equal masses: narrower cells by the density ratio).
  for (long long dspc : {0LL, 1LL}) {
    SCOPED_TRACE(dspc);
    Type("DspcEdit", dspc);
    init.rho0l = 1;
    Type("xShiftDiv", 4LL);
    const Real x0 = init.x0Shift;
    EXPECT_NEAR(x0, dspc == 1 ? 0.4L * 0.125L : 0.4L, 1e-18L);
    Type("xShiftDiv", 0LL);
    Type("x0Shift", x0);
    EXPECT_EQ(init.xShiftDiv, 4);
  }
}

// The length a growth shape proposes: only from end values whose ratio has
// a logarithm; equal values, a zero start and a change of sign leave Dist.
TEST_F(Rules, GrowthLengthNeedsARatioWithALogarithm) {
  struct Case {
    int shape;
    Real Ti, Tg;
    Real dist;  // expected; 7 = left as it was
  };
  const Real span = 1 - 0.5L, l2 = std::log(2.0L);
  for (const Case c :
       {Case{kExp, 1, 1, 7}, Case{kGauss, 1, 1, 7}, Case{kExp15, 1, 1, 7}, Case{kExp, 0, 2, 7},
        Case{kGauss, -1, 2, 7}, Case{kExp, 1, 2, span / l2}, Case{kExp, 2, 1, -span / l2},
        Case{kGauss, 2, 1, span / std::sqrt(l2)}, Case{kExp15, 2, 1, span / std::cbrt(l2 * l2)}}) {
    SCOPED_TRACE(::testing::Message() << c.shape << " " << c.Ti << " -> " << c.Tg);
    init.RadioGroup1 = kTemp;
    init.Tini = c.Ti;
    init.Tgr = c.Tg;
    init.xf = 0.5L;
    init.Dist = 7;
    Type("GrouthFunc", static_cast<long long>(c.shape));
    EXPECT_TRUE(std::isfinite(init.Dist));
    EXPECT_NEAR(init.Dist, c.dist, 1e-15L);
  }
}

// The right end's velocity: without a state nothing is read; with one it
// is v[N] in units of UnitScale, and a UnitScale of 0 leaves VL.
TEST_F(Rules, KeepVLReadsTheStateOnlyWhenThereIsOne) {
  init.VL = 3;
  Type("CheckKeepVL", true);
  EXPECT_EQ(init.VL, 3);
  EXPECT_TRUE(init.At("VL").Visible());
  Type("V_PPoutCheck", true);  // no state: no pressure excess to scale by
  EXPECT_FALSE(init.V_PPoutCheck);
  EXPECT_FALSE(ctx.VRightByP);

  Build();
  ctx.State->v.back() = 2;
  ctx.UnitScale = 4;
  Type("CheckKeepVL", false);
  Type("CheckKeepVL", true);
  EXPECT_EQ(init.VL, 0.5L);
  ctx.UnitScale = 0;
  Type("CheckKeepVL", true);
  EXPECT_EQ(init.VL, 0.5L);

  // The pressure excess of the last cell over P_out scales VL.
  ctx.UnitScale = 1;
  ctx.State->P[9] = 0.3L;
  init.Pout = 0.1L;
  init.VL = 0.5L;
  Type("V_PPoutCheck", true);
  EXPECT_TRUE(init.V_PPoutCheck);
  EXPECT_NEAR(init.VL, 2.5L, 1e-15L);
  EXPECT_TRUE(ctx.VRightByP);
  EXPECT_NEAR(ctx.VRightCoef, 2.5L, 1e-15L);

  // "No move" has no right-end velocity to keep.
  Type("MoveType", static_cast<long long>(kNoMove));
  EXPECT_FALSE(init.At("CheckKeepVL").Visible());
  EXPECT_FALSE(init.At("VL").Visible());
}

TEST_F(Rules, FixedTemperatureBoundariesTakeTheProfile) {
  init.Tini = 2;
  init.Tgr = 5;
  Type("Bound0", static_cast<long long>(kBoundT0));
  Type("BoundQ", static_cast<long long>(kBoundT0));
  EXPECT_EQ(init.T0, 2);
  EXPECT_EQ(init.Tq, 5);
}

// Shown over a state: the profile fields from its last cell, the motion and
// boundaries from what is installed.
TEST_F(Rules, PresetsComeFromThePresentState) {
  Build();
  ctx.State->T[9] = 1.5L;
  ctx.State->P[9] = 0.2L;
  ctx.HeatBCRight = HeatBC::kFixedT;
  init.Tini = init.Pini = 0;
  init.PresetFromState();
  EXPECT_EQ(init.Pini, ctx.Pout);
  EXPECT_EQ(init.Tini, 1.5L);
  EXPECT_EQ(init.T0, 1.5L);
  EXPECT_EQ(init.Pgr, 0.2L);
  EXPECT_EQ(init.Tgr, 1.5L);
  EXPECT_EQ(init.BoundQ, kBoundT0);
  EXPECT_EQ(init.InitProfile, k1T);
}

}  // namespace
}  // namespace tessmar
