// The laser-heating examples through the whole program, as a run file drives
// it: the energy a pulse deposits, where it goes, and what the histories show.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/run_command.h"
#include "core/hydr_stat.h"
#include "core/sim_context.h"
#include "materials/eos/phase.h"
#include "run/session.h"
#include "runfile/batch_port.h"
#include "runfile/run_file.h"

namespace tessmar::cli {
namespace {

namespace fs = std::filesystem;

// One example run file applied to a session, up to the Calculate of [run].
struct Example {
  std::ostringstream log;
  RunFile file;
  BatchQuestionPort port;
  TSession s;
  explicit Example(const std::string& name, const std::vector<std::string>& sets)
      : file(LoadRunFile(std::string(TESSMAR_EXAMPLES_DIR) + "/" + name, sets)),
        port(log, file.answers),
        s(&port) {
    auto tables = s.Tables();
    ApplyOptions o;
    o.deferActions = {"run"};
    ApplyRunFile(file, tables, o);
  }
  // Internal and kinetic energy per unit area (kJ/cm2); the kinetic energy of
  // the nodes, the form the scheme conserves.
  Real Energy() const {
    const THydrStat& st = *s.Ctx.State;
    const Real s2 = s.Ctx.UnitScale * s.Ctx.UnitScale;
    Real e = 0;
    for (int i = 0; i < st.CellCount(); ++i) e += st.CellMassOf(i) * st.E[i];
    for (int j = 0; j <= st.CellCount(); ++j) e += st.NodeMassOf(j) * st.v[j] * st.v[j] / 2 / s2;
    return e;
  }
  // The time the run starts at: the [run] table's TimeLV, taken by Calculate.
  Real StartTime() const {
    return s.Form.TimeLVModified ? s.Form.TimeLV * s.Form.TimeUnit() : s.Ctx.Time;
  }
  // What the source deposits from t0 to t1 over the cells' integrals, kJ/cm2.
  Real Deposit(Real t0, Real t1) const {
    Real q = 0;
    for (Real c : s.Ctx.QextCell) q += c;
    return q * (s.Ctx.QextTimeIntegral(t1) - s.Ctx.QextTimeIntegral(t0));
  }
};

constexpr Real kMilliJoule = 1e-6L;  // kJ per mJ

TEST(LaserExamples, FixedFilmTakesThePulseWholeAndLosesNothing) {
  Example ex("metal-film-2t.toml", {"run.EndTmLV=0.05"});  // -1 ps .. 5 ps
  const Real t0 = ex.StartTime();
  const Real e0 = ex.Energy();
  ex.s.Calculate();
  ASSERT_NEAR(static_cast<double>(ex.s.Ctx.Time), 5e-12, 1e-18);
  const Real F = 50 * kMilliJoule;
  const Real deposited = ex.Deposit(t0, ex.s.Ctx.Time);
  EXPECT_NEAR(deposited, F, 1e-3L * F) << "the cells' integrals hold the fluence";
  // What is left is the tolerance of the iterations.
  EXPECT_NEAR(ex.Energy() - e0, deposited, 2e-5L * deposited) << "and the film keeps it";
  // Eadd of the integral values, in UnitScale^2 units (erg/cm2).
  EXPECT_NEAR(ex.s.Form.Integr.Eadd, F * 1e10L, 1e-3L * F * 1e10L);
  // 5 ps after the pulse the electrons have given most of it to the lattice.
  const auto& st = static_cast<const TThermState&>(*ex.s.Ctx.State);
  const int N = st.CellCount();
  EXPECT_GT(st.T[N - 1], 2000);
  EXPECT_LT(st.Te[N - 1] - st.T[N - 1], 0.05L * st.T[N - 1]);
}

TEST(LaserExamples, ExpandingFilmConservesEnergy) {
  Example ex("metal-film-hydro.toml", {"run.EndTmLV=0.2", "run.dtLV=0.1"});  // -10 .. 20 ps
  const Real t0 = ex.StartTime();
  const Real e0 = ex.Energy();
  ex.s.Calculate();
  ASSERT_NEAR(static_cast<double>(ex.s.Ctx.Time), 2e-11, 1e-17);
  const Real deposited = ex.Deposit(t0, ex.s.Ctx.Time);
  EXPECT_NEAR(deposited, 20 * kMilliJoule, 1e-3L * 20 * kMilliJoule);
  // Internal plus kinetic energy: the held end does no work, the vacuum none.
  const Real gained = ex.Energy() - e0;
  EXPECT_NEAR(gained, deposited, 5e-3L * deposited);
  RecordProperty("relative_energy_error",
                 std::to_string(static_cast<double>(gained / deposited - 1) * 1e6) + "e-6");
  const THydrStat& st = *ex.s.Ctx.State;
  EXPECT_GT(st.v[st.CellCount()], 0) << "the free surface flies out";
}

// The film with a tabulated EOS: solid at the start, melted through by the
// pulse (the table's phase codes), and the energy the pulse brings is the
// energy the film gains, as with the analytic EOS.
TEST(LaserExamples, TabulatedFilmMeltsAndConservesEnergy) {
  Example ex("table-film.toml", {"run.EndTmLV=0.05", "run.dtLV=0.05", "init.Dimension=50"});
  const Real t0 = ex.StartTime();
  const Real e0 = ex.Energy();
  auto phases = [&ex] {
    const THydrStat& st = *ex.s.Ctx.State;
    std::vector<int> codes;
    for (int i = 0; i < st.CellCount(); ++i)
      codes.push_back(PhaseCode(ex.s.Ctx, st.T[i], st.Density(i)));
    return codes;
  };
  EXPECT_EQ(phases(), std::vector<int>(50, 1));  // solid at 300 K
  ex.s.Calculate();
  ASSERT_NEAR(static_cast<double>(ex.s.Ctx.Time), 5e-12, 1e-17);
  EXPECT_EQ(phases(), std::vector<int>(50, 3));  // liquid through the film
  // Internal plus kinetic energy: the held end does no work, the vacuum none.
  const Real deposited = ex.Deposit(t0, ex.s.Ctx.Time);
  EXPECT_GT(deposited, 19 * kMilliJoule);
  EXPECT_NEAR(ex.Energy() - e0, deposited, 5e-3L * deposited);
}

TEST(LaserExamples, BuriedAluminiumHeatsBeforeTheGoldSurface) {
  const fs::path out =
      fs::temp_directory_path() / ("tessmar_layered_" + std::to_string(::getpid()));
  fs::remove_all(out);
  fs::create_directories(out);
  Example ex("layered-film.toml", {"run.EndTmLV=0.05"});  // -5 .. 5 ps
  ex.s.SetSaveDir(out.string());
  ex.s.Calculate();
  const auto& st = static_cast<const THydro2T&>(*ex.s.Ctx.State);
  ASSERT_EQ(ex.s.Ctx.Layers.size(), 2u);
  const LayerRecord& al = ex.s.Ctx.Layers[0];
  const LayerRecord& au = ex.s.Ctx.Layers[1];
  auto meanTi = [&](const LayerRecord& l) {
    Real sum = 0;
    for (int i = l.FirstCell; i < l.FirstCell + l.CellCount; ++i) sum += st.T[i];
    return sum / l.CellCount;
  };
  // The gold absorbed the pulse, but its weakly coupled electrons carried the
  // heat into the aluminium, whose lattice took it first.
  EXPECT_GT(meanTi(al), 2 * meanTi(au));
  EXPECT_NEAR(ex.s.Form.Integr.Eadd, 30 * kMilliJoule * 1e10L, 2e-3L * 30 * kMilliJoule * 1e10L);
  // Surf.dat carries the columns of the boundary between the two films.
  std::ifstream surf(out / "Surf.dat");
  std::string header;
  std::getline(surf, header);
  EXPECT_NE(header.find("x_ll1[nm]"), std::string::npos) << header;
  EXPECT_NE(header.find("Ti_l1[K]"), std::string::npos) << header;
  int rows = 0;
  for (std::string line; std::getline(surf, line);) ++rows;
  EXPECT_EQ(rows, 2);  // 0 ps and 5 ps
  fs::remove_all(out);
}

TEST(LaserExamples, AContinuedFilmGoesOnFromTheProfilesTimeWithItsSource) {
  // The run file starts at -1 ps and heats with [source]; --from a profile
  // of 1 ps continues at 1 ps with the same source and ends where the
  // uninterrupted run ends.
  const fs::path dir = fs::temp_directory_path() / ("tessmar_from_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  std::ostringstream log;
  RunOptions whole;
  whole.file = std::string(TESSMAR_EXAMPLES_DIR) + "/metal-film-2t.toml";
  whole.outDir = (dir / "whole").string();
  whole.sets = {"run.EndTmLV=0.03", "init.Dimension=40"};
  whole.quiet = true;
  ASSERT_EQ(RunCommand(whole, log), 0) << log.str();
  RunOptions cont = whole;
  cont.outDir = (dir / "cont").string();
  cont.from = (dir / "whole" / "1ps.DAT").string();
  ASSERT_EQ(RunCommand(cont, log), 0) << log.str();
  EXPECT_FALSE(fs::exists(dir / "cont" / "0ps.DAT")) << "the continued run starts at 1 ps";
  ASSERT_TRUE(fs::exists(dir / "cont" / "3ps.DAT"));
  auto column = [](const fs::path& p, int col) {
    std::ifstream in(p);
    std::vector<double> v;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
      std::istringstream row(line);
      std::string cell;
      for (int c = 0; c <= col && std::getline(row, cell, '\t'); ++c) {
      }
      v.push_back(std::stod(cell));
    }
    return v;
  };
  const auto a = column(dir / "whole" / "3ps.DAT", 2), b = column(dir / "cont" / "3ps.DAT", 2);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(b[i], a[i], 1e-4 * a[i]) << "cell " << i;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tessmar::cli
