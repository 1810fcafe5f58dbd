// Regridding through the session as a run file drives it: the [[regrid]]
// elements act on the built state, the main window follows, and the
// regridded state continues to run.
#include <gtest/gtest.h>

#include <cmath>

#include "core/hydr_stat.h"
#include "run/session_fixture.h"
#include "setup/init_dialog.h"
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

// The glass reference positions carry the ratio of the glass density the
// dialog shows to its EOS's reference density when the two differ by more
// than 1 %; a density within 1 %, or an EOS without one (0), leaves them as
// the cell counts give them. Built and then thinned out, the correction
// follows the state.
TEST(RegridRun, GlassReferencePositionsFollowTheEosDensity) {
  struct Case {
    Real eos;    // the glass EOS's reference density
    Real scale;  // expected stretch of the glass length
  };
  for (const Case& k : {Case{0.8L, 1.25L}, Case{1.005L, 1}, Case{0, 1}}) {
    SCOPED_TRACE(static_cast<double>(k.eos));
    ScriptedQuestionPort port;
    QueueQuietAnswers(port, 20);
    TSession s(&port);
    s.Init().EosDensity = [&k](bool left) { return left ? k.eos : Real{0}; };
    SetUpSodTube(s, 100);
    SimContext& c = s.Ctx;
    ASSERT_EQ(c.ShiftDiv, 50);
    EXPECT_NEAR(c.xGr0, 0.5L * k.scale, 1e-15L);
    EXPECT_NEAR(c.Lx0, 0.5L + 0.5L * k.scale, 1e-15L);
    // The glass length shown in the dialog is stretched alike.
    EXPECT_NEAR(s.Init().x0Shift, 0.5L * k.scale, 1e-15L);
    ApplyTable(s, "regrid", {{"Operation", std::string("Thin out")}, {"Mult", 2LL}});
    ASSERT_EQ(c.ShiftDiv, 25);
    EXPECT_NEAR(c.xGr0, 0.5L * k.scale, 1e-15L);
    EXPECT_NEAR(c.Lx0, 0.5L + 0.5L * k.scale, 1e-15L);
  }
}

}  // namespace
}  // namespace tessmar
