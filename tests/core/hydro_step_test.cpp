// The hydrodynamic step: viscosity rules, passes and the iteration of TryStep.
#include "core/hydro_step.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iomanip>
#include <memory>
#include <tuple>

#include "base/fp_guard.h"
#include "base/question_port.h"
#include "core/closed_forms.h"
#include "core/hydr_stat.h"
#include "core/sim_context.h"
#include "support/riemann_exact.h"
#include "support/run_to.h"

namespace tessmar {
namespace {

using test::Primitive;

// A reduced ideal gas with gamma = 1.4 and unit atomic mass, installed straight
// into the slots: E = T/(gamma-1), P = rho*T.
void InstallGas(SimContext& ctx, bool withInverse = true) {
  ctx.EosE.Install([](Real T, Real) { return T / 0.4L; });
  ctx.EosCv.Install([](Real, Real) { return 1 / 0.4L; });
  ctx.EosP.Install([](Real T, Real rho) { return rho * T; });
  if (withInverse) ctx.EosTofE.Install([](Real E, Real) { return 0.4L * E; });
}

// A plane target of N equal-width cells on [0, 1]: the left `left` cells at
// (rhoL, pL), the rest at (rhoR, pR); the left end fixed, Pout = pR.
void BuildTube(SimContext& ctx, int N, int left, Real rhoL, Real pL, Real rhoR, Real pR) {
  ctx.SetGeometry(0);
  ctx.L = 1;
  ctx.rho0 = rhoR;
  ctx.rho0l = rhoL;
  ctx.ShiftDiv = left;
  ctx.Pout = pR;
  ctx.LeftFixed = true;
  ctx.UnitScale = 1;
  CreateOrResizeAll(ctx, SolverClass::HydrStat, N);
  ctx.dm = ctx.h0 * rhoR;
  BuildMassArrays(ctx, N, 0, left, ctx.h0, rhoR, rhoL);
  InstallGas(ctx);
  auto& s = *ctx.State;
  for (int j = 0; j <= N; ++j) s.x[j] = j * ctx.h0;
  for (int i = 0; i < N; ++i) {
    const Real rho = i < left ? rhoL : rhoR;
    const Real p = i < left ? pL : pR;
    s.T[i] = p / rho;
    s.E[i] = ctx.EosE(s.T[i], rho);
    s.P[i] = p;
  }
  s.P[N] = ctx.Pout;
}

Real TotalEnergy(const SimContext& ctx) {
  const auto& s = *ctx.State;
  Real e = 0;
  for (int i = 0; i < s.CellCount(); ++i) e += s.CellMassOf(i) * s.E[i];
  for (int j = 0; j <= s.CellCount(); ++j) e += s.NodeMassOf(j) * s.v[j] * s.v[j] / 2;
  return e;
}

int RunTo(SimContext& ctx, Real tEnd, Real dt0) {
  return test::RunTo(ctx, tEnd, dt0).steps;
}

TEST(TryStepPhysics, GasAtRestStaysAtRestAndTheStepGrows) {
  SimContext ctx;
  BuildTube(ctx, 20, 0, 1, 1, 1, 1);
  ctx.dtMax = 1;
  Real dt = 1e-3L;
  ctx.Running = true;
  ASSERT_TRUE(TryStep(ctx, dt, false));
  EXPECT_NEAR(dt, 2.7e-3L, 1e-15L) << "one iteration grows the step by 2.7";
  for (int j = 0; j <= 20; ++j) EXPECT_EQ(ctx.NewState->v[j], 0) << j;
  for (int i = 0; i < 20; ++i) EXPECT_NEAR(ctx.NewState->P[i], 1, 1e-18L);
}

// The step after one that agreed at once grows by the rule's 2.7, or by the
// cap when one is set below it; a shorter proposal of the rule is kept.
TEST(TryStepPhysics, AGrowthCapBoundsTheNextStep) {
  struct Case {
    Real cap, dtMax, expected;
  } cases[] = {
      {0, 1, 2.7e-3L}, {1.1L, 1, 1.1e-3L}, {1.05L, 1, 1.05e-3L}, {1.1L, 1.02e-3L, 1.02e-3L}};
  for (const Case& c : cases) {
    SimContext ctx;
    BuildTube(ctx, 20, 0, 1, 1, 1, 1);
    ctx.dtMax = c.dtMax;
    ctx.StepGrowthCap = c.cap;
    Real dt = 1e-3L;
    ctx.Running = true;
    ASSERT_TRUE(TryStep(ctx, dt, false)) << "cap " << static_cast<double>(c.cap);
    EXPECT_NEAR(dt, c.expected, 1e-15L) << "cap " << static_cast<double>(c.cap);
  }
}

TEST(TryStepPhysics, SodTubeConservesEnergyAndMovesTheShock) {
  for (int visc : {1, 2, 3}) {
    SimContext ctx;
    BuildTube(ctx, 200, 100, 1, 1, 0.125L, 0.1L);
    ctx.ViscType = visc;
    ctx.ViscScale = 1;
    ctx.dtMax = 1e-3L;
    const Real e0 = TotalEnergy(ctx);
    const int steps = RunTo(ctx, 0.1L, 1e-5L);
    const Real e1 = TotalEnergy(ctx);
    EXPECT_NEAR(e1, e0, 1e-4L * e0) << "ViscType " << visc << " after " << steps << " steps";
    // The shock of the Sod problem runs at 1.7522: at t = 0.1 it stands near
    // x = 0.675; the cell just behind it is compressed to about 0.2656.
    const auto& s = *ctx.State;
    int shock = -1;
    for (int i = 100; i < 199; ++i)
      if (s.Density(i) > 0.19L && s.Density(i + 1) < 0.19L) shock = i;
    ASSERT_GE(shock, 0) << "ViscType " << visc;
    EXPECT_NEAR(s.CellCentre(shock), 0.675L, 0.02L) << "ViscType " << visc;
  }
}

// The Sod problem at t = 0.2 on 1000 cells of equal width, against the exact
// Riemann solution: L1 errors of density, velocity and pressure.
// A growth cap of 1.05 takes fewer attempts to the same accuracy.
class SodL1 : public ::testing::TestWithParam<Real> {};

TEST_P(SodL1, SodTubeAgreesWithTheExactSolutionInL1) {
  const test::RiemannExact exact({1, 0, 1}, {0.125L, 0, 0.1L}, 1.4L);
  EXPECT_NEAR(exact.PStar(), 0.30313L, 1e-5L);
  EXPECT_NEAR(exact.UStar(), 0.92745L, 1e-5L);
  const int N = 1000;
  SimContext ctx;
  BuildTube(ctx, N, N / 2, 1, 1, 0.125L, 0.1L);
  ctx.ViscType = 2;
  ctx.ViscScale = 1;
  ctx.dtMax = 0.5L / N;
  ctx.StepGrowthCap = GetParam();
  const test::RunStats run = test::RunTo(ctx, 0.2L, 1e-6L);
  if (GetParam() > 0) {
    EXPECT_LT(run.refused, run.steps / 10) << "refused attempts with the cap";
  }
  const auto& s = *ctx.State;
  Real l1Rho = 0, l1U = 0, l1P = 0;
  for (int i = 0; i < N; ++i) {
    const Real w = s.x[i + 1] - s.x[i];
    const Primitive e = exact.Sample((s.CellCentre(i) - 0.5L) / ctx.Time);
    l1Rho += w * std::fabs(s.Density(i) - e.rho);
    l1U += w * std::fabs(s.CellVelocity(i) - e.u);
    l1P += w * std::fabs(s.P[i] - e.p);
  }
  // measured: 3.8e-3, 4.0e-3, 5.6e-3; the bounds leave a quarter for round-off
  // and compiler differences, not for a worse scheme
  EXPECT_LT(l1Rho, 4.8e-3L);
  EXPECT_LT(l1U, 5e-3L);
  EXPECT_LT(l1P, 7e-3L);
  RecordProperty("L1_rho", std::to_string(static_cast<double>(l1Rho)));
  RecordProperty("L1_u", std::to_string(static_cast<double>(l1U)));
  RecordProperty("L1_p", std::to_string(static_cast<double>(l1P)));
}
INSTANTIATE_TEST_SUITE_P(GrowthCap, SodL1, ::testing::Values(Real{0}, Real{1.05L}));

// Work pressure with one compressed cell among expanding ones.
class ViscosityFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx.SetGeometry(1);
    ctx.L = 8;
    CreateOrResizeAll(ctx, SolverClass::HydrStat, 8);
    ctx.dm = 1;
    auto& p = *ctx.NewState;
    auto& o = *ctx.State;
    for (int j = 0; j <= 8; ++j) p.x[j] = o.x[j] = j;
    for (int j = 0; j <= 8; ++j) p.v[j] = 0.1L * j;  // expanding, jump 0.1
    p.v[5] = -0.1L;  // node 5 pulled back: cell 4 compressed (jump -0.5), cell 5 expanding
    for (int i = 0; i < 8; ++i) {
      p.P[i] = 2;
      o.P[i] = 4;
    }
    ctx.ViscScale = 3;
    ctx.ViscDuMin = -1;  // f = -0.3
  }
  Real Plain() const { return 0.25L * 2 + 0.75L * 4; }
  SimContext ctx;
};

