// Run files carry the elastic parameters: a session with an elastic target,
// written as a run file and applied to a fresh session, builds the same
// elastic-plastic target with the same G and HEL; a dialog never accepted
// (its G only from a material preset) is left out.

#include <gtest/gtest.h>

#include "core/hydr_stat.h"
#include "run/session_fixture.h"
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

}  // namespace
}  // namespace tessmar::cli
