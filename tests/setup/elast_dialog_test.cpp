// The elastic-parameters dialog and what the builder does with an elastic
// state: OK stores G and HEL and asks about printing, a layer's material
// record takes G, a new target starts without stress, and a state that is
// evaluated again makes its stored stresses part of P and E.
#include "setup/elast_dialog.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/question_port.h"
#include "core/hydr_stat.h"
#include "materials/eos/eos_select.h"
#include "materials/eos/ideal_gas.h"
#include "setup/init_dialog.h"

namespace tessmar {
namespace {

TEST(ElastParDialog, OkStoresTheModulusAndAsksAboutPrinting) {
  struct Case {
    Button answer;
    ElastDialogResult result;
    bool printed;
  };
  for (const Case k : {Case{Button::Yes, ElastDialogResult::kAccepted, true},
                       Case{Button::No, ElastDialogResult::kAccepted, false},
                       Case{Button::Cancel, ElastDialogResult::kKeepOpen, false}}) {
    ScriptedQuestionPort port;
    SimContext ctx(&port);
    TElastParDialog d(ctx);
    bool printed = false;
    d.PrintDialog = [&printed] { printed = true; };
    EXPECT_EQ(d.GEdit, 0);
    EXPECT_EQ(d.HELEdit, 0);
    d.At("GEdit").SetText("26");
    d.At("HELEdit").SetText("0.3");
    port.QueueAnswer(k.answer);
    EXPECT_EQ(d.OkBtnClick(), k.result);
    ASSERT_EQ(port.Texts().size(), 1u);
    EXPECT_EQ(port.Texts()[0], "Save(print) settings?");
    EXPECT_EQ(port.records[0].buttons.Items(),
              (std::vector<Button>{Button::Yes, Button::No, Button::Cancel}));
    EXPECT_EQ(printed, k.printed);
    EXPECT_EQ(ctx.ShearG, 26);
    EXPECT_EQ(ctx.HEL, 0.3L);
  }
}

TEST(ElastParDialog, ShowsTheModelAndRefusesANegativeModulus) {
  SimContext ctx;
  TElastParDialog d(ctx);
  EXPECT_EQ(d.Caption(), "ElastParDialog");
  EXPECT_EQ(d.Key(), "elastic");
  EXPECT_EQ(d.PxxLabel, "Pxx = Ph(rho,Ti,Te) - Sxx,  ");
  EXPECT_EQ(d.HELLabel, "|Sxx| <= &HEL =                            [GPa],");
  EXPECT_EQ(std::get<std::string>(d.At("EsLabel").Get()),
            "E = Hh(rho,Ti,Te) + Es,   Es = Sxx * (d(x-x0s)/x) / (2*rho)");
  EXPECT_THROW(d.At("GEdit").Set(Real{-1}), FieldError);
  EXPECT_THROW(d.At("HELEdit").Set(Real{-0.1L}), FieldError);
  EXPECT_EQ(d.GEdit, 0);
}

// A two-temperature gas target of 10 cells on the elastic solver.
class ElasticBuild : public ::testing::Test {
 protected:
  ElasticBuild() : ctx(&port), init(ctx) {
    SetReducedIdealGas(ctx.IdealGas, 1.4L, 1);
    SelectEOS(ctx, eq_type::kIdealGas, 0, true, false);  // the lattice only
    ctx.ElEe.Install([](Real Te, Real) { return 1e-3L * Te; });
    ctx.ElPe.Install([](Real Te, Real rho) { return 2e-3L / 3 * rho * Te; });
    ctx.ElKappa.Install([](Real, Real, Real) { return 0.0L; });
    ctx.ShearG = 3;
    init.Len = 1;
    init.Dimension = 10;
    init.Rho0 = 2;
    init.RadioGroup1 = kTemp;
    init.Tini = 1;
    init.xf = 1;
    init.InitProfile = kEqTeTi;
    init.MoveType = kV0Zero;
    init.CheckElast = true;
  }
  THydro2Telast& State() { return dynamic_cast<THydro2Telast&>(*ctx.State); }

  ScriptedQuestionPort port;
  SimContext ctx;
  TInitional init;
};

TEST_F(ElasticBuild, ANewTargetStartsWithoutStressAndItsMaterialKeepsTheModulus) {
  port.QueueAnswer(Button::No);  // "Save(print) settings?"
  ASSERT_EQ(init.OkBtnClick(), BuildResult::kAccepted) << init.Focus();
  ASSERT_EQ(ctx.State->Class(), SolverClass::Hydro2Telast);
  // A stressed state, rebuilt on the same objects.
  for (int i = 0; i < 10; ++i) State().Sxx[i] = -0.5L;
  State().RefStrainSet = 10;
  port.QueueAnswer(Button::No);  // "Continue current?"
  port.QueueAnswer(Button::No);
  ASSERT_EQ(init.OkBtnClick(), BuildResult::kAccepted) << init.Focus();
  for (int i = 0; i < 10; ++i) EXPECT_EQ(State().Sxx[i], 0) << i;
  EXPECT_EQ(State().RefStrainSet, 0) << "the stress-free measure is taken at the first pass";

  EXPECT_EQ(init.CurrentMaterial().ShearG, 3);
  init.CheckElast = false;
  EXPECT_EQ(init.CurrentMaterial().ShearG, 0) << "without \"&Elast\" a material has no modulus";
}

TEST_F(ElasticBuild, AStateEvaluatedAgainTakesItsStressIntoPressureAndEnergy) {
  port.QueueAnswer(Button::No);
  ASSERT_EQ(init.OkBtnClick(), BuildResult::kAccepted) << init.Focus();
  // As read from a profile: the stress of each cell, the rest evaluated anew.
  for (int i = 0; i < 10; ++i) State().Sxx[i] = i == 4 ? 0 : -0.2L;
  State().RefStrainSet = 0;
  init.NewInit = false;
  port.QueueAnswer(Button::No);
  ASSERT_EQ(init.OkBtnClick(), BuildResult::kAccepted) << init.Focus();
  const THydro2Telast& s = State();
  const Real K = 4;  // (4/3) G
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    const Real rho = s.Density(i);
    const Real S = s.Sxx[i];
    EXPECT_EQ(S, i == 4 ? 0 : -0.2L);
    EXPECT_NEAR(s.P[i], s.Pi[i] + s.Pe[i] - S, 1e-15L) << "P holds Pxx";
    EXPECT_NEAR(s.E[i], s.Ei[i] + s.Ee[i] + S * S / (2 * K * rho), 1e-15L);
    EXPECT_NEAR(s.RefStrain[i], s.StrainMeasure(i) + S / K, 1e-15L);
  }
  EXPECT_EQ(s.RefStrainSet, 10);
}

}  // namespace
}  // namespace tessmar
