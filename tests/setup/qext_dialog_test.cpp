// The external heat source from the "Q external" dialog through the builder:
// the fluence deposited over a whole pulse for every time and space shape,
// the values of the flat pulse, the ends the shapes heat, the pre-heating of
// a second material at either end, an added layer, the checks of OK and the
// labels and rules of "&Q external" in the initial-state dialog.
#include "setup/qext_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "base/question_port.h"
#include "core/heat_source.h"
#include "materials/eos/eos_select.h"
#include "materials/eos/ideal_gas.h"
#include "setup/init_dialog.h"

namespace tessmar {
namespace {

// "Save(print) settings?" is answered No; every other question gets the
// scripted or the safe answer.
class QuietPort : public ScriptedQuestionPort {
 public:
  Button Ask(std::string_view text, ButtonSet buttons, MessageKind kind) override {
    if (text == "Save(print) settings?") return Button::No;
    return ScriptedQuestionPort::Ask(text, buttons, kind);
  }
};

// A one-temperature conducting target (TCaldrith) of an ideal gas in nm,
// the source dialog reached through the builder's hook, which accepts the
// dialog as it is filled (or answers what `answer` says).
struct Rig {
  QuietPort port;
  SimContext ctx{&port};
  TInitional init{ctx};
  TQextDialog q{ctx};
  std::function<QextDialogResult()> answer;