TEST_F(ViscosityFixture, LocalViscosityCompensatesTheNeighbours) {
  ctx.ViscType = 2;
  THydrStat& t = *ctx.IterState;
  WorkPressure(ctx, t, *ctx.State, *ctx.NewState);
  const auto& p = *ctx.NewState;
  for (int i = 0; i < 8; ++i) {
    const Real dv = p.VelocityJump(i), rho = p.Density(i);
    Real expect = Plain();
    if (i == 4) expect += 3 * rho * dv * dv;
    if (i == 3 || i == 5) expect -= 3 * rho * dv * std::fabs(dv);
    EXPECT_NEAR(t.P[i], expect, 1e-17L) << "cell " << i;
  }
  EXPECT_EQ(t.P[8], ctx.Pout);
  EXPECT_NEAR(ctx.ViscDuMin, -1, 0) << "zones away from cell 0 never raise the reference";

  // The same cell at the material interface takes no term at all.
  ctx.ShiftDiv = 4;
  WorkPressure(ctx, t, *ctx.State, *ctx.NewState);
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(t.P[i], Plain(), 1e-17L) << "cell " << i;
}

TEST_F(ViscosityFixture, SymmetricViscositySpreadsAndSumsToZero) {
  ctx.ViscType = 1;
  THydrStat& t = *ctx.IterState;
  WorkPressure(ctx, t, *ctx.State, *ctx.NewState);
  const auto& p = *ctx.NewState;
  auto Q = [&](int k) {
    return 3 * p.Density(k) * p.VelocityJump(k) * std::fabs(p.VelocityJump(k));
  };
  const Real base = 0.5L * (2 + 4);
  const Real expect[8] = {base,
                          base,
                          base + Q(3) / 2,
                          base + Q(4) / 2 - Q(3),
                          base + (Q(3) + Q(5)) / 2 - Q(4),
                          base + Q(4) / 2 - Q(5),
                          base + Q(5) / 2,
                          base};
  Real sum = 0;
  for (int i = 0; i < 8; ++i) {
    EXPECT_NEAR(t.P[i], expect[i], 1e-17L) << "cell " << i;
    sum += t.P[i] - base;
  }
  EXPECT_NEAR(sum, 0, 1e-17L);
  EXPECT_NEAR(ctx.ViscDuMin, p.VelocityJump(4), 1e-18L);

  // No zone at all: the reference becomes 0.3 of its old value.
  for (int j = 0; j <= 8; ++j) ctx.NewState->v[j] = 0.1L * j;
  ctx.ViscDuMin = -1;
  WorkPressure(ctx, t, *ctx.State, *ctx.NewState);
  EXPECT_NEAR(ctx.ViscDuMin, -0.3L, 1e-18L);
}

