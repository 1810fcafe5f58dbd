// Parameter scans: the grid of --vary values, the points' run files, the
// readers of `tessmar collect`, and small scans of a 40-cell heated film run
// as child processes of the real batch runner: two at a time, a failed point
// among good ones, a scan interrupted and resumed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "cli/scan_collect.h"
#include "cli/scan_command.h"
#include "cli/scan_grid.h"
#include "runfile/run_file.h"
#include "runfile/run_file_writer.h"

namespace tessmar::cli {
namespace {

namespace fs = std::filesystem;

const std::string kFilm = std::string(TESSMAR_CLI_DATA) + "/scan_film.toml";

struct Scratch {
  fs::path dir = fs::temp_directory_path() / ("tessmar_scan_" + std::to_string(::getpid()));
  Scratch() {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~Scratch() { fs::remove_all(dir); }
};

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> CsvRows(const std::string& csv) {
  std::vector<std::string> rows;
  std::istringstream in(csv);
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  return rows;
}

std::vector<std::string> Cells(const std::string& row) {
  std::vector<std::string> cells;
  std::istringstream in(row);
  for (std::string c; std::getline(in, c, ',');) cells.push_back(c);
  return cells;
}

TEST(ScanGrid, ListsAndRangesBecomeValues) {
  struct Case {
    const char* arg;
    std::vector<std::string> values;
  };
  const Case cases[] = {
      {"source.AEdit=10,20,50,100", {"10", "20", "50", "100"}},
      {"source.AEdit = 10 , 20 ", {"10", "20"}},
      {"init.Len=0:1:5", {"0", "0.25", "0.5", "0.75", "1"}},
      {"source.AEdit=1:1000:4:log", {"1", "10", "100", "1000"}},
      {"source.AEdit=100:10:2", {"100", "10"}},
      {"eos.EqType=Rose,\"Ideal gas\"", {"Rose", "\"Ideal gas\""}},
  };
  for (const auto& c : cases) {
    const ScanAxis a = ParseVary(c.arg);
    EXPECT_EQ(a.values, c.values) << c.arg;
  }
}

TEST(ScanGrid, BadVaryIsRefusedWithItsReason) {
  struct Case {
    const char* arg;
    const char* reason;
  };
  const Case cases[] = {
      {"source.AEdit", "expects table.key=values"},
      {"AEdit=1,2", "expects table.key=values"},
      {"source.AEdit=", "the list of values is empty"},
      {"source.AEdit=1,,2", "an empty value in the list"},
      {"source.AEdit=1:2:1", "a range needs COUNT >= 2"},
      {"source.AEdit=1:2:0", "a range needs COUNT >= 2"},
      {"source.AEdit=1:2:x", "COUNT \"x\" is not a whole number"},
      {"source.AEdit=a:2:3", "FROM \"a\" is not a number"},
      {"source.AEdit=1:inf:3", "TO \"inf\" is not a number"},
      {"source.AEdit=-1:2:3:log", "a log range needs FROM and TO > 0"},
      {"source.AEdit=1:2:3:lin", "a range is FROM:TO:COUNT or FROM:TO:COUNT:log"},
      {"layer.2.eos.EqType=Rose", "not of a sub-table"},
  };
  for (const auto& c : cases) {
    try {
      ParseVary(c.arg);
      ADD_FAILURE() << c.arg << " was accepted";
    } catch (const RunError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
      EXPECT_EQ(e.Status(), kExitBadInput);
    }
  }
}

TEST(ScanGrid, ProductRunsTheFirstAxisSlowestAndNamesEachFolder) {
  const std::vector<ScanAxis> axes = {ParseVary("source.AEdit=10,20"),
                                      ParseVary("init.Dimension=200,400,800")};
  const auto points = ExpandGrid(axes);
  ASSERT_EQ(points.size(), 6u);
  EXPECT_EQ(points[0].folder, "0-source.AEdit=10,init.Dimension=200");
  EXPECT_EQ(points[2].values, (std::vector<std::string>{"10", "800"}));
  EXPECT_EQ(points[3].values, (std::vector<std::string>{"20", "200"}));
  EXPECT_EQ(points[5].folder, "5-source.AEdit=20,init.Dimension=800");
  // A value that would leave the scan folder stays inside it.
  EXPECT_EQ(SafeFolderName("0-save.Dir=../x y"), "0-save.Dir=.._x_y");
}

TEST(ScanGrid, PointRunFileRewritesAddsAndAppendsKeys) {
  const std::string base =
      "# head\n[source]\nAEdit = 20   # mJ/cm2\ntEdit = 100\n\n[init]\nLen = 100\n"
      "[[layer]]\nLen = 5\n[[layer]]\nLen = 6\n";
  const std::vector<ScanAxis> axes = {ParseVary("source.AEdit=50"), ParseVary("source.dEdit=7"),
                                      ParseVary("layer.2.Len=9"), ParseVary("run.dtLV=0.5"),
                                      ParseVary("eos.EqType=Ideal gas")};
  const std::string text = PointRunText(base, "base.toml", axes, ExpandGrid(axes)[0]);
  EXPECT_EQ(text,
            "# head\n[source]\nAEdit = 50\ntEdit = 100\ndEdit = 7\n\n[init]\nLen = 100\n"
            "[[layer]]\nLen = 5\n[[layer]]\nLen = 9\n\n[run]\ndtLV = 0.5\n"
            "\n[eos]\nEqType = \"Ideal gas\"\n")
      << text;
}

TEST(ScanGrid, ElementsOfRepeatedTablesAreNamedByNumber) {
  const std::string base = "[[layer]]\nLen = 5\n";
  for (const char* arg : {"layer.Len=1", "layer.3.Len=1"}) {
    const std::vector<ScanAxis> axes = {ParseVary(arg)};
    EXPECT_THROW(PointRunText(base, "base.toml", axes, ExpandGrid(axes)[0]), RunError) << arg;
  }
  const std::vector<ScanAxis> single = {ParseVary("init.2.Len=1")};
  EXPECT_THROW(PointRunText("[init]\nLen = 5\n", "b", single, ExpandGrid(single)[0]), RunError);
}

// A table set named relative to the run file is still found from a point's
// folder; a text that names no file (a formula) stays as written.
TEST(ScanGrid, FileNamesRelativeToTheRunFileBecomeAbsolute) {
  Scratch s;
  fs::create_directories(s.dir / "tables");
  std::ofstream(s.dir / "tables" / "al.man") << "x\n";
  const std::string text = AnchorFileNames(
      "[eos]\nTabFile = \"tables/al.man\"  # the set\n[source]\ntSelect = \"exp(-t)\"\n"
      "[[layer]]\neos.TabFile = \"tables/al.man\"\n",
      "base.toml", s.dir.string());
  const std::string abs = TomlString((s.dir / "tables" / "al.man").string());
  EXPECT_EQ(text, "[eos]\nTabFile = " + abs + "\n[source]\ntSelect = \"exp(-t)\"\n[[layer]]\n" +
                      "eos.TabFile = " + abs + "\n");
}

TEST(CollectReaders, HistoryTableKeepsTitlesAndSkipsCutRows) {
  // Short titles end with a TAB; the last row was cut by a crash; a cell that
  // is not a number counts as missing.
  const HistoryTable t = ReadHistoryTable(
      "time[ps]  \t  Lx0-x \t  T  \t\r\n  0\t-1\t300\t\r\n  1\tnan\t500\t\r\n  2\t-3\t400\t\r\n"
      "  3\t-4");
  EXPECT_EQ(t.titles, (std::vector<std::string>{"time[ps]", "Lx0-x", "T"}));
  ASSERT_EQ(t.rows.size(), 3u);
  const ColumnSummary x = SummarizeColumn(t, "Lx0-x");
  EXPECT_TRUE(x.present && x.any);
  EXPECT_EQ(x.last, -3);
  EXPECT_EQ(x.min, -3);
  EXPECT_EQ(x.max, -1);
  const ColumnSummary temp = SummarizeColumn(t, "T");
  EXPECT_EQ(temp.max, 500);
  EXPECT_EQ(temp.last, 400);
  EXPECT_FALSE(SummarizeColumn(t, "rho").present);
  EXPECT_TRUE(ReadHistoryTable("").titles.empty());
}

TEST(CollectReaders, ManifestRefusesFoldersOutsideTheScanAndRowsOfTheWrongWidth) {
  const ScanManifest m =
      ReadManifest("index\tfolder\tsource.AEdit\n0\t0-source.AEdit=1\t1\n", "points.tsv");
  ASSERT_EQ(m.points.size(), 1u);
  EXPECT_EQ(m.keys, (std::vector<std::string>{"source.AEdit"}));
  for (const char* bad : {"index\tfolder\tk\n0\t../../etc\t1\n", "index\tfolder\tk\n0\t..\t1\n",
                          "index\tfolder\tk\n0\t/abs\t1\n", "index\tfolder\tk\n0\tf\t1\textra\n",
                          "index\tfolder\tk\nx\tf\t1\n", "nothing\n", ""})
    EXPECT_THROW(ReadManifest(bad, "points.tsv"), RunError) << bad;
}

ScanOptions Scan(const fs::path& out, std::vector<std::string> vary, int jobs) {
  ScanOptions o;
  o.file = kFilm;
  o.vary = std::move(vary);
  o.outDir = out.string();
  o.jobs = jobs;
  o.program = TESSMAR_PROGRAM;
  return o;
}

// Four points two at a time: every folder holds a replayable run file, its
// output, its log and the marker; the table has a row per point, and a
// stronger pulse carves a deeper crater.
TEST(ScanLocal, FourPointsTwoAtATimeThenCollected) {
  Scratch s;
  const fs::path dir = s.dir / "scan";
  std::ostringstream out, log;
  ASSERT_EQ(ScanCommand(Scan(dir, {"source.AEdit=10:40:4"}, 2), out, log), 0) << log.str();
  const auto m = ReadManifest(Read(dir / kManifest), "points.tsv");
  ASSERT_EQ(m.points.size(), 4u);
  for (const auto& p : m.points) {
    const fs::path f = dir / p.folder;
    EXPECT_TRUE(fs::exists(f / kDoneMarker)) << p.folder;
    EXPECT_TRUE(fs::exists(f / "out" / "Surf.dat")) << p.folder;
    EXPECT_NE(Read(f / kPointLog).find("finished"), std::string::npos) << p.folder;
    // The point's file loads on its own and holds the point's value.
    const RunFile rf = LoadRunFile((f / kPointRunFile).string());
    const auto src = rf.Find("source");
    ASSERT_EQ(src.size(), 1u);
    const auto key = std::find_if(src[0]->keys.begin(), src[0]->keys.end(),
                                  [](const RunKey& k) { return k.name == "AEdit"; });
    ASSERT_NE(key, src[0]->keys.end());
    EXPECT_EQ(key->value.text, p.values[0]);
  }

  CollectOptions c;
  c.dir = dir.string();
  c.columns = {"Lx0-x_g[nm]"};
  c.plot = (s.dir / "crater.png").string();
  std::ostringstream csv, clog;
  ASSERT_EQ(CollectCommand(c, csv, clog), 0) << clog.str();
  const auto rows = CsvRows(csv.str());
  ASSERT_EQ(rows.size(), 5u) << csv.str();
  EXPECT_EQ(rows[0],
            "source.AEdit,status,wall[s],Lx0-x_g[nm] last,Lx0-x_g[nm] min,Lx0-x_g[nm] max");
  double previous = 1;
  for (std::size_t r = 1; r < rows.size(); ++r) {
    const auto cells = Cells(rows[r]);
    ASSERT_EQ(cells.size(), 6u) << rows[r];
    EXPECT_EQ(cells[1], "done");
    EXPECT_GT(std::stod(cells[2]), 0);
    const double depth = std::stod(cells[3]);
    EXPECT_LT(depth, previous) << rows[r];
    EXPECT_LE(std::stod(cells[4]), depth);
    EXPECT_GE(std::stod(cells[5]), depth);
    previous = depth;
  }
  EXPECT_GT(fs::file_size(c.plot), 1000u);

  // A title no history has is a typing error that names the titles there are.
  c.columns = {"crater"};
  c.plot.clear();
  std::ostringstream bad;
  EXPECT_EQ(CollectCommand(c, csv, bad), kExitBadInput);
  EXPECT_NE(bad.str().find("\"Lx0-x_g[nm]\""), std::string::npos) << bad.str();
}

// A point that fails does not stop the others; the status says so, the
// table shows which one, and running the scan again retries only that one.
TEST(ScanLocal, FailedPointLeavesTheOthersAndIsRetried) {
  Scratch s;
  const fs::path dir = s.dir / "scan";
  std::ostringstream out, log;
  EXPECT_EQ(ScanCommand(Scan(dir, {"save.Scal=0,1e12"}, 2), out, log), kExitRunFailed);
  const fs::path bad = dir / "0-save.Scal=0", good = dir / "1-save.Scal=1e12";
  EXPECT_TRUE(fs::exists(bad / kFailedMarker));
  EXPECT_FALSE(fs::exists(bad / kDoneMarker));
  EXPECT_NE(Read(bad / kPointLog).find("Scal"), std::string::npos);
  EXPECT_TRUE(fs::exists(good / kDoneMarker));

  CollectOptions c;
  c.dir = dir.string();
  std::ostringstream csv, clog;
  ASSERT_EQ(CollectCommand(c, csv, clog), 0) << clog.str();
  const auto rows = CsvRows(csv.str());
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(Cells(rows[1])[1], "failed");
  EXPECT_EQ(Cells(rows[2])[1], "done");

  const std::string goodMarker = Read(good / kDoneMarker);
  std::ostringstream log2;
  EXPECT_EQ(ScanCommand(Scan(dir, {"save.Scal=0,1e12"}, 2), out, log2), kExitRunFailed);
  EXPECT_NE(log2.str().find("1 points done before, skipped"), std::string::npos) << log2.str();
  EXPECT_EQ(Read(good / kDoneMarker), goodMarker);
}

// The scan killed while its points run (as by a lost session or Ctrl-C to
// its process group): the points that finished keep their markers and are
// not run again, the others run from an empty output folder.
TEST(ScanLocal, InterruptedScanResumes) {
  Scratch s;
  const fs::path dir = s.dir / "scan";
  const std::vector<std::string> vary = {"source.AEdit=10,20,30,40", "init.Dimension=30"};
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setpgid(0, 0);
    std::ostringstream out, log;
    _exit(ScanCommand(Scan(dir, vary, 1), out, log));
  }
  setpgid(pid, pid);
  // Wait for the first point to finish, then stop the scan and its children.
  const fs::path first = dir / "0-source.AEdit=10,init.Dimension=30" / kDoneMarker;
  for (int i = 0; i < 3000 && !fs::exists(first); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  kill(-pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(fs::exists(first));

  const auto m = ReadManifest(Read(dir / kManifest), "points.tsv");
  std::vector<std::string> markers;
  std::size_t finished = 0;
  for (const auto& p : m.points) {
    const bool done = fs::exists(dir / p.folder / kDoneMarker);
    finished += done;
    markers.push_back(done ? Read(dir / p.folder / kDoneMarker) : "");
  }

  std::ostringstream out, log;
  ASSERT_EQ(ScanCommand(Scan(dir, vary, 2), out, log), 0) << log.str();
  EXPECT_NE(log.str().find(std::to_string(finished) + " points done before, skipped"),
            std::string::npos)
      << log.str();
  for (std::size_t i = 0; i < m.points.size(); ++i) {
    const fs::path f = dir / m.points[i].folder;
    ASSERT_TRUE(fs::exists(f / kDoneMarker));
    if (!markers[i].empty()) {
      EXPECT_EQ(Read(f / kDoneMarker), markers[i]);
    }
    // One history per run: no rows left over from the killed attempt.
    const HistoryTable h = ReadHistoryTable(Read(f / "out" / "Surf.dat"));
    EXPECT_EQ(h.rows.size(), 2u) << m.points[i].folder;
  }
}

TEST(ScanSlurm, JobArrayScriptRunsPointIWithTessmarRun) {
  const std::string script =
      SbatchScript("/s", {"/s/0-a=1", "/s/1-a=it's"}, "/opt/tessmar", "short", "00:10:00");
  EXPECT_NE(script.find("#SBATCH --array=0-1\n"), std::string::npos);
  EXPECT_NE(script.find("#SBATCH --partition=short\n"), std::string::npos);
  EXPECT_NE(script.find("#SBATCH --time=00:10:00\n"), std::string::npos);
  EXPECT_NE(script.find("'/s/1-a=it'\\''s'"), std::string::npos);
  EXPECT_NE(script.find("point=\"${points[$SLURM_ARRAY_TASK_ID]}\""), std::string::npos);
  EXPECT_NE(script.find("\"$program\" run run.toml -o out > run.log 2>&1"), std::string::npos);
  // The marker is written last, under its final name only when complete.
  EXPECT_LT(script.find("\"$program\" run"), script.find("mv \"$marker.tmp\" \"$marker\""));
}

// The script with the scan's folders, run by bash for task 1 as Slurm would:
// the point runs, its marker and log appear, a done point is not run again.
TEST(ScanSlurm, JobArrayTaskRunsItsPointUnderBash) {
  Scratch s;
  const fs::path dir = s.dir / "scan";
  ScanOptions o = Scan(dir, {"source.AEdit=10,20"}, 1);
  o.slurm = true;
  std::ostringstream out, log;
  ASSERT_EQ(ScanCommand(o, out, log), 0) << log.str();
  EXPECT_FALSE(fs::exists(dir / "1-source.AEdit=20" / kDoneMarker));
  const std::string command = "SLURM_ARRAY_TASK_ID=1 bash '" + (dir / "scan.sbatch").string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const fs::path f = dir / "1-source.AEdit=20";
  EXPECT_TRUE(fs::exists(f / "out" / "Surf.dat"));
  const std::string marker = Read(f / kDoneMarker);
  EXPECT_EQ(marker.rfind("status = 0\nwall = ", 0), 0u) << marker;
  EXPECT_FALSE(fs::exists(dir / "0-source.AEdit=10" / kDoneMarker));
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(Read(f / kDoneMarker), marker);
}

}  // namespace
}  // namespace tessmar::cli
