// Time histories: the surface and gap nodes on synthetic profiles, the skin
// average, the header, legend and rows of "Surf.dat" (golden files), the
// critical-density mode, appending, and write failures.

#include "run/time_history.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/hydr_stat.h"
#include "run/file_error.h"
#include "run/session_fixture.h"
#include "run/table.h"
#include "run_fixture.h"
#include "setup/reflectance.h"

namespace tessmar {
namespace {

namespace fs = std::filesystem;
using testing::RunFixture;

std::string DataDir() {
  return TESSMAR_TEST_DATA;
}

std::string Slurp(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A fresh directory, ending in "/".
std::string FreshDir(const std::string& tag) {
  const fs::path d =
      fs::temp_directory_path() / ("tessmar-history-" + tag + "-" + std::to_string(::getpid()));
  fs::remove_all(d);
  fs::create_directories(d);
  return d.string() + "/";
}

// ------------------------------------------------------------ surface nodes

// A reduced-units one-temperature target of N cells (rho 2, ideal gas) with
// its table filled; `edit` changes the state before the table is refreshed.
template <class Edit>
SurfaceNodes SurfaceOf(RunFixture& fx, int N, Edit edit) {
  fx.BuildOneT(N);
  edit(fx);
  SetupTable(fx.f);
  RefreshTable(fx.f);
  return FindSurface(fx.f);
}

// Move the nodes above node `from` outward so that the cells from..N-1 have
// density rho (the mass of a cell stays dm).
void Expand(THydrStat& s, const SimContext& c, int from, Real rho) {
  const int N = s.CellCount();
  for (int i = from; i < N; ++i) s.x[i + 1] = s.x[i] + c.dm / rho;
}

TEST(HistorySurface, SurfaceAndGapNodesOnSyntheticProfiles) {
  struct Case {
    const char* name;
    bool gasPredicate;  // EosIsGas installed (gas below rho 0.5)
    int expandFrom;     // first expanded cell, -1 none
    Real expandedRho;   // density of the expanded cells
    int brokenCell;     // cell with a "-0 " pressure, -1 none
    int s, g;
  };
  const Case cases[] = {
      {"uniform", false, -1, 0, -1, 20, 20},
      {"uniform, gas predicate", true, -1, 0, -1, 20, 20},
      {"outer cell below 1 % of the mean", false, 19, 1e-4L, -1, 19, 19},
      {"outer cells below 1 % of the mean", false, 17, 0.01L, -1, 17, 17},
      {"outer cells below 1 %, gas predicate", true, 17, 0.01L, -1, 17, 17},
      {"rarefied gas cells above 1 %", true, 15, 0.3L, -1, 15, 15},
      {"a broken cell sets the gap", false, -1, 0, 6, 20, 6},
      {"a broken cell below an expanded surface", true, 18, 0.001L, 12, 18, 12},
      {"a broken cell above the surface does not count", false, 16, 0.001L, 17, 16, 16},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    RunFixture fx;
    const SurfaceNodes sn = SurfaceOf(fx, 20, [&](RunFixture& f) {
      THydrStat& s = *f.ctx.State;
      if (k.gasPredicate) f.ctx.EosIsGas.Install([](Real, Real rho) { return rho < 0.5L; });
      if (k.expandFrom >= 0) Expand(s, f.ctx, k.expandFrom, k.expandedRho);
      if (k.brokenCell >= 0) {
        s.P[k.brokenCell] = 0;
        const int cell = k.brokenCell;
        // the pressure of this cell is cut off in tension
        f.ctx.EosP.Install([&s, cell](Real T, Real rho) { return T == s.T[cell] ? -1 : rho * T; });
      }
    });
    EXPECT_EQ(sn.First, 0);
    EXPECT_EQ(sn.Outer, 20);
    EXPECT_EQ(sn.s, k.s);
    EXPECT_EQ(sn.g, k.g);
  }
}

TEST(HistorySurface, GasPhaseInTheTableSetsTheGap) {
  RunFixture fx;
  const SurfaceNodes sn = SurfaceOf(fx, 10, [](RunFixture& f) {
    // melted above T = 2.2 (cells 3 and up): liquid is no gap
    f.ctx.EosIsMelted.Install([](Real T, Real) { return T > 2.2L; });
  });
  EXPECT_EQ(sn.s, 10);
  EXPECT_EQ(sn.g, 10);
  // gas above T = 3.2 (cells 5..9) at the density of the condensed target:
  // the surface stays at the outer node, the gap opens below the first gas cell
  fx.ctx.EosIsGas.Install([](Real T, Real) { return T > 3.2L; });
  RefreshTable(fx.f);
  const SurfaceNodes gas = FindSurface(fx.f);
  EXPECT_EQ(gas.g, 5);
  EXPECT_EQ(gas.s, 10);
}

// Films with nothing condensed left: no rule may read a cell outside the main
// material (run under the sanitizer build to see the reads themselves).
TEST(HistorySurface, FullyAblatedFilmStaysInsideTheArrays) {
  struct Case {
    const char* name;
    int shiftDiv;
    bool gasPredicate;
  };
  const Case cases[] = {
      {"no glass", 0, false},    {"no glass, gas predicate", 0, true},
      {"glass first", 4, false}, {"glass first, gas predicate", 4, true},
      {"glass last", -4, false}, {"glass last, gas predicate", -4, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    RunFixture fx;
    const int N = 10;
    fx.BuildOneT(N, SolverClass::Hydro2T);
    fx.f.TwoTemperature = true;
    SimContext& c = fx.ctx;
    c.ShiftDiv = k.shiftDiv;
    auto& s = dynamic_cast<THydro2T&>(*c.State);
    const int first = std::max(k.shiftDiv, 0);
    const int outer = N + std::min(k.shiftDiv, 0);
    // every film cell a cut, rarefied gas cell of its own width
    for (int i = first; i < outer; ++i) {
      s.x[i + 1] = s.x[i] + c.dm / (1e-6L * (1 + i));
      s.Pe[i] = 0.5L;
      s.Pi[i] = s.P[i];
    }
    for (int i = outer; i < N; ++i) s.x[i + 1] = s.x[i] + c.h0;
    if (k.gasPredicate) c.EosIsGas.Install([](Real, Real rho) { return rho < 0.5L; });
    c.QextD = 50 * c.h0;  // an absorption depth of 50 cells
    SetupTable(fx.f);
    RefreshTable(fx.f);
    const SurfaceNodes sn = FindSurface(fx.f);
    EXPECT_EQ(sn.First, first);
    EXPECT_EQ(sn.Outer, outer);
    EXPECT_GE(sn.s, first + 1);
    EXPECT_LE(sn.s, outer);
    EXPECT_GE(sn.g, first);
    EXPECT_LE(sn.g, sn.s);
    const SkinAverage skin = SkinAverageOf(fx.f, sn);
    EXPECT_GE(skin.Count, 1);
    EXPECT_LE(skin.Count, sn.s - first);  // never more cells than there are
    const std::string row = HistoryRow(fx.f, sn);
    EXPECT_EQ(row.find("nan"), std::string::npos) << row;
  }
}

TEST(HistorySkin, AverageOverTheAbsorptionDepthBoundedByTheCells) {
  RunFixture fx;
  fx.BuildOneT(40);
  SimContext& c = fx.ctx;
  SetupTable(fx.f);
  RefreshTable(fx.f);
  SurfaceNodes sn = FindSurface(fx.f);
  ASSERT_EQ(sn.s, 40);
  // depth of 15 cells: the outer 15 cells, T = 1 + i/2 for i = 25..39
  c.QextD = -15 * c.h0;  // the sign only chooses the heated end
  SkinAverage a = SkinAverageOf(fx.f, sn);
  EXPECT_EQ(a.Count, 15);
  EXPECT_NEAR(static_cast<double>(a.T), 1 + 0.5 * 32, 1e-12);
  EXPECT_NEAR(static_cast<double>(a.Rho), 2, 1e-12);
  EXPECT_NEAR(static_cast<double>(a.Centre), (40 - 7.5) / 40.0, 1e-12);
  // a thin depth still averages 10 cells
  c.QextD = 2 * c.h0;
  EXPECT_EQ(SkinAverageOf(fx.f, sn).Count, 10);
  // gas cells are skipped while enough intact cells remain
  c.QextD = 10 * c.h0;
  c.EosIsGas.Install([](Real T, Real) { return T > 19.6L; });  // cells 38 and 39
  a = SkinAverageOf(fx.f, sn);
  EXPECT_EQ(a.Count, 10);
  EXPECT_NEAR(static_cast<double>(a.T), 1 + 0.5 * 32.5, 1e-12);  // cells 28..37
  // with fewer intact cells than max(k/5, 5), the outer k cells whatever their state
  c.EosIsGas.Install([](Real T, Real) { return T > 2.6L; });  // cells 4 and up
  a = SkinAverageOf(fx.f, sn);
  EXPECT_EQ(a.Count, 10);
  EXPECT_NEAR(static_cast<double>(a.T), 1 + 0.5 * 34.5, 1e-12);  // cells 30..39
}

// ------------------------------------------------------------ files

// A physical two-temperature target of 12 cells: 3 cells of glass (rho 2.5),
// then two films of 5 and 4 cells stretched from rho 2 to 1.6, 1 nm cells
// initially; the glass-film boundary has moved 0.5 nm, and the first film
// cell is cut off from the glass (its ion pressure carries all the pressure).
struct FilmOnGlass {
  RunFixture fx;
  std::vector<int> selected;  // materials selected through SelectMaterialFn

  FilmOnGlass() {
    SimContext& c = fx.ctx;
    TMainForm& f = fx.f;
    const int N = 12;
    c.SetGeometry(1);
    c.UnitScale = 1e5L;
    f.x1Edit = 1e-7L;
    f.Len = N;
    f.Dimension = N;
    f.Rho0 = 2;
    f.TwoTemperature = true;
    c.rho0 = 2;
    c.rho0l = 2.5L;
    c.h0 = 1e-7L;
    c.L = N * c.h0;
    c.dm = c.h0 * c.rho0;
    c.ShiftDiv = 3;
    c.Lx0 = c.L - c.ShiftDiv * c.h0;
    c.xGr0 = 0;
    c.QextD = 15e-7L;  // 15 nm: more than the 9 film cells
    c.Layers = {LayerRecord{0, 3, 5, 2, 0}, LayerRecord{1, 8, 4, 2, 0}};
    c.SelectMaterialFn.Install([this](int k) { selected.push_back(k); });
    CreateOrResizeAll(c, SolverClass::Hydro2T, N);
    auto& s = dynamic_cast<THydro2T&>(*c.State);
    const Real hg = c.dm / c.rho0l;
    for (int i = 0; i <= N; ++i) {
      s.x[i] = 0.5e-7L + (i < 3 ? (i - 3) * hg : (i - 3) * 1.25L * c.h0);
      s.v[i] = 1e5L * (0.5L + 0.25L * (i - 3));  // km/s: 0.5 at the interface
    }
    for (int i = 0; i < N; ++i) {
      s.T[i] = 300 + 100 * i;
      s.Te[i] = 1000 + 500 * i;
      s.Pi[i] = 1 + 0.5L * i;
      s.Pe[i] = 0.125L * i;
      s.P[i] = s.Pi[i] + s.Pe[i];
      s.Ei[i] = 0.5L;
      s.Ee[i] = 0.25L;
      s.E[i] = s.Ei[i] + s.Ee[i];
    }
    s.P[3] = s.Pi[3];
    s.P[N] = 0;
    // The pressure turns into tension below 350 K; melted above 1000 K, gas below 0.5 g/cm3.
    c.EosP.Install([](Real T, Real) { return T < 350 ? -1.0L : 1.0L; });
    c.EosIsMelted.Install([](Real T, Real) { return T > 1000; });
    c.EosIsGas.Install([](Real, Real rho) { return rho < 0.5L; });
    f.SaveOptions.Scal = 1e12L;
    f.SaveOptions.AddStr = "ps";
    SetupTable(f);
  }

  // The second state: the outer film cell expanded to a rarefied gas, a cell
  // of the inner film broken in tension, and the outer film cut off at its
  // boundary with the inner one.
  void Expand() {
    auto& s = dynamic_cast<THydro2T&>(*fx.ctx.State);
    s.x[12] = s.x[11] + fx.ctx.dm / 0.004L;
    s.v[12] = 1e5L * 7.5L;
    s.P[6] = s.Pi[6] = s.Pe[6] = 0;
    s.T[6] = 320;
    s.P[8] = s.Pi[8];
  }
};

TEST(HistoryFiles, GoldenHeaderLegendAndTwoRows) {
  FilmOnGlass t;
  TMainForm& f = t.fx.f;
  const std::string dir = FreshDir("golden");
  f.HistoryFile = dir + "Surf.dat";
  // The table evaluates each layer with its own material; a history row
  // judges the outer cells with the last layer's, once.
  std::vector<int> byRows;
  f.TotalTime = 1e-12L;
  RefreshTable(f);
  t.selected.clear();
  AppendHistoryRow(f);
  byRows.insert(byRows.end(), t.selected.begin(), t.selected.end());
  t.Expand();
  f.TotalTime = 2e-12L;
  RefreshTable(f);
  t.selected.clear();
  AppendHistoryRow(f);
  byRows.insert(byRows.end(), t.selected.begin(), t.selected.end());
  const std::string surf = Slurp(dir + "Surf.dat");
  const std::string legend = Slurp(dir + "Surf.txt");
  EXPECT_EQ(surf, Slurp(DataDir() + "history/Surf.dat"));
  EXPECT_EQ(legend, Slurp(DataDir() + "history/Surf.txt"));
  EXPECT_EQ(byRows, (std::vector<int>{1, 1}));
  // no temporary left behind
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 2);
  fs::remove_all(dir);
}

// The reflectance history beside the surface history: its header, one row
// per saved interval with the time in ps and 1 - R/R0 of the outermost
// condensed cell (cell s - 1, which moves inward when the outer cell
// expands), and nothing while WriteR is off or no reference R0 is stored.
TEST(HistoryFiles, GoldenReflectanceHistory) {
  FilmOnGlass t;
  TMainForm& f = t.fx.f;
  SimContext& c = t.fx.ctx;
  const std::string dir = FreshDir("refl");
  f.HistoryFile = dir + "Surf.dat";
  c.Refl.Rho00 = 2;
  c.Refl.Xa = 0.8L;  // the films' density 1.6 is the reference
  c.Refl.HH = 30;
  RefreshTable(f);
  AppendHistoryRow(f);  // WriteR off
  EXPECT_FALSE(fs::exists(dir + "R.dat"));
  c.WriteR = true;  // without a reference: no row
  f.TotalTime = 1e-12L;
  AppendHistoryRow(f);
  EXPECT_FALSE(fs::exists(dir + "R.dat"));

  const auto& s = dynamic_cast<const THydro2T&>(*c.State);
  c.Refl.R0 = ReflModel(c.Refl).Reflectance(300, 300, s.Density(11));
  AppendHistoryRow(f);
  const SurfaceNodes first = FindSurface(f);
  EXPECT_EQ(first.s, 12);
  t.Expand();
  f.TotalTime = 2e-12L;
  RefreshTable(f);
  AppendHistoryRow(f);
  const SurfaceNodes second = FindSurface(f);
  EXPECT_EQ(second.s, 11);  // the rarefied outer cell is not the surface
  const std::string r = Slurp(dir + "R.dat");
  EXPECT_EQ(r, Slurp(DataDir() + "history/R.dat"));
  // The rows are the change of the surface cells with their own Ti, Te, rho.
  const auto rows = [&r] {
    std::vector<std::string> out;
    std::size_t a = 0;
    for (std::size_t e; (e = r.find("\r\n", a)) != std::string::npos; a = e + 2)
      out.push_back(r.substr(a, e - a));
    return out;
  }();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], "time[ps]\t-dR/R0");
  EXPECT_EQ(rows[2], "       2\t" + f.NumStr.ToText(ReflectanceChange(c.Refl, s.T[10], s.Te[10],
                                                                      s.Density(10))));
  fs::remove_all(dir);
}

TEST(HistoryFiles, SurfaceOfTheGoldenStates) {
  FilmOnGlass t;
  TMainForm& f = t.fx.f;
  RefreshTable(f);
  SurfaceNodes sn = FindSurface(f);
  EXPECT_EQ(sn.First, 3);
  EXPECT_EQ(sn.s, 12);
  EXPECT_EQ(sn.g, 12);
  // 15 nm deep: the 9 film cells but the cut one beside the glass
  EXPECT_EQ(SkinAverageOf(f, sn).Count, 8);
  t.Expand();
  RefreshTable(f);
  sn = FindSurface(f);
  EXPECT_EQ(sn.s, 11);  // the rarefied outer cell is not condensed
  EXPECT_EQ(sn.g, 6);   // the broken cell of the inner film
}

TEST(HistoryFiles, LegendColumnNames) {
  const std::pair<int, const char*> cases[] = {{1, "A"},   {26, "Z"},  {27, "a"},  {52, "z"},
                                               {53, "BA"}, {54, "BB"}, {78, "BZ"}, {79, "CA"}};
  for (const auto& [n, name] : cases) EXPECT_EQ(LegendColumnName(n), name) << n;
}

TEST(HistoryFiles, PhaseLabelsByCode) {
  EXPECT_EQ(HistoryPhaseLabel(-6), "mS+G");
  EXPECT_EQ(HistoryPhaseLabel(-1), "mSol");
  EXPECT_EQ(HistoryPhaseLabel(0), "Nn");
  EXPECT_EQ(HistoryPhaseLabel(5), "Gas");
  EXPECT_EQ(HistoryPhaseLabel(7), "S:a+e");
  EXPECT_EQ(HistoryPhaseLabel(9), "Se+L");
  EXPECT_EQ(HistoryPhaseLabel(10), "");
  EXPECT_EQ(HistoryPhaseLabel(-7), "");
}

TEST(HistoryFiles, ReducedUnitsShortHeaderWithoutLegend) {
  RunFixture fx;
  fx.BuildOneT(8);
  SetupTable(fx.f);
  RefreshTable(fx.f);
  EXPECT_EQ(HistoryHeader(fx.f),
            "time[]      \t         Lx0-x \t         -v    \t       T    \t         rho   \t"
            "     rho[/rho0]\t           Lx0-x_g\t      Lx0-x0g  \t     x_sm0-x_sm\t"
            "       -v_sm   \t      T_sm  \t     rho_sm    \t     rho[/rho0]\t\r\n");
  fx.ctx.ShiftDiv = -2;
  fx.f.TwoTemperature = true;
  const std::string h = HistoryHeader(fx.f);
  EXPECT_NE(h.find("      Ti    \t      Te    \t"), std::string::npos) << h;
  const std::string glass =
      "\t           v_gl-fs\t     x_gl-f    \t     Dv        \t     d_gl-f    \t     P_gl-f    \t"
      "     Pi        \t     Pe        \t  Ti        \t  Te        \t     rho       \t   Phase\t"
      " Id\t\r\n";
  ASSERT_GT(h.size(), glass.size());
  EXPECT_EQ(h.substr(h.size() - glass.size()), glass);

  const std::string dir = FreshDir("reduced");
  fx.ctx.ShiftDiv = 0;
  fx.f.TwoTemperature = false;
  fx.f.HistoryFile = dir + "Surf.dat";
  AppendHistoryRow(fx.f);
  EXPECT_TRUE(fs::exists(dir + "Surf.dat"));
  EXPECT_FALSE(fs::exists(dir + "Surf.txt"));
  fs::remove_all(dir);
}

TEST(HistoryFiles, LaterRowsOnlyAppend) {
  FilmOnGlass t;
  TMainForm& f = t.fx.f;
  const std::string dir = FreshDir("append");
  // no history file named yet: the save directory's "Surf.dat"
  f.SaveOptions.Dir = dir;
  RefreshTable(f);
  AppendHistoryRow(f);
  EXPECT_EQ(f.HistoryFile, dir + "Surf.dat");
  const std::string first = Slurp(dir + "Surf.dat");
  { std::ofstream(dir + "Surf.txt", std::ios::binary | std::ios::trunc) << "kept"; }
  f.TotalTime = 3e-12L;
  AppendHistoryRow(f);
  const std::string both = Slurp(dir + "Surf.dat");
  ASSERT_EQ(both.substr(0, first.size()), first);
  EXPECT_EQ(both.substr(first.size()), HistoryRow(f, FindSurface(f)));
  EXPECT_EQ(Slurp(dir + "Surf.txt"), "kept");  // the legend is written only with the header
  fs::remove_all(dir);
}

TEST(HistoryFiles, CriticalDensityMode) {
  RunFixture fx;
  fx.BuildOneT(4);
  auto& s = *fx.ctx.State;
  s.x = {0, 0.25L, 0.5L, 1.0L, 2.0L};  // densities 2, 2, 1, 0.5
  SetupTable(fx.f);
  fx.f.Integr.Rho_C = 1.5L;
  Rho_CExit(fx.f);
  ASSERT_TRUE(fx.f.Integr.RCPanelVisible);
  const std::string dir = FreshDir("xrc");
  fx.f.HistoryFile = dir + "xrc.dat";
  ASSERT_TRUE(CriticalDensityMode(fx.f));
  fx.f.TotalTime = 0.5L;
  RefreshTable(fx.f);
  AppendHistoryRow(fx.f);
  fx.f.TotalTime = 0.75L;
  AppendHistoryRow(fx.f);
  const std::string x = fx.f.Integr.Text(CriticalDensityPosition(s, 1.5L) - fx.ctx.Lx0);
  EXPECT_EQ(Slurp(dir + "xrc.dat"),
            "   time     x(rho = 1.5 ) - L\r\n0.5  " + x + "\r\n0.75  " + x + "\r\n");
  EXPECT_FALSE(fs::exists(dir + "Surf.txt"));
  fs::remove_all(dir);
}

// Limits the size of the files this process writes, for the scope.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);  // a write past it fails with EFBIG
    rlimit lim = old_;
    lim.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lim);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, oldHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  sighandler_t oldHandler_;
};