TEST_F(ViscosityFixture, LimOnlyAddsTheTermAndNeverRaisesTheReference) {
  ctx.ViscType = 3;
  THydrStat& t = *ctx.IterState;
  WorkPressure(ctx, t, *ctx.State, *ctx.NewState);
  const auto& p = *ctx.NewState;
  for (int i = 0; i < 8; ++i) {
    const Real dv = p.VelocityJump(i);
    EXPECT_NEAR(t.P[i], Plain() + (i == 4 ? 3 * p.Density(i) * dv * dv : 0), 1e-17L) << i;
  }
  EXPECT_EQ(ctx.ViscDuMin, -1);  // -0.5 > -1: not lowered, and never raised
}

TEST(PassRules, FirstPassSetsRToOneAndNoMoveFreezesTheMesh) {
  SimContext ctx;
  BuildTube(ctx, 10, 5, 1, 1, 0.125L, 0.1L);
  Real R = 0;
  ASSERT_TRUE(Pass(ctx, *ctx.NewState, *ctx.State, *ctx.State, 1e-4L, false, R, false, false, 0));
  EXPECT_EQ(R, 1);

  ctx.NoMove = true;
  for (int j = 0; j <= 10; ++j) ctx.State->v[j] = 0.01L * j;
  ASSERT_TRUE(Pass(ctx, *ctx.NewState, *ctx.State, *ctx.State, 1e-4L, false, R, true, true, 0));
  EXPECT_EQ(R, 0);
  for (int j = 0; j <= 10; ++j) {
    EXPECT_EQ(ctx.NewState->x[j], ctx.State->x[j]);
    EXPECT_EQ(ctx.NewState->v[j], -ctx.State->v[j]);
  }
  for (int i = 0; i < 10; ++i) EXPECT_EQ(ctx.NewState->E[i], ctx.State->E[i]);
}

