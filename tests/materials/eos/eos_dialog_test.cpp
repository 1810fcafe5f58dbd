// The "Equation of state" dialog: its fields, the preparation when a type is
// chosen, the checks of the OK action with their focus, the descriptions, the
// follow-up questions and the options for electrons, conductivity and spallation.

#include "materials/eos/eos_dialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "materials/eos/eos_params.h"
#include "materials/eos/eos_select.h"
#include "materials/eos/kappa_fnt.h"
#include "materials/tables/stat_eq_tables.h"

namespace tessmar {
namespace {

// Each test gets a fresh port, context and dialog, and `port` records every question the dialog
// asks, so `records.empty()` checks see only that test's questions. The members must stay in this
// order, because members are built in declaration order: `ctx` keeps `&port` and `dlg` is bound to
// `ctx`.
class EosDialogTest : public testing::Test {
 protected:
  // Accept a reduced ideal gas, gamma 5/3, M 1, as the selection to keep.
  void AcceptReducedGas() {
    // The ideal-gas choice presets gamma 0 and M 1 (see ChoosingATypePresetsGasParameters), so
    // gamma is typed after the choice and M 1 comes from the preset.
    dlg.At("EqType").Set(0LL);
    dlg.At("gamma").Set(5.0L / 3.0L);
    // An ASSERT in a void helper returns only from the helper, so a failed accept is recorded but
    // the calling test goes on from there.
    ASSERT_EQ(dlg.AcceptEOS(), EosDialogResult::kOk);
  }
  // Going through the field's `Set` runs the type-change handler (presets, shown controls, table
  // or metal dialogs); assigning `dlg.EqType` directly skips it.
  void Choose(int type) { dlg.At("EqType").Set(static_cast<long long>(type)); }
  // A table set of 2 x 2 nodes in place of one read from files.
  void LoadTinyTable() {
    // Two nodes on each axis, {100, 200} and {0.5, 1}, with two functions of (T, V): the first
    // returns T and the second T / V.
    ctx.TabSet = TableSetOf(
        {100, 200}, {0.5L, 1}, [](Real T, Real) { return T; },
        [](Real T, Real V) { return T / V; });
    // A non-empty label goes with the loaded set; FailedChecks clears both before each case, so
    // only the case that calls this helper has a table.
    dlg.TabLabel = "tiny";
  }
  void InstallElectronEnergy() {
    // The energy is 1e-3 * Te^2 / 2, so at Te = 100 it is 5; the NoEl test adds exactly this to
    // the model energy.
    ctx.ElEe.Install([](Real Te, Real) { return 1e-3L * Te * Te / 2; });
  }

