// A laser-heated film of the examples regridded between its build and its
// run, as [[regrid]] elements do it: the two-temperature state keeps its
// internal energy through thinning and runs on.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "core/hydr_stat.h"
#include "run/session.h"
#include "runfile/batch_port.h"
#include "runfile/run_file.h"
#include "setup/regrid_dialog.h"

namespace tessmar::cli {
namespace {

Real Internal(const THydrStat& s) {
  Real e = 0;
  for (int i = 0; i < s.CellCount(); ++i) e += s.CellMassOf(i) * s.E[static_cast<std::size_t>(i)];
  return e;
}

TEST(RegridFilm, AThinnedTwoTemperatureFilmRunsOn) {
  std::ostringstream log;
  // From -10 ps to -8 ps, well before the pulse: the run adds (almost)
  // nothing, so the energy it ends with is the regridded state's.
  RunFile file = LoadRunFile(std::string(TESSMAR_EXAMPLES_DIR) + "/metal-film-hydro.toml",
                             {"run.EndTmLV=-0.08", "run.dtLV=0.02"});
  BatchQuestionPort port(log, file.answers);
  TSession s(&port);
  auto tables = s.Tables();
  // The tables before [run], the regridding, then [run]: the order of a run
  // file that holds a [[regrid]] element.
  ApplyOptions o;
  o.include = [](const RunTableEntry& t) { return t.name != "run"; };
  ApplyRunFile(file, tables, o);
  ASSERT_TRUE(s.Ctx.State);
  ASSERT_EQ(s.Ctx.State->Class(), SolverClass::Hydro2T);
  ASSERT_EQ(s.Ctx.State->CellCount(), 200);
  const Real e0 = Internal(*s.Ctx.State);
  const Real mass = 200 * s.Ctx.dm;

  for (RunTable& t : tables) {
    if (t.Key != "regrid") continue;
    t.Before();
    t.Model->At("Operation").SetText("Thin out");
    t.Model->At("Mult").Set(4LL);
    t.Action();
  }
  const THydrStat& st = *s.Ctx.State;
  ASSERT_EQ(st.CellCount(), 50);
  EXPECT_NEAR(50 * s.Ctx.dm, mass, 1e-15L * mass);
  EXPECT_NEAR(Internal(st), e0, 1e-14L * std::fabs(e0));
  EXPECT_EQ(s.Ctx.QextCell.size(), 50u);

  o.include = [](const RunTableEntry& t) { return t.name == "run"; };
  o.deferActions = {"run"};
  ApplyRunFile(file, tables, o);
  s.Calculate();
  EXPECT_TRUE(IsFinite(*s.Ctx.State)) << log.str();
  EXPECT_NEAR(s.Ctx.Time, -0.08L * s.Form.TimeUnit(), 1e-6L * s.Form.TimeUnit()) << log.str();
  EXPECT_EQ(s.Ctx.State->CellCount(), 50);
  EXPECT_NEAR(Internal(*s.Ctx.State), e0, 1e-6L * std::fabs(e0));
}

}  // namespace
}  // namespace tessmar::cli
