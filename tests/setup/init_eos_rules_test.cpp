// Densities the initial-state dialog takes from the material dialogs: the
// EOS models' reference densities, "Reset rho0?", the electron model's
// density, the glass-density question (and a glass EOS without a density),
// and "&Elast" from the elastic parameters.
#include <gtest/gtest.h>

#include <string>

#include "base/question_port.h"
#include "materials/eos/eos_dialog.h"
#include "materials/eos/eos_select.h"
#include "materials/eos/ideal_gas.h"
#include "setup/init_dialog.h"
#include "setup/regrid.h"

namespace tessmar {
namespace {

class EosRules : public ::testing::Test {
 protected:
  EosRules() : ctx(&port), init(ctx), eos(ctx), eosLeft(ctx) {
    eosLeft.SetLeft(true);
    SetReducedIdealGas(ctx.IdealGas, 1.4L, 1);
    SelectEOS(ctx, eq_type::kIdealGas, 0, false, false);
    ctx.NoConduct = true;
    init.Len = 1;
    init.Dimension = 10;
    init.Rho0 = 0.125L;
    init.EosDensity = [this](bool left) { return (left ? eosLeft : eos).ReferenceDensity(); };
    init.SetEosDensity = [this](bool left, Real rho) {
      (left ? eosLeft : eos).SetReferenceDensity(rho);
    };
  }
  void Type(const char* name, FieldValue v) { init.At(name).Set(v); }