TEST(PassRules, FloatingPointFailureFailsThePassWithMinusOne) {
  SimContext ctx;
  BuildTube(ctx, 10, 5, 1, 1, 0.125L, 0.1L);
  ctx.EosTofE.Install([](Real E, Real) { return std::log(-E); });  // invalid operation
  Real R = 0;
  EXPECT_FALSE(Pass(ctx, *ctx.NewState, *ctx.State, *ctx.State, 1e-4L, false, R, false, false, 0));
  EXPECT_EQ(R, -1);
}

TEST(PassRules, LeftNodeDrivenThroughTheAxisStopsThere) {
  SimContext ctx;
  BuildTube(ctx, 4, 0, 1, 1, 1, 1);
  ctx.LeftFixed = false;
  ctx.LeftNonNeg = true;
  ctx.State->v[0] = -10;  // moving left fast from x = 0
  Real R = 0;
  Pass(ctx, *ctx.NewState, *ctx.State, *ctx.State, 1e-2L, false, R, false, false, 0);
  EXPECT_EQ(ctx.NewState->x[0], 0);
  EXPECT_EQ(ctx.NewState->v[0], 0);
}

TEST(PassRules, NegligibleVelocitySnapsToZero) {
  SimContext ctx;
  BuildTube(ctx, 4, 0, 1, 1, 1, 1);
  ctx.State->P[1] = 1 + 1e-30L;  // a pressure difference too small to move node 2
  Real R = 0;
  Pass(ctx, *ctx.NewState, *ctx.State, *ctx.State, 1e-3L, false, R, false, false, 0);
  EXPECT_EQ(ctx.NewState->v[2], 0);
}

