// Regridding through the session as a run file drives it: the [[regrid]]
// elements act on the built state, the main window follows, and the
// regridded state continues to run.
#include <gtest/gtest.h>

#include <cmath>

#include "core/hydr_stat.h"
#include "run/session_fixture.h"
#include "setup/regrid_dialog.h"

namespace tessmar {
namespace {

using test::ApplyTable;
using test::QueueQuietAnswers;
using test::SetUpSodTube;

Real Mass(const SimContext& c) {
  Real m = 0;
  for (int i = 0; i < c.State->CellCount(); ++i) m += c.State->CellMassOf(i);
  return m;
}

TEST(RegridRun, AThinnedAndExtendedTubeRunsOn) {
  ScriptedQuestionPort port;
  QueueQuietAnswers(port, 20);
  TSession s(&port);
  SetUpSodTube(s, 800);
  SimContext& c = s.Ctx;
  const Real mass = Mass(c);
  ApplyTable(s, "regrid", {{"Operation", std::string("Thin out")}, {"Mult", 2LL}});
  EXPECT_EQ(c.State->CellCount(), 400);
  EXPECT_EQ(s.Form.Dimension, 400);
  EXPECT_EQ(c.ShiftDiv, 200);
  EXPECT_NEAR(Mass(c), mass, 1e-16L);
  ApplyTable(s, "regrid",
             {{"Operation", std::string("S&hift existing")}, {"Dimension", 440LL}, {"Last", true}});
  EXPECT_EQ(c.State->CellCount(), 440);
  EXPECT_EQ(s.Form.Dimension, 440);
  EXPECT_NEAR(Mass(c), mass + 40 * 0.125L * c.h0, 1e-15L);
  const Real m1 = Mass(c);
  ApplyTable(s, "run", {{"Vis", true}, {"dt1", 0.05L}, {"EndTime", 0.05L}});
  EXPECT_NEAR(c.Time, 0.05L, 1e-15L);
  EXPECT_TRUE(IsFinite(*c.State));
  EXPECT_NEAR(Mass(c), m1, 1e-15L);
  EXPECT_GT(c.State->v[210], 0);  // the gas moves toward the low pressure
}

}  // namespace
}  // namespace tessmar
