// Run files carry the elastic parameters: a session with an elastic target,
// written as a run file and applied to a fresh session, builds the same
// elastic-plastic target with the same G and HEL; a dialog never accepted
// (its G only from a material preset) is left out; each layer of a layered
// target keeps the shear modulus its material was built with, and the
// written file builds the layers again with theirs.

#include <gtest/gtest.h>

#include "core/hydr_stat.h"
#include "run/session_fixture.h"
#include "runfile/batch_port.h"
#include "runfile/run_file.h"
#include "runfile/run_file_writer.h"
#include "setup/elast_dialog.h"

namespace tessmar::cli {
namespace {

// An aluminium plate; G < 0: the elastic dialog is not opened.
void Plate(TSession& s, Real G) {
  test::ApplyTable(s, "eos", {{"EqType", std::string("Rose")}, {"Metalls", std::string("Al")}});
  test::ApplyTable(s, "thermal",
                   {{"Page", std::string("Simple metall")}, {"Metalls", std::string("Al")}});
  if (G >= 0) test::ApplyTable(s, "elastic", {{"GEdit", G}, {"HELEdit", 0.2L}});
  test::ApplyTable(s, "init",
                   {{"Len", Real{100}},
                    {"x1Edit", 1e-7L},
                    {"Dimension", 20LL},
                    {"Rho0", 2.7145187012789487L},
                    {"RadioGroup1", std::string("Temp")},
                    {"Tini", Real{300}},
                    {"xf", Real{100}},
                    {"MoveType", std::string("v0 = 0")},
                    {"InitProfile", std::string("Eq: Te = Ti")},
                    {"CheckElast", true}});
}

TEST(ElasticRunFile, TheWrittenFileBuildsTheSameElasticTarget) {
  ScriptedQuestionPort port;
  test::QueueQuietAnswers(port, 20);
  TSession s(&port);
  Plate(s, 30);  // typed over the preset's 26
  ASSERT_EQ(s.Ctx.State->Class(), SolverClass::Hydro2Telast);
  RunFileWriteOptions o;
  o.tables = {"eos", "thermal", "elastic", "init"};
  const std::string text = RunFileText(s, o);
  EXPECT_NE(text.find("[elastic]"), std::string::npos) << text;
  EXPECT_LT(text.find("[elastic]"), text.find("[init]")) << "G is stored before the build";

  ScriptedQuestionPort port2;
  test::QueueQuietAnswers(port2, 20);
  TSession fresh(&port2);
  std::vector<RunTable> tables = fresh.Tables();
  const RunFile file = ParseRunFile(text, "written.toml");
  const auto problems = CheckRunFile(file, tables);
  ASSERT_TRUE(problems.empty()) << problems.front().what() << "\n" << text;
  ApplyOptions apply;
  apply.deferActions = {"run"};
  ApplyRunFile(file, tables, apply);
  EXPECT_EQ(fresh.Ctx.ShearG, 30);
  EXPECT_EQ(fresh.Ctx.HEL, 0.2L);
  ASSERT_TRUE(fresh.Ctx.State);
  EXPECT_EQ(fresh.Ctx.State->Class(), SolverClass::Hydro2Telast);
}

TEST(ElasticRunFile, ADialogNeverAcceptedIsLeftOut) {
  ScriptedQuestionPort port;
  test::QueueQuietAnswers(port, 20);
  TSession s(&port);
  Plate(s, -1);
  EXPECT_EQ(s.Elast().GEdit, 26) << "the preset's modulus, not stored";
  EXPECT_EQ(s.Ctx.ShearG, 0);
  RunFileWriteOptions o;
  o.tables = {"eos", "thermal", "elastic", "init"};
  const std::string text = RunFileText(s, o);
  EXPECT_EQ(text.find("[elastic]"), std::string::npos) << text;
}

// Two layers of the same aluminium with different shear moduli: the second
// brings its own material (its electron page accepted inside the element)
// and its own [elastic] values.
const char* const kTwoLayers = R"toml([eos]
EqType = "Rose"
Metalls = "Al"

[thermal]
Page = "Simple metall"
Metalls = "Al"

[elastic]
GEdit = 30
HELEdit = 0.2

[init]
Len = 100
x1Edit = 1e-7
Dimension = 10
Rho0 = 2.7145187012789487
RadioGroup1 = "Temp"
Tini = 300
xf = 100
MoveType = "v0 = 0"
InitProfile = "Eq: Te = Ti"
CheckElast = true

[[layer]]
thermal.Page = "Simple metall"
thermal.Metalls = "Al"
elastic.GEdit = 40
elastic.HELEdit = 0.3
rho0l = 2.7145187012789487
xShiftDiv = 5
T0l = 300
TeEdit = 300

[answers]
"Save(print) settings?" = "No"
"Save(print) Layers table?" = "No"
)toml";

// The shear modulus of each layer's material record.
std::vector<Real> LayerModuli(const SimContext& c) {
  std::vector<Real> g;
  for (const LayerRecord& l : c.Layers)
    g.push_back(c.Materials.at(static_cast<std::size_t>(l.Material)).ShearG);
  return g;
}

std::vector<Real> Build(const std::string& text, std::string* written = nullptr) {
  const RunFile file = ParseRunFile(text, "layers.toml");
  std::ostringstream log;
  BatchQuestionPort port(log, file.answers);
  TSession s(&port);
  std::vector<RunTable> tables = s.Tables();
  const auto problems = CheckRunFile(file, tables);
  if (!problems.empty()) {
    ADD_FAILURE() << problems.front().what();
    return {};
  }
  ApplyOptions apply;
  apply.deferActions = {"run"};
  ApplyRunFile(file, tables, apply);
  EXPECT_EQ(s.Ctx.State->Class(), SolverClass::Hydro2Telast) << log.str();
  if (written) {
    RunFileWriteOptions o;
    o.tables = {"eos", "thermal", "elastic", "init", "layer"};
    o.answers = {{"Save(print) settings?", Button::No}, {"Save(print) Layers table?", Button::No}};
    *written = RunFileText(s, o);
  }
  return LayerModuli(s.Ctx);
}

TEST(ElasticRunFile, EachLayerKeepsItsShearModulusThroughAWrittenFile) {
  std::string text;
  const std::vector<Real> g = Build(kTwoLayers, &text);
  EXPECT_EQ(g, (std::vector<Real>{30, 40}));
  EXPECT_NE(text.find("\n[elastic]\nGEdit = 30"), std::string::npos) << text;
  EXPECT_NE(text.find("elastic.GEdit = 40"), std::string::npos) << text;
  EXPECT_EQ(Build(text), g) << text;
}

}  // namespace
}  // namespace tessmar::cli
