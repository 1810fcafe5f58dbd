// The external heat source in run files: [source] and [source_preheat]
// define it before [init] ticks "&Q external", a run file that ticks it
// without a source is refused at that key, and the written settings replay
// to the same source.
#include <gtest/gtest.h>

#include <string>

#include "core/heat_source.h"
#include "core/hydr_stat.h"
#include "run/session.h"
#include "run/session_fixture.h"
#include "runfile/run_file.h"
#include "runfile/run_file_writer.h"
#include "setup/init_dialog.h"
#include "setup/qext_dialog.h"

namespace tessmar::cli {
namespace {

constexpr const char* kGas = R"(
[eos]
EqType = "Ideal gas"
gamma = 1.4
AtomMass = 1

[eos_left]
EqType = "Ideal gas"
gamma = 1.4
AtomMass = 1
)";

constexpr const char* kSource = R"(
[source]
AEdit = 100
tSelect = "[1,t<=tau, 0,t>tau]"
tEdit = 100
xSelect = 1
dEdit = -10

[source_preheat]
AEdit = 50
xSelect = "[1, (x0-x)/d <= 1]"
dEdit = 5.125
)";

// 200 cells of the gas (0.5 nm) after 200 cells of a second material twice
// as dense, with the source ticked.
constexpr const char* kInit = R"(
[init]
x1Edit = 1e-7
Len = 200
Dimension = 400
Rho0 = 1
RadioGroup1 = "Press"
Pini = 0.1
xf = 200
InitProfile = "1T"
xShiftDiv = 200
rho0l = 2
T0l = 0.1
Qext = true
)";

// A session whose targets conduct heat (so that they carry a source).
struct Batch {
  ScriptedQuestionPort port;
  TSession s{&port};
  Batch() {
    test::QueueQuietAnswers(port, 20);
    s.Ctx.ElKappa.Install([](Real, Real, Real) { return 0.0L; });
  }
  // Parse, check and apply as the batch runner does; the first problem is thrown.
  void Run(const std::string& text) {
    const RunFile file = ParseRunFile(text, "run.toml");
    auto tables = s.Tables();
    const auto problems = CheckRunFile(file, tables);
    if (!problems.empty()) throw problems.front();
    ApplyRunFile(file, tables);
  }
};

TEST(SourceTables, DefineTheSourceAndThePreHeatingBeforeTheTarget) {
  Batch b;
  b.Run(std::string(kGas) + kSource + kInit);
  SimContext& c = b.s.Ctx;
  ASSERT_TRUE(c.State);
  EXPECT_EQ(c.State->Class(), SolverClass::Caldrith);
  EXPECT_TRUE(b.s.Init().Qext);
  EXPECT_EQ(b.s.Init().QLabel, "(F=100mJ/cm^2, d=-10nm, tau=100fsec)");
  EXPECT_EQ(b.s.Init().QPrLabel, "( -: F=50mJ/cm^2, d=5.125nm [=])");
  // Both materials are heated next to their interface (cells 199 | 200).
  EXPECT_GT(c.QextCell[199], 0);
  EXPECT_GT(c.QextCell[200], 0);
  EXPECT_EQ(c.QextCell[0], 0);  // 50 nm from the interface in the second material
  // A flat pulse of 100 fs: 50 + 100 mJ/cm2 in all.
  Real sum = 0;
  for (Real q : c.QextCell) sum += q;
  EXPECT_NEAR(sum * 1e-13L * 1e6L / 150, 1, 1e-3L);
}

TEST(SourceTables, WrittenSettingsReplayToTheSameSource) {
  Batch b;
  b.Run(std::string(kGas) + kSource + kInit);
  RunFileWriteOptions o;
  o.tables = {"eos", "eos_left", "source", "source_preheat", "init"};
  const std::string text = RunFileText(b.s, o);
  const auto at = [&text](const char* t) { return text.find(t); };
  ASSERT_NE(at("[source]"), std::string::npos) << text;
  EXPECT_LT(at("[source]"), at("[source_preheat]"));
  EXPECT_LT(at("[source_preheat]"), at("[init]"));
  EXPECT_EQ(at("QFLabel"), std::string::npos);  // labels are not keys

  Batch fresh;
  fresh.Run(text);
  const SimContext& c = b.s.Ctx;
  const SimContext& r = fresh.s.Ctx;
  EXPECT_EQ(r.QextAmp, c.QextAmp);
  EXPECT_EQ(r.PreHtAmp, c.PreHtAmp);
  ASSERT_EQ(r.QextCell.size(), c.QextCell.size());
  for (std::size_t i = 0; i < c.QextCell.size(); ++i)
    EXPECT_EQ(r.QextCell[i], c.QextCell[i]) << i << "\n" << text;

  // A session that never defined a source writes no [source].
  Batch none;
  none.Run(kGas);
  const std::string plain = RunFileText(none.s, o);
  EXPECT_EQ(plain.find("[source"), std::string::npos) << plain;
}

TEST(SourceTables, TickingTheSourceWithoutOneIsBadInputAtTheKey) {
  struct Case {
    const char* name;
    std::string text;
    std::string key, message;
  };
  const Case cases[] = {
      {"no [source]", std::string(kGas) + kInit, "Qext",
       "no external heat source is defined: give the table [source] before [init]"},
      {"pre-heating first", std::string(kGas) + "[source_preheat]\nAEdit = 50\ndEdit = 5\n" + kInit,
       "", "pre-heating needs the table [source] before it"},
      {"a label as a key", std::string(kGas) + "[source]\nQFLabel = \"F\"\n", "QFLabel",
       "is a label that the dialog writes, not a value"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Batch b;
    try {
      b.Run(k.text);
      ADD_FAILURE() << "accepted";
    } catch (const RunError& e) {
      EXPECT_EQ(e.Status(), kExitBadInput);
      EXPECT_EQ(e.Key(), k.key);
      EXPECT_NE(std::string(e.what()).find(k.message), std::string::npos) << e.what();
    }
    EXPECT_FALSE(HasSource(b.s.Ctx));
  }
}

}  // namespace
}  // namespace tessmar::cli
