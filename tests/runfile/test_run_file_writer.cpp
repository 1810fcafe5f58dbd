// The run-file writer: a session's fields written as a run file come back
// field for field when the file is applied to a fresh session.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "core/hydr_stat.h"
#include "run/session_fixture.h"
#include "runfile/batch_port.h"
#include "runfile/run_file.h"
#include "runfile/run_file_writer.h"
#include "setup/init_dialog.h"

namespace tessmar::cli {
namespace {

const std::vector<std::string> kTubeTables = {"eos",    "eos_left", "init", "viscosity",
                                              "format", "save",     "run"};

// Every field of every written table, as its control shows it.
std::map<std::string, std::string> FieldTexts(TSession& s) {
  std::map<std::string, std::string> out;
  for (const RunTable& t : s.Tables())
    if (std::find(kTubeTables.begin(), kTubeTables.end(), t.Key) != kTubeTables.end())
      for (const Field& f : t.Model->Fields())
        if (f.Kind() != FieldKind::Button) out[t.Key + "." + f.Name()] = f.Text();
  return out;
}

TEST(RunFileWriter, TubeSessionReplaysFieldForField) {
  ScriptedQuestionPort port;
  test::QueueQuietAnswers(port, 20);
  TSession s(&port);
  test::SetUpSodTube(s, 40);
  s.Form.At("dt1").Set(0.05L);
  s.Form.At("EndTime").Set(0.1L);
  s.Form.At("Vis").Set(true);
  s.Form.SaveOptions.At("Scal").Set(1e12L);  // its exit rule sets AddStr "ps"
  s.Form.SaveOptions.At("AddStr").Set(std::string("u\"nit\\"));
  test::ApplyTable(s, "format", {{"Press", 3LL}, {"FType", std::string("Exponent")}});

  RunFileWriteOptions o;
  o.tables = kTubeTables;
  o.answers = {{"Save(print) settings?", Button::Yes},
               {"Shift graph x0 to right (L0)?", Button::No},
               {"Save(print) settings?", Button::No}};
  const std::string text = RunFileText(s, o);

  const RunFile file = ParseRunFile(text, "written.toml");
  ASSERT_EQ(file.answers.size(), 2u) << text;
  EXPECT_EQ(file.answers[0].question, "Save(print) settings?");
  EXPECT_EQ(file.answers[0].button, Button::No);  // the last answer counts

  ScriptedQuestionPort port2;
  test::QueueQuietAnswers(port2, 20);
  TSession fresh(&port2);
  fresh.Ctx.NoConduct = true;  // as the fixture sets them
  fresh.Ctx.NoThermo = true;
  std::vector<RunTable> tables = fresh.Tables();
  const auto problems = CheckRunFile(file, tables);
  ASSERT_TRUE(problems.empty()) << problems.front().what() << "\n" << text;
  ApplyOptions apply;
  apply.deferActions = {"run"};
  ApplyRunFile(file, tables, apply);

  const auto want = FieldTexts(s);
  const auto got = FieldTexts(fresh);
  for (const auto& [name, value] : want) {
    if (name == "save.DirLabel") continue;        // the runner's -o decides
    if (name.rfind("format.", 0) == 0) continue;  // compared through the format itself
    EXPECT_EQ(got.at(name), value) << name << "\n" << text;
  }
  // Values of the state, not only texts: the builds agree.
  ASSERT_TRUE(fresh.Ctx.State);
  EXPECT_EQ(fresh.Ctx.State->CellCount(), s.Ctx.State->CellCount());
  EXPECT_EQ(fresh.Form.NumStr.ToText(1234.5678L), s.Form.NumStr.ToText(1234.5678L));
  EXPECT_EQ(fresh.Form.dt1, s.Form.dt1);
  EXPECT_EQ(fresh.Form.EndTime, s.Form.EndTime);
}

// The reflectance table comes after the target: its R0, taken from the
// state by OK, and its parameters come back, and so do R.dat and the
// permittivity model.
TEST(RunFileWriter, ReflectanceReplaysAfterTheTarget) {
  ScriptedQuestionPort port;
  test::QueueQuietAnswers(port, 20);
  TSession s(&port);
  test::SetUpSodTube(s, 40);
  RunFileWriteOptions o;
  o.tables = kTubeTables;
  o.tables.push_back("reflectance");
  EXPECT_EQ(RunFileText(s, o).find("[reflectance]"), std::string::npos);  // not stored yet
  test::ApplyTable(s, "reflectance",
                   {{"lambdaEdit", 532.0L}, {"Rho00Edit", 0.125L}, {"Rho0Edit", 0.125L}});
  ASSERT_TRUE(s.Ctx.WriteR);
  const std::string text = RunFileText(s, o);
  ASSERT_LT(text.find("[init]"), text.find("[reflectance]")) << text;

  ScriptedQuestionPort port2;
  test::QueueQuietAnswers(port2, 20);
  TSession fresh(&port2);
  fresh.Ctx.NoConduct = true;
  fresh.Ctx.NoThermo = true;
  std::vector<RunTable> tables = fresh.Tables();
  const RunFile file = ParseRunFile(text, "written.toml");
  ASSERT_TRUE(CheckRunFile(file, tables).empty()) << text;
  ApplyOptions apply;
  apply.deferActions = {"run"};
  ApplyRunFile(file, tables, apply);
  EXPECT_TRUE(fresh.Ctx.WriteR);
  EXPECT_EQ(fresh.Ctx.Refl.R0, s.Ctx.Refl.R0);
  EXPECT_EQ(fresh.Ctx.Refl.Lambda, 532);
  EXPECT_EQ(fresh.Ctx.Refl.Xa, 1);
  ASSERT_FALSE(fresh.Ctx.EpsFunc.Empty());
  EXPECT_EQ(fresh.Ctx.EpsFunc(0.125L, 1, 1, 3e15L), s.Ctx.EpsFunc(0.125L, 1, 1, 3e15L));
}

TEST(RunFileWriter, CurrentTimeIsWrittenOnlyWhenEdited) {
  TSession s;
  s.Form.TotalTime = 0.3L;  // reached by a run: not a setting
  EXPECT_EQ(RunFileText(s, {{"run"}, {}, ""}).find("TotalTime"), std::string::npos);
  s.Form.At("TotalTime").Set(0.25L);  // typed: the run continues from it
  EXPECT_NE(RunFileText(s, {{"run"}, {}, ""}).find("TotalTime = 0.25"), std::string::npos);
}

TEST(RunFileWriter, RealsKeepEveryBit) {
  struct Case {
    Real value;
    const char* text;  // nullptr: only the round trip is checked
  };
  const Case cases[] = {
      {5, "5"},
      {-0.0L, "-0.0"},
      {1.5L, "1.5"},
      {0.1L, nullptr},
      {1.0L / 3, nullptr},
      {2.5e-12L, nullptr},
      {1e300L, nullptr},
      {1e20L, "1e+20"},
      {1.4L, "1.4"},
      {1.5e400L, nullptr},  // beyond a TOML float: text
      {-3e-4000L, nullptr},
  };
  for (const Case& c : cases) {
    const std::string t = TomlReal(c.value);
    if (c.text) {
      EXPECT_EQ(t, c.text);
    }
    const RunFile f = ParseRunFile("[run]\nEndTime = " + t + "\n", "r.toml");
    TSession s;
    SetFieldValue(s.Form.At("EndTime"), f.tables.at(0).keys.at(0).value);
    EXPECT_EQ(s.Form.EndTime, c.value) << t;
  }
}

TEST(RunFileWriter, StringsAreEscaped) {
  EXPECT_EQ(TomlString("a\"b\\c\nd\te\x01"), "\"a\\\"b\\\\c\\nd\\te\\u0001\"");
  const RunFile f = ParseRunFile("[save]\nAddStr = " + TomlString("x\"y\\z") + "\n", "r.toml");
  EXPECT_EQ(f.tables.at(0).keys.at(0).value.text, "x\"y\\z");
}

TEST(RunFileWriter, WriteReportsAnUnwritablePlace) {
  std::string error;
  EXPECT_FALSE(WriteRunFileText("/nonexistent-dir/x/run.toml", "[run]\n", error));
  EXPECT_NE(error.find("cannot"), std::string::npos);
}

// A regridded target: [init] as it was built, then each regridding in
// [[regrid]] in the order applied; the replay rebuilds and regrids the same
// state. A new build forgets the regriddings of the old state.
TEST(RunFileWriter, RegriddingsReplayAfterTheBuild) {
  const std::string built = R"(
[eos]
EqType = "Ideal gas"
gamma = 1.4
AtomMass = 1
[eos_left]
EqType = "Ideal gas"
gamma = 1.4
AtomMass = 1
[thermal]
rho0Edit = 1
CloseBy = "NoConduct"
[init]
DspcEdit = 0
Len = 1
Dimension = 80
Rho0 = 0.125
RadioGroup1 = "Press"
Pini = 0.1
xf = 1
Pout = 0.1
MoveType = "v0 = 0"
InitProfile = "1T"
xShiftDiv = 40
rho0l = 1
T0l = 1
[[regrid]]
Operation = "Thin out"
Mult = 2
ThinBy = "&No"
[[regrid]]
Operation = "S&hift existing"
Dimension = 46
Last = true
[run]
dt1 = 0.05
EndTime = 0.1
[answers]
"No all thermodinamic?" = "Yes"
"Save(print) settings?" = "No"
"Shift graph x0 to right (L0)?" = "No"
"With Thermocond" = "No"
)";
  // Each session answers as the batch runner does, from the file's [answers].
  std::ostringstream log;
  auto replay = [](TSession& s, BatchQuestionPort& port, const std::string& text) {
    std::vector<RunTable> tables = s.Tables();
    const RunFile file = ParseRunFile(text, "regridded.toml");
    port.SetAnswers(file.answers);
    const auto problems = CheckRunFile(file, tables);
    ASSERT_TRUE(problems.empty()) << problems.front().what() << "\n" << text;
    ApplyOptions apply;
    apply.deferActions = {"run"};
    ApplyRunFile(file, tables, apply);
  };
  BatchQuestionPort port(log);
  TSession s(&port);
  replay(s, port, built);
  ASSERT_TRUE(s.Ctx.State);
  ASSERT_EQ(s.Ctx.State->CellCount(), 46);
  ASSERT_EQ(s.RegridSettings().size(), 2u);

