// Layered targets in run files: [init] builds the first layer with "&Add
// layer" when [[layer]] elements follow, each element runs the initial-state
// dialog in add-layer mode (its eos, thermal or layers sub-tables first), and
// the last closes it with OK. The target equals the one built by driving the
// dialogs as a user does, and the run file the writer makes of it builds it
// again.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "core/hydr_stat.h"
#include "materials/electrons/thermal_dialog.h"
#include "materials/eos/eos_dialog.h"
#include "run/init_shift.h"
#include "run/main_form.h"
#include "runfile/batch_port.h"
#include "runfile/run_file.h"
#include "runfile/run_file_writer.h"
#include "setup/init_dialog.h"
#include "setup/layers_tab.h"

namespace tessmar::cli {
namespace {

// Three layers of an ideal gas of Al atoms (two temperatures, nm): 10 cells
// at 2.7 g/cm3 and 300 K with Constant-page electrons; 5 cells at 5.4 g/cm3
// and 500 K with "Simple metall" Al electrons; 4 cells of the first material
// again at 300 K.
const char* const kLayered = R"toml([thermal]
Page = "Constant"
rho0Edit = 2.7
ceEdit = 1e-5
kEdit = 2
aEdit = 1000

[eos]
EqType = "Ideal gas of:"
Metal = "Al"

[init]
Len = 100
x1Edit = 1e-7
Dimension = 10
Rho0 = 2.7
RadioGroup1 = "Temp"
Tini = 300
xf = 100
MoveType = "v0 = 0"
InitProfile = "Ti, (Te = T0)"
PadhEdit = 1

[[layer]]
thermal.Page = "Simple metall"
thermal.Metalls = "Al"
rho0l = 5.4
xShiftDiv = 5
T0l = 500
TeEdit = 500
PadhEdit = 2

[[layer]]
layers.EOSnum = 1
xShiftDiv = 4
T0l = 300
TeEdit = 300

[answers]
"Save(print) settings?" = "No"
"Save(print) Layers table?" = "No"
)toml";

// A session whose questions the given answers (or the batch defaults) answer.
struct Batch {
  std::ostringstream log;
  BatchQuestionPort port;
  TSession session;
  explicit Batch(const RunFile& file) : port(log, file.answers), session(&port) {}
  // Check and apply the file; "" or the first problem.
  std::string Apply(const RunFile& file) {
    std::vector<RunTable> tables = session.Tables();
    const auto problems = CheckRunFile(file, tables);
    if (!problems.empty()) return problems.front().what();
    ApplyOptions o;
    o.deferActions = {"run"};
    try {
      ApplyRunFile(file, tables, o);
    } catch (const RunError& e) {
      return e.what();
    }
    return {};
  }
};

// The same target entered as a user enters it: the dialogs' fields, their OK
// buttons, "&Add layer", the layers window's EOSnum.
void BuildByHand(TSession& s) {
  TThermParamDialog& th = s.Thermal();
  th.FormShow();
  th.At("Page").SetText("Constant");
  th.At("rho0Edit").Set(2.7L);
  th.At("ceEdit").Set(1e-5L);
  th.At("kEdit").Set(2.0L);
  th.At("aEdit").Set(1000.0L);
  ASSERT_EQ(th.OkBtnClick(), ThermDialogResult::kOk);
  TEosDialog& eos = s.Eos();
  eos.At("EqType").SetText("Ideal gas of:");
  eos.At("Metal").SetText("Al");
  ASSERT_EQ(eos.AcceptEOS(), EosDialogResult::kOk);

  TInitional& init = s.Init();
  InitShiftBegin(s.Form, init, InitCause::kInit);
  init.At("Len").Set(100.0L);
  init.At("x1Edit").Set(1e-7L);
  init.At("Dimension").Set(10LL);
  init.At("Rho0").Set(2.7L);
  init.At("RadioGroup1").SetText("Temp");
  init.At("Tini").Set(300.0L);
  init.At("xf").Set(100.0L);
  init.At("MoveType").SetText("v0 = 0");
  init.At("InitProfile").SetText("Ti, (Te = T0)");
  init.At("PadhEdit").Set(1.0L);
  init.At("AddLayerBtn").Press();
  ASSERT_EQ(init.LastResult, BuildResult::kAll) << init.Focus();

  InitShiftBegin(s.Form, init, InitCause::kAddLayer);
  th.FormShow();
  th.At("Page").SetText("Simple metall");
  th.At("Metalls").SetText("Al");
  ASSERT_EQ(th.OkBtnClick(), ThermDialogResult::kOk);
  init.ThermParamAccepted();
  init.At("rho0l").Set(5.4L);
  init.At("xShiftDiv").Set(5LL);
  init.At("T0l").Set(500.0L);
  init.At("TeEdit").Set(500.0L);
  init.At("PadhEdit").Set(2.0L);
  init.At("AddLayerBtn").Press();
  ASSERT_EQ(init.LastResult, BuildResult::kAll) << init.Focus();

  InitShiftBegin(s.Form, init, InitCause::kAddLayer);
  s.LayersTab().At("EOSnum").Set(1LL);
  init.At("xShiftDiv").Set(4LL);
  init.At("T0l").Set(300.0L);
  init.At("TeEdit").Set(300.0L);
  ASSERT_EQ(InitShiftFinish(s.Form, init, false), BuildResult::kAccepted) << init.Focus();
}

// Two targets agree node for node and cell for cell, in their layers and in
// what their materials give.
void ExpectSameTarget(TSession& a, TSession& b) {
  ASSERT_TRUE(a.Ctx.State && b.Ctx.State);
  const auto& s = dynamic_cast<const THydro2T&>(*a.Ctx.State);
  const auto& t = dynamic_cast<const THydro2T&>(*b.Ctx.State);
  ASSERT_EQ(s.CellCount(), t.CellCount());
  EXPECT_EQ(a.Ctx.h0, b.Ctx.h0);
  EXPECT_EQ(a.Ctx.dm, b.Ctx.dm);
  EXPECT_EQ(a.Ctx.L, b.Ctx.L);
  EXPECT_EQ(a.Form.Dimension, b.Form.Dimension);
  EXPECT_EQ(a.Form.Len, b.Form.Len);
  EXPECT_EQ(s.x, t.x);
  EXPECT_EQ(s.v, t.v);
  for (int i = 0; i < s.CellCount(); ++i) EXPECT_EQ(s.CellMassOf(i), t.CellMassOf(i)) << i;
  EXPECT_EQ(s.P, t.P);
  EXPECT_EQ(s.T, t.T);
  EXPECT_EQ(s.E, t.E);
  EXPECT_EQ(s.Te, t.Te);
  EXPECT_EQ(s.Ei, t.Ei);
  EXPECT_EQ(s.Ee, t.Ee);
  EXPECT_EQ(s.Pe, t.Pe);
  EXPECT_EQ(s.Pi, t.Pi);
  ASSERT_EQ(a.Ctx.Layers.size(), b.Ctx.Layers.size());
  for (std::size_t k = 0; k < a.Ctx.Layers.size(); ++k) {
    const LayerRecord &p = a.Ctx.Layers[k], &q = b.Ctx.Layers[k];
    EXPECT_EQ(p.Material, q.Material) << k;
    EXPECT_EQ(p.FirstCell, q.FirstCell) << k;
    EXPECT_EQ(p.CellCount, q.CellCount) << k;
    EXPECT_EQ(p.Rho0, q.Rho0) << k;
    EXPECT_EQ(p.Padh, q.Padh) << k;
  }
  ASSERT_EQ(a.Ctx.Materials.size(), b.Ctx.Materials.size());
  for (std::size_t k = 0; k < a.Ctx.Materials.size(); ++k) {
    const MaterialRecord &p = a.Ctx.Materials[k], &q = b.Ctx.Materials[k];
    EXPECT_EQ(p.ElPage, q.ElPage) << k;
    EXPECT_EQ(p.EOSType, q.EOSType) << k;
    EXPECT_EQ(p.ElRho0, q.ElRho0) << k;
    EXPECT_EQ(p.ElAlphaRho, q.ElAlphaRho) << k;
    EXPECT_EQ(p.ElKappaConst, q.ElKappaConst) << k;
    for (const Real T : {300.0L, 3e3L, 3e4L}) {
      EXPECT_EQ(p.ElEe(T, 3.0L), q.ElEe(T, 3.0L)) << k;
      EXPECT_EQ(p.ElCe(T, 3.0L), q.ElCe(T, 3.0L)) << k;
      EXPECT_EQ(p.ElKappa(T, 2 * T, 3.0L), q.ElKappa(T, 2 * T, 3.0L)) << k;
    }
  }
  EXPECT_EQ(a.LayersTab().EOSsTable.Cells, b.LayersTab().EOSsTable.Cells);
  EXPECT_EQ(a.LayersTab().LayersTable.Cells, b.LayersTab().LayersTable.Cells);
}

TEST(RunFileLayers, BuildTheTargetTheDialogsBuild) {
  const RunFile file = ParseRunFile(kLayered, "layers.toml");
  Batch batch(file);
  ASSERT_EQ(batch.Apply(file), "") << batch.log.str();

  ScriptedQuestionPort port;
  for (int i = 0; i < 20; ++i) port.QueueAnswer(Button::No);
  TSession byHand(&port);
  BuildByHand(byHand);
  ExpectSameTarget(batch.session, byHand);

  // The three layers as built: the third of the first material again.
  const TSession& s = batch.session;
  ASSERT_EQ(s.Ctx.Layers.size(), 3u);
  EXPECT_EQ(s.Ctx.Materials.size(), 2u);
  EXPECT_EQ(s.Ctx.Layers[2].Material, 0);
  EXPECT_EQ(s.Ctx.Layers[2].FirstCell, 15);
  EXPECT_EQ(s.Ctx.State->CellCount(), 19);
  // "Save(print) Layers table?" once, after the last layer.
  const std::string log = batch.log.str();
  const auto first = log.find("Save(print) Layers table?");
  EXPECT_NE(first, std::string::npos) << log;
  EXPECT_EQ(log.find("Save(print) Layers table?", first + 1), std::string::npos) << log;
}

// The result table derives a cell's quantities from its own layer's
// material: the electron-ion coupling column differs between the layers.
TEST(RunFileLayers, TableEvaluatesEachLayerWithItsMaterial) {
  const RunFile file = ParseRunFile(kLayered, "layers.toml");
  Batch batch(file);
  ASSERT_EQ(batch.Apply(file), "") << batch.log.str();
  TMainForm& f = batch.session.Form;
  const int col = f.Data.ColumnOf(TableCol::Alpha);
  ASSERT_GE(col, 0);
  const auto& materials = batch.session.Ctx.Materials;
  for (const int cell : {0, 9, 10, 14, 15, 18}) {
    const int layer = cell < 10 ? 0 : (cell < 15 ? 1 : 2);
    const Real rho = batch.session.Ctx.State->Density(cell);
    const int m = batch.session.Ctx.Layers[static_cast<std::size_t>(layer)].Material;
    Real shown = 0;
    ASSERT_TRUE(f.NumStr.TryParse(f.Data.Cell(col, cell + 1), shown)) << f.Data.Cell(col, cell + 1);
    const Real want = materials[static_cast<std::size_t>(m)].ElAlphaRho * rho;
    EXPECT_NEAR(shown / want, 1, 1e-3L) << "cell " << cell;
  }
  EXPECT_GT(std::fabs(materials[1].ElAlphaRho / materials[0].ElAlphaRho - 1), 0.1L);
}

TEST(RunFileLayers, WrittenRunFileBuildsTheSameTarget) {
  ScriptedQuestionPort port;
  for (int i = 0; i < 20; ++i) port.QueueAnswer(Button::No);
  TSession byHand(&port);
  BuildByHand(byHand);
  RunFileWriteOptions o;
  o.tables = {"eos", "thermal", "init", "layer", "run"};
  o.answers = {{"Save(print) settings?", Button::No}, {"Save(print) Layers table?", Button::No}};
  const std::string text = RunFileText(byHand, o);
  // The second layer brings its electrons, the third picks the first material.
  EXPECT_NE(text.find("\n[[layer]]\nthermal.Page = \"Simple metall\"\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("\n[[layer]]\nlayers.EOSnum = 1\nrho0l = "), std::string::npos) << text;
  EXPECT_EQ(text.find("eos.EqType"), std::string::npos) << "the EOS stays the first layer's";
  // [init] holds the first layer, not the totals.
  EXPECT_NE(text.find("\n[init]\nLen = 100\n"), std::string::npos) << text;

  const RunFile file = ParseRunFile(text, "written.toml");
  Batch again(file);
  ASSERT_EQ(again.Apply(file), "") << again.log.str() << text;
  ExpectSameTarget(again.session, byHand);
}

// A regridding between layers: the layers built before it are regridded,
// the one after it is added to the result, and the written run file keeps
// the regridding between the same [[layer]] elements.
TEST(RunFileLayers, ALayerAddedAfterARegriddingReplaysInOrder) {
  std::string text = kLayered;
  const auto at = text.find("[[layer]]", text.find("[[layer]]") + 1);
  text.insert(at, "[[regrid]]\nOperation = \"S&hift existing\"\nDimension = 18\nLast = true\n\n");
  const RunFile file = ParseRunFile(text, "regridded.toml");
  Batch first(file);
  ASSERT_EQ(first.Apply(file), "") << first.log.str();
  ASSERT_EQ(first.session.Ctx.State->CellCount(), 22);
  ASSERT_EQ(first.session.Ctx.Layers.size(), 3u);
  EXPECT_EQ(first.session.Ctx.Layers[1].CellCount, 8);
  EXPECT_EQ(first.session.Ctx.Layers[2].FirstCell, 18);
  ASSERT_EQ(first.session.RegridSettings().size(), 1u);

  RunFileWriteOptions o;
  o.tables = {"eos", "thermal", "init", "layer", "regrid", "run"};
  o.answers = {{"Save(print) settings?", Button::No}, {"Save(print) Layers table?", Button::No}};
  const std::string written = RunFileText(first.session, o);
  const auto layer2 = written.find("[[layer]]");
  const auto regrid = written.find("[[regrid]]");
  const auto layer3 = written.find("[[layer]]", layer2 + 1);
  ASSERT_NE(regrid, std::string::npos) << written;
  EXPECT_LT(layer2, regrid) << written;
  EXPECT_LT(regrid, layer3) << written;

  const RunFile again = ParseRunFile(written, "written.toml");
  Batch second(again);
  ASSERT_EQ(second.Apply(again), "") << second.log.str() << written;
  ExpectSameTarget(second.session, first.session);
}

TEST(RunFileLayers, ProblemsNameTheElementAndTheKey) {
  const std::string head = "[init]\nLen = 1\n";
  struct Case {
    std::string text;
    std::vector<std::string> sets;
    std::string message;  // the beginning of the first problem
  };
  const std::vector<Case> cases = {
      {head + "[[layer]]\nxShiftDiv = 5\n[[layer]]\neos.EqType = \"Nonsense\"\n",
       {},
       "run.toml:6: [layer 2] eos.EqType: has no item \"Nonsense\""},
      {head + "[[layer]]\nrho0L = 5\n",
       {},
       "run.toml:4: [layer 1] rho0L: unknown key (did you mean rho0l?)"},
      {head + "[[layer]]\nthermal.rhoEdit = \"dense\"\n",
       {},
       "run.toml:4: [layer 1] thermal.rhoEdit: \"dense\" is not a number"},
      {head + "[[layer]]\nviscosity.ViscType = 1\n",
       {},
       "run.toml:4: [layer 1] viscosity: is not a table of a layer (it takes eos, thermal, "
       "elastic, layers)"},
      {head + "[[layer]]\nxShiftDiv = 5\n[layer.eos]\nEqTyp = 1\n",
       {},
       "run.toml:6: [layer 1] eos.EqTyp: unknown key"},
      {head + "eos.EqType = 1\n", {}, "run.toml:3: [init] eos: a table inside [init]"},
      {"[layers]\nEOSnum = 1\n",
       {},
       "run.toml:1: [layers]: is set for one element at a time: write layers.KEY = ... inside "
       "a [[layer]] element"},
      {"[[layer]]\nxShiftDiv = 5\n" + head, {}, "run.toml:1: [layer 1]: must come after [init]"},
      {head + "[[layer]]\nxShiftDiv = 5\n[[layer]]\nxShiftDiv = 5\n",
       {"layer.2.eos.EqType=Nonsense"},
       "--set layer.2.eos.EqType: [layer 2] eos.EqType: has no item \"Nonsense\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const RunFile file = ParseRunFile(c.text, "run.toml", c.sets);
    TSession s;
    const auto problems = CheckRunFile(file, s.Tables());
    ASSERT_FALSE(problems.empty());
    const std::string what = problems.front().what();
    EXPECT_EQ(what.substr(0, c.message.size()), c.message) << what;
  }
}

// Refusals while the file is applied name the element, and the sub-table
// whose dialog refused.
TEST(RunFileLayers, RefusalsNameTheElement) {
  const std::string base(kLayered);
  const auto second = base.find("[[layer]]\nlayers.EOSnum");
  struct Case {
    std::string element;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"[[layer]]\nrho0l = 5.4\nT0l = 300\n",
       "[layer 2]: refused: the layer was not built: the field xShiftDiv: the layer needs at least "
       "one cell"},
      {"[[layer]]\nthermal.Page = \"Constant\"\nthermal.rho0Edit = 0\nxShiftDiv = 4\n",
       "[layer 2] thermal: refused: the electron thermal parameters were not accepted: the "
       "field rho0Edit: cannot be 0"},
      {"[[layer]]\nlayers.EOSnum = 4\nxShiftDiv = 4\n",
       "[layer 2] layers.EOSnum: must be from 1 to 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    const std::string text =
        base.substr(0, second) + c.element + base.substr(base.find("[answers]"));
    const RunFile file = ParseRunFile(text, "run.toml");
    Batch b(file);
    const std::string what = b.Apply(file);
    EXPECT_NE(what.find(c.message), std::string::npos) << what;
    EXPECT_EQ(what.rfind("run.toml:", 0), 0u) << what;
  }
}

}  // namespace
}  // namespace tessmar::cli
