// The calculation driver: the step controller's three ways of covering the
// rest of an interval, the start-of-run rules, failures at the floor step, and
// the close query.
#include "run/driver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/hydr_stat.h"
#include "run/session_fixture.h"

namespace tessmar {
namespace {

using test::ApplyTable;
using test::QueueQuietAnswers;
using test::SetUpSodTube;

class Driver : public ::testing::Test {
 protected:
  Driver() : s(&port) {
    QueueQuietAnswers(port, 2);
    SetUpSodTube(s, 20);
    port.records.clear();
  }
  ScriptedQuestionPort port;
  TSession s;
};

TEST_F(Driver, RestOfTheIntervalIsCoveredByWholeHalfOrFinalSteps) {
  SimContext& c = s.Ctx;
  c.dtMax = 1e-3L;
  c.Running = true;
  struct Case {
    Real rest;       // TimeTarget - Time, in units of dt
    Real advance;    // expected advance of Time, in units of dt
    bool dtChanges;  // only a whole step passes its proposal on
  };
  for (const Case k : {Case{3, 1, true}, Case{1.5L, 0.75L, false}, Case{0.8L, 0.8L, false}}) {
    SCOPED_TRACE(static_cast<double>(k.rest));
    const Real dt0 = 1e-4L;
    Real dt = dt0;
    Real time = c.Time;
    const Real target = time + k.rest * dt0;
    ASSERT_EQ(StepController(s.Form, time, dt, false, target), 1);
    EXPECT_NEAR(time - c.Time, k.advance * dt0, 1e-18L);
    if (k.rest <= 0.9L) {
      EXPECT_EQ(time, target);  // ends exactly on the target
    }
    if (k.dtChanges)
      EXPECT_NE(dt, dt0);
    else
      EXPECT_EQ(dt, dt0);
    c.Time = time;
  }
}

TEST_F(Driver, EndTimeNotAheadRunsExactlyOneInterval) {
  ApplyTable(s, "run", {{"dt1", 0.01L}, {"EndTime", 0.0L}});
  EXPECT_NEAR(s.Ctx.Time, 0.01L, 1e-18L);
  EXPECT_EQ(s.Form.TotalTime, s.Ctx.Time);
  EXPECT_EQ(s.Form.Title, "Tessmar");
  EXPECT_FALSE(s.Ctx.Running);
  EXPECT_EQ(port.sounds.back(), Sound::Exclamation);
}

TEST_F(Driver, StartOfRunRules) {
  // No output interval: nothing runs, the focus goes to dt1.
  Calculate(s.Form);
  EXPECT_EQ(s.Form.Focus(), "dt1");
  EXPECT_EQ(s.Ctx.Time, 0);
  // An edited positive dtLV overrides dt1 (tUnit = L/UnitScale = 1 here);
  // a raised MnStepDiv raises StepDiv.
  ApplyTable(s, "run", {{"dtLV", 0.02L}, {"MnStepDiv", 150LL}, {"StepDiv", 100LL}});
  EXPECT_NEAR(s.Ctx.Time, 0.02L, 1e-18L);
  EXPECT_EQ(s.Form.dt1, 0.02L);
  EXPECT_GE(s.Form.StepDiv, 150);
  EXPECT_LE(s.Ctx.dtMax, 0.02L / 150);
}

// A run is refused before it starts when it would make more output intervals
// than the limit (a profile and a picture each), when its interval is not
// positive (it would step backwards), and, with a save directory, when two of
// its profiles would get the same name (the later overwriting the earlier).
TEST_F(Driver, RunsThatWouldFloodOrOverwriteAreRefusedBeforeTheyStart) {
  TMainForm& f = s.Form;
  struct Case {
    const char* name;
    Real dt1, endTime;
    std::string dir;
    const char* message;  // nullptr: the run goes
  };
  const Case cases[] = {
      {"1e-300 s intervals", 1e-300L, 0.05L, "",
       "The run to the end time would write 5E298 profiles (one per output interval), more "
       "than 10000: choose a longer output interval"},
      {"one more than the limit", 1e-5L, 0.10001L, "",
       "The run to the end time would write 10001 profiles (one per output interval), more "
       "than 10000: choose a longer output interval"},
      {"names with too few digits", 1e-5L, 0.02L, "out/",
       "The profiles at t = 0.01001 and t = 0.01002 would both be named 0000p010: the later "
       "would overwrite the earlier; choose a longer output interval, or more digits or another "
       "Scal in the save options"},
      {"negative interval", -0.01L, 0.05L, "", ""},
      {"a short run", 0.01L, 0.02L, "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.SaveOptions.Dir = c.dir;
    f.dt1 = c.dt1;
    f.EndTime = c.endTime;
    f.SetFocus("");
    const Real t0 = s.Ctx.Time;
    const std::size_t said = port.Texts().size();
    Calculate(f);
    if (!c.message) {
      EXPECT_GT(s.Ctx.Time, t0);
      continue;
    }
    EXPECT_EQ(s.Ctx.Time, t0);
    EXPECT_EQ(f.Focus(), "dt1");
    if (*c.message) {
      ASSERT_GT(port.Texts().size(), said);
      EXPECT_EQ(port.Texts().back(), c.message);
    }
  }
  f.SaveOptions.Dir.clear();
  // The count itself: at least one interval, and dtLV edited counts as Calculate takes it.
  f.dt1 = 0.01L;
  f.EndTime = s.Ctx.Time - 1;
  EXPECT_EQ(IntervalCount(f), 1);
  f.EndTime = s.Ctx.Time + 0.1L;
  EXPECT_EQ(IntervalCount(f), 10);
  f.dtLV = 0.05L;
  f.dtLVModified = true;
  EXPECT_EQ(RunInterval(f), 0.05L);
  EXPECT_EQ(IntervalCount(f), 2);
}

TEST_F(Driver, FailureAtTheFloorStepStopsTheRun) {
  SimContext& c = s.Ctx;
  // From t = 0.015 on, the pressure cannot be evaluated: every step fails.
  c.EosP.Install([&c](Real T, Real rho) {
    return c.Time > 0.015L ? std::numeric_limits<Real>::quiet_NaN() : rho * T;
  });
  ApplyTable(s, "run", {{"dt1", 0.01L}, {"EndTime", 0.05L}});
  EXPECT_FALSE(c.Running);
  EXPECT_GT(c.Time, 0.015L);
  EXPECT_LT(c.Time, 0.02L);
  // Part of the interval was done: the run is marked stopped and the rest of
  // the interval becomes the next output interval.
  EXPECT_EQ(s.Form.EndTime, -0.05L);
  EXPECT_NEAR(s.Form.dt1, 0.02L - c.Time, 1e-15L);
  // It says where and why: the step, its time and the first cell whose
  // pressure is not a number.
  ASSERT_FALSE(port.Texts().empty());
  const std::string stopped = port.Texts().back();
  EXPECT_EQ(stopped.rfind("The run stopped: step ", 0), 0u) << stopped;
  EXPECT_NE(stopped.find("was refused at the smallest step length"), std::string::npos) << stopped;
  EXPECT_NE(stopped.find("not a finite number in cell 0"), std::string::npos) << stopped;
  EXPECT_EQ("The run stopped: " + s.Form.FailureText, stopped);
  // A new run without progress at all reports it, with the same detail.
  c.EosP.Install([](Real, Real) { return std::numeric_limits<Real>::quiet_NaN(); });
  s.Form.EndTime = 1;
  const Real t = c.Time;
  Calculate(s.Form);
  EXPECT_EQ(c.Time, t);
  ASSERT_FALSE(port.Texts().empty());
  EXPECT_EQ(port.Texts().back(), "No calculated: " + s.Form.FailureText);
  EXPECT_NE(s.Form.FailureText.find("not a finite number"), std::string::npos);
}

// A run broken off by the user is no failure: nothing to report.
TEST_F(Driver, ABreakIsNoFailure) {
  int steps = 0;
  s.Form.OnProgress = [&](const RunProgress&) {
    if (++steps == 3) BreakCalc(s.Form);
  };
  ApplyTable(s, "run", {{"dt1", 0.01L}, {"EndTime", 0.05L}});
  EXPECT_LT(s.Ctx.Time, 0.01L);
  EXPECT_TRUE(s.Form.FailureText.empty()) << s.Form.FailureText;
  for (const std::string& t : port.Texts()) EXPECT_EQ(t.find("The run stopped"), std::string::npos);
}

// After a Break inside an interval the next run completes that interval and
// goes on in intervals of its length again, so that the profiles keep their
// times (0.01, 0.02, ...); an interval the user enters instead is taken as
// it is, from the time of the break.
TEST_F(Driver, ABrokenIntervalIsCompletedThenTheRunGoesOnInWholeIntervals) {
  for (const Real typed : {Real{0}, 0.02L}) {
    SCOPED_TRACE(typed == 0 ? "dt1 left alone" : "a new dt1 typed");
    TSession t(&port);
    QueueQuietAnswers(port, 2);
    SetUpSodTube(t, 20);
    int steps = 0;
    t.Form.OnProgress = [&](const RunProgress&) {
      if (++steps == 3) BreakCalc(t.Form);
    };
    ApplyTable(t, "run", {{"dt1", 0.01L}, {"EndTime", 0.05L}});
    const Real broken = t.Ctx.Time;
    ASSERT_GT(broken, 0);
    ASSERT_LT(broken, 0.01L);
    EXPECT_EQ(t.Form.EndTime, -0.05L);
    EXPECT_NEAR(t.Form.dt1, 0.01L - broken, 1e-18L);  // the rest, as the fields show it
    EXPECT_EQ(PendingResume(t.Form), 0.01L);

    std::vector<Real> expected;
    if (typed > 0) {
      t.Form.At("dt1").Set(typed);
      EXPECT_EQ(PendingResume(t.Form), 0);
      for (Real end = broken + typed; end < 0.05L + typed; end += typed) expected.push_back(end);
    } else {
      expected = {0.01L, 0.02L, 0.03L, 0.04L, 0.05L};
    }
    t.Form.EndTime = 0.05L;
    EXPECT_EQ(IntervalCount(t.Form), static_cast<Real>(expected.size()));
    std::vector<Real> ends;
    t.Form.OnProgress = [&](const RunProgress& p) {
      if (p.IntervalDone) ends.push_back(p.Time);
    };
    ApplyTable(t, "run", {{"EndTime", 0.05L}});
    ASSERT_EQ(ends.size(), expected.size());
    for (std::size_t k = 0; k < ends.size(); ++k) EXPECT_NEAR(ends[k], expected[k], 1e-15L) << k;
    EXPECT_EQ(t.Form.dt1, typed > 0 ? typed : 0.01L);
    EXPECT_EQ(PendingResume(t.Form), 0);
  }
}

// Broken off before its first step: nothing failed, but the message says
// that nothing was calculated and why.
TEST(DriverBreak, BeforeTheFirstStepSaysSo) {
  struct BreakingPort : ScriptedQuestionPort {
    SimContext* ctx = nullptr;
    void PumpEvents() override {
      ScriptedQuestionPort::PumpEvents();
      if (ctx && ctx->Running) ctx->Running = false;  // Break at the first pass
    }
  } port;
  TSession s(&port);
  QueueQuietAnswers(port, 2);
  SetUpSodTube(s, 20);
  port.records.clear();
  port.ctx = &s.Ctx;
  ApplyTable(s, "run", {{"dt1", 0.01L}, {"EndTime", 0.05L}});
  EXPECT_EQ(s.Ctx.Time, 0);
  EXPECT_EQ(s.Form.FailureText, "the run was broken off at t = 0, before its first step");
  ASSERT_FALSE(port.Texts().empty());
  EXPECT_EQ(port.Texts().back(), "No calculated: " + s.Form.FailureText);
}

TEST_F(Driver, CloseQuery) {
  s.Ctx.Running = true;
  port.QueueAnswer(Button::Ok);
  EXPECT_FALSE(FormCloseQuery(s.Form));  // the run ends at its next pass first
  EXPECT_FALSE(s.Ctx.Running);
  EXPECT_EQ(port.Texts().back(), "Break calculations?");
  s.Form.Unsaved = true;
  port.QueueAnswer(Button::Cancel);
  EXPECT_FALSE(FormCloseQuery(s.Form));
  port.QueueAnswer(Button::No);
  EXPECT_TRUE(FormCloseQuery(s.Form));
  EXPECT_EQ(port.Texts().back(), "Results not saved! Save now?");
}

}  // namespace
}  // namespace tessmar