TEST(HistoryFiles, AFailedRowIsCutOffAndTheEarlierRowsStay) {
  FilmOnGlass t;
  TMainForm& f = t.fx.f;
  const std::string dir = FreshDir("full");
  f.HistoryFile = dir + "Surf.dat";
  RefreshTable(f);
  AppendHistoryRow(f);
  f.TotalTime = 2e-12L;
  AppendHistoryRow(f);
  const std::string before = Slurp(dir + "Surf.dat");
  f.TotalTime = 3e-12L;
  try {
    const FileSizeLimit limit(before.size() + 7);  // a few bytes of the row fit
    AppendHistoryRow(f);
    ADD_FAILURE() << "no error";
  } catch (const FileWriteError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Cannot write file " + dir + "Surf.dat: ", 0), 0u)
        << e.what();
  }
  EXPECT_EQ(Slurp(dir + "Surf.dat"), before);
  // A history file that cannot be opened for appending is not replaced.
  fs::remove(dir + "Surf.dat");
  fs::create_directory(dir + "Surf.dat");
  EXPECT_THROW(AppendHistoryRow(f), FileWriteError);
  EXPECT_TRUE(fs::is_directory(dir + "Surf.dat"));
  // A new history in a directory that does not exist.
  f.HistoryFile = dir + "missing/Surf.dat";
  EXPECT_THROW(AppendHistoryRow(f), FileWriteError);
  fs::remove_all(dir);
}

