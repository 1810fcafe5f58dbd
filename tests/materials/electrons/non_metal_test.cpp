// The "NoMetall" page: the LiF preset, the rate constants, NoMetal, and the
// electron functions written in terms of the cell's Z: the inverse
// temperature is the inverse of the energy for every Z field, the heat
// capacity its derivative, the pressure that of a gas, and both coupling laws
// stay at 0 or above.
#include "materials/electrons/non_metal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/question_port.h"
#include "core/sim_context.h"
#include "materials/electrons/thermal_dialog.h"

namespace tessmar {
namespace {

class NoMetallPage : public testing::Test {
 protected:
  // The LiF preset from the material list, accepted with OK.
  void AcceptLiF() {
    dlg.At("Materials").SetText("LiF");
    port.QueueAnswer(Button::No);  // "Save(print) settings?"
    ASSERT_EQ(dlg.OkBtnClick(), ThermDialogResult::kOk);
  }
  ScriptedQuestionPort port;
  SimContext ctx{&port};
  TThermParamDialog dlg{ctx};
};

TEST_F(NoMetallPage, LiFPresetSetsTheConstantsAndTheDielectricSwitch) {
  dlg.At("Materials").SetText("LiF");
  EXPECT_EQ(dlg.Page, el_page::kNoMetall);
  EXPECT_EQ(dlg.rhoEdit, 2.712L);
  EXPECT_EQ(dlg.mEdit, 25.938L);
  EXPECT_EQ(dlg.NoMetall.alphaTZ, nomet_alpha::kZTe);
  EXPECT_EQ(dlg.alEdit, 1e8L);
  EXPECT_EQ(dlg.k_iEdit, 0.8L);
  EXPECT_EQ(dlg.kirEdit, 0.2142L);
  for (const char* f : {"HomegaLedit", "sLiEdit", "sF_Edit", "DeltaEdit", "kLiEdit", "kF_Edit",
                        "alphaTZ", "SpallCheck", "PSpall0Edit", "PSpallTEdit"})
    EXPECT_TRUE(dlg.At(f).Visible()) << f;
  port.QueueAnswer(Button::No);
  ASSERT_EQ(dlg.OkBtnClick(), ThermDialogResult::kOk);
  const Real mAt = dlg.MAt();
  EXPECT_NEAR(mAt, 25.938L / 6.02497e23L, 1e-12L * mAt);
  EXPECT_TRUE(ctx.NoMetal);
  EXPECT_EQ(ctx.ElZ, 0);
  EXPECT_NEAR(ctx.NoMetGapT, 14 / 8.617342936120782e-5L, 1e-15L * ctx.NoMetGapT);
  EXPECT_NEAR(ctx.ZEnergy, 14 * 1.60217646e-22L / mAt, 1e-15L * ctx.ZEnergy);
  EXPECT_NEAR(ctx.NoMetZGain, mAt / (20.2L * 1.60217646e-22L), 1e-15L * ctx.NoMetZGain);
  EXPECT_NEAR(ctx.NoMetKF, 8.7e-7L * 1.481847095290449257e-25L / (mAt * mAt), 1e-15L * ctx.NoMetKF);
  EXPECT_NEAR(ctx.NoMetAlphaRho, 1e8L / 2.712L, 1e-6L);
  EXPECT_FALSE(ctx.NoMetSpall);
  // Another page's OK leaves the dielectric step.
  dlg.At("Materials").SetText("Ta");
  port.QueueAnswer(Button::No);
  ASSERT_EQ(dlg.OkBtnClick(), ThermDialogResult::kOk);
  EXPECT_FALSE(ctx.NoMetal);
}

TEST_F(NoMetallPage, CouplingChoiceProposesItsAlphaAndNoChoiceKeepsTheConstant) {
  dlg.FormShow();
  dlg.At("Page").SetText("NoMetall");
  dlg.At("alEdit").Set(5e7L);
  port.QueueAnswer(Button::No);
  ASSERT_EQ(dlg.OkBtnClick(), ThermDialogResult::kOk);
  EXPECT_EQ(ctx.ElAlpha(1e4L, 0.3L), 5e7L / dlg.rhoEdit) << "no law chosen: the frame's constant";
  dlg.At("alphaTZ").SetText("aplha(&Te)*Z");
  EXPECT_EQ(dlg.alEdit, 1.7e11L);
  dlg.At("alphaTZ").SetText("aplha(&Z,Te)");
  EXPECT_EQ(dlg.alEdit, 1e8L);
}

TEST_F(NoMetallPage, InverseTemperatureDerivativeAndPressureHoldForEveryZField) {
  // The Z field 0 (taken as 1) and 2: the inverse must hold for both.
  for (Real zField : {Real{0}, Real{2}}) {
    dlg.At("Materials").SetText("LiF");
    dlg.At("ZEdit").Set(zField);
    port.QueueAnswer(Button::No);
    ASSERT_EQ(dlg.OkBtnClick(), ThermDialogResult::kOk);
    for (Real Z : {Real{1e-4L}, Real{0.05L}, Real{1}, Real{2.5L}})
      for (Real rho : {Real{1.5L}, Real{2.712L}, Real{4}})
        for (Real Te : {Real{300}, Real{1e4L}, Real{2e5L}}) {
          ctx.ElZ = Z;
          const Real Ee = ctx.ElEe(Te, rho);
          EXPECT_NEAR(ctx.ElTofEe(Ee, rho), Te, 1e-12L * Te) << zField << " " << Z << " " << Te;
          const Real h = 1e-5L * Te;
          const Real dE = (ctx.ElEe(Te + h, rho) - ctx.ElEe(Te - h, rho)) / (2 * h);
          EXPECT_NEAR(ctx.ElCe(Te, rho), dE, 1e-8L * dE);
          EXPECT_NEAR(ctx.ElPe(Te, rho), rho * Ee / 1.5L, 1e-15L * rho * Ee);
        }
    // No conduction electrons: no energy, no heat capacity.
    ctx.ElZ = 0;
    EXPECT_EQ(ctx.ElEe(1e4L, 2.712L), 0);
    EXPECT_EQ(ctx.ElCe(1e4L, 2.712L), 0);
    // Below the degenerate minimum no temperature exists.
    ctx.ElZ = 1;
    EXPECT_TRUE(std::isnan(ctx.ElTofEe(0.5L * ctx.ElEe(0, 2.712L), 2.712L)));
  }
}

TEST(NoMetallCoupling, BothLawsStayAtZeroOrAbove) {
  // The second law's temperature factor 1 - (0.1 Z^1.4 + 0.6 - 0.3 Z)(Te 1e-5 - 0.1)
  // is 0 at Te = 1.8e5 K for Z -> 0; beyond it the law is 0.
  const Real ar = 1e8L / 2.712L;
  const Real z = 0.01L;
  const Real f = 1 - (0.1L * std::pow(z, 1.4L) + 0.6L - 0.3L * z) * (1e-1L - 0.1L);
  EXPECT_NEAR(NoMetAlphaZTe(ar, 1e4L, z),
              ar * (17 * std::pow(z, 0.27L) - 13.5L * z + 1.98L * z * z) * f, 1e-12L * ar);
  EXPECT_GT(NoMetAlphaZTe(ar, 1e5L, z), 0);
  EXPECT_EQ(NoMetAlphaZTe(ar, 3e5L, z), 0);
  EXPECT_EQ(NoMetAlphaZTe(ar, 1e4L, 0), 0);
  const Real Te = 2e4L;
  const Real expect = 1.7e11L / 2.712L * 0.5L * std::exp(-std::pow(Te / 15000, 0.8L)) /
                      std::pow(1 + 4e-4L * Te, 0.6L) *
                      (1 + 2 / (1 + 0.1L * std::pow(Te / 1e4L, 4)));
  EXPECT_NEAR(NoMetAlphaTeZ(1.7e11L / 2.712L, Te, 0.5L), expect, 1e-12L * expect);
}

}  // namespace
}  // namespace tessmar