// The lean pass does in one place what the velocity, coordinate and energy
// parts do apart, and must give the same numbers to the last bit: the same
// iterates, the same convergence decisions, the same refusals. Each case runs
// a Sod tube twice, once with the parts apart, and compares everything.
TEST(LeanPass, GivesTheSameBitsAsTheSeparateParts) {
  static const Real cv = 1 / 0.4L, mass = 1;
  struct Case {
    const char* name;
    int dspc;          // 0: cells with their own masses, 1: equal masses
    int visc;          // viscosity type
    bool closedForms;  // the slots hold the closed forms evaluated in line
    bool linearT;      // no inverse: the temperature linearised about the iterate
    bool keepVL;       // the right end keeps its velocity
    Real dt0;          // the first step; a long one tangles the mesh
  } cases[] = {
      {"own masses, Loc", 0, 2, false, false, false, 1e-3L},
      {"equal masses, Loc", 1, 2, false, false, false, 1e-3L},
      {"closed forms", 0, 2, true, false, false, 1e-3L},
      {"equal masses, closed forms", 1, 2, true, false, false, 1e-3L},
      {"no viscosity", 0, 0, true, false, false, 1e-3L},
      {"symmetric viscosity", 0, 1, false, false, false, 1e-3L},
      {"linearised T", 0, 2, false, true, false, 1e-3L},
      {"right end keeps v", 1, 3, false, false, true, 1e-3L},
      {"a tangling first step", 0, 2, true, false, false, 0.5L},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto run = [&](bool separate) {
      auto ctx = std::make_unique<SimContext>();
      BuildTube(*ctx, 60, 30, 1, 1, 0.125L, 0.1L);
      if (c.dspc == 1) {
        // equal masses: the left half twice as wide per cell is not needed
        // for the comparison, only the branch of the arithmetic
        ctx->SetGeometry(1);
        ctx->dm = ctx->h0 * 0.125L;
      }
      ctx->ViscType = c.visc;
      ctx->ViscScale = 4;
      ctx->KeepVL = c.keepVL;
      if (c.closedForms) {
        ctx->EosTofE.Install(DivideByConstant{&cv});
        ctx->EosP.Install(GasLawPerMass{&mass});
      }
      if (c.linearT) ctx->EosTofE.Clear();
      ctx->dtMax = 1;
      ctx->SeparatePasses = separate;
      const auto st = test::RunTo(*ctx, 0.05L, c.dt0);
      EXPECT_GT(st.steps, 0);
      return ctx;
    };
    const auto lean = run(false);
    const auto apart = run(true);
    EXPECT_EQ(lean->Count.Passes, apart->Count.Passes);
    EXPECT_EQ(lean->Count.FpFailedPasses, apart->Count.FpFailedPasses);
    const THydrStat& a = *lean->State;
    const THydrStat& b = *apart->State;
    auto same = [](const std::vector<Real>& u, const std::vector<Real>& w, const char* what) {
      ASSERT_EQ(u.size(), w.size()) << what;
      for (std::size_t i = 0; i < u.size(); ++i)
        ASSERT_EQ(std::memcmp(&u[i], &w[i], 10), 0)
            << what << "[" << i << "] " << std::setprecision(21) << u[i] << " vs " << w[i];
    };
    same(a.x, b.x, "x");
    same(a.v, b.v, "v");
    same(a.E, b.E, "E");
    same(a.T, b.T, "T");
    same(a.P, b.P, "P");
    EXPECT_EQ(lean->Time, apart->Time);
  }
}