// ------------------------------------------------------------ runs

class HistoryRun : public ::testing::Test {
 protected:
  HistoryRun() : s(&port) {
    test::QueueQuietAnswers(port, 2);
    test::SetUpSodTube(s, 20);
    port.records.clear();
    dir = FreshDir("run");
    s.SetSaveDir(dir);
  }
  ~HistoryRun() override { fs::remove_all(dir); }
  ScriptedQuestionPort port;
  TSession s;
  std::string dir;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t a = 0;
  for (std::size_t e; (e = text.find("\r\n", a)) != std::string::npos; a = e + 2)
    out.push_back(text.substr(a, e - a));
  return out;
}

TEST_F(HistoryRun, EverySavedIntervalAppendsARow) {
  EXPECT_EQ(s.Form.HistoryFile, dir + "Surf.dat");
  test::ApplyTable(s, "run", {{"dt1", 0.01L}, {"EndTime", 0.03L}});
  const auto lines = Lines(Slurp(dir + "Surf.dat"));
  ASSERT_EQ(lines.size(), 4u);  // header and three intervals
  EXPECT_EQ(lines[0].rfind("time[]      \t         Lx0-x \t", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind("        0.01\t", 0), 0u) << lines[1];
  EXPECT_EQ(lines[3].rfind("        0.03\t", 0), 0u) << lines[3];
  EXPECT_FALSE(fs::exists(dir + "Surf.txt"));  // reduced units: no legend
  // the third column is the velocity cell of the surface node as the table shows it
  const std::string v = s.Form.Data.Cell(3, s.Form.Data.RowCount() - 1);
  std::vector<std::string> fields;
  std::stringstream row(lines[3]);
  for (std::string f; std::getline(row, f, '\t');) fields.push_back(f);
  ASSERT_GT(fields.size(), 3u);
  EXPECT_EQ(fields[2], std::string(15 - std::min<std::size_t>(15, v.size()), ' ') + v);
}

// [reflectance] after the target takes R0 from it and switches R.dat on:
// a row per saved interval, the first near 0 (the state barely changed).
TEST_F(HistoryRun, ReflectanceTableAfterTheTargetWritesRowsOfR) {
  test::ApplyTable(s, "reflectance", {{"Rho00Edit", 0.125L}, {"Rho0Edit", 0.125L}});
  EXPECT_TRUE(s.Ctx.WriteR);
  EXPECT_GT(s.Ctx.Refl.R0, 0);
  test::ApplyTable(s, "run", {{"dt1", 0.01L}, {"EndTime", 0.03L}});
  const auto lines = Lines(Slurp(dir + "R.dat"));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "time[ps]\t-dR/R0");
  EXPECT_EQ(lines[1].rfind("    0.01\t", 0), 0u) << lines[1];
  EXPECT_EQ(lines[3].rfind("    0.03\t", 0), 0u) << lines[3];
}

