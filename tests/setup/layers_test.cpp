// Layered targets built by the initial-state dialog: "&Add layer" builds a
// layer and the dialog comes back in add-layer mode for the next one. The new
// cells are placed after the existing ones (or before a second material at
// the end), filled with the new layer's material, and recorded as a layer
// and a material; the layers window lists both.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "base/question_port.h"
#include "materials/electrons/thermal_dialog.h"
#include "materials/eos/eos_dialog.h"
#include "materials/eos/eos_select.h"
#include "setup/init_dialog.h"
#include "setup/layers_tab.h"

namespace tessmar {
namespace {

// Answers by the beginning of the question; the rest get the safe default.
class AnsweringPort : public ScriptedQuestionPort {
 public:
  std::map<std::string, Button> answers;
  Button Ask(std::string_view text, ButtonSet buttons, MessageKind kind) override {
    for (const auto& [q, b] : answers)
      if (text.substr(0, q.size()) == q && buttons.Has(b)) {
        records.push_back({Record::Type::Ask, std::string(text), buttons, kind, b});
        return b;
      }
    return ScriptedQuestionPort::Ask(text, buttons, kind);
  }
};

// A two-temperature target of an ideal gas of Al atoms in physical units
// (nm, g/cm3, K): 10 cells over 100 nm at 2.7 g/cm3 and 300 K, electrons of
// the Constant page; further layers of the same gas with "Simple metall" Al
// electrons.
class Layered : public ::testing::Test {
 protected:
  Layered() {
    port.answers = {{"Save(print) settings?", Button::No}};
    eosLeft.SetLeft(true);
    init.LayersTab = &tab;
    init.EosLabel = [this](bool left) { return (left ? eosLeft : eos).Description.first; };
    tab.OnPickMaterial = [this](int k, Real rho) { init.PickMaterial(k, rho); };
    ctx.SelectMaterialFn.Install([this](int k) { init.SelectMaterial(k); });
  }

  void Gas(TEosDialog& d) {
    d.At("EqType").SetText("Ideal gas of:");
    d.At("Metal").SetText("Al");
    ASSERT_EQ(d.AcceptEOS(), EosDialogResult::kOk);
  }
  void ConstantElectrons() {
    thermal.FormShow();
    thermal.At("Page").SetText("Constant");
    thermal.At("rho0Edit").Set(2.7L);
    thermal.At("ceEdit").Set(1e-5L);
    thermal.At("kEdit").Set(2.0L);
    thermal.At("aEdit").Set(1e3L);
    ASSERT_EQ(thermal.OkBtnClick(), ThermDialogResult::kOk);
  }
  void SimpleMetallElectrons() {
    thermal.FormShow();
    thermal.At("Page").SetText("Simple metall");
    thermal.At("Metalls").SetText("Al");
    ASSERT_EQ(thermal.OkBtnClick(), ThermDialogResult::kOk);
    init.ThermParamAccepted();
  }
  // The first layer's fields (and a second material first or last).
  void FirstLayer(int dspc = 1, int glass = 0, bool out = false) {
    init.EnterMainMaterialMode();
    ConstantElectrons();
    Gas(eos);
    Set("DspcEdit", static_cast<long long>(dspc));
    Set("Len", 100.0L);
    Set("x1Edit", 1e-7L);
    Set("Dimension", 10LL);
    Set("Rho0", 2.7L);
    Set("RadioGroup1", std::string("Temp"));
    Set("Tini", 300.0L);
    Set("xf", 100.0L);
    Set("MoveType", std::string("v0 = 0"));
    Set("InitProfile", std::string("Ti, (Te = T0)"));
    Set("PadhEdit", 1.0L);
    if (glass > 0) {
      Gas(eosLeft);
      init.CheckOut = out;
      Set("xShiftDiv", static_cast<long long>(glass));
      Set("rho0l", 2.2L);
      Set("T0l", 300.0L);
    }
  }
  // Add-layer mode for a layer of `cells` cells at `rho` and temperature T,
  // with the "Simple metall" Al electrons when `metall`.
  void NextLayer(int cells, Real rho, Real T, bool metall = false) {
    init.EnterAddLayerMode();
    if (metall) SimpleMetallElectrons();
    Set("rho0l", rho);
    Set("xShiftDiv", static_cast<long long>(cells));
    Set("T0l", T);
    Set("TeEdit", T);
    Set("PadhEdit", 2.0L);
  }
  void Set(const char* name, FieldValue v) { init.At(name).Set(v); }
  Real X(int i) const { return ctx.State->x[static_cast<std::size_t>(i)]; }
  const THydro2T& S() const { return dynamic_cast<const THydro2T&>(*ctx.State); }