// A pass whose temperatures fail after the velocities and coordinates have
// passed their tests (a NaN, or a model that raises the error itself): the
// lean pass leaves the energy part to the caller, and the pass must end as
// the separate parts end it, with the same velocities, coordinates, records
// and failure count. A pass stopped by the velocities' test never reaches the
// failing temperatures, in either way.
TEST(LeanPass, FailingTemperaturesEndThePassAsTheSeparateParts) {
  struct Case {
    const char* name;
    bool throws;  // MathError from the model instead of a NaN
    bool force;   // false: a second pass stopped by the velocities' test
  } cases[] = {
      {"NaN", false, true},
      {"math error", true, true},
      {"stopped by the velocities' test", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    struct Outcome {
      bool ok;
      Real R;
      std::unique_ptr<SimContext> ctx;
    };
    auto run = [&](bool separate) {
      auto ctx = std::make_unique<SimContext>();
      BuildTube(*ctx, 40, 20, 1, 1, 0.125L, 0.1L);
      ctx->ViscType = 2;
      ctx->ViscScale = 4;
      ctx->SeparatePasses = separate;
      const Real dt = 1e-3L;
      Real R = 0;
      EXPECT_TRUE(
          Pass(*ctx, *ctx->NewState, *ctx->State, *ctx->State, dt, false, R, false, false, 0));
      const bool throws = c.throws;
      ctx->EosTofE.Install([throws](Real E, Real) -> Real {
        if (throws) throw MathError("temperature out of range");
        return std::log(-E);  // an invalid operation
      });
      // A second iterate from a first one that moved the other way: the
      // velocities change by twice as much as before and fail their test
      // when not forced.
      if (!c.force)
        for (Real& v : ctx->NewState->v) v = -v;
      const bool ok =
          Pass(*ctx, *ctx->IterState, *ctx->State, *ctx->NewState, dt, false, R, true, c.force, 0);
      return Outcome{ok, R, std::move(ctx)};
    };
    const Outcome lean = run(false);
    const Outcome apart = run(true);
    EXPECT_EQ(lean.ok, apart.ok);
    EXPECT_EQ(lean.R, apart.R);
    EXPECT_EQ(lean.ctx->Count.FpFailedPasses, apart.ctx->Count.FpFailedPasses);
    if (c.force) {
      EXPECT_FALSE(lean.ok);
      EXPECT_EQ(lean.R, -1);
    } else {
      EXPECT_LT(lean.R, 0) << "the velocities' test stops the pass";
      EXPECT_EQ(lean.ctx->Count.FpFailedPasses, 0);
    }
    for (const auto& [name, a, b] : {std::tuple{"V", &lean.ctx->ConvV, &apart.ctx->ConvV},
                                     std::tuple{"X", &lean.ctx->ConvX, &apart.ctx->ConvX}}) {
      EXPECT_EQ(a->PrevSum, b->PrevSum) << name;
      EXPECT_EQ(a->PrevMax, b->PrevMax) << name;
    }
    const THydrStat& a = *lean.ctx->IterState;
    const THydrStat& b = *apart.ctx->IterState;
    EXPECT_EQ(a.v, b.v);
    EXPECT_EQ(a.x, b.x);
  }
}

// A gas at rest changes nothing in a first pass; a second pass that finds a
// pressure jump in it moves two nodes, and its velocity test divides that
// change by the first pass's zero change: the test's own floating-point
// failure fails the pass (the test stops it before the cells), in the lean
// pass as in the separate parts.
TEST(LeanPass, AFailingConvergenceTestFailsThePass) {
  auto run = [](bool separate) {
    auto ctx = std::make_unique<SimContext>();
    BuildTube(*ctx, 10, 5, 1, 1, 1, 1);
    ctx->SeparatePasses = separate;
    Real R = 0;
    EXPECT_TRUE(
        Pass(*ctx, *ctx->NewState, *ctx->State, *ctx->State, 1e-4L, false, R, false, false, 0));
    ctx->NewState->P[3] = 2;
    const bool ok =
        Pass(*ctx, *ctx->IterState, *ctx->State, *ctx->NewState, 1e-4L, false, R, true, false, 0);
    return std::tuple{ok, R, ctx->Count.FpFailedPasses};
  };
  const auto apart = run(true);
  EXPECT_FALSE(std::get<0>(apart));
  EXPECT_EQ(std::get<1>(apart), -1);
  EXPECT_EQ(run(false), apart);
}

// A temperature that never settles: successive evaluations cycle through
// +10, -10 and 0 per cent (a cycle of three, out of step with the ten cells of
// a pass), so no two iterates agree and the floor step must ask.
void InstallRestlessGas(SimContext& ctx) {
  InstallGas(ctx);
  auto flip = std::make_shared<int>(0);
  ctx.EosTofE.Install([flip](Real E, Real) {
    const int phase = (++*flip) % 3;
    return 0.4L * E * (1 + 0.1L * (phase == 0 ? 1 : phase == 1 ? -1 : 0));
  });
}

// A small tube of the restless gas, running at the floor step.
class FloorStep : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildTube(ctx, 10, 5, 1, 1, 0.125L, 0.1L);
    InstallRestlessGas(ctx);
    ctx.dtMax = 1;
    ctx.Running = true;
    ctx.AtFloorStep = true;
    ctx.IterLimit = 50;
  }
  ScriptedQuestionPort port;
  SimContext ctx{&port};
};

