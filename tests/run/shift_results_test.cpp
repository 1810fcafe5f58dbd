// "Shift results": a saved series regridded file by file into another
// directory; the source files are never written.
#include "run/shift_results.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "format/num_string_format.h"
#include "run/session_fixture.h"
#include "setup/regrid_dialog.h"

namespace tessmar {
namespace {

namespace fs = std::filesystem;
using test::ApplyTable;

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The numbers of a data file, row by row.
std::vector<std::vector<Real>> Numbers(const std::string& text) {
  std::vector<std::vector<Real>> rows;
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);  // titles
  while (std::getline(in, line)) {
    std::vector<Real> row;
    std::istringstream ls(line);
    std::string word;
    while (ls >> word) {
      Real v = 0;
      if (TNumStringFormat().TryParse(word, v)) row.push_back(v);
    }
    rows.push_back(row);
  }
  return rows;
}

std::map<std::string, std::string> Files(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(dir))
    out[e.path().filename().string()] = Slurp(e.path());
  return out;
}

class ShiftSeries : public ::testing::Test {
 protected:
  ShiftSeries() {
    root = fs::temp_directory_path() / ("tessmar-shift-results-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "src");
    fs::create_directories(root / "out");
    // A tube of 40 cells, a profile every 0.05 up to 0.1.
    ScriptedQuestionPort port;
    test::QueueQuietAnswers(port, 4);
    TSession s(&port);
    test::SetUpSodTube(s, 40);
    s.SetSaveDir((root / "src").string());
    s.Form.SaveOptions.GraphType = -1;
    ApplyTable(s, "run", {{"Vis", true}, {"dt1", 0.05L}, {"EndTime", 0.1L}});
    names = {fs::path(s.Form.SaveOptions.FileBaseName(0.05L)).filename().string(),
             fs::path(s.Form.SaveOptions.FileBaseName(0.1L)).filename().string()};
    source = Files(root / "src");
  }
  ~ShiftSeries() override { fs::remove_all(root); }

  // A new session with the tube's materials, ready to shift the series.
  void Prepare(TSession& s, ScriptedQuestionPort& port, const fs::path& saveDir) {
    for (const char* eos : {"eos", "eos_left"})
      ApplyTable(s, eos,
                 {{"EqType", std::string("Ideal gas")}, {"gamma", 1.4L}, {"AtomMass", 1.0L}});
    s.Ctx.NoConduct = s.Ctx.NoThermo = true;
    s.Init().At("MoveType").SetText("v0 = 0");
    s.SetSaveDir(saveDir.string());
    port.QueueDirectory((root / "src").string());
    port.QueueFile(FileAnswer{(saveDir / (names[0] + ".DAT")).string()});
    for (int i = 0; i < 30; ++i) port.QueueAnswer(Button::No);
  }

  fs::path root;
  std::vector<std::string> names;
  std::map<std::string, std::string> source;
};

// A zero shift into another directory reproduces every profile and its side
// file; the source directory is left as it was.
TEST_F(ShiftSeries, AZeroShiftReproducesTheSeries) {
  ScriptedQuestionPort port;
  TSession s(&port);
  Prepare(s, port, root / "out");
  s.Regrid().Operation = kShiftExisting;
  s.Regrid().Dimension = 0;  // the cell count of each profile
  const ShiftResultsOutcome r = ShiftResults(s.Form, s.Init(), s.Regrid(), true);
  EXPECT_FALSE(r.Refused);
  EXPECT_EQ(r.Written, 2) << ::testing::PrintToString(port.Texts());
  const auto out = Files(root / "out");
  for (const std::string& n : names) {
    ASSERT_TRUE(out.count(n + ".DAT") && out.count(n + ".TXT")) << n;
    // The same rows and numbers, to the six digits of the format (P, T
    // and E are recomputed from the rounded values read).
    const auto a = Numbers(out.at(n + ".DAT")), b = Numbers(source.at(n + ".DAT"));
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
      ASSERT_EQ(a[i].size(), b[i].size()) << i;
      for (std::size_t j = 0; j < a[i].size(); ++j)
        EXPECT_NEAR(a[i][j], b[i][j], 2e-5L * (std::fabs(b[i][j]) + 1e-3L)) << n << " " << i;
    }
    // The side file alike, up to the energy added since the build (a loaded
    // profile is its own energy reference).
    auto cut = [](const std::string& t) { return t.substr(0, t.find("Eadd")); };
    EXPECT_EQ(cut(out.at(n + ".TXT")), cut(source.at(n + ".TXT")));
  }
  EXPECT_EQ(Files(root / "src"), source);
}

// A save directory that is the source directory is refused before anything
// is written; a cut of 10 cells into another directory gives 30-cell files.
TEST_F(ShiftSeries, TheSourceDirectoryIsNeverWrittenTo) {
  {
    ScriptedQuestionPort port;
    TSession s(&port);
    Prepare(s, port, root / "src");
    s.Regrid().Operation = kShiftExisting;
    const ShiftResultsOutcome r = ShiftResults(s.Form, s.Init(), s.Regrid(), true);
    EXPECT_TRUE(r.Refused);
    EXPECT_EQ(r.Written, 0);
    EXPECT_EQ(Files(root / "src"), source);
  }
  ScriptedQuestionPort port;
  TSession s(&port);
  Prepare(s, port, root / "out");
  s.Regrid().Operation = kShiftExisting;
  s.Regrid().Dimension = 30;
  s.Regrid().Last = true;
  const ShiftResultsOutcome r = ShiftResults(s.Form, s.Init(), s.Regrid(), true);
  EXPECT_EQ(r.Written, 2);
  EXPECT_EQ(Files(root / "src"), source);
  for (const std::string& n : names) {
    std::istringstream in(Files(root / "out").at(n + ".DAT"));
    std::string line;
    int rows = 0;
    while (std::getline(in, line)) ++rows;
    EXPECT_EQ(rows, 1 + 31) << n;  // titles, 31 nodes
  }
}

// A key pressed between files asks "Stop?"; Yes ends the series after the
// files already written.
TEST_F(ShiftSeries, AKeyBetweenFilesAsksToStop) {
  struct StopPort : ScriptedQuestionPort {
    Button Ask(std::string_view text, ButtonSet buttons, MessageKind kind) override {
      const Button b = ScriptedQuestionPort::Ask(text, buttons, kind);
      return text == "Stop?" ? Button::Yes : b;
    }
  } port;
  TSession s(&port);
  Prepare(s, port, root / "out");
  s.Regrid().Operation = kShiftExisting;
  ShiftResultsHooks hooks;
  hooks.KeyPressed = [] { return true; };
  int confirmed = 0;
  hooks.ConfirmShift = [&] { return ++confirmed > 0; };
  const ShiftResultsOutcome r = ShiftResults(s.Form, s.Init(), s.Regrid(), true, hooks);
  EXPECT_EQ(confirmed, 1);
  EXPECT_TRUE(r.Stopped);
  EXPECT_EQ(r.Written, 1);
  EXPECT_FALSE(fs::exists(root / "out" / (names[1] + ".DAT")));
}

}  // namespace
}  // namespace tessmar
