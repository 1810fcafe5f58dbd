// The "Spallation" dialog: the sigma_m rule that gives sigma0, the presets of
// the material list, the checks of OK and what Apply leaves for the solvers.
#include "setup/spallation_dialog.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/question_port.h"
#include "core/fracture.h"
#include "materials/eos/eos_select.h"
#include "materials/eos/ideal_gas.h"
#include "setup/init_dialog.h"

namespace tessmar {
namespace {

class QuietPort : public ScriptedQuestionPort {
 public:
  Button Ask(std::string_view text, ButtonSet buttons, MessageKind kind) override {
    if (text == "Save(print) settings?") return Button::No;
    return ScriptedQuestionPort::Ask(text, buttons, kind);
  }
};

struct Rig {
  QuietPort port;
  SimContext ctx{&port};
  TSpallation d{ctx};
};

TEST(SpallationDialog, SurfaceTensionAtTheMeltingPointIsSigmaM) {
  // For each preset of sigma(T) and for typed values: SigmaT(Tm) = sigma_m.
  struct Case {
    const char* material;  // preset, or nullptr for typed values
    Real Tc, Tm, sigmaM;
  };
  for (const Case& k : {Case{"Al", 6595, 933, 830}, Case{"Ni", 6841, 1728, 1730},
                        Case{"Au", 7764, 1336, 530}, Case{nullptr, 5000, 1200, 700}}) {
    Rig r;
    if (k.material) {
      r.d.At("Materials").SetText(k.material);
    } else {
      r.d.At("TcEdit").Set(k.Tc);
      r.d.At("TmEdit").Set(k.Tm);
      r.d.At("sigma_mEdit").Set(k.sigmaM);
    }
    ASSERT_EQ(r.d.OkBtnClick(), SpallDialogResult::kOk);
    EXPECT_TRUE(r.ctx.Spall.SigmaOfT);
    EXPECT_NEAR(SigmaT(r.ctx.Spall, k.Tm), k.sigmaM, 1e-12L * k.sigmaM)
        << (k.material ? k.material : "typed");
    EXPECT_EQ(SigmaT(r.ctx.Spall, k.Tc), 0);
  }
}

TEST(SpallationDialog, PresetsSetTheCriteriaAndTheAtomMassOnce) {
  Rig r;
  r.d.At("Materials").SetText("Au");
  EXPECT_TRUE(r.d.CheckNucl);
  EXPECT_TRUE(r.d.CheckPliq);
  EXPECT_EQ(r.d.PliqT2Edit, -1.49e-7L);
  EXPECT_NEAR(r.ctx.ElMAt, 196.96659L / 6.02497e23L, 1e-35L);
  // A preset stores the atom mass only while none is set.
  r.d.At("Materials").SetText("Al");
  EXPECT_NEAR(r.ctx.ElMAt, 196.96659L / 6.02497e23L, 1e-35L);
  EXPECT_EQ(r.d.etaEdit, 0.013L);
  EXPECT_TRUE(r.d.VCalcCheck);
  EXPECT_FALSE(r.d.At("VEdit").Visible()) << "V follows from the sound path";
  // Tantalum: the density-dependent surface tension, sigma0 as it was.
  const Real sigma0 = r.d.sigma0Edit;
  r.d.At("Materials").SetText("Ta");
  EXPECT_TRUE(r.d.At("RadioGroup1").Visible());
  EXPECT_EQ(r.d.RadioGroup1, 1);
  EXPECT_EQ(r.d.sigma0Edit, sigma0);
  ASSERT_EQ(r.d.OkBtnClick(), SpallDialogResult::kOk);
  EXPECT_FALSE(r.ctx.Spall.SigmaOfT);
  // The electron dialog's list: a metal the list has, and one it lacks.
  Rig s;
  s.d.SelectMetal("Ni");
  EXPECT_EQ(s.d.Materials, 2);
  EXPECT_EQ(s.d.TmEdit, 1728);
  s.d.SelectMetal("LiF");
  EXPECT_EQ(s.d.Materials, 2);
}

TEST(SpallationDialog, OkRefusesMissingValuesOfTheTickedCriteria) {
  struct Case {
    const char* field;
    const char* check;  // ticked besides
    Real value;
  };
  for (const Case& k :
       {Case{"etaEdit", nullptr, 0}, Case{"sigma_mEdit", nullptr, 0}, Case{"TcEdit", nullptr, 0},
        Case{"TmEdit", nullptr, 0}, Case{"CSpall", "CheckSpall", 0}}) {
    Rig r;
    if (k.check) r.d.At(k.check).Set(true);
    r.d.At(k.field).Set(k.value);
    EXPECT_EQ(r.d.OkBtnClick(), SpallDialogResult::kKeepOpen) << k.field;
    EXPECT_EQ(r.d.Focus(), k.field);
    EXPECT_FALSE(r.d.Accepted());
  }
  Rig none;
  none.d.At("CheckNucl").Set(false);
  EXPECT_EQ(none.d.OkBtnClick(), SpallDialogResult::kKeepOpen);
  Rig liq;
  liq.d.At("CheckNucl").Set(false);
  liq.d.At("Pliq0Edit").Set(Real{0});  // leaving it ticks "Check p_liq"
  EXPECT_TRUE(liq.d.CheckPliq);
  liq.d.At("PliqTEdit").Set(Real{0});
  EXPECT_EQ(liq.d.OkBtnClick(), SpallDialogResult::kKeepOpen);
  EXPECT_EQ(liq.d.Focus(), "Pliq0Edit");
}

TEST(SpallationDialog, ApplyLeavesTheSettingsTheSolversRead) {
  Rig r;
  r.d.At("etaEdit").Set(Real{0.002L});
  r.d.At("VEdit").Set(Real{2e-15L});
  r.d.At("Foam").Set(true);
  EXPECT_EQ(r.d.Focus(), "Pf");
  r.d.At("pTeUEdit").Set(Real{3});
  r.d.At("pTeDEdit").Set(Real{4});
  r.d.At("CheckPsol").Set(true);
  ASSERT_EQ(r.d.OkBtnClick(), SpallDialogResult::kOk);
  const SpallParams& s = r.ctx.Spall;
  EXPECT_NEAR(s.SpallA, 2e-15L * 1e-6L / 0.002L, 1e-30L);
  EXPECT_EQ(s.pTe, 0.75L);
  EXPECT_TRUE(s.Foam);
  EXPECT_TRUE(s.SolidToo) << "a solid limit judges solid cells";
  EXPECT_EQ(s.Psol0, -8.3L);
  // Cancel of "Save(print) settings?" accepts nothing.
  ScriptedQuestionPort cancel;
  SimContext c(&cancel);
  TSpallation d(c);
  cancel.QueueAnswer(Button::Cancel);
  EXPECT_EQ(d.OkBtnClick(), SpallDialogResult::kCancel);
  EXPECT_FALSE(d.Accepted());
}

TEST(SpallationDialog, EveryFieldExplainsItself) {
  Rig r;
  for (const Field& f : r.d.Fields()) EXPECT_FALSE(f.HelpText().empty()) << f.Name();
}

TEST(SpallationDialog, ANewTargetStartsWithoutTheTensionOfTheLastOne) {
  ScriptedQuestionPort port;
  SimContext ctx(&port);
  SetReducedIdealGas(ctx.IdealGas, 1.4L, 1);
  SelectEOS(ctx, eq_type::kIdealGas, 0, false, false);
  ctx.NoConduct = true;
  ctx.NoThermo = true;
  TInitional init(ctx);
  init.Len = 1;
  init.Dimension = 10;
  init.Rho0 = 0.125L;
  init.RadioGroup1 = kPress;
  init.InitProfile = k1T;
  ctx.SpallOn = true;
  ctx.Tneg.assign(10, -1e-12L);  // every cell of the previous target broken
  port.QueueAnswer(Button::No);  // "Save(print) settings?"
  init.At("Pini").Set(Real{0.1L});
  init.At("xf").Set(Real{1});
  ASSERT_EQ(init.OkBtnClick(), BuildResult::kAccepted)
      << init.Focus() << ::testing::PrintToString(port.Texts());
  EXPECT_TRUE(ctx.Tneg.empty());
}

}  // namespace
}  // namespace tessmar