  RunFileWriteOptions o;
  o.tables = {"eos", "eos_left", "thermal", "init", "regrid", "run"};
  o.answers = {{"No all thermodinamic?", Button::Yes},
               {"Save(print) settings?", Button::No},
               {"Shift graph x0 to right (L0)?", Button::No},
               {"With Thermocond", Button::No}};
  // An interval typed in units of L before the regriddings: dt1 carries it.
  s.Form.At("dtLV").Set(0.5L);
  const Real dt1 = s.Form.dt1;
  const std::string text = RunFileText(s, o);
  EXPECT_EQ(text.find("dtLV"), std::string::npos) << text;
  const auto init = text.find("[init]"), first = text.find("[[regrid]]");
  ASSERT_NE(first, std::string::npos) << text;
  EXPECT_LT(init, first);
  EXPECT_NE(text.find("[[regrid]]", first + 1), std::string::npos) << text;
  EXPECT_NE(text.find("Dimension = 80", init), std::string::npos)
      << "[init] is the target as built, before its regriddings\n"
      << text;

  BatchQuestionPort port2(log);
  TSession fresh(&port2);
  replay(fresh, port2, text);
  ASSERT_TRUE(fresh.Ctx.State);
  // The written [thermal] ends by "NoConduct" again, answered from [answers]:
  // a one-temperature target without any thermal physics.
  EXPECT_NE(text.find("CloseBy = \"NoConduct\""), std::string::npos) << text;
  EXPECT_TRUE(fresh.Ctx.NoConduct);
  EXPECT_TRUE(fresh.Ctx.NoThermo);
  const THydrStat& a = *s.Ctx.State;
  const THydrStat& b = *fresh.Ctx.State;
  ASSERT_EQ(b.CellCount(), a.CellCount()) << text;
  for (int i = 0; i < a.CellCount(); ++i) {
    const auto k = static_cast<std::size_t>(i);
    EXPECT_EQ(b.CellMassOf(i), a.CellMassOf(i)) << i;
    EXPECT_EQ(b.E[k], a.E[k]) << i;
    EXPECT_EQ(b.x[k + 1], a.x[k + 1]) << i;
  }
  EXPECT_EQ(fresh.Ctx.ShiftDiv, s.Ctx.ShiftDiv);
  EXPECT_EQ(fresh.Form.dt1, dt1);