TEST_F(FloorStep, DisagreementAsksAndRemembersYesToAll) {
  // Outside the floor step the step is refused silently.
  ctx.AtFloorStep = false;
  ctx.IterLimit = 7;
  Real dt = 1e-3L;
  EXPECT_FALSE(TryStep(ctx, dt, false));
  EXPECT_TRUE(port.records.empty());

  ctx.AtFloorStep = true;
  ctx.IterLimit = 50;
  port.QueueAnswer(Button::YesToAll);
  dt = 1e-3L;
  ASSERT_TRUE(TryStep(ctx, dt, false));
  ASSERT_EQ(port.records.size(), 1u);
  const auto& q = port.records[0];
  EXPECT_EQ(q.text.rfind("Iteration did not agree! ", 0), 0u) << q.text;
  EXPECT_NE(q.text.find(" iterations, R1 ="), std::string::npos);
  EXPECT_NE(q.text.find(", R2 ="), std::string::npos);
  EXPECT_EQ(q.text.substr(q.text.size() - 21), " Ignore and continue?");
  EXPECT_EQ(q.kind, MessageKind::Error);
  EXPECT_TRUE(q.buttons.Has(Button::YesToAll) && q.buttons.Has(Button::NoToAll) &&
              q.buttons.Has(Button::Retry));
  EXPECT_GT(ctx.AutoAcceptR, 0);
  EXPECT_EQ(dt, ctx.dtMax) << "after a floor step the next step is the largest";
  ASSERT_FALSE(port.sounds.empty());
  EXPECT_EQ(port.sounds.back(), Sound::Error);

  // The next disagreement no worse than the remembered one passes silently.
  ctx.SwapStates();
  ctx.AutoAcceptR *= 1e6;
  dt = 1e-3L;
  EXPECT_TRUE(TryStep(ctx, dt, false));
  EXPECT_EQ(port.records.size(), 1u);
}

TEST_F(FloorStep, NoToAllRefusesAndLaterRefusalsAreSilent) {
  port.QueueAnswer(Button::NoToAll);
  Real dt = 1e-3L;
  EXPECT_FALSE(TryStep(ctx, dt, false));
  EXPECT_GT(ctx.AutoRejectR, 0);
  // a much worse disagreement than the remembered bound is refused without asking
  ctx.AutoRejectR = 1e-30L;
  dt = 1e-3L;
  EXPECT_FALSE(TryStep(ctx, dt, false));
  EXPECT_EQ(port.records.size(), 1u);
}

}  // namespace
}  // namespace tessmar
