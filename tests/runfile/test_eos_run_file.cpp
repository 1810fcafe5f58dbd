// Run files carry the EOS frames: a session whose model frames were edited
// after a preset, written as a run file and applied to a fresh session,
// installs the same equations of state.

#include <gtest/gtest.h>

#include "materials/eos/eos_select.h"
#include "run/session_fixture.h"
#include "runfile/run_file.h"
#include "runfile/run_file_writer.h"

namespace tessmar::cli {
namespace {

TEST(EosRunFile, EditedFramesReplay) {
  ScriptedQuestionPort port;
  test::QueueQuietAnswers(port, 20);
  TSession s(&port);
  test::ApplyTable(s, "eos",
                   {{"EqType", std::string("MieGrun")},
                    {"Metall", std::string("Sn")},
                    {"a1tEdit", 0.5L},
                    {"enEdit", 0.8L},
                    {"CheckKappa", true},
                    {"kappaFnTCheck", true},
                    {"TmEdit", 900.0L}});
  test::ApplyTable(s, "eos_left", {{"EqType", std::string("Water-a")}, {"Water-a_BEdit", 7.5L}});
  RunFileWriteOptions o;
  o.tables = {"eos", "eos_left"};
  const std::string text = RunFileText(s, o);
  EXPECT_NE(text.find("Metall = \"Sn\""), std::string::npos) << text;

  ScriptedQuestionPort port2;
  test::QueueQuietAnswers(port2, 20);
  TSession fresh(&port2);
  std::vector<RunTable> tables = fresh.Tables();
  const RunFile file = ParseRunFile(text, "written.toml");
  const auto problems = CheckRunFile(file, tables);
  ASSERT_TRUE(problems.empty()) << problems.front().what() << "\n" << text;
  ApplyRunFile(file, tables, {});

  EXPECT_EQ(fresh.Ctx.EOSType, eq_type::kMieGrun);
  EXPECT_EQ(fresh.Ctx.EOSMaterial, 3);
  EXPECT_EQ(fresh.Ctx.EOSTypel, eq_type::kWaterA);
  EXPECT_EQ(fresh.Form.StatEqLabel, s.Form.StatEqLabel);
  EXPECT_EQ(fresh.Form.StatEqLabelLeft, s.Form.StatEqLabelLeft);
  for (Real T : {300.0L, 5000.0L})
    for (Real rho : {6.9L, 7.3L}) {
      EXPECT_EQ(fresh.Ctx.EosE(T, rho), s.Ctx.EosE(T, rho));
      EXPECT_EQ(fresh.Ctx.EosP(T, rho), s.Ctx.EosP(T, rho));
      EXPECT_EQ(fresh.Ctx.EosTofE(s.Ctx.EosE(T, rho), rho), s.Ctx.EosTofE(s.Ctx.EosE(T, rho), rho));
      EXPECT_EQ(fresh.Ctx.IonKappa(T, rho), s.Ctx.IonKappa(T, rho));
    }
  EXPECT_EQ(fresh.Ctx.EosPl(300, 1.2L), s.Ctx.EosPl(300, 1.2L));
  // The typed B reached the left material's model; the untouched C kept all its digits.
  const Real x = 0.25L;
  EXPECT_EQ(fresh.Ctx.EosPl(300, 1 + x),
            x * (2.25L + x * (7.5L + x * (25.08229325L - x * 7.042079289L))));
}

}  // namespace
}  // namespace tessmar::cli

// A table set named relative to the run file is written back as a whole
// path, so the file written replays wherever it is saved.
namespace tessmar::cli {
namespace {

TEST(EosRunFile, TableSetRelativeToTheRunFileReplays) {
  ScriptedQuestionPort port;
  test::QueueQuietAnswers(port, 20);
  TSession s(&port);
  s.SetRunFileDir(TESSMAR_EXAMPLES_DIR);
  test::ApplyTable(s, "eos",
                   {{"EqType", std::string("Table")},
                    {"TabFile", std::string("tables/smooth-al/smooth-al.man")}});
  EXPECT_EQ(s.Form.StatEqLabel, "Table: smooth-al");
  RunFileWriteOptions o;
  o.tables = {"eos"};
  const std::string text = RunFileText(s, o);
  const std::string whole = std::string(TESSMAR_EXAMPLES_DIR) + "/tables/smooth-al/smooth-al.man";
  EXPECT_NE(text.find("TabFile = \"" + whole + "\""), std::string::npos) << text;

  ScriptedQuestionPort port2;
  test::QueueQuietAnswers(port2, 20);
  TSession fresh(&port2);
  fresh.SetRunFileDir("/nowhere");
  std::vector<RunTable> tables = fresh.Tables();
  ApplyRunFile(ParseRunFile(text, "elsewhere.toml"), tables, {});
  EXPECT_EQ(fresh.Ctx.EOSType, eq_type::kTable);
  EXPECT_EQ(fresh.Ctx.EosP(3000, 2.5L), s.Ctx.EosP(3000, 2.5L));
}

}  // namespace
}  // namespace tessmar::cli