  // Built again: nothing of the old regriddings is written.
  // (The "NoConduct" button of [thermal] asks its question again; unanswered,
  // the batch default Cancel would keep that dialog open and refuse the table.)
  replay(s, port,
         text.substr(0, first) +
             "\n[answers]\n\"Save(print) settings?\" = \"No\"\n\"No all thermodinamic?\" = "
             "\"Yes\"\n");
  EXPECT_TRUE(s.RegridSettings().empty());
  EXPECT_EQ(RunFileText(s, o).find("[[regrid]]"), std::string::npos);
}

// New cells are filled from the initial-state dialog as it was when the
// regridding was done: a pressure changed after the build reaches the
// replayed cells through the [[regrid]] element's fill keys.
TEST(RunFileWriter, RegriddingFillsNewCellsAsItDidThen) {
  ScriptedQuestionPort port;
  test::QueueQuietAnswers(port, 20);
  TSession s(&port);
  test::SetUpSodTube(s, 40);
  s.Init().At("Pini").Set(0.3L);
  test::ApplyTable(
      s, "regrid",
      {{"Operation", std::string("S&hift existing")}, {"Dimension", 44LL}, {"Last", true}});
  ASSERT_EQ(s.Ctx.State->CellCount(), 44);
  EXPECT_EQ(s.Ctx.State->P[43], 0.3L);

  RunFileWriteOptions o;
  o.tables = {"eos", "eos_left", "init", "regrid"};
  const std::string text = RunFileText(s, o);
  EXPECT_NE(text.find("Pini = 0.1\n"), std::string::npos) << "[init] as built\n" << text;
  EXPECT_NE(text.find("fill.Pini = 0.3\n"), std::string::npos) << text;

  ScriptedQuestionPort port2;
  test::QueueQuietAnswers(port2, 20);
  TSession fresh(&port2);
  fresh.Ctx.NoConduct = true;  // as the fixture sets them
  fresh.Ctx.NoThermo = true;
  std::vector<RunTable> tables = fresh.Tables();
  const RunFile file = ParseRunFile(text, "written.toml");
  const auto problems = CheckRunFile(file, tables);
  ASSERT_TRUE(problems.empty()) << problems.front().what() << "\n" << text;
  ApplyRunFile(file, tables, ApplyOptions{});
  ASSERT_TRUE(fresh.Ctx.State);
  const THydrStat& a = *s.Ctx.State;
  const THydrStat& b = *fresh.Ctx.State;
  ASSERT_EQ(b.CellCount(), a.CellCount());
  EXPECT_EQ(b.P, a.P);
  EXPECT_EQ(b.E, a.E);
  EXPECT_EQ(b.x, a.x);
  EXPECT_EQ(fresh.Init().Pini, 0.3L);
}

}  // namespace
}  // namespace tessmar::cli