  ScriptedQuestionPort port;
  SimContext ctx;
  TInitional init;
  TEosDialog eos, eosLeft;
};

// Each model with a density gives the field its frame shows, and a density
// put into the model comes back; the gases have none.
TEST_F(EosRules, EveryModelGivesAndTakesItsReferenceDensity) {
  for (int type = 9; type <= 17; ++type) {
    SCOPED_TRACE(type);
    eos.EqType = type;
    eos.SetReferenceDensity(3.25L);
    EXPECT_NEAR(eos.ReferenceDensity(), 3.25L, 1e-15L);
  }
  eos.EqType = 0;
  eos.SetReferenceDensity(3.25L);
  EXPECT_EQ(eos.ReferenceDensity(), 0);

  // SilGlass: 2/(V0 + V0c); the second material knows its presets' densities.
  for (TEosDialog* d : {&eos, &eosLeft}) {
    d->EqType = 11;
    for (long long m : {0LL, 1LL}) {
      d->At("Materials").Set(m);
      const SilGlassFrame& f = d->SilGlass;
      const Real twoOverV = 2 / (f.V0Edit + f.V0cEdit);
      EXPECT_EQ(d->ReferenceDensity(), d->Left() ? (m == 0 ? 2.33L : 2.2L) : twoOverV);
    }
    d->At("V0Edit").Set(0.5L);
    EXPECT_NEAR(d->ReferenceDensity(), 2 / (0.5L + d->SilGlass.V0cEdit), 1e-15L);
  }
}

// "Reset rho0?" only with NoThermo and a density other than 0 and 1; the
// electron model's density replaces Rho0 (a layer's rho0l in add-layer mode).
TEST_F(EosRules, MainDensityFromTheEosAndTheElectronModels) {
  eos.EqType = 9;
  eos.MieGrun.Rho0Edit = 10.3L;
  struct Case {
    bool noThermo;
    Real rho0;
    Button answer;
    Real expected;
    bool asked;
  };
  for (const Case& c :
       {Case{false, 0.125L, Button::No, 10.3L, false}, Case{true, 1, Button::No, 10.3L, false},
        Case{true, 0.125L, Button::No, 0.125L, true},
        Case{true, 0.125L, Button::Yes, 10.3L, true}}) {
    SCOPED_TRACE(::testing::Message() << c.noThermo << " " << c.rho0);
    ctx.NoThermo = c.noThermo;
    init.Rho0 = c.rho0;
    port.records.clear();
    if (c.asked) port.QueueAnswer(c.answer);
    init.StatEqAccepted();
    EXPECT_EQ(init.Rho0, c.expected);
    EXPECT_EQ(!port.records.empty() && port.records.back().text == "Reset rho0?", c.asked);
    EXPECT_EQ(port.PendingAnswers(), 0u);
  }
  // A model without a density leaves the field.
  eos.EqType = 0;
  ctx.NoThermo = false;
  init.Rho0 = 0.5L;
  init.StatEqAccepted();
  EXPECT_EQ(init.Rho0, 0.5L);

  ctx.ElRho0 = 2.7L;
  init.ThermParamAccepted();
  EXPECT_EQ(init.Rho0, 2.7L);
  EXPECT_TRUE(init.At("InitProfile").Enabled());
  // A dielectric: electrons in equilibrium with the ions, no metal exchange.
  ctx.NoMetal = true;
  ctx.NoConduct = false;
  ctx.NoThermo = false;
  init.ThermParamAccepted();
  EXPECT_EQ(init.InitProfile, kEqTeTi);
  EXPECT_FALSE(init.At("InitProfile").Enabled());
  EXPECT_TRUE(ctx.NoThermo);
  ctx.NoMetal = false;
  ctx.NoConduct = true;

  // The focus goes on to the electron model while there is none.
  EXPECT_EQ(init.Focus(), "ThermParam");
  ctx.ElPe.Install([](Real, Real) { return Real(0); });
  init.StatEqAccepted();
  EXPECT_EQ(init.Focus(), "Len");
}

// Leaving a boundary or electron temperature with a temperature profile
// recomputes Pini from Tini; a prescribed pressure stays as typed.
TEST_F(EosRules, TemperatureFieldsKeepPiniWithTheProfile) {
  init.RadioGroup1 = kTemp;
  init.Tini = 2;
  init.Pini = 0;
  Type("T0", 5.0L);
  EXPECT_NEAR(init.Pini, 0.125L * 2, 1e-18L);  // p = rho T / M
  init.RadioGroup1 = kPress;
  init.Pini = 0.3L;
  Type("TeEdit", 7.0L);
  EXPECT_EQ(init.Pini, 0.3L);
}

// The glass density: the EOS model's when "EOSl" is accepted, the question
// when the field differs, and no question (no correction) for a glass EOS
// without a density; the main material's ion EOS as glass has Rho0.
TEST_F(EosRules, GlassDensityAndItsQuestion) {
  Type("xShiftDiv", 2LL);
  eosLeft.EqType = 12;
  eosLeft.PGlass.Rho0Edit = 2.2L;
  SelectEOS(ctx, eq_type::kIdealGas, 0, false, true);
  init.EOSlDone(true);
  EXPECT_EQ(init.rho0l, 2.2L);
  EXPECT_EQ(ctx.rho0l, 2.2L);
  EXPECT_TRUE(port.records.empty()) << "a density taken from the model asks nothing";

  port.QueueAnswer(Button::Yes);
  Type("rho0l", 2.5L);
  ASSERT_FALSE(port.records.empty());
  EXPECT_EQ(port.records[0].text.rfind("Set init (EOS) glass denity to 2.2", 0), 0u)
      << port.records[0].text;
  EXPECT_EQ(eosLeft.PGlass.Rho0Edit, 2.5L) << "Yes makes the EOS density the field's";

  // Within 0.1 %: nothing asked.
  port.records.clear();
  Type("rho0l", 2.501L);
  EXPECT_TRUE(port.records.empty());

  // A left model without a density: no question, and the reference
  // positions are not divided by 0.
  eosLeft.EqType = 0;
  Type("rho0l", 3.0L);
  EXPECT_TRUE(port.records.empty());
  ctx.ShiftDiv = 2;
  ctx.Dspc = 0;
  ctx.h0 = 0.1L;
  ctx.L = 1;
  SetReferencePositions(ctx, 3.0L, init.GlassEosDensity());
  EXPECT_EQ(ctx.xGr0, 0.2L);
  EXPECT_EQ(ctx.Lx0, 1);

  // Cancelled: the glass EOS is gone.
  init.EOSlDone(false);
  EXPECT_TRUE(ctx.EosPl.Empty());
  EXPECT_TRUE(ctx.EosEl.Empty());

  // "Use I EOS for glass?" Yes: the glass is the main material at Rho0.
  init.T0l = 1;
  port.QueueAnswer(Button::Yes);
  Type("T0l", 1.0L);
  EXPECT_FALSE(ctx.EosPl.Empty());
  EXPECT_EQ(init.GlassEosDensity(), init.Rho0);
  init.EOSlDone(false);
  EXPECT_EQ(init.GlassEosDensity(), 0);
}

// The labels of the dialog follow the accepted material dialogs: the EOS
// descriptions (the left one cleared when cancelled), the velocity unit and
// the electron model's material without its accelerator mark.
TEST_F(EosRules, LabelsShowTheChosenModels) {
  init.EosDescription = [](bool left) {
    return std::string(left ? "Glass model" : "Ideal gas 1.4");
  };
  for (const char* name : {"StatEqLabel", "StatEqlLabel", "v1", "MLabel"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(init.At(name).ReadOnly());
    EXPECT_FALSE(init.At(name).HelpText().empty());
  }
  struct Case {
    Real unit;
    const char* text;
  };
  for (const Case& k : {Case{1, "v1 = 1"}, Case{1e5L, "v1 = 100000"}}) {
    ctx.UnitScale = k.unit;
    init.StatEqAccepted();
    EXPECT_EQ(init.StatEqLabel, "Ideal gas 1.4");
    EXPECT_EQ(init.At("v1").Text(), k.text);
  }
  init.EOSlDone(true);
  EXPECT_EQ(init.StatEqlLabel, "Glass model");
  init.EOSlDone(false);
  EXPECT_EQ(init.StatEqlLabel, "");
  // A new layer's material comes from the main form of the dialog.
  init.AddLayerMode = true;
  init.EOSlDone(true);
  EXPECT_EQ(init.StatEqlLabel, "Ideal gas 1.4");
  init.AddLayerMode = false;

  ctx.ElMaterialName = "A&g";
  init.ThermParamAccepted();
  EXPECT_EQ(init.MLabel, "Ag");
}

// "&Elast" follows the elastic parameters: ticked exactly when G is not 0;
// hidden and clear without a metal; a state that carries stress ticks it.
TEST_F(EosRules, ElastFollowsTheShearModulus) {
  Real G = 0;
  bool accept = true;
  int opened = 0;
  init.OpenElastDialog = [&](Real& g) {
    ++opened;
    g = G;
    return accept;
  };
  G = 30;
  Type("CheckElast", true);
  EXPECT_TRUE(init.CheckElast);
  G = 0;
  Type("CheckElast", true);
  EXPECT_FALSE(init.CheckElast) << "no modulus, no elastic step";
  accept = false;
  G = 30;
  Type("CheckElast", true);
  EXPECT_TRUE(init.CheckElast) << "a cancelled dialog leaves the click as it was";
  EXPECT_EQ(opened, 3);

  ctx.NoMetal = true;
  Type("CheckElast", true);
  EXPECT_FALSE(init.CheckElast);
  EXPECT_FALSE(init.At("CheckElast").Visible());
  EXPECT_EQ(opened, 3);
  ctx.NoMetal = false;

  init.CheckElast = false;
  CreateOrResizeAll(ctx, SolverClass::Hydro2Telast, 10);
  init.PresetFromState();
  EXPECT_TRUE(init.CheckElast);
}

// Enter moves from an input field to the next field that needs attention
// and leaves the build to the other controls.
TEST_F(EosRules, EnterMovesToTheFieldThatNeedsAttention) {
  struct Case {
    const char* from;
    int radio, shape, bound0, boundQ;
    Real xf;
    const char* to;  // nullptr: Enter builds
  };
  for (const Case c :
       {Case{"Tini", kTemp, -1, kBoundNoFlux, kBoundNoFlux, 0, "xf"},
        Case{"Pini", kPress, -1, kBoundNoFlux, kBoundNoFlux, 0, "xf"},
        Case{"xf", kPress, -1, kBoundNoFlux, kBoundNoFlux, 0.5L, "Pgr"},
        Case{"xf", kTemp, -1, kBoundNoFlux, kBoundNoFlux, 0.5L, "Tgr"},
        Case{"xf", kTemp, -1, kBoundNoFlux, kBoundNoFlux, 1, "MoveType"},
        Case{"GrouthFunc", kTemp, kGauss, kBoundNoFlux, kBoundNoFlux, 0, "Dist"},
        Case{"GrouthFunc", kTemp, kLinear, kBoundNoFlux, kBoundNoFlux, 0, "MoveType"},
        Case{"Bound0", kTemp, -1, kBoundT0, kBoundNoFlux, 0, "T0"},
        Case{"BoundQ", kTemp, -1, kBoundNoFlux, kBoundT0, 0, "Tq"},
        Case{"Len", kTemp, -1, kBoundNoFlux, kBoundNoFlux, 0, "x1Edit"},
        Case{"FixTe", kTemp, -1, kBoundNoFlux, kBoundNoFlux, 0, nullptr},
        Case{"AddLayerBtn", kTemp, -1, kBoundNoFlux, kBoundNoFlux, 0, nullptr}}) {
    SCOPED_TRACE(c.from);
    init.RadioGroup1 = c.radio;
    init.GrouthFunc = c.shape;
    init.Bound0 = c.bound0;
    init.BoundQ = c.boundQ;
    init.xf = c.xf;
    init.Tini = 300;
    init.Tgr = 900;
    init.T0 = init.Tq = 0;
    init.SetFocus("");
    EXPECT_EQ(init.EnterKey(c.from), c.to != nullptr);
    if (c.to) {
      EXPECT_EQ(init.Focus(), c.to);
    }
  }
  // On the way: Tini copied into T0, empty boundary temperatures filled.
  init.EnterKey("Tini");
  EXPECT_EQ(init.T0, 300);
  init.T0 = 0;
  init.Bound0 = init.BoundQ = kBoundT0;
  init.EnterKey("Bound0");
  init.EnterKey("BoundQ");
  EXPECT_EQ(init.T0, 300);
  EXPECT_EQ(init.Tq, 900);
}

}  // namespace
}  // namespace tessmar