  AnsweringPort port;
  SimContext ctx{&port};
  TEosDialog eos{ctx}, eosLeft{ctx};
  TThermParamDialog thermal{ctx};
  TInitional init{ctx};
  TLayersTabForm tab;
};

TEST_F(Layered, AddLayerAppendsCellsOfTheLayersMassAndMaterial) {
  FirstLayer();
  ASSERT_EQ(init.OkBtnClick(true), BuildResult::kAll) << init.Focus();
  ASSERT_EQ(ctx.Layers.size(), 1u);
  const Real h0 = ctx.h0, dm = ctx.dm;
  EXPECT_EQ(h0, 1e-6L);

  init.EnterAddLayerMode();
  SimpleMetallElectrons();
  EXPECT_EQ(init.rho0l, ctx.ElRho0) << "the layer takes the electron model's density";
  NextLayer(5, 5.4L, 500);
  EXPECT_EQ(init.RightDiv, 10);
  EXPECT_NEAR(init.xRightEdit, 100.0L, 1e-12L);
  EXPECT_EQ(init.Dimension, 15);
  EXPECT_NEAR(init.x0Shift, 25.0L, 1e-12L);  // 5 cells of dm/5.4
  // The flat part of the layer follows at the layer's own density.
  EXPECT_EQ(init.Tini, 500);
  EXPECT_NEAR(init.Pini, ctx.EosP(500, 5.4L), 1e-15L * init.Pini);
  ASSERT_EQ(init.OkBtnClick(false), BuildResult::kAccepted) << init.Focus();

  const THydro2T& s = S();
  ASSERT_EQ(s.CellCount(), 15);
  EXPECT_EQ(ctx.h0, h0) << "adding a layer keeps the cell mass";
  EXPECT_EQ(ctx.dm, dm);
  for (int i = 0; i <= 10; ++i) EXPECT_NEAR(X(i), i * h0, 1e-20L) << i;
  for (int j = 1; j <= 5; ++j) EXPECT_NEAR(X(10 + j), X(10) + j * dm / 5.4L, 1e-20L) << j;
  for (int i = 0; i < 15; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const bool second = i >= 10;
    const Real rho = second ? 5.4L : 2.7L, T = second ? 500 : 300;
    EXPECT_NEAR(s.Density(i), rho, 1e-14L) << i;
    EXPECT_EQ(s.T[k], T) << i;
    EXPECT_EQ(s.Te[k], T) << i;
    EXPECT_EQ(s.v[k], 0);
    // Each layer's cells hold what its own material gives.
    init.SelectMaterial(second ? 1 : 0);
    EXPECT_NEAR(s.Ee[k], ctx.ElEe(T, rho), 1e-12L * std::fabs(s.Ee[k]) + 1e-30L) << i;
    EXPECT_NEAR(s.Ei[k], ctx.IonEi(T, rho), 1e-12L * s.Ei[k]) << i;
    EXPECT_NEAR(s.Pe[k], ctx.ElPe(T, rho), 1e-12L * std::fabs(s.Pe[k]) + 1e-30L) << i;
    EXPECT_NEAR(s.P[k], s.Pi[k] + s.Pe[k], 1e-15L * s.P[k]) << i;
  }
  // The two electron models differ, so the check above tells them apart.
  init.SelectMaterial(0);
  const Real ee0 = ctx.ElEe(500, 5.4L);
  init.SelectMaterial(1);
  EXPECT_GT(std::fabs(ctx.ElEe(500, 5.4L) / ee0 - 1), 0.01L);

  ASSERT_EQ(ctx.Layers.size(), 2u);
  const LayerRecord& a = ctx.Layers[0];
  const LayerRecord& b = ctx.Layers[1];
  EXPECT_EQ(a.Material, 0);
  EXPECT_EQ(a.FirstCell, 0);
  EXPECT_EQ(a.CellCount, 10);
  EXPECT_EQ(a.Rho0, 2.7L);
  EXPECT_EQ(a.Padh, -1);
  EXPECT_EQ(b.Material, 1);
  EXPECT_EQ(b.FirstCell, 10);
  EXPECT_EQ(b.CellCount, 5);
  EXPECT_EQ(b.Rho0, 5.4L);
  EXPECT_EQ(b.Padh, -2);
  ASSERT_EQ(ctx.Materials.size(), 2u);
  EXPECT_EQ(ctx.Materials[0].ElPage, el_page::kConstant);
  EXPECT_EQ(ctx.Materials[1].ElPage, el_page::kSimpleMetall);
  EXPECT_EQ(ctx.Materials[1].EOSType, eq_type::kIdealGasOf);
}

TEST_F(Layered, CurvedGeometryAppendsCellsOfEqualWidthAndTheLayersDensity) {
  FirstLayer(3);  // sphere
  ASSERT_EQ(init.OkBtnClick(true), BuildResult::kAll) << init.Focus();
  const Real h0 = ctx.h0;
  NextLayer(4, 5.4L, 300);
  ASSERT_EQ(init.OkBtnClick(false), BuildResult::kAccepted) << init.Focus();
  const THydrStat& s = *ctx.State;
  ASSERT_EQ(s.CellCount(), 14);
  EXPECT_EQ(ctx.h0, h0);
  for (int i = 0; i <= 14; ++i) EXPECT_NEAR(X(i), i * h0, 1e-20L) << i;
  for (int i = 0; i < 14; ++i) {
    const Real r1 = i * h0, r2 = (i + 1) * h0;
    const Real rho = i < 10 ? 2.7L : 5.4L;
    EXPECT_NEAR(ctx.CellMass[static_cast<std::size_t>(i)], rho * (r2 * r2 * r2 - r1 * r1 * r1) / 3,
                1e-12L * ctx.CellMass[static_cast<std::size_t>(i)])
        << i;
    EXPECT_NEAR(s.Density(i), rho, 1e-13L) << i;
  }
  // The node at the interface carries half of each neighbour.
  const Real m = ctx.CellMass[9] + ctx.CellMass[10];
  EXPECT_GT(ctx.NodeMass[10], 0.4L * m);
  EXPECT_LT(ctx.NodeMass[10], 0.6L * m);
}

// A second material at the end of the target: the new layer goes between
// the main material and it. In the equal-mass plane mesh the interface with
// the second material stays at x = 0 and the main material moves back by the
// new layer's length; the second material keeps its cells' values.
TEST_F(Layered, LayerBeforeASecondMaterialAtTheEnd) {
  for (const int dspc : {1, 2}) {
    SCOPED_TRACE(dspc);
    FirstLayer(dspc, 4, true);
    ASSERT_EQ(init.OkBtnClick(true), BuildResult::kAll) << init.Focus();
    ASSERT_EQ(ctx.ShiftDiv, -4);
    struct Arrays {
      std::vector<Real> x, T, E, P, Pi;
    };
    const Arrays before{S().x, S().T, S().E, S().P, S().Pi};
    const std::vector<Real> massBefore = ctx.CellMass;
    const Real h0 = ctx.h0;
    NextLayer(3, 5.4L, 400);
    ASSERT_EQ(init.OkBtnClick(false), BuildResult::kAccepted) << init.Focus();
    EXPECT_EQ(init.NewLayerFirst, 6);
    const THydro2T& s = S();
    ASSERT_EQ(s.CellCount(), 13);
    EXPECT_EQ(ctx.ShiftDiv, -4);
    // The second material: cells 9..12, as cells 6..9 were.
    for (int k = 0; k < 4; ++k) {
      const auto now = static_cast<std::size_t>(9 + k), was = static_cast<std::size_t>(6 + k);
      EXPECT_EQ(s.T[now], before.T[was]) << k;
      EXPECT_EQ(s.E[now], before.E[was]) << k;
      EXPECT_EQ(s.P[now], before.P[was]) << k;
      EXPECT_EQ(s.Pi[now], before.Pi[was]) << k;
      EXPECT_NEAR(s.Density(9 + k), 2.2L, 1e-13L) << k;
    }
    for (int i = 6; i < 9; ++i) {
      EXPECT_NEAR(s.Density(i), 5.4L, 1e-13L) << i;
      EXPECT_EQ(s.T[static_cast<std::size_t>(i)], 400) << i;
    }
    for (int i = 0; i < 6; ++i) {
      EXPECT_NEAR(s.Density(i), 2.7L, 1e-13L) << i;
      EXPECT_EQ(s.T[static_cast<std::size_t>(i)], 300) << i;
    }
    if (dspc == 1) {
      const Real hg = ctx.dm / 5.4L;
      EXPECT_EQ(X(9), 0) << "the interface with the second material stays";
      for (int k = 0; k <= 4; ++k)
        EXPECT_EQ(X(9 + k), before.x[static_cast<std::size_t>(6 + k)]) << k;
      for (int i = 6; i <= 9; ++i) EXPECT_NEAR(X(i), (i - 9) * hg, 1e-20L) << i;
      for (int i = 0; i <= 6; ++i)
        EXPECT_NEAR(X(i), before.x[static_cast<std::size_t>(i)] - 3 * hg, 1e-20L) << i;
    } else {
      for (int i = 0; i <= 13; ++i) EXPECT_NEAR(X(i), i * h0, 1e-20L) << i;
      for (int i = 0; i < 6; ++i)
        EXPECT_EQ(ctx.CellMass[static_cast<std::size_t>(i)],
                  massBefore[static_cast<std::size_t>(i)]);
    }
    ASSERT_EQ(ctx.Layers.size(), 2u);
    EXPECT_EQ(ctx.Layers[0].FirstCell, 0);
    EXPECT_EQ(ctx.Layers[0].CellCount, 6);
    EXPECT_EQ(ctx.Layers[1].FirstCell, 6);
    EXPECT_EQ(ctx.Layers[1].CellCount, 3);
    // The second material's "out" row stays last in the layer list.
    const TStringGrid& L = tab.LayersTable;
    ASSERT_EQ(L.RowCount(), 4);
    EXPECT_EQ(L.Cell(0, 3), "out");
    EXPECT_EQ(L.Cell(2, 3), "N-4");
    EXPECT_EQ(L.Cell(2, 2), "6");
  }
}

// The layer's length typed instead of its cell count: whole cells of the
// layer's width, and the target's cell count follows.
// The flat part of a layer ends where xf says, but its growth part never
// reaches back into the layers before it, however far before the layer xf
// lies or however extreme the lengths make the cell index.
class LayerGrowth : public Layered, public ::testing::WithParamInterface<Real> {};

TEST_P(LayerGrowth, StaysInsideTheLayer) {
  FirstLayer();
  ASSERT_EQ(init.OkBtnClick(true), BuildResult::kAll) << init.Focus();
  const std::vector<Real> T0(S().T.begin(), S().T.end());
  NextLayer(5, 5.4L, 500);
  Set("xf", GetParam());
  Set("GrouthFunc", std::string("Linear"));
  Set("Tgr", 800.0L);
  Set("Dist", 10.0L);
  ASSERT_EQ(init.OkBtnClick(false), BuildResult::kAccepted) << init.Focus();
  const THydro2T& s = S();
  ASSERT_EQ(s.CellCount(), 15);
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(s.T[static_cast<std::size_t>(i)], T0[static_cast<std::size_t>(i)])
        << "cell " << i << " of the first layer";
  for (int i = 10; i < 15; ++i) EXPECT_TRUE(std::isfinite(s.T[static_cast<std::size_t>(i)])) << i;
}
INSTANTIATE_TEST_SUITE_P(FlatEndBeforeTheLayer, LayerGrowth, ::testing::Values(-100.0L, -1e30L));

TEST_F(Layered, LayerLengthSetsItsCells) {
  FirstLayer();
  ASSERT_EQ(init.OkBtnClick(true), BuildResult::kAll);
  init.EnterAddLayerMode();
  Set("rho0l", 5.4L);
  Set("x0Shift", 31.0L);  // 6.2 cells of 5 nm
  EXPECT_EQ(init.xShiftDiv, 6);
  EXPECT_EQ(init.Dimension, 16);
  EXPECT_NEAR(init.x0Shift, 30.0L, 1e-12L);
  Set("T0l", 300.0L);
  ASSERT_EQ(init.OkBtnClick(false), BuildResult::kAccepted) << init.Focus();
  EXPECT_EQ(ctx.State->CellCount(), 16);
  EXPECT_EQ(ctx.Layers[1].CellCount, 6);
}

TEST_F(Layered, AddLayerModeNeedsCellsAndADensity) {
  FirstLayer();
  ASSERT_EQ(init.OkBtnClick(true), BuildResult::kAll);
  init.EnterAddLayerMode();
  Set("rho0l", 5.4L);
  EXPECT_EQ(init.OkBtnClick(false), BuildResult::kFocus);
  EXPECT_EQ(init.Focus(), "xShiftDiv");
  Set("xShiftDiv", 3LL);
  init.rho0l = 0;
  EXPECT_EQ(init.OkBtnClick(false), BuildResult::kFocus);
  EXPECT_EQ(init.Focus(), "rho0l");
  EXPECT_EQ(ctx.Layers.size(), 1u);
  EXPECT_EQ(ctx.State->CellCount(), 10);
}

// A layer whose profile cannot be evaluated (a Gaussian growth far narrower
// than the layer: exp(((Len - xf)/d)^2) overflows) is refused with the
// floating-point message, and the target stays as it was: its cells, its
// layer records, the layers window.
TEST_F(Layered, ALayerThatCannotBeEvaluatedLeavesTheTargetAsItWas) {
  FirstLayer();
  ASSERT_EQ(init.OkBtnClick(true), BuildResult::kAll);
  const std::vector<Real> x = ctx.State->x, E = ctx.State->E;
  const Real L = ctx.L, h0 = ctx.h0;
  const int rows = tab.LayersTable.RowCount();
  NextLayer(5, 5.4L, 300, true);
  init.xf = 0;
  init.Tgr = 600;
  init.GrouthFunc = kGauss;
  init.Dist = 1e-9L;
  EXPECT_EQ(init.OkBtnClick(false), BuildResult::kFocus) << init.Focus();
  EXPECT_EQ(port.Texts().back(),
            "The initial profile cannot be evaluated: a floating-point failure in the equation "
            "of state");
  EXPECT_EQ(ctx.State->CellCount(), 10);
  EXPECT_EQ(ctx.NewState->CellCount(), 10);
  EXPECT_EQ(ctx.State->x, x);
  EXPECT_EQ(ctx.State->E, E);
  EXPECT_EQ(ctx.L, L);
  EXPECT_EQ(ctx.h0, h0);
  EXPECT_EQ(ctx.Layers.size(), 1u);
  EXPECT_EQ(ctx.Materials.size(), 1u);
  EXPECT_EQ(tab.LayersTable.RowCount(), rows);
}

// A new target after a layered one starts without layers.
TEST_F(Layered, ANewTargetForgetsTheLayers) {
  FirstLayer();
  ASSERT_EQ(init.OkBtnClick(true), BuildResult::kAll);
  NextLayer(5, 5.4L, 300);
  ASSERT_EQ(init.OkBtnClick(false), BuildResult::kAccepted);
  init.EnterMainMaterialMode();
  Set("Len", 100.0L);
  Set("Dimension", 10LL);
  Set("xShiftDiv", 0LL);
  ASSERT_EQ(init.OkBtnClick(false), BuildResult::kAccepted) << init.Focus();
  EXPECT_TRUE(ctx.Layers.empty());
  EXPECT_TRUE(ctx.Materials.empty());
  EXPECT_EQ(tab.LayersTable.RowCount(), 1);
  EXPECT_EQ(tab.EOSsTable.RowCount(), 1);
}

// The rows of the layers window for a target with a glass at the left and
// two layers, as the builder writes them.
TEST_F(Layered, LayersWindowRows) {
  FirstLayer(1, 4, false);
  ASSERT_EQ(init.OkBtnClick(true), BuildResult::kAll) << init.Focus();
  // After "&Add layer": the pending rows, and EOSnum at "New".
  EXPECT_TRUE(TLayersTabForm::EndsWithNew(tab.EOSsTable));
  EXPECT_TRUE(TLayersTabForm::EndsWithNew(tab.LayersTable));
  EXPECT_EQ(tab.EOSnum, 2);
  EXPECT_EQ(*tab.At("EOSnum").Max(), 2);
  EXPECT_EQ(tab.EOSLabel, "New");
  NextLayer(5, 5.4L, 300, true);
  ASSERT_EQ(init.OkBtnClick(false), BuildResult::kAccepted) << init.Focus();

  const std::vector<std::vector<std::string>> eosRows = {
      {"No", "ElEOS", "IEOS", "rho0[g/cm3]", "rho_c[g/cm3]", "TeC[K]", "VeC[cm3/g]", "G[GPa]",
       "s0/Psp0"},
      {"0", "-", eosLeft.Description.first + "   kappa 0", "2.2", "", "", "", "", ""},
      {"1", "Constant", eos.Description.first, "2.7", "0", "0", "0", "NoSElast", "NoBrc"},
      {"2", "Simple metall Al", eos.Description.first, "5.4",
       tab.Format.ToText(ctx.Materials[1].ElRhoMd), "0", "0", "NoSElast", "NoBrc"},
  };
  EXPECT_EQ(tab.EOSsTable.Cells, eosRows);
  const TNumStringFormat& f = tab.Format;
  const Real hg = ctx.dm / 5.4L / 1e-7L;  // nm
  const std::vector<std::vector<std::string>> layerRows = {
      {"No", "EOS", "I0", "x0[nm]", "Length[nm]", "Div", "dx[nm]", "dM[nm*g/cm3]", "rho0[g/cm3]",
       "Padh[GPa]"},
      {"1", "1", "4", "0", f.ToText(X(10) / 1e-7L), "6", f.ToText(X(10) / 1e-7L / 6),
       f.ToText(X(10) / 1e-7L / 6 * 2.7L), "2.7", "-1"},
      {"2", "2", "10", f.ToText(X(10) / 1e-7L), f.ToText((X(15) - X(10)) / 1e-7L), "5",
       f.ToText((X(15) - X(10)) / 1e-7L / 5), f.ToText((X(15) - X(10)) / 1e-7L / 5 * 5.4L), "5.4",
       "-2"},
  };
  EXPECT_EQ(tab.LayersTable.Cells, layerRows);
  EXPECT_NEAR((X(15) - X(10)) / 1e-7L, 5 * hg, 1e-9L);
  // The texts the profile writer takes: glass row first.
  std::string model, material, density;
  ASSERT_TRUE(tab.EosRow(2, model, material, density));
  EXPECT_EQ(model, "Simple metall Al");
  EXPECT_EQ(density, "5.4");
  EXPECT_FALSE(tab.EosRow(3, model, material, density));
}

TEST_F(Layered, EOSnumPicksAnExistingMaterial) {
  FirstLayer();
  ASSERT_EQ(init.OkBtnClick(true), BuildResult::kAll);
  NextLayer(5, 5.4L, 300, true);
  ASSERT_EQ(init.OkBtnClick(true), BuildResult::kAll);
  ASSERT_EQ(ctx.Materials.size(), 2u);
  ASSERT_EQ(ctx.ElPage, el_page::kSimpleMetall);

  // The third layer is of the first material again.
  init.EnterAddLayerMode();
  tab.At("EOSnum").Set(1LL);
  EXPECT_EQ(tab.EOSLabel, "Constant - " + eos.Description.first);
  EXPECT_EQ(tab.LayersTable.Cells.back()[1], "1");
  EXPECT_EQ(ctx.ElPage, el_page::kSimpleMetall);  // the dialog's page stays ...
  EXPECT_EQ(init.rho0l, 2.7L) << "... the density of the material's row is taken";
  const Real ce = ctx.ElCe(1000, 2.7L);
  EXPECT_EQ(ce, 1e-5L) << "and its electron functions are in the slots";
  Set("xShiftDiv", 4LL);
  Set("T0l", 300.0L);
  ASSERT_EQ(init.OkBtnClick(false), BuildResult::kAccepted) << init.Focus();
  EXPECT_EQ(ctx.Materials.size(), 2u) << "no new material";
  ASSERT_EQ(ctx.Layers.size(), 3u);
  EXPECT_EQ(ctx.Layers[2].Material, 0);
  EXPECT_EQ(ctx.Layers[2].FirstCell, 15);
  EXPECT_EQ(tab.EOSsTable.RowCount(), 3) << "titles and two materials";
  EXPECT_EQ(tab.LayersTable.Cell(1, 3), "1");
  const THydro2T& s = S();
  for (int i = 15; i < 19; ++i) EXPECT_EQ(s.Ee[static_cast<std::size_t>(i)], 1e-5L * 300) << i;

  // Back to "New": the label says so and nothing is picked.
  init.EnterAddLayerMode();
  tab.PrepareNewRow();
  tab.At("EOSnum").Set(1LL);
  tab.At("EOSnum").Set(3LL);
  EXPECT_EQ(tab.EOSLabel, "New");
  EXPECT_EQ(tab.LayersTable.Cells.back()[1], "New");
  EXPECT_EQ(tab.PickedMaterial(), -1);
}

TEST_F(Layered, PrintWithAPendingRowAsksToHideIt) {
  FirstLayer();
  ASSERT_EQ(init.OkBtnClick(true), BuildResult::kAll);
  const auto eosRows = tab.EOSsTable.Cells;
  const auto layerRows = tab.LayersTable.Cells;
  struct Case {
    Button answer;
    bool printed;
    bool newRowsPrinted;
  };
  for (const Case c : {Case{Button::Yes, true, false}, Case{Button::No, true, true},
                       Case{Button::Cancel, false, false}}) {
    SCOPED_TRACE(std::string(ButtonCaption(c.answer)));
    port.records.clear();
    port.answers = {{"Hide \"New\"", c.answer}};
    bool ran = false, newRows = false;
    const bool printed = tab.PrintBitBtnClick(port, [&] {
      ran = true;
      newRows = TLayersTabForm::EndsWithNew(tab.EOSsTable) &&
                TLayersTabForm::EndsWithNew(tab.LayersTable);
      return true;
    });
    ASSERT_EQ(port.records.size(), 1u);
    EXPECT_EQ(port.records[0].text, "Hide \"New\"");
    EXPECT_EQ(port.records[0].buttons.Items(),
              (std::vector<Button>{Button::Yes, Button::No, Button::Cancel}));
    EXPECT_EQ(printed, c.printed);
    EXPECT_EQ(ran, c.printed);
    if (ran) {
      EXPECT_EQ(newRows, c.newRowsPrinted);
    }
    EXPECT_EQ(tab.EOSsTable.Cells, eosRows) << "the rows are back";
    EXPECT_EQ(tab.LayersTable.Cells, layerRows);
  }
  // Without a pending row nothing is asked.
  tab.DropNewRows();
  port.records.clear();
  EXPECT_TRUE(tab.PrintBitBtnClick(port, [] { return true; }));
  EXPECT_TRUE(port.records.empty());
}

}  // namespace
}  // namespace tessmar