  ScriptedQuestionPort port;
  SimContext ctx{&port};
  TEosDialog dlg{ctx};
};

// The list positions are the type numbers the other tests pass to Choose: 0 is the ideal gas, 8
// "Ideal gas of:" (kIdealGasOf) and 17 LinEOS.
TEST_F(EosDialogTest, Descriptors) {
  EXPECT_EQ(dlg.Caption(), "Equation of state");
  EXPECT_EQ(dlg.Key(), "eos");
  const Field& eqType = *dlg.Find("EqType");
  const std::vector<std::string> items = {
      "&Ideal gas", "&Table",    "Scaled Ta&b",    "&LJ - Ree", "Soli&d", "&Comb L+S",
      "&Metal",     "TCond&uct", "Ideal gas &of:", "Mi&eGrun",  "&Rose",  "&SilGlass",
      "P&Glass",    "&Water-a",  "Water&2MG",      "Li&F",      "Ti",     "LinEOS"};
  EXPECT_EQ(eqType.Items(), items);
  // -1 means no type chosen; both the field default and the member start there.
  EXPECT_EQ(std::get<long long>(eqType.Default()), -1);
  EXPECT_EQ(dlg.EqType, -1);
  EXPECT_EQ(dlg.Find("Metal")->Items(), (std::vector<std::string>{"&Al", "&Cu", "A&u"}));
  const struct {
    const char* name;
    Real def;
  } reals[] = {{"gamma", 0},
               {"AtomMass", 0},
               {"T_0", -4.87773L},
               {"T_rho", 6.09091L},
               {"DisT", 0.5L},
               {"TScall", 2},
               {"TSchift", -291.8305827L},
               {"C2Edit", 0},
               {"rho0Edit", 0},
               {"GEdit", 0},
               {"CEdit", 0},
               {"TrEdit", 293},
               {"kappaEdit", 1.5e-5L},
               {"kMultT0Edit", 300}};
  // Exact equality works only if the dialog stores the same long double literals as this table.
  for (const auto& r : reals) EXPECT_EQ(std::get<Real>(dlg.At(r.name).Get()), r.def) << r.name;
  for (const char* check : {"NoElEOS", "CheckKappa", "kappaMultChec", "kappaFnTCheck", "SpallBtn"})
    EXPECT_FALSE(std::get<bool>(dlg.At(check).Get())) << check;
  // These two are buttons with no value; pressing them or choosing their type calls the dialog
  // hooks (see TableAndMetalDialogsOpenThroughHooks).
  EXPECT_EQ(dlg.At("MetalParam").Kind(), FieldKind::Button);
  EXPECT_EQ(dlg.At("TabFiles").Kind(), FieldKind::Button);
}

TEST_F(EosDialogTest, ChoosingATypePresetsGasParameters) {
  const struct {
    int type;
    Real gamma, atomMass;
  } cases[] = {
      {eq_type::kIdealGas, 0, 1},
      {eq_type::kLJRee, 5.0L / 3.0L, 0},
      {eq_type::kSolid, 4.0L / 3.0L, 0},
      {eq_type::kCombLS, 5.0L / 3.0L, 0},
      {eq_type::kIdealGasOf, 5.0L / 3.0L, 0},
      {eq_type::kTCond, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // Both are zeroed before each choice, so a 0 in the table means the choice wrote 0 or left the
    // field alone; for kIdealGas gamma stays 0 and M becomes 1.
    dlg.gamma = 0;
    dlg.AtomMass = 0;
    Choose(c.type);
    EXPECT_EQ(dlg.gamma, c.gamma);
    EXPECT_EQ(dlg.AtomMass, c.atomMass);
  }
}

// A shown control must be both visible and enabled; for hidden controls only visibility is
// checked.
TEST_F(EosDialogTest, OnlyTheControlsOfTheTypeAreShown) {
  const struct {
    int type;
    std::vector<const char*> shown, hidden;
  } cases[] = {
      {eq_type::kIdealGas, {"gamma", "AtomMass"}, {"Metal", "TabFiles", "T_0", "C2Edit"}},
      {eq_type::kIdealGasOf, {"gamma", "AtomMass", "Metal"}, {"TScall", "MetalParam"}},
      {eq_type::kCombLS, {"gamma", "T_0", "T_rho", "DisT"}, {"Metal"}},
      {eq_type::kScaledTab, {"TabFiles", "TScall", "TSchift"}, {"gamma", "AtomMass"}},
      {eq_type::kTable, {"TabFiles"}, {"TScall", "gamma"}},
      {eq_type::kMetal, {"MetalParam"}, {"gamma", "TabFiles"}},
      {eq_type::kLinEOS, {"C2Edit", "rho0Edit", "GEdit", "CEdit", "TrEdit"}, {"gamma"}},
      {eq_type::kMieGrun, {"NoElEOS", "SpallBtn"}, {"gamma", "AtomMass", "C2Edit"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    Choose(c.type);
    for (const char* n : c.shown) {
      EXPECT_TRUE(dlg.At(n).Visible()) << n;
      EXPECT_TRUE(dlg.At(n).Enabled()) << n;
    }
    for (const char* n : c.hidden) EXPECT_FALSE(dlg.At(n).Visible()) << n;
  }
  // The conductivity fields follow their check boxes.
  EXPECT_FALSE(dlg.At("kappaEdit").Visible());
  // kappaEdit needs only CheckKappa, but kMultT0Edit also needs kappaMultChec.
  dlg.At("CheckKappa").Set(true);
  EXPECT_TRUE(dlg.At("kappaEdit").Visible());
  EXPECT_FALSE(dlg.At("kMultT0Edit").Visible());
  dlg.At("kappaMultChec").Set(true);
  EXPECT_TRUE(dlg.At("kMultT0Edit").Visible());
}

TEST_F(EosDialogTest, ChoosingAMetalSetsItsMolarMass) {
  Choose(eq_type::kIdealGasOf);
  const struct {
    const char* caption;
    Real mass;
  } cases[] = {{"Al", 26.98L}, {"Cu", 63.54L}, {"Au", 197.2L}};
  for (const auto& c : cases) {
    // `SetText` picks the entry by its caption without the '&' marker: "Al" selects "&Al".
    dlg.At("Metal").SetText(c.caption);
    EXPECT_EQ(dlg.AtomMass, c.mass) << c.caption;
  }
}

TEST_F(EosDialogTest, ReducedIdealGasAccepted) {
  // The reduced gas must reset a non-1 scale to 1, which is why the scale starts at 1e5 here.
  ctx.UnitScale = 1e5L;
  Choose(eq_type::kIdealGas);
  dlg.At("gamma").Set(1.4L);
  dlg.At("AtomMass").Set(2.0L);
  ASSERT_EQ(dlg.AcceptEOS(), EosDialogResult::kOk);
  // The description is built from the field's displayed text, so 1.4 appears as "1.4".
  EXPECT_EQ(dlg.Description.first, "I, gamma = " + dlg.At("gamma").Text());
  EXPECT_EQ(dlg.Description.first, "I, gamma = 1.4");
  EXPECT_EQ(ctx.EOSType, eq_type::kIdealGas);
  EXPECT_EQ(ctx.EOSMaterial, 0);
  // CvConst = 1 / ((gamma - 1) * M) = 1 / (0.4 * 2) = 1.25.
  EXPECT_EQ(ctx.IdealGas.CvConst, 1 / ((1.4L - 1) * 2));
  EXPECT_EQ(ctx.IdealGas.AtMass, 2);
  EXPECT_EQ(ctx.UnitScale, 1);
  // EosP takes (T, rho): P = rho * T / M = 4 * 3 / 2 = 6, the same as (gamma - 1) * rho * Cv * T =
  // 0.4 * 4 * 1.25 * 3.
  EXPECT_EQ(ctx.EosP(3, 4), 6);
  EXPECT_EQ(dlg.EqType, -1);  // opens with no type chosen next time
  // Types below MieGrun ask nothing on OK, not even the save question.
  EXPECT_TRUE(port.records.empty());
}

TEST_F(EosDialogTest, PhysicalIdealGasDescriptions) {
  const struct {
    int metal;
    const char* text;
    Real mass;
  } cases[] = {
      {0, "Ideal gas of Al", 26.98L},
      {1, "Ideal gas of Cu", 63.54L},
      {2, "Idela gas of Au", 197.2L},
      {-1, "Ideal gas of AtMass = 2", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Choose(eq_type::kIdealGasOf);
    // A metal index takes the mass from the preset list; -1 clears the list so the typed M = 2 is
    // used, and the material index becomes -1.
    if (c.metal >= 0)
      dlg.At("Metal").Set(static_cast<long long>(c.metal));
    else {
      dlg.At("Metal").Set(-1LL);
      dlg.At("AtomMass").Set(2.0L);
    }
    ASSERT_EQ(dlg.AcceptEOS(), EosDialogResult::kOk);
    EXPECT_EQ(dlg.Description.first, c.text);
    EXPECT_EQ(ctx.EOSType, eq_type::kIdealGasOf);
    EXPECT_EQ(ctx.EOSMaterial, c.metal);
    // RGasM divides one fixed constant by the molar mass: the metal's preset mass, or the typed 2
    // when no metal is chosen.
    EXPECT_EQ(ctx.IdealGas.RGasM, 0.008318377240488L / c.mass);
    // Unlike the reduced form, which resets the scale to 1, the physical ideal gas leaves the
    // context with a scale of 1e5.
    EXPECT_EQ(ctx.UnitScale, 1e5L);
  }
}

TEST_F(EosDialogTest, ChosenMetalFixesTheMolarMass) {
  Choose(eq_type::kIdealGasOf);
  dlg.At("Metal").SetText("Al");
  // The chosen metal wins over the typed M: the accepted mass below is Al's 26.98, not 50.
  dlg.At("AtomMass").Set(50.0L);  // typed after the metal was chosen
  ASSERT_EQ(dlg.AcceptEOS(), EosDialogResult::kOk);
  EXPECT_EQ(dlg.Description.first, "Ideal gas of Al");
  EXPECT_EQ(ctx.IdealGas.RGasM, 0.008318377240488L / 26.98L);
}

TEST_F(EosDialogTest, FailedChecksKeepTheDialogOpenAndTheSelection) {
  AcceptReducedGas();
  const auto previousDescription = dlg.Description;
  // The energy of the accepted model, compared after each refused OK to show the model was not
  // replaced.
  const Real e = ctx.EosE(2, 1);
  const IdealGasParams params = ctx.IdealGas;
  struct Case {
    const char* name;
    std::function<void()> setup;
    const char* focus;
  };
  const Case cases[] = {
      {"no type", [this] { dlg.At("EqType").Set(-1LL); }, "EqType"},
      {"gamma 1",
       [this] {
         Choose(0);
         dlg.At("gamma").Set(1.0L);
       },
       "gamma"},
      {"gamma below 1",
       [this] {
         Choose(0);
         dlg.At("gamma").Set(0.5L);
       },
       "gamma"},
      {"M 0, reduced",
       [this] {
         Choose(0);
         dlg.At("gamma").Set(1.4L);
         dlg.At("AtomMass").Set(0.0L);
       },
       "AtomMass"},
      {"M 0, physical",
       [this] {
         // Type 8 is the physical ideal gas; with no metal chosen, the typed M is checked.
         Choose(8);
         dlg.At("AtomMass").Set(0.0L);
       },
       "AtomMass"},
      // a negative mass makes a negative heat capacity
      {"M negative, reduced",
       [this] {
         Choose(0);
         dlg.At("gamma").Set(1.4L);
         dlg.At("AtomMass").Set(-1.0L);
       },
       "AtomMass"},
      {"M negative, physical",
       [this] {
         Choose(8);
         dlg.At("AtomMass").Set(-27.0L);
       },
       "AtomMass"},
      {"gamma 1, physical",
       [this] {
         Choose(8);
         // Choosing Al gives a valid mass, so gamma 1 alone is what the physical form refuses
         // here.
         dlg.At("Metal").Set(0LL);
         dlg.At("gamma").Set(1.0L);
       },
       "gamma"},
      {"no table", [this] { Choose(1); }, "TabFiles"},
      {"scaled, no table", [this] { Choose(2); }, "TabFiles"},
      {"scale 0",
       [this] {
         Choose(2);
         // With a table loaded and labelled, the zero scale is the only thing wrong.
         LoadTinyTable();
         dlg.At("TScall").Set(0.0L);
       },
       "TScall"},
      {"LJ, M 0",
       [this] {
         Choose(3);
         dlg.At("AtomMass").Set(0.0L);
       },
       "AtomMass"},
      {"Solid, M < 0",
       [this] {
         Choose(4);
         dlg.At("AtomMass").Set(-1.0L);
       },
       "AtomMass"},
      {"Comb, M 0",
       [this] {
         Choose(5);
         dlg.At("AtomMass").Set(0.0L);
       },
       "AtomMass"},
      {"metal not set", [this] { Choose(6); }, "MetalParam"},
      {"LinEOS empty", [this] { Choose(17); }, "LinEOSPanel"},
      {"LinEOS G only",
       [this] {
         // The LinEOS check looks at the fields as a set, so a lone G still focuses the panel
         // rather than one field.
         Choose(17);
         dlg.At("GEdit").Set(1.0L);
       },
       "LinEOSPanel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The table is cleared before `setup`, not after, so LoadTinyTable in "scale 0" survives into
    // its own accept but not into later cases.
    dlg.TabLabel.clear();
    ctx.TabSet.reset();
    c.setup();
    // Clearing the focus first makes `Focus()` show what this refused OK set, not a leftover from
    // the previous case.
    dlg.SetFocus("");
    EXPECT_EQ(dlg.AcceptEOS(), EosDialogResult::kKeepOpen);
    EXPECT_EQ(dlg.Focus(), c.focus);
    EXPECT_EQ(ctx.EOSType, eq_type::kIdealGas);
    EXPECT_EQ(ctx.EosE(2, 1), e);
    EXPECT_EQ(ctx.IdealGas.CvConst, params.CvConst);
    EXPECT_EQ(ctx.IdealGas.RGasM, params.RGasM);
    // The scale is still the 1 set by the accepted reduced gas.
    EXPECT_EQ(ctx.UnitScale, 1);
    EXPECT_EQ(dlg.Description, previousDescription);
  }
  // Refusals are silent: they only move focus and ask no question.
  EXPECT_TRUE(port.records.empty());
}

TEST_F(EosDialogTest, HiddenTableButtonIsShownFirst) {
  dlg.EqType = eq_type::kTable;  // set without the choice handler, as from a stored value
  dlg.TabLabel = "Al";
  ASSERT_FALSE(dlg.At("TabFiles").Visible());
  // The table check fails because no table set is loaded; the button was hidden because the choice
  // handler never ran, and the refusal makes it visible so the focus lands on a shown control.
  EXPECT_EQ(dlg.AcceptEOS(), EosDialogResult::kKeepOpen);
  EXPECT_EQ(dlg.Focus(), "TabFiles");
  EXPECT_TRUE(dlg.At("TabFiles").Visible());
}

TEST_F(EosDialogTest, LatticeOnlyNeedsElectronFunctions) {
  int shown = 0;
  // A hook that installs no electron energy stands for a dialog the user cancels.
  dlg.ShowElectronDialog = [&shown] { ++shown; };  // the user cancels it
  Choose(0);
  dlg.At("gamma").Set(1.4L);
  dlg.NoElEOS = true;
  // kNo reports that the electron part was dropped; NoElEOS is cleared, but the lattice selection
  // is still applied, as the lines below check.
  EXPECT_EQ(dlg.AcceptEOS(), EosDialogResult::kNo);
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(dlg.NoElEOS);
  // The selection stands, without NoElEOS: nothing refers to missing electrons.
  EXPECT_EQ(ctx.EOSType, eq_type::kIdealGas);
  EXPECT_EQ(dlg.Description.first, "I, gamma = 1.4");
  EXPECT_FALSE(ctx.TotaldPdT);
  EXPECT_EQ(ctx.EosE(2, 1), ctx.ModelE(2, 1));
  EXPECT_EQ(ctx.EosTofE(3, 1), ctx.ModelTofE(3, 1));
}

TEST_F(EosDialogTest, LatticeOnlyWithElectronsFromTheElectronDialog) {
  dlg.ShowElectronDialog = [this] { InstallElectronEnergy(); };
  Choose(0);
  dlg.At("gamma").Set(1.4L);
  dlg.NoElEOS = true;
  ASSERT_EQ(dlg.AcceptEOS(), EosDialogResult::kOk);
  EXPECT_EQ(dlg.Description.first, "I, gamma = 1.4 - NoEl");
  // At T = 100 the installed electron energy is 1e-3 * 100^2 / 2 = 5, added to the lattice energy.
  EXPECT_EQ(ctx.EosE(100, 1), ctx.ModelE(100, 1) + ctx.ElEe(100, 1));
  EXPECT_TRUE(ctx.TotaldPdT);
}

TEST_F(EosDialogTest, TickingNoElEOSAsksForElectrons) {
  // With no ShowElectronDialog hook set, ticking is undone at once.
  dlg.At("NoElEOS").Set(true);  // no electron dialog to open
  EXPECT_FALSE(dlg.NoElEOS);
  int shown = 0;
  dlg.ShowElectronDialog = [&] {
    ++shown;
    InstallElectronEnergy();
  };
  // Ticking opens the electron dialog, which installs an energy, so the tick stays.
  dlg.At("NoElEOS").Set(true);
  EXPECT_TRUE(dlg.NoElEOS);
  EXPECT_EQ(shown, 1);
  dlg.At("NoElEOS").Set(false);
  dlg.At("NoElEOS").Set(true);  // electrons present now: nothing opens
  EXPECT_EQ(shown, 1);
}

TEST_F(EosDialogTest, LeftMaterial) {
  // The main material is accepted as the ideal gas of Au (index 2), which the left OK below must
  // not change.
  Choose(8);
  dlg.At("Metal").Set(2LL);
  ASSERT_EQ(dlg.AcceptEOS(), EosDialogResult::kOk);
  // Both flags are set by hand so the left OK can be shown to leave them alone.
  ctx.TabEOS = true;
  ctx.SpallOn = true;
  const Real e = ctx.EosE(300, 19.3L);

  // Switching to the left material clears the description and hides the controls that exist only
  // for the main material.
  dlg.SetLeft(true);
  EXPECT_TRUE(dlg.Description.first.empty());
  EXPECT_FALSE(dlg.At("NoElEOS").Visible());
  EXPECT_FALSE(dlg.At("SpallBtn").Visible());
  Choose(0);
  dlg.At("gamma").Set(1.4L);
  dlg.NoElEOS = true;  // hidden for the left material: no effect
  ASSERT_EQ(dlg.AcceptEOS(), EosDialogResult::kOk);
  EXPECT_EQ(ctx.EOSTypel, eq_type::kIdealGas);
  EXPECT_EQ(ctx.EOSType, eq_type::kIdealGasOf);
  EXPECT_EQ(ctx.EOSMaterial, 2);
  EXPECT_TRUE(ctx.TabEOS);
  EXPECT_TRUE(ctx.SpallOn);
  EXPECT_EQ(ctx.UnitScale, 1e5L);
  EXPECT_EQ(ctx.EosE(300, 19.3L), e);
  EXPECT_EQ(dlg.Description.first, "I, gamma = 1.4");
  // Choose(0) presets M = 1, so P = rho * T / M = 1 * 2 / 1 = 2; the value is compared within a
  // tolerance rather than exactly.
  EXPECT_NEAR(static_cast<double>(ctx.EosPl(2, 1)), 2.0, 1e-15);
  EXPECT_TRUE(port.records.empty());
}

TEST_F(EosDialogTest, TableAndMetalDialogsOpenThroughHooks) {
  std::vector<bool> tableOpened;
  int metalOpened = 0;
  dlg.OpenTableDialog = [&](bool left) { tableOpened.push_back(left); };
  dlg.OpenMetalParamDialog = [&] {
    ++metalOpened;
    dlg.Description.first = "Metal - Al";
  };
  Choose(1);
  Choose(2);
  dlg.At("TabFiles").Press();
  dlg.SetLeft(true);
  dlg.At("TabFiles").Press();
  // Choosing type 1 and type 2 each opens the table dialog, and each press opens it once more;
  // only the press after SetLeft(true) passes true.
  EXPECT_EQ(tableOpened, (std::vector<bool>{false, false, false, true}));
  dlg.SetLeft(false);
  // Choosing Metal opens its dialog as soon as it is chosen; the hook here fills a description as
  // that dialog would.
  Choose(6);
  EXPECT_EQ(metalOpened, 1);
  // The metal dialog wrote its description: the check passes, but its stored
  // parameters do not make a model.
  EXPECT_EQ(dlg.AcceptEOS(), EosDialogResult::kKeepOpen);
  // The refusal is reported through the question port, as a single message.
  EXPECT_EQ(port.Texts(), std::vector<std::string>{
                              "Metal: this equation of state is not available: the metal "
                              "parameters (PA, SB, alpha, beta, rho_c) do not define its energy, "
                              "pressure and heat capacity"});
}

TEST_F(EosDialogTest, LatticeConductivity) {
  const struct {
    bool left, mult;
    Real T, expected, constant;
  } cases[] = {
      {false, false, 600, 2e-5L, 2e-5L},
      {false, true, 600, 2e-5L * 300 / 600, 2e-5L * 300},
      {true, false, 600, 2e-5L, 2e-5L},
      {true, true, 150, 2e-5L * 300 / 150, 2e-5L * 300},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.left ? "left" : "main") << (c.mult ? " *" : ""));
    // The same dialog and context serve every case, so each case sets every field it relies on
    // again.
    dlg.SetLeft(c.left);
    Choose(0);
    dlg.At("gamma").Set(1.4L);
    dlg.At("CheckKappa").Set(true);
    dlg.At("kappaEdit").Set(2e-5L);
    // With the multiplier, the stored constant is kappa * kMultT0 = 2e-5 * 300 = 6e-3, and the
    // function returns 6e-3 / T: 1e-5 at 600 and 4e-5 at 150; without it, 2e-5 at any T.
    dlg.At("kappaMultChec").Set(c.mult);
    ASSERT_EQ(dlg.AcceptEOS(), EosDialogResult::kOk);
    const RealFn& slot = c.left ? ctx.IonKappal : ctx.IonKappa;
    // The products and quotients in long double need not match the literals bit for bit, hence the
    // tolerance.
    EXPECT_NEAR(static_cast<double>(slot(c.T, 1)), static_cast<double>(c.expected), 1e-25);
    EXPECT_EQ(c.left ? ctx.KappaConstl : ctx.KappaConst, c.constant);
  }
}

TEST_F(EosDialogTest, ConductivityAsFunctionOfT) {
  for (bool left : {false, true}) {
    SCOPED_TRACE(left ? "left" : "main");
    dlg.SetLeft(left);
    Choose(0);
    dlg.At("gamma").Set(1.2L);
    dlg.At("CheckKappa").Set(true);
    dlg.At("kappaFnTCheck").Set(true);
    // TmEdit is one of the function's fields and shows once CheckKappa and kappaFnTCheck are both
    // ticked.
    EXPECT_TRUE(dlg.At("TmEdit").Visible());
    dlg.At("TmEdit").Set(1000.0L);
    ASSERT_EQ(dlg.AcceptEOS(), EosDialogResult::kOk);
    const RealFn& slot = left ? ctx.IonKappal : ctx.IonKappa;
    ASSERT_TRUE(slot);
    // Only Tm differs from the defaults, so this relies on the other fields' defaults matching
    // KappaFnTParams' defaults.
    KappaFnTParams expected;
    expected.Tm = 1000;
    EXPECT_EQ(slot(600, 1), KappaFnT(expected, 600));
    // A single parameter set of the function serves both slots, so both passes check the same Tm.
    EXPECT_EQ(EosParamsOf(ctx).KappaFnT.Tm, 1000);
  }
  // A width of 0 divides by zero: refused, and nothing of that OK is applied.
  dlg.SetLeft(false);
  // The main slot still holds the function from the first pass, since the second pass wrote only
  // the left slot.
  const Real k = ctx.IonKappa(600, 1);
  Choose(0);
  dlg.At("gamma").Set(1.3L);
  dlg.At("CheckKappa").Set(true);
  dlg.At("kappaFnTCheck").Set(true);
  dlg.At("TdEdit").Set(0.0L);
  dlg.At("TmEdit").Set(2000.0L);
  EXPECT_EQ(dlg.AcceptEOS(), EosDialogResult::kKeepOpen);
  EXPECT_EQ(dlg.Focus(), "TdEdit");
  EXPECT_EQ(ctx.IonKappa(600, 1), k);
  // Gamma 1.3 from the refused OK was not stored: otherwise IgGamma1 would be 0.3.
  EXPECT_NE(ctx.IdealGas.IgGamma1, 1.3L - 1);
  EXPECT_TRUE(port.records.empty());
}

TEST_F(EosDialogTest, UseIonThermoCondQuestion) {
  const struct {
    bool noConduct, kappa;
    Button answer;
    bool asked, noConductAfter;
  } cases[] = {
      {true, true, Button::Yes, true, false},
      {true, true, Button::No, true, true},
      {false, true, Button::Yes, false, false},
      {true, false, Button::Yes, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.noConduct << c.kappa << ButtonCaption(c.answer));
    port.records.clear();
    // Each case starts with no ion conductivity installed.
    ctx.IonKappa.Clear();
    ctx.NoConduct = c.noConduct;
    port.QueueAnswer(c.answer);
    Choose(0);
    dlg.At("gamma").Set(1.4L);
    dlg.At("CheckKappa").Set(c.kappa);
    ASSERT_EQ(dlg.AcceptEOS(), EosDialogResult::kOk);
    // The question comes only when NoConduct is set and CheckKappa is ticked; Yes clears NoConduct
    // and No keeps it.
    if (c.asked) {
      ASSERT_EQ(port.records.size(), 1u);
      EXPECT_EQ(port.records[0].text, "Use Ion ThermoCond?");
      EXPECT_EQ(port.records[0].buttons.Items(), (std::vector<Button>{Button::Yes, Button::No}));
    } else {
      EXPECT_TRUE(port.records.empty());
      // The context keeps the port's address, so the port is reassigned in place rather than
      // swapped for another object; the unused answer would otherwise be handed to the next case's
      // question.
      port = ScriptedQuestionPort();  // drop the unused answer
    }
    EXPECT_EQ(ctx.NoConduct, c.noConductAfter);
  }
}

TEST_F(EosDialogTest, SpallationToggle) {
  Choose(0);
  dlg.At("gamma").Set(1.4L);
  // Without the fracture model the toggle says so and stays up; an OK asked
  // with it down (a run file's SpallBtn = true) is refused there.
  dlg.At("SpallBtn").Set(true);
  // With no OpenSpallDialog hook, the tick is refused with kSpallNotAvailable and the flag stays
  // down.
  EXPECT_FALSE(dlg.SpallBtn);
  EXPECT_FALSE(ctx.SpallOn);
  ASSERT_FALSE(port.records.empty());
  EXPECT_EQ(port.records.back().text, kSpallNotAvailable);
  dlg.SpallBtn = true;
  // The refusal clears the flag itself, which is why the next OK passes unchanged.
  EXPECT_EQ(dlg.AcceptEOS(), EosDialogResult::kKeepOpen);
  EXPECT_EQ(dlg.Focus(), "SpallBtn");
  EXPECT_FALSE(dlg.SpallBtn);
  EXPECT_FALSE(ctx.SpallOn);
  ASSERT_EQ(dlg.AcceptEOS(), EosDialogResult::kOk);
  EXPECT_EQ(ctx.EOSType, eq_type::kIdealGas);

  int opened = 0;
  dlg.OpenSpallDialog = [&] {
    ++opened;
    return true;
  };
  Choose(8);
  dlg.At("Metal").Set(0LL);
  // With the hook set, ticking runs the OK first and then opens the dialog: the physical gas of Al
  // is applied and SpallOn follows the hook's true.
  dlg.At("SpallBtn").Set(true);
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(dlg.SpallBtn);
  EXPECT_TRUE(ctx.SpallOn);
  EXPECT_EQ(ctx.EOSType, eq_type::kIdealGasOf);

  // A refused OK opens no spallation dialog.
  Choose(0);
  // Gamma 1 makes the OK that the tick runs fail, so no dialog opens and the tick is undone.
  dlg.At("gamma").Set(1.0L);
  dlg.SpallBtn = false;
  dlg.At("SpallBtn").Set(true);
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(dlg.SpallBtn);

  // Plain OK takes the toggle's state.
  dlg.At("gamma").Set(1.4L);
  dlg.SpallBtn = false;
  // The OK copies the toggle to SpallOn, clearing the true set by the hook above.
  ASSERT_EQ(dlg.AcceptEOS(), EosDialogResult::kOk);
  EXPECT_FALSE(ctx.SpallOn);
}

}  // namespace
}  // namespace tessmar