  Rig() {
    SetReducedIdealGas(ctx.IdealGas, 1.4L, 1);
    SelectEOS(ctx, eq_type::kIdealGas, 0, false, false);
    SelectEOS(ctx, eq_type::kIdealGas, 0, false, true);
    ctx.ElKappa.Install([](Real, Real, Real) { return 0.0L; });
    init.QextDialog = &q;
    init.OpenQextDialog = [this] { return answer ? answer() : q.OkBtnClick(); };
  }
  void Type(DialogModel& m, const char* name, FieldValue v) { m.At(name).Set(v); }
  // Len nm in N cells; k of them a second material of density rhoL (after
  // the main one when out), the main material of density 1.
  void Build(Real len, int N, int k = 0, bool out = false, Real rhoL = 1) {
    Type(init, "x1Edit", 1e-7L);
    Type(init, "Len", len);
    Type(init, "Dimension", static_cast<long long>(N));
    Type(init, "Rho0", 1.0L);
    Type(init, "RadioGroup1", std::string("Press"));
    Type(init, "Pini", 0.1L);
    Type(init, "xf", len);
    Type(init, "InitProfile", std::string("1T"));
    if (k != 0) {
      init.CheckOut = out;
      Type(init, "xShiftDiv", static_cast<long long>(k));
      Type(init, "rho0l", rhoL);
      Type(init, "T0l", 0.1L);
    }
    ASSERT_EQ(init.OkBtnClick(), BuildResult::kAccepted) << init.Focus();
    ASSERT_EQ(ctx.State->Class(), SolverClass::Caldrith);
  }
  // F mJ/cm2, tau fs, d nm, the time and space items.
  void Fill(TQextDialog& d, Real F, Real tau, Real depth, int t, int x) {
    Type(d, "AEdit", F);
    if (d.At("tSelect").Enabled()) Type(d, "tSelect", static_cast<long long>(t));
    if (d.At("tEdit").Enabled()) Type(d, "tEdit", tau);
    Type(d, "xSelect", static_cast<long long>(x));
    Type(d, "dEdit", depth);
  }
  void Tick(bool on = true) { Type(init, "Qext", on); }
  // Energy per unit area [mJ/cm2] deposited in the cells [a, b) from t0 to
  // t1 [s] in n steps, as the solvers take it: SourcePower(i)*dt per step.
  Real Deposited(int a, int b, Real t0, Real t1, int n) {
    const Real dt = (t1 - t0) / n;
    Real sum = 0;
    for (int k = 0; k < n; ++k) {
      const Real t = t0 + k * dt;
      StepSource(ctx, t, t + dt);
      for (int i = a; i < b; ++i) sum += SourcePower(ctx, i) * dt;
    }
    return sum * 1e6L;  // kJ -> mJ
  }
  int N() const { return ctx.State->CellCount(); }
};

constexpr Real kTau = 100;  // fs
constexpr Real kF = 100;    // mJ/cm2

// The whole support of each time shape in units of tau, and the steps that
// integrate it: the Gaussian peaks at t = 0, the flat pulse ends mid-step.
struct Window {
  Real from, to;
  int steps;
};
constexpr Window kWindows[] = {
    {-8, 8, 3200}, {0, 40, 8000}, {0, 2, 2001}, {0, 1, 500}, {0, 1, 500}};

TEST(QextSource, FluenceOverAWholePulseForEveryShape) {
  // Space items 1 to 3 deposit F per unit area, the half Gaussian item 0
  // half of it. The linear item 3 is not cut at its zero, so its target is
  // exactly d long; the others reach 29 d deep. d = 10.25 nm puts the edge
  // of the flat item in the middle of a cell.
  Real worst = 0;
  for (int x = kSpaceGauss; x <= kSpaceLinear; ++x) {
    for (int t = kTimeGauss; t <= kTimeRising; ++t) {
      for (const Real sign : {1.0L, -1.0L}) {
        SCOPED_TRACE("time " + std::to_string(t) + " space " + std::to_string(x) +
                     (sign > 0 ? " d > 0" : " d < 0"));
        Rig r;
        const Real d = 10.25L;
        r.Fill(r.q, kF, kTau, sign * d, t, x);
        r.Tick();
        ASSERT_TRUE(r.init.Qext);
        if (x == kSpaceLinear)
          r.Build(d, 41);
        else
          r.Build(300, 600);
        const Window w = kWindows[t];
        const Real got =
            r.Deposited(0, r.N(), w.from * kTau * 1e-15L, w.to * kTau * 1e-15L, w.steps);
        const Real expect = x == kSpaceGauss ? kF / 2 : kF;
        const Real rel = got / expect - 1;
        worst = std::max(worst, std::fabs(rel));
        EXPECT_NEAR(rel, 0, 1e-3L) << got;
      }
    }
  }
  RecordProperty("worst_relative_error", std::to_string(static_cast<double>(worst)));
}

TEST(QextSource, CoarseStepsStillDepositTheWholeFluence) {
  // The step's mean of the time shape comes from its antiderivative: steps
  // as long as the pulse itself lose nothing (the mean of the two ends would
  // miss several per cent of a Gaussian pulse).
  for (int t = kTimeGauss; t <= kTimeRising; ++t) {
    SCOPED_TRACE("time " + std::to_string(t));
    Rig r;
    r.Fill(r.q, kF, kTau, 10.25L, t, kSpaceFlat);
    r.Tick();
    r.Build(300, 600);
    const Window w = kWindows[t];
    const int steps = std::max(3, static_cast<int>((w.to - w.from) / 1.7L));
    const Real got = r.Deposited(0, r.N(), w.from * kTau * 1e-15L, w.to * kTau * 1e-15L, steps);
    EXPECT_NEAR(got / kF - 1, 0, 1e-9L) << steps << " steps";
  }
}

TEST(QextSource, FlatPulseHeatsTheDepthAtAOverDTauWhileItLasts) {
  Rig r;
  const Real d = 10.25L;
  r.Fill(r.q, kF, kTau, d, kTimeFlat, kSpaceFlat);
  r.Tick();
  r.Build(300, 600);
  const Real A = kF * 1e-6L / (d * 1e-7L * kTau * 1e-15L);  // kJ/(cm3 s)
  EXPECT_NEAR(r.ctx.QextAmp, A, 1e-15L * A);
  const THydrStat& s = *r.ctx.State;
  const Real x0 = s.x[600];
  auto perVolume = [&](int i) { return SourcePower(r.ctx, i) / (s.x[i + 1] - s.x[i]); };
  StepSource(r.ctx, 0, 0.5L * kTau * 1e-15L);
  int inside = 0;
  for (int i = 0; i < 600; ++i) {
    if (s.x[i] >= x0 - d * 1e-7L) {
      EXPECT_NEAR(perVolume(i), A, 1e-12L * A) << i;
      ++inside;
    } else if (s.x[i + 1] <= x0 - d * 1e-7L) {
      EXPECT_EQ(perVolume(i), 0) << i;
    }
  }
  EXPECT_EQ(inside, 20);
  StepSource(r.ctx, 1.5L * kTau * 1e-15L, 1.6L * kTau * 1e-15L);
  for (int i = 0; i < 600; ++i) EXPECT_EQ(SourcePower(r.ctx, i), 0) << i;
}

TEST(QextSource, LinearShapeIsNotCutAtItsZero) {
  Rig r;
  const Real d = 10;
  r.Fill(r.q, kF, kTau, d, kTimeFlat, kSpaceLinear);
  r.Tick();
  r.Build(40, 80);
  const THydrStat& s = *r.ctx.State;
  const Real x0 = s.x[80], h = s.x[1] - s.x[0];
  for (int i = 0; i < 80; ++i) {
    // the trapezoid of a linear shape is exact: h * A2 * ((xc - x0)/d + 1)
    const Real xc = s.CellCentre(i);
    const Real expect = h * r.ctx.QextAmp * ((xc - x0) / (d * 1e-7L) + 1);
    EXPECT_NEAR(r.ctx.QextCell[i], expect, 1e-12L * std::fabs(r.ctx.QextCell[79])) << i;
  }
  EXPECT_LT(r.ctx.QextCell[0], 0);  // 30 nm deeper than d: cooled
  EXPECT_GT(r.ctx.QextCell[79], 0);
}

TEST(QextSource, ShapesLieWithinTheHeatedMaterialAndFollowX0) {
  for (const int x : {kSpaceGauss, kSpaceExp}) {
    for (const Real d : {5.0L, -5.0L}) {
      SCOPED_TRACE("space " + std::to_string(x) + (d > 0 ? " d > 0" : " d < 0"));
      Rig r;
      r.Fill(r.q, kF, kTau, d, kTimeExp, x);
      r.Tick();
      r.Build(100, 200);
      const Real x0 = r.ctx.QextX0;
      EXPECT_NEAR(x0, 100e-7L, 1e-20L);
      const auto& f = r.ctx.QextSpaceFn;
      EXPECT_EQ(f(-1e-9L), 0);
      EXPECT_EQ(f(x0 + 1e-9L), 0);
      const Real heated = d > 0 ? x0 : 0;  // the end where f is largest
      EXPECT_EQ(f(heated), r.ctx.QextAmp);
      EXPECT_LT(f(x0 / 2), r.ctx.QextAmp * 1e-3L);
      // a later x0 moves the profile with the heated end
      r.ctx.QextX0 = x0 / 2;
      if (d > 0) {
        EXPECT_EQ(f(x0 / 2), r.ctx.QextAmp);
      }
      EXPECT_EQ(f(0.75L * x0), 0);
    }
  }
}

TEST(QextSource, SignOfTheDepthChoosesTheHeatedEnd) {
  struct Case {
    int k;        // cells of a second material, first (> 0) or last (< 0)
    Real d;       // nm
    int hottest;  // cell
  };
  // 100 cells; the main material is everything but the second material.
  const Case cases[] = {{0, 5, 99},  {0, -5, 0},   {20, -5, 20},
                        {20, 5, 99}, {-20, 5, 79}, {-20, -5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("k " + std::to_string(c.k) + " d " + std::to_string(static_cast<double>(c.d)));
    Rig r;
    r.Fill(r.q, kF, kTau, c.d, kTimeExp, kSpaceExp);
    r.Tick();
    r.Build(100, 100, std::abs(c.k), c.k < 0, 2);
    const auto& q = r.ctx.QextCell;
    EXPECT_EQ(std::max_element(q.begin(), q.end()) - q.begin(), c.hottest);
    // No pre-heating was given: the second material takes nothing.
    const int g0 = c.k > 0 ? 0 : 100 + c.k, g1 = c.k > 0 ? c.k : 100;
    for (int i = g0; i < g1; ++i) EXPECT_EQ(q[i], 0) << i;
  }
}

TEST(QextSource, PreHeatingFluenceGoesIntoTheSecondMaterialAtEitherEnd) {
  // 200 main cells of 0.5 nm and 200 cells of a second material twice as
  // dense (0.25 nm, 50 nm in all), first or last. Main source: 100 mJ/cm2 at
  // d = -10 nm; pre-heating: 50 mJ/cm2 over 5.125 nm from the interface.
  Real worst = 0;
  for (const bool out : {false, true}) {
    for (int x = kSpaceGauss; x <= kSpaceLinear; ++x) {
      for (const int t : {kTimeFlat, kTimeFalling}) {
        SCOPED_TRACE(std::string(out ? "last" : "first") + " space " + std::to_string(x) +
                     " time " + std::to_string(t));
        Rig r;
        r.Fill(r.q, kF, kTau, -10, t, kSpaceExp);
        EXPECT_TRUE(r.q.At("PreHtBtn").Visible());
        EXPECT_EQ(r.q.Focus(), "PreHtBtn");
        r.q.ShowPreHtDialog = [&](TQextDialog& p) {
          EXPECT_FALSE(p.At("tSelect").Enabled());
          EXPECT_EQ(p.tSelect, t);
          EXPECT_EQ(p.tEdit, kTau);
          r.Fill(p, 50, 0, -5.125L, t, x);  // a negative depth is taken as positive
          return p.OkBtnClick();
        };
        r.q.At("PreHtBtn").Press();
        EXPECT_EQ(r.q.PreHeating().dEdit, 5.125L);
        ASSERT_TRUE(r.q.PreHeatingShown());
        EXPECT_FALSE(r.q.At("tSelect").Enabled());
        EXPECT_FALSE(r.q.At("tEdit").Enabled());
        r.Tick();
        r.Build(200, 400, 200, out, 2);
        const int g0 = out ? 200 : 0, m0 = out ? 0 : 200;
        const Window w = kWindows[t];
        const Real t0 = w.from * kTau * 1e-15L, t1 = w.to * kTau * 1e-15L;
        const Real glass = r.Deposited(g0, g0 + 200, t0, t1, w.steps);
        const Real main = r.Deposited(m0, m0 + 200, t0, t1, w.steps);
        const Real expect = x == kSpaceGauss ? 25 : 50;
        worst = std::max(worst, std::fabs(glass / expect - 1));
        EXPECT_NEAR(glass / expect, 1, 1e-3L);
        EXPECT_NEAR(main / kF, 1, 1e-3L);
        // largest next to the interface, falling into the second material
        const auto& q = r.ctx.QextCell;
        const int atInterface = out ? 200 : 199, deeper = out ? 230 : 169;  // 7.5 nm deeper
        EXPECT_GT(q[atInterface], q[deeper]);
        EXPECT_GE(q[deeper], 0);
      }
    }
  }
  RecordProperty("worst_relative_error", std::to_string(static_cast<double>(worst)));
}

TEST(QextSource, AnAddedLayerIsHeatedAlongItsOwnLength) {
  for (const bool ticked : {true, false}) {
    SCOPED_TRACE(ticked ? "Q external ticked" : "not ticked");
    Rig r;
    const Real d = 5.125L;
    r.Fill(r.q, kF, kTau, d, kTimeFlat, kSpaceFlat);
    r.Tick();
    r.Build(100, 200);
    const std::vector<Real> before = r.ctx.QextCell;
    // A layer of 100 cells twice as dense (0.25 nm each) after the 200 cells.
    r.init.AddLayerMode = true;
    r.init.RightDiv = 200;
    r.Tick(ticked);
    r.Type(r.init, "rho0l", 2.0L);
    r.Type(r.init, "xShiftDiv", 100LL);
    EXPECT_EQ(r.init.Dimension, 300);
    EXPECT_NEAR(r.init.x0Shift, 25, 1e-15L);
    r.Type(r.init, "xf", 1000.0L);
    ASSERT_EQ(r.init.OkBtnClick(true), BuildResult::kAll) << r.init.Focus();
    ASSERT_EQ(r.ctx.QextCell.size(), 300u);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(r.ctx.QextCell[i], before[i]) << i;
    const Real layer = r.Deposited(200, 300, 0, 2 * kTau * 1e-15L, 2001);
    if (!ticked) {
      EXPECT_EQ(layer, 0);
      continue;
    }
    EXPECT_NEAR(r.ctx.QextX0, 25e-7L, 1e-20L);
    EXPECT_NEAR(layer / kF, 1, 1e-3L);
    EXPECT_GT(r.ctx.QextCell[299], 0);  // the layer's far end is heated
    EXPECT_EQ(r.ctx.QextCell[250], 0);
  }
}

TEST(QextDialog, OkChecksTauAndDepthAndSetsNothingBeforeThem) {
  struct Case {
    Real tau, d;
    bool preHeating;
    const char* focus;
    const char* reason;  // the check says why
  };
  for (const Case c : {Case{0, 10, false, "tEdit", "cannot be 0: the duration of the pulse"},
                       Case{100, 0, false, "dEdit",
                            "cannot be 0: d > 0 heats the end x0 = L, d < 0 the start x = 0"},
                       Case{100, 0, true, "dEdit",
                            "cannot be 0: the depth of the pre-heating from the interface"}}) {
    SCOPED_TRACE(c.focus);
    SimContext ctx;
    TQextDialog main(ctx);
    main.At("tEdit").Set(c.tau);
    TQextDialog& q = c.preHeating ? main.PreHeating() : main;
    q.At("AEdit").Set(kF);
    q.At("dEdit").Set(c.d);
    EXPECT_EQ(q.OkBtnClick(), QextDialogResult::kKeepOpen);
    EXPECT_EQ(q.Focus(), c.focus);
    EXPECT_EQ(q.FocusReason(), c.reason);
    EXPECT_TRUE(ctx.QextSpaceFn.Empty());
    EXPECT_TRUE(ctx.PreHtSpaceFn.Empty());
    EXPECT_TRUE(ctx.QextTimeFn.Empty());
    EXPECT_EQ(ctx.QextTau, 0);
    EXPECT_FALSE(q.Accepted());
  }
  SimContext ctx;
  TQextDialog q(ctx);
  EXPECT_THROW(q.At("tEdit").Set(-5.0L), FieldError);  // a duration is not negative
}

TEST(QextDialog, ZeroFluenceGivesZeroShapes) {
  Rig r;
  r.Fill(r.q, 0, kTau, 10, kTimeGauss, kSpaceExp);
  r.Tick();
  EXPECT_TRUE(r.init.Qext);
  r.Build(100, 100);
  StepSource(r.ctx, 0, 1e-15L);
  EXPECT_EQ(r.ctx.QextTime, 0);
  EXPECT_FALSE(HasSource(r.ctx));
}

TEST(QextDialog, FormulaAndNormalisationFollowTheItems) {
  struct Case {
    int t, x;
    const char* formula;
    Real factor;  // QextAmp / (F*1e-6/(d*tau))
  };
  const Real sp = std::sqrt(kPi);
  const Case cases[] = {
      {kTimeGauss, kSpaceGauss, "F/(pi*d*tau) * exp(-(t/tau)^2) * exp(-((x-x0)/d)^2)", 1 / kPi},
      {kTimeGauss, kSpaceExp, "F/(d*tau) * exp(-(t/tau)^2)/sqrt(pi) * exp((x-x0)/d)", 1 / sp},
      {kTimeExp, kSpaceGauss, "F/(d*tau) * exp(-t/tau) * exp(-((x-x0)/d)^2)/sqrt(pi)", 1 / sp},
      {kTimeFlat, kSpaceFlat, "F/(d*tau) * [1,t<=tau, 0,t>tau] * [1, (x0-x)/d <= 1]", 1},
      {kTimeFalling, kSpaceLinear, "F/(d*tau) * 2*(1-t/tau) * 2*(1+(x-x0)/d)", 4},
      {kTimeRising, kSpaceExp, "F/(d*tau) * 2*t/tau * exp((x-x0)/d)", 2},
  };
  for (const Case& c : cases) {
    SimContext ctx;
    TQextDialog q(ctx);
    q.At("AEdit").Set(kF);
    q.At("tSelect").Set(static_cast<long long>(c.t));
    q.At("tEdit").Set(kTau);
    q.At("xSelect").Set(static_cast<long long>(c.x));
    q.At("dEdit").Set(-20.0L);
    ASSERT_EQ(q.OkBtnClick(), QextDialogResult::kAccepted);
    EXPECT_EQ(q.QFLabel, c.formula);
    const Real base = kF * 1e-6L / (20e-7L * kTau * 1e-15L);
    EXPECT_NEAR(ctx.QextAmp / base, c.factor, 1e-15L) << c.formula;
    EXPECT_NEAR(ctx.QextD / -20e-7L, 1, 1e-18L);
    EXPECT_NEAR(ctx.QextTau / 1e-13L, 1, 1e-18L);
  }
}

TEST(QextDialog, EnterMovesOnAndTheDepthRuleOffersThePreHeating) {
  SimContext ctx;
  TQextDialog q(ctx);
  q.At("AEdit").Set(kF);
  EXPECT_EQ(q.Focus(), "tSelect");
  q.At("tSelect").Set(2LL);
  EXPECT_EQ(q.Focus(), "tEdit");
  q.At("tEdit").Set(kTau);
  EXPECT_EQ(q.Focus(), "xSelect");
  q.At("xSelect").Set(1LL);
  EXPECT_EQ(q.Focus(), "dEdit");
  q.At("dEdit").Set(-3.0L);
  EXPECT_TRUE(q.At("PreHtBtn").Visible());
  EXPECT_EQ(q.Focus(), "PreHtBtn");
  q.At("dEdit").Set(3.0L);
  EXPECT_FALSE(q.At("PreHtBtn").Visible());
  EXPECT_EQ(q.Focus(), "OkBitBtn");
  // PreHt needs a duration first, and says so.
  q.At("tEdit").Set(0.0L);
  q.At("PreHtBtn").Press();
  EXPECT_EQ(q.Focus(), "tEdit");
  EXPECT_EQ(q.FocusReason(),
            "must be greater than 0 before PreHt: the pre-heating follows this pulse");
}

TEST(QextDialog, PreHeatingDialogNoAndCancel) {
  Rig r;
  r.Fill(r.q, kF, kTau, -10, kTimeExp, kSpaceExp);
  QextDialogResult answer = QextDialogResult::kAccepted;
  Real presetF = -1;
  r.q.ShowPreHtDialog = [&](TQextDialog& p) {
    presetF = p.AEdit;
    r.Fill(p, 50, 0, 5, 0, kSpaceFlat);
    if (answer == QextDialogResult::kAccepted) return p.OkBtnClick();
    if (answer == QextDialogResult::kNo) return p.NoBtnClick();
    return answer;
  };
  r.q.At("PreHtBtn").Press();
  EXPECT_EQ(r.q.PrehtLabel, "( -: F=50mJ/cm^2, d=5nm [=])");
  EXPECT_EQ(r.q.Focus(), "OkBitBtn");
  EXPECT_EQ(presetF, 0);  // nothing stored yet
  const Real amp = r.ctx.PreHtAmp;
  EXPECT_NEAR(amp, 50e-6L / (5e-7L * 1e-13L), 1e-15L * amp);
  // Cancel changes nothing.
  answer = QextDialogResult::kCancel;
  r.q.At("PreHtBtn").Press();
  EXPECT_TRUE(r.q.PreHeatingShown());
  EXPECT_EQ(r.ctx.PreHtAmp, amp);
  // The preset F of that opening was the fluence of the stored shape.
  EXPECT_NEAR(presetF, 50, 1e-12L);
  // No removes the pre-heating and frees the time shape; tau stays locked.
  answer = QextDialogResult::kNo;
  r.q.At("PreHtBtn").Press();
  EXPECT_FALSE(r.q.PreHeatingShown());
  EXPECT_TRUE(r.ctx.PreHtSpaceFn.Empty());
  EXPECT_TRUE(r.q.At("tSelect").Enabled());
  EXPECT_FALSE(r.q.At("tEdit").Enabled());
}

TEST(QextCheck, AcceptedSourceShowsItsLabels) {
  Rig r;
  r.Fill(r.q, kF, kTau, -10, kTimeFlat, kSpaceExp);
  r.q.ShowPreHtDialog = [&](TQextDialog& p) {
    r.Fill(p, 50, 0, 5.125L, 0, kSpaceGauss);
    return p.OkBtnClick();
  };
  r.q.At("PreHtBtn").Press();
  r.Tick();
  EXPECT_TRUE(r.init.Qext);
  EXPECT_EQ(r.init.QILabel, "Q = F/(d*tau) * [1,t<=tau, 0,t>tau] * exp((x-x0)/d)");
  EXPECT_EQ(r.init.QLabel, "(F=100mJ/cm^2, d=-10nm, tau=100fsec)");
  EXPECT_EQ(r.init.QPrLabel, "( -: F=50mJ/cm^2, d=5.125nm ()^2)");
  for (const char* l : {"QILabel", "QLabel", "QPrLabel"}) EXPECT_TRUE(r.init.At(l).Visible()) << l;
  // Labels are the dialog's to write, not values to type.
  EXPECT_THROW(r.init.At("QILabel").SetText("x"), FieldError);
}

TEST(QextCheck, NoOrAMissingSourceClearsTheCheck) {
  struct Case {
    QextDialogResult answer;
    bool acceptedBefore;
    bool ticked;
  };
  const Case cases[] = {{QextDialogResult::kNo, true, false},
                        {QextDialogResult::kCancel, false, false},
                        {QextDialogResult::kCancel, true, true}};
  for (const Case& c : cases) {
    Rig r;
    r.Fill(r.q, kF, kTau, 10, kTimeExp, kSpaceExp);
    if (c.acceptedBefore) {
      ASSERT_EQ(r.q.OkBtnClick(), QextDialogResult::kAccepted);
    }
    r.answer = [&r, &c] { return c.answer == QextDialogResult::kNo ? r.q.NoBtnClick() : c.answer; };
    r.Tick();
    EXPECT_EQ(r.init.Qext, c.ticked);
    EXPECT_EQ(r.init.At("QLabel").Visible(), c.ticked);
    if (c.answer == QextDialogResult::kNo) {
      EXPECT_TRUE(r.ctx.QextSpaceFn.Empty());
    }
  }
  // Without a dialog to open, the check stays only with a source.
  SimContext ctx;
  TInitional init(ctx);
  init.At("Qext").Set(true);
  EXPECT_FALSE(init.Qext);
}

TEST(QextCheck, ClearingItForANewTargetSwitchesTheSourceOff) {
  Rig r;
  r.Fill(r.q, kF, kTau, 10, kTimeExp, kSpaceExp);
  r.Tick();
  r.Build(100, 100);
  ASSERT_TRUE(HasSource(r.ctx));
  r.init.QextShow();  // shown again: the state has a source
  EXPECT_TRUE(r.init.Qext);
  r.Tick(false);
  r.Build(100, 50);
  EXPECT_FALSE(HasSource(r.ctx));
  // ... also when a later step finds the integrals stale
  CreateOrResizeAll(r.ctx, SolverClass::Caldrith, 80);
  StepSource(r.ctx, 0, 1e-13L);
  EXPECT_FALSE(HasSource(r.ctx));
  r.init.QextShow();
  EXPECT_FALSE(r.init.Qext);
}

}  // namespace
}  // namespace tessmar