// Without a state R0 cannot be taken from it: a run file that asks for R.dat
// is refused rather than run without the history.
TEST(HistoryRunFile, ReflectanceBeforeTheTargetIsRefused) {
  ScriptedQuestionPort port;
  TSession s(&port);
  EXPECT_THROW(test::ApplyTable(s, "reflectance", {}), ActionRefused);
  EXPECT_FALSE(s.Ctx.WriteR);
  test::ApplyTable(s, "reflectance", {{"WriteRCheck", false}});  // the permittivity only
  EXPECT_FALSE(s.Ctx.EpsFunc.Empty());
  try {
    test::ApplyTable(s, "reflectance", {{"ensEdit", 0.0L}});
    ADD_FAILURE() << "no refusal";
  } catch (const ActionRefused& e) {
    EXPECT_NE(std::string(e.what()).find("ensEdit: must be negative"), std::string::npos)
        << e.what();
  }
}

TEST_F(HistoryRun, AReflectanceWriteFailureEndsTheRun) {
  test::ApplyTable(s, "reflectance", {{"Rho00Edit", 0.125L}, {"Rho0Edit", 0.125L}});
  fs::create_directory(dir + "R.dat");
  test::ApplyTable(s, "run", {{"dt1", 0.01L}, {"EndTime", 0.05L}});
  EXPECT_NEAR(static_cast<double>(s.Ctx.Time), 0.01, 1e-12);
  EXPECT_FALSE(s.Ctx.Running);
  ASSERT_FALSE(port.Texts().empty());
  EXPECT_EQ(port.Texts().back(), "Cannot write file " + dir + "R.dat: Is a directory");
  EXPECT_EQ(Lines(Slurp(dir + "Surf.dat")).size(), 2u);  // the surface row stays
}

