// Water2MG and LiF through the selection and the "Equation of state" dialog:
// the slots each installs for the main and the left material (phase code,
// colour, predicates, conductivity), the frames' fields and checks, the
// descriptions, "&Meta", and the "&kappa" box that the OK clears.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "materials/eos/eos_dialog.h"
#include "materials/eos/eos_params.h"
#include "materials/eos/eos_select.h"
#include "materials/eos/phase.h"

namespace tessmar {
namespace {

// The dialog works on ctx, and ctx asks its questions through port. Tests can therefore script the
// answers and read back the texts asked.
class TwoPhaseSelect : public testing::Test {
 protected:
  void Choose(int type) { dlg.At("EqType").Set(static_cast<long long>(type)); }
  // OK with "Save(print) settings?" answered No.
  EosDialogResult Accept() {
    // The answer must be queued before AcceptEOS asks. Afterwards the texts are kept in asked, and
    // port is replaced so the next Accept starts with no queued answers and no recorded texts.
    port.QueueAnswer(Button::No);
    const EosDialogResult r = dlg.AcceptEOS();
    asked = port.Texts();
    port = ScriptedQuestionPort();
    return r;
  }

  ScriptedQuestionPort port;
  SimContext ctx{&port};
  TEosDialog dlg{ctx};
  std::vector<std::string> asked;
};

// Each case selects the main material (last argument false). It checks that the phase code slot
// and PhaseCode agree and that the vapour predicate matches gas. It also checks that ModeldPdT is
// installed only for Water2MG and that the colour and conductivity slots match the free functions
// on EosParamsOf(ctx).
TEST_F(TwoPhaseSelect, MainMaterialSlots) {
  const EosParams& set = EosParamsOf(ctx);
  const struct {
    int type;
    Real T, rho;
    int code;
    bool melted, gas, dPdT;
  } cases[] = {
      {eq_type::kWater2MG, 300, 1.05L, 3, true, false, true},
      {eq_type::kWater2MG, 300, 0.5L, 4, true, true, true},
      {eq_type::kWater2MG, 800, 0.5L, 0, true, true, true},
      {eq_type::kLiF, 300, 2.64L, 1, false, false, false},
      {eq_type::kLiF, 1200, 2.64L, 2, true, false, false},
      {eq_type::kLiF, 2000, 2.64L, 3, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << ", " << static_cast<double>(c.T)
                                    << " K, " << static_cast<double>(c.rho));
    // Selecting again each iteration replaces every slot the previous case installed.
    SelectEOS(ctx, c.type, 0, false, false);
    EXPECT_EQ(ctx.UnitScale, 1e5L);
    EXPECT_EQ(ctx.PhaseCodeFn(c.T, c.rho), c.code);
    EXPECT_EQ(PhaseCode(ctx, c.T, c.rho), c.code);
    EXPECT_EQ(ctx.EosIsMelted(c.T, c.rho), c.melted);
    EXPECT_EQ(ctx.EosIsGas(c.T, c.rho), c.gas);
    EXPECT_EQ(ctx.EosIsVapour(c.T, c.rho), c.gas);
    EXPECT_EQ(static_cast<bool>(ctx.ModeldPdT), c.dPdT);
    ASSERT_TRUE(ctx.EosTofE && ctx.EosTofP);
    const bool water = c.type == eq_type::kWater2MG;
    EXPECT_EQ(ctx.PhaseColor(c.T, c.rho),
              water ? Water2MGColor(set.Water2MG, c.T, c.rho) : LiFColor(set.LiF, c.T, c.rho));
    EXPECT_EQ(ctx.IonKappa(c.T, c.rho),
              water ? Water2MGKappa(set.Water2MG, c.T, c.rho) : LiFKappa(set.LiF, c.T, c.rho));
    // Round trip through the installed inverse: T(E(300)) must come back to within 1e-8 relative.
    const Real E = ctx.EosE(c.T, c.rho);
    EXPECT_NEAR(static_cast<double>(ctx.EosTofE(E, c.rho)), static_cast<double>(c.T),
                1e-8 * static_cast<double>(c.T));
  }
}

// Ti is selected first as the main material. Its energy and empty PhaseCodeFn and IonKappa slots
// must survive each left-material selection (last argument true).
TEST_F(TwoPhaseSelect, LeftMaterialSlotsLeaveTheMainOnesAlone) {
  SelectEOS(ctx, eq_type::kTi, 0, false, false);
  const Real e = ctx.EosE(300, 4.5L);
  for (int type : {eq_type::kWater2MG, eq_type::kLiF}) {
    SCOPED_TRACE(type);
    SelectEOS(ctx, type, 0, false, true);
    // These densities fall in each model's mixture region: LiF gives code 2, water gives code 4.
    const Real T = 300, rho = type == eq_type::kLiF ? 2.0L : 0.5L;  // mixtures
    const EosModelFunctions m = type == eq_type::kLiF ? LiFModel(EosParamsOf(ctx).LiF)
                                                      : Water2MGModel(EosParamsOf(ctx).Water2MG);
    // The left slots must equal a model built from the same parameters exactly, not just
    // approximately.
    EXPECT_EQ(ctx.EosEl(T, rho), m.E(T, rho));
    EXPECT_EQ(ctx.EosPl(T, rho), m.P(T, rho));
    EXPECT_EQ(ctx.EosCvl(T, rho), m.Cv(T, rho));
    EXPECT_EQ(PhaseCodel(ctx, T, rho), type == eq_type::kLiF ? 2 : 4);
    EXPECT_TRUE(ctx.PhaseColorl);
    EXPECT_GT(ctx.IonKappal(T, rho), 0);
    EXPECT_EQ(ctx.EosE(300, 4.5L), e);
    EXPECT_FALSE(ctx.PhaseCodeFn);
    EXPECT_FALSE(ctx.IonKappa);
  }
}

TEST_F(TwoPhaseSelect, OnlyTheChosenFrameIsShown) {
  const char* water[] = {"Water2MG_rho0Edit", "betEdit",         "CheckMeta",
                         "bl4Edit",           "Water2MG_k0Edit", "skEdit"};
  const char* lif[] = {"LiF_rho0Edit", "P00sEdit", "G0lEdit",
                       "LiF_CvEdit",   "T0lEdit",  "LiF_TrEdit"};
  // Choosing a type shows only that type's frame. Ti hides both two-phase frames and shows its own
  // field.
  for (int type : {eq_type::kWater2MG, eq_type::kLiF, eq_type::kTi}) {
    SCOPED_TRACE(type);
    Choose(type);
    for (const char* n : water) EXPECT_EQ(dlg.At(n).Visible(), type == eq_type::kWater2MG) << n;
    for (const char* n : lif) EXPECT_EQ(dlg.At(n).Visible(), type == eq_type::kLiF) << n;
    EXPECT_EQ(dlg.At("Ti_Rho0Edit").Visible(), type == eq_type::kTi);
  }
  // skEdit holds a derived value, so it is shown but cannot be edited.
  EXPECT_TRUE(dlg.At("skEdit").ReadOnly());
  EXPECT_EQ(dlg.At("skEdit").Text(), "11.2322335429862");
}

// On OK the description comes from the chosen model, the save question is the only one asked,
// CheckKappa is cleared, and the new Tc reaches the parameters.
TEST_F(TwoPhaseSelect, FieldsReachTheParametersAndKappaIsCleared) {
  Choose(eq_type::kWater2MG);
  dlg.At("CheckKappa").Set(true);
  dlg.At("TcEdit").Set(FieldValue{Real(640)});
  dlg.At("CheckMeta").Set(true);
  dlg.Description = {"old", "old"};
  ASSERT_EQ(Accept(), EosDialogResult::kOk) << dlg.Focus();
  EXPECT_EQ(dlg.Description.first, "Water MG");
  EXPECT_EQ(dlg.Description.second, "");
  EXPECT_EQ(asked, std::vector<std::string>{"Save(print) settings?"});
  EXPECT_FALSE(dlg.CheckKappa);
  const Water2MGParams& w = EosParamsOf(ctx).Water2MG;
  EXPECT_EQ(w.Tc, 640);
  EXPECT_EQ(w.e0l, (w.Cvg - w.Cvl) * 640);  // derived again
  EXPECT_TRUE(w.Meta);
  // Meta turns 0.9 g/cc at 300 K into metastable liquid (code 3) instead of mixture (code 4).
  EXPECT_EQ(ctx.PhaseCodeFn(300, 0.9L), 3);  // metastable liquid
  EXPECT_EQ(ctx.IonKappa(300, 1.05L), Water2MGKappa(w, 300, 1.05L));
  EXPECT_EQ(ctx.EOSType, eq_type::kWater2MG);

  Choose(eq_type::kLiF);
  dlg.At("CheckKappa").Set(true);
  dlg.At("kappa_TrEdit").Set(FieldValue{Real(2e-4L)});
  ASSERT_EQ(Accept(), EosDialogResult::kOk) << dlg.Focus();
  EXPECT_EQ(dlg.Description.first, "LiF");
  EXPECT_FALSE(dlg.CheckKappa);
  EXPECT_EQ(EosParamsOf(ctx).LiF.kappaTr, 2e-4L);
  // With the new kappaTr, the conductivity at this state equals kappaTr itself.
  EXPECT_EQ(ctx.IonKappa(300, 2.64L), 2e-4L);
}

TEST_F(TwoPhaseSelect, RefusedChecksInstallNothing) {
  SelectEOS(ctx, eq_type::kTi, 0, false, false);
  const Water2MGParams before = EosParamsOf(ctx).Water2MG;
  const struct {
    int type;
    const char* field;
    Real value;
    const char* reason;
  } cases[] = {
      {eq_type::kWater2MG, "Water2MG_rho0Edit", 0, "must be greater than 0"},
      {eq_type::kWater2MG, "TcEdit", -1, "must be greater than 0"},
      {eq_type::kWater2MG, "CvgEdit", 0, "cannot be 0"},
      {eq_type::kWater2MG, "lwEdit", 0, "cannot be 0"},
      {eq_type::kLiF, "LiF_rho0Edit", 0, "must be greater than 0"},
      {eq_type::kLiF, "alEdit", 0, "cannot be 0"},
      {eq_type::kLiF, "LiF_CvEdit", 0, "cannot be 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    // Defaults are restored each case so that only the one bad field can cause the refusal.
    dlg.ResetToDefaults();
    Choose(c.type);
    dlg.At(c.field).Set(FieldValue{c.value});
    // A refused check keeps the dialog open with focus on the field and a reason. It changes
    // neither parameter set nor the EOS type, and installs no phase function.
    EXPECT_EQ(dlg.AcceptEOS(), EosDialogResult::kKeepOpen);
    EXPECT_EQ(dlg.Focus(), c.field);
    EXPECT_EQ(dlg.FocusReason(), c.reason);
    EXPECT_EQ(ctx.EOSType, -1);
    EXPECT_EQ(EosParamsOf(ctx).Water2MG.Tc, before.Tc);
    EXPECT_EQ(EosParamsOf(ctx).LiF.rho0, LiFParams().rho0);
    EXPECT_FALSE(ctx.PhaseCodeFn);
  }
}

}  // namespace
}  // namespace tessmar