TEST_F(HistoryRun, AWriteFailureEndsTheRunWithAMessageAndKeepsTheRows) {
  int rows = 0;
  std::string before;
  s.Form.AppendHistory = [&] {
    if (++rows == 2) {
      before = Slurp(dir + "Surf.dat");
      const FileSizeLimit limit(before.size() + 5);  // the disk is full within the row
      AppendHistoryRow(s.Form);
    } else {
      AppendHistoryRow(s.Form);
    }
  };
  test::ApplyTable(s, "run", {{"dt1", 0.01L}, {"EndTime", 0.05L}});
  EXPECT_EQ(rows, 2);  // the run ended at the failed row
  EXPECT_NEAR(static_cast<double>(s.Ctx.Time), 0.02, 1e-12);
  EXPECT_FALSE(s.Ctx.Running);
  EXPECT_EQ(s.Form.Title, "Tessmar");
  EXPECT_TRUE(s.Form.CalculateEnabled);
  ASSERT_FALSE(port.Texts().empty());
  EXPECT_EQ(port.Texts().back(), "Cannot write file " + dir + "Surf.dat: File too large");
  EXPECT_EQ(port.sounds.back(), Sound::Error);
  EXPECT_EQ(Slurp(dir + "Surf.dat"), before);
  EXPECT_EQ(Lines(before).size(), 2u);
}

}  // namespace
}  // namespace tessmar
