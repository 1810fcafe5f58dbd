// Regridding of a built state: thin out (both buttons), shift existing,
// spline and reset, against the conservation of mass and internal energy,
// identities (m = 1, N -> N, linear profiles) and the refusals that keep
// the state unchanged.
#include "setup/regrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/question_port.h"
#include "core/heat_source.h"
#include "materials/eos/eos_select.h"
#include "materials/eos/ideal_gas.h"
#include "setup/init_dialog.h"
#include "setup/regrid_dialog.h"

namespace tessmar {
namespace {

std::size_t U(int i) {
  return static_cast<std::size_t>(i);
}

class Regrid : public ::testing::Test {
 protected:
  Regrid() : ctx(&port), init(ctx) {
    SetReducedIdealGas(ctx.IdealGas, 1.4L, 1);
    SelectEOS(ctx, eq_type::kIdealGas, 0, false, false);
    SelectEOS(ctx, eq_type::kIdealGas, 0, false, true);
    ctx.NoConduct = true;
    ctx.NoThermo = true;
  }
  // A gas target of N cells with a rising temperature profile (so that
  // merging means something); glass > 0: that many cells of a denser
  // second material first, < 0: last.
  void Build(int dspc, int N, int glass = 0, int profile = k1T) {
    init.At("DspcEdit").Set(static_cast<long long>(dspc));
    init.Len = 1;
    init.Dimension = N;
    init.Rho0 = 0.125L;
    init.At("RadioGroup1").Set(static_cast<long long>(kTemp));
    init.At("Tini").Set(1.0L);
    init.At("xf").Set(0.2L);
    init.At("Tgr").Set(3.0L);
    init.At("GrouthFunc").Set(static_cast<long long>(kLinear));
    init.At("InitProfile").Set(static_cast<long long>(profile));
    init.CheckOut = glass < 0;
    init.At("xShiftDiv").Set(static_cast<long long>(std::abs(glass)));
    if (glass != 0) {
      init.At("rho0l").Set(1.0L);
      init.At("T0l").Set(1.0L);
    }
    // Each target anew.
    ctx.State.reset();
    ctx.NewState.reset();
    ctx.IterState.reset();
    port.QueueAnswer(Button::No);  // "Save(print) settings?"
    ASSERT_EQ(init.OkBtnClick(), BuildResult::kAccepted) << init.Focus();
    ASSERT_EQ(port.PendingAnswers(), 0u);
    // The velocities of a moving state (a linear field).
    for (int j = 0; j <= N; ++j) ctx.State->v[U(j)] = 0.01L * j / N;
  }
  Real Mass() const {
    Real m = 0;
    for (int i = 0; i < ctx.State->CellCount(); ++i) m += ctx.State->CellMassOf(i);
    return m;
  }
  Real Internal() const {
    Real e = 0;
    for (int i = 0; i < ctx.State->CellCount(); ++i)
      e += ctx.State->CellMassOf(i) * ctx.State->E[U(i)];
    return e;
  }
  Real NodeMassSum() const {
    Real m = 0;
    for (int j = 0; j <= ctx.State->CellCount(); ++j) m += ctx.State->NodeMassOf(j);
    return m;
  }
  RegridInputs Inputs() const {
    RegridInputs in;
    in.Mode = kTemp;
    in.Rho0 = 0.125L;
    in.Tini = 1;
    in.T0l = 1;
    in.rho0l = 1;
    in.Pini = 0.1L;
    return in;
  }

  ScriptedQuestionPort port;
  SimContext ctx;
  TInitional init;
};

// "&No" in every geometry, with and without a second material: the mass is
// kept exactly, the internal energy to round-off, the node masses still add
// up to the cell masses, and m = 1 changes nothing at all.
TEST_F(Regrid, ThinOutKeepsMassAndEnergyInEveryGeometry) {
  struct Case {
    int dspc, N, glass, m;
  };
  for (const Case c : {Case{0, 60, 0, 3}, Case{1, 60, 0, 2}, Case{2, 60, 0, 4}, Case{3, 60, 0, 3},
                       Case{0, 60, 20, 2}, Case{1, 60, -20, 4}, Case{3, 60, -12, 3}}) {
    SCOPED_TRACE(::testing::Message() << "Dspc " << c.dspc << " glass " << c.glass << " m " << c.m);
    Build(c.dspc, c.N, c.glass);
    const Real mass = Mass(), e = Internal(), h0 = ctx.h0;
    const int shift = ctx.ShiftDiv;

    // m = 1: the identity.
    const std::vector<Real> x = ctx.State->x, E = ctx.State->E, P = ctx.State->P;
    EXPECT_EQ(ThinOutNo(ctx, {1, true, true, true, 0}), c.N);
    EXPECT_EQ(ctx.State->x, x);
    EXPECT_EQ(ctx.State->E, E);
    EXPECT_EQ(ctx.State->P, P);

    const int n = ThinOutNo(ctx, {c.m, true, true, true, 0});
    FinishRegrid(ctx, 1, 1);
    EXPECT_EQ(n, c.N / c.m);
    EXPECT_EQ(ctx.State->CellCount(), n);
    EXPECT_EQ(ctx.NewState->CellCount(), n);
    EXPECT_EQ(ctx.ShiftDiv, shift / c.m);
    EXPECT_NEAR(ctx.h0, c.m * h0, 1e-18L);
    EXPECT_NEAR(Mass(), mass, 1e-16L * mass);
    EXPECT_NEAR(Internal(), e, 1e-16L * e);
    if (c.dspc != 1) {
      EXPECT_NEAR(NodeMassSum(), mass, 1e-15L * mass);
    }
    EXPECT_EQ(ctx.State->P[U(n)], ctx.Pout);  // the ghost
    for (int i = 0; i < n; ++i) ASSERT_GT(ctx.State->Density(i), 0) << i;
  }
}

// The equal-mass plane mesh is re-placed by a fit: on a uniform state the
// fit is exact, so the length is kept (N = 100, m = 2: 50 cells).
TEST_F(Regrid, ThinOutOfTheEqualMassMeshKeepsTheLength) {
  Build(1, 100);
  for (int i = 0; i < 100; ++i) ctx.State->E[U(i)] = ctx.State->E[0];
  const Real len = ctx.State->x[100] - ctx.State->x[0];
  const Real dm = ctx.dm;
  EXPECT_EQ(ThinOutNo(ctx, {2, true, true, true, 0}), 50);
  EXPECT_NEAR(ctx.dm, 2 * dm, 1e-18L);
  // The nodes of a non-uniform density follow the masses; the total length
  // stays within the fit's error.
  EXPECT_NEAR(ctx.State->x[50] - ctx.State->x[0], len, 1e-3L * len);
}

// N mod m != 0 would drop the last cells' mass and energy: refused, and the
// dialog does not offer the buttons. A part of the mesh that divides is
// offered alone.
TEST_F(Regrid, ThinOutRefusesAPartThatDoesNotDivide) {
  Build(0, 100);
  const std::vector<Real> x = ctx.State->x;
  EXPECT_THROW(ThinOutNo(ctx, {3, true, true, true, 0}), RegridError);
  EXPECT_EQ(ctx.State->x, x);
  EXPECT_EQ(ctx.State->CellCount(), 100);

  TRegridDialog d(ctx);
  d.Load(1, 1);
  d.At("Mult").Set(3LL);
  EXPECT_FALSE(d.NoEnabled());
  d.At("Mult").Set(4LL);
  EXPECT_TRUE(d.NoEnabled());
  EXPECT_EQ(d.NoEdit, "25");

  // 30 glass cells first, 70 main cells: m = 7 divides only the main part,
  // m = 3 only the glass; m = 10 both.
  Build(0, 100, 30);
  d.Load(1, 1);
  EXPECT_TRUE(d.At("lMult").Visible());
  d.At("Mult").Set(7LL);
  EXPECT_TRUE(d.NoEnabled());
  EXPECT_FALSE(d.lMult);
  EXPECT_TRUE(d.mMult);
  EXPECT_EQ(d.NoEdit, "40");  // 70/7 + 30
  d.At("Mult").Set(3LL);
  EXPECT_TRUE(d.lMult);
  EXPECT_FALSE(d.mMult);
  EXPECT_EQ(d.NoEdit, "80");  // 30/3 + 70
  // A part chosen by hand that does not divide is never ticked.
  d.At("mMult").Set(true);
  EXPECT_FALSE(d.mMult);

  const Real mass = Mass(), e = Internal();
  ThinOutNo(ctx, {3, true, false, false, 0});
  EXPECT_EQ(ctx.State->CellCount(), 80);
  EXPECT_EQ(ctx.ShiftDiv, 10);
  EXPECT_NEAR(Mass(), mass, 1e-16L * mass);
  EXPECT_NEAR(Internal(), e, 1e-16L * e);
  EXPECT_NEAR(NodeMassSum(), mass, 1e-15L * mass);
}

// A layered target: a merged cell never straddles a layer boundary, and the
// layer records follow their cells through thinning and shifting.
TEST_F(Regrid, LayerRecordsFollowTheirCells) {
  Build(0, 60);
  ctx.Layers = {LayerRecord{0, 0, 30, 0.125L, 0}, LayerRecord{1, 30, 30, 0.125L, 0}};
  EXPECT_THROW(ThinOutNo(ctx, {4, true, true, true, 0}), RegridError);  // 60 = 15*4, 30 is not
  EXPECT_EQ(ctx.State->CellCount(), 60);
  EXPECT_EQ(ThinOutNo(ctx, {3, true, true, true, 0}), 20);
  ASSERT_EQ(ctx.Layers.size(), 2u);
  EXPECT_EQ(ctx.Layers[1].FirstCell, 10);
  EXPECT_EQ(ctx.Layers[1].CellCount, 10);
  FinishRegrid(ctx, 0, 0);
  ShiftExisting(ctx, 16, false, false, Inputs());  // 4 cells off the inner end
  EXPECT_EQ(ctx.Layers[0].CellCount, 6);
  EXPECT_EQ(ctx.Layers[1].FirstCell, 6);
  ShiftExisting(ctx, 4, true, false, Inputs());  // the whole second layer and 2 more
  ASSERT_EQ(ctx.Layers.size(), 1u);
  EXPECT_EQ(ctx.Layers[0].CellCount, 4);
  ShiftExisting(ctx, 7, true, false, Inputs());  // the last layer grows
  EXPECT_EQ(ctx.Layers[0].CellCount, 7);
}

TEST_F(Regrid, MergedStressLeansTowardItsExtreme) {
  EXPECT_EQ(MergedStress({0, 0, 0}), 0);
  EXPECT_EQ(MergedStress({-1, 1}), 0);  // mixed signs: the mean
  // One sign: lo = 0 lies below half the mean, so 3/4 of the mean and 1/4
  // of the extreme.
  EXPECT_EQ(MergedStress({2, 2}), 2);
  EXPECT_NEAR(MergedStress({4, 0, 0, 0}), 0.75L * 1 + 0.25L * 4, 1e-18L);
  EXPECT_NEAR(MergedStress({-3, -3, -3}), -3, 1e-18L);
}

// "&Len": the last N/m cells hold the merged profile, the cells before
// them copies of cell 0 at 4*h0, L four times longer (N = 100, m = 4).
TEST_F(Regrid, ThinOutByLengthExtendsTheTarget) {
  Build(1, 100);
  const Real L = ctx.L, h0 = ctx.h0;
  std::vector<Real> E = ctx.State->E;
  ASSERT_TRUE(ThinOutLen(ctx, 4, Inputs()));  // T0 = Tini: no question
  const THydrStat& s = *ctx.State;
  EXPECT_EQ(s.CellCount(), 100);
  EXPECT_NEAR(ctx.L, 4 * L, 1e-15L);
  for (int i = 1; i < 75; ++i) {
    EXPECT_EQ(s.E[U(i)], s.E[0]);
    EXPECT_NEAR(s.x[U(i) + 1] - s.x[U(i)], 4 * h0, 1e-15L);
  }
  for (int i = 0; i < 25; ++i)
    EXPECT_NEAR(s.E[U(99 - i)],
                (E[U(99 - 4 * i)] + E[U(98 - 4 * i)] + E[U(97 - 4 * i)] + E[U(96 - 4 * i)]) / 4,
                1e-15L);
  // The merged part joins the uniform piece.
  EXPECT_NEAR(s.x[75], s.x[0] + 75 * 4 * h0, 1e-14L);
}

TEST_F(Regrid, ThinOutByLengthAsksBeforeResettingCellZero) {
  Build(1, 100);
  ctx.State->T[0] = 2;
  const std::vector<Real> x = ctx.State->x;
  port.QueueAnswer(Button::Cancel);
  EXPECT_FALSE(ThinOutLen(ctx, 2, Inputs()));
  EXPECT_EQ(port.Texts().back().rfind("Reset T0 = 2 to 1", 0), 0u) << port.Texts().back();
  EXPECT_EQ(ctx.State->x, x);
  EXPECT_EQ(ctx.State->T[0], 2);
}

// Shift existing: N -> N is a no-op; cutting and adding keep the cells that
// stay; glass at the outer end loses the cells cut there.
TEST_F(Regrid, ShiftExistingCutsAndAddsAtEitherEnd) {
  for (int dspc : {0, 1}) {
    SCOPED_TRACE(dspc);
    Build(dspc, 40, -10);  // glass last
    const std::vector<Real> x = ctx.State->x, E = ctx.State->E;
    ShiftExisting(ctx, 40, true, false, Inputs());
    EXPECT_EQ(ctx.State->x, x);
    EXPECT_EQ(ctx.State->E, E);

    // The last 15 cells go: 10 glass and 5 main ones. The main cells must
    // keep their own material.
    ShiftExisting(ctx, 25, true, false, Inputs());
    FinishRegrid(ctx, 1, 1);
    EXPECT_EQ(ctx.ShiftDiv, 0);
    EXPECT_EQ(ctx.State->CellCount(), 25);
    for (int i = 0; i < 25; ++i) EXPECT_EQ(ctx.State->E[U(i)], E[U(i)]);
    for (int j = 0; j <= 25; ++j) EXPECT_EQ(ctx.State->x[U(j)], x[U(j)]);
    if (dspc == 0) {
      EXPECT_NEAR(NodeMassSum(), Mass(), 1e-15L);
    }

    // 5 cells at the inner end: the initial state of the main material.
    const Real mass = Mass();
    ShiftExisting(ctx, 30, false, false, Inputs());
    FinishRegrid(ctx, 1, 1);
    EXPECT_EQ(ctx.State->CellCount(), 30);
    for (int i = 0; i < 5; ++i) {
      EXPECT_NEAR(ctx.State->T[U(i)], 1, 1e-15L);
      EXPECT_NEAR(ctx.State->Density(i), 0.125L, 1e-14L);
      EXPECT_EQ(ctx.State->v[U(i)], 0);
    }
    for (int i = 5; i < 30; ++i) EXPECT_EQ(ctx.State->E[U(i)], E[U(i - 5)]);
    EXPECT_NEAR(Mass(), mass + 5 * 0.125L * ctx.h0, 1e-15L);
    if (dspc == 0) {
      EXPECT_NEAR(NodeMassSum(), Mass(), 1e-15L);
    }

    // 3 cells at the outer end, of the initial width, behind the last node.
    const Real xEnd = ctx.State->x[30];
    ShiftExisting(ctx, 33, true, true, Inputs());
    FinishRegrid(ctx, 1, 1);
    for (int j = 31; j <= 33; ++j) {
      EXPECT_NEAR(ctx.State->x[U(j)], xEnd + (j - 30) * ctx.h0, 1e-15L);
      EXPECT_EQ(ctx.State->v[U(j)], 0);
      EXPECT_NEAR(ctx.State->Density(j - 1), 0.125L, 1e-14L);
    }
    EXPECT_EQ(ctx.State->x[30], xEnd);
    if (dspc == 0) {
      EXPECT_NEAR(NodeMassSum(), Mass(), 1e-15L);
    }
  }
}

// Cells added to a two-temperature state are filled in full: electron
// temperature, ion and electron energies and pressures.
TEST_F(Regrid, CellsAddedToATwoTemperatureStateAreFilledInFull) {
  ctx.ElEe.Install([](Real Te, Real) { return 1e-3L * Te; });
  ctx.ElPe.Install([](Real Te, Real rho) { return 2e-3L / 3 * rho * Te; });
  ctx.ElKappa.Install([](Real, Real, Real) { return 0.0L; });
  ctx.NoConduct = false;
  ctx.NoThermo = false;
  SelectEOS(ctx, eq_type::kIdealGas, 0, true, false);
  Build(0, 20, 0, kEqTeTi);
  ASSERT_EQ(ctx.State->Class(), SolverClass::Hydro2T);
  RegridInputs in = Inputs();
  in.FixTe = true;
  in.TeEdit = 5;
  ShiftExisting(ctx, 24, true, false, in);
  const auto& s = dynamic_cast<const THydro2T&>(*ctx.State);
  for (int i = 20; i < 24; ++i) {
    const auto k = U(i);
    const Real rho = s.Density(i);
    EXPECT_NEAR(rho, 0.125L, 1e-14L);
    EXPECT_EQ(s.Te[k], 5);
    EXPECT_NEAR(s.Ee[k], 5e-3L, 1e-18L);
    EXPECT_NEAR(s.Ei[k], 1 / 0.4L, 1e-15L);
    EXPECT_NEAR(s.E[k], s.Ei[k] + s.Ee[k], 1e-15L);
    EXPECT_NEAR(s.Pi[k], rho * 1, 1e-15L);
    EXPECT_NEAR(s.Pe[k], 2e-3L / 3 * rho * 5, 1e-18L);
    EXPECT_NEAR(s.P[k], s.Pi[k] + s.Pe[k], 1e-15L);
  }
}

// A two-temperature state: thinning keeps the ion and the electron energy
// apart, each to round-off; a spline of linear temperatures leaves every
// array of the class as it was.
TEST_F(Regrid, TwoTemperatureArraysFollowThinningAndSpline) {
  ctx.ElEe.Install([](Real Te, Real) { return 1e-3L * Te; });
  ctx.ElPe.Install([](Real Te, Real rho) { return 2e-3L / 3 * rho * Te; });
  ctx.ElKappa.Install([](Real, Real, Real) { return 0.0L; });
  ctx.NoConduct = false;
  ctx.NoThermo = false;
  SelectEOS(ctx, eq_type::kIdealGas, 0, true, false);
  Build(0, 24, 0, kTiTeT0);
  auto& s = dynamic_cast<THydro2T&>(*ctx.State);
  for (int i = 0; i < 24; ++i) {  // electrons hotter toward the end
    s.Te[U(i)] = 1 + 0.5L * i;
    s.Ee[U(i)] = 1e-3L * s.Te[U(i)];
    s.E[U(i)] = s.Ei[U(i)] + s.Ee[U(i)];
  }
  auto sum = [&](const std::vector<Real>& a) {
    Real e = 0;
    for (int i = 0; i < s.CellCount(); ++i) e += s.CellMassOf(i) * a[U(i)];
    return e;
  };
  const Real ei = sum(s.Ei), ee = sum(s.Ee);
  ThinOutNo(ctx, {4, true, true, true, 0});
  FinishRegrid(ctx, 0, 0);
  EXPECT_EQ(s.CellCount(), 6);
  EXPECT_NEAR(sum(s.Ei), ei, 1e-16L * ei);
  EXPECT_NEAR(sum(s.Ee), ee, 1e-16L * ee);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(s.E[U(i)], s.Ei[U(i)] + s.Ee[U(i)], 1e-15L);

  for (int i = 0; i < 6; ++i) {  // linear Ti and Te, states from the slots
    const auto k = U(i);
    s.T[k] = 1 + 0.25L * i;
    s.Te[k] = 2 + 0.5L * i;
    const Real rho = s.Density(i);
    s.Ei[k] = ctx.IonEi(s.T[k], rho);
    s.Ee[k] = ctx.ElEe(s.Te[k], rho);
    s.E[k] = s.Ei[k] + s.Ee[k];
    s.Pi[k] = ctx.IonPi(s.T[k], rho);
    s.Pe[k] = ctx.ElPe(s.Te[k], rho);
    s.P[k] = s.Pi[k] + s.Pe[k];
  }
  const std::vector<Real> Te = s.Te, E = s.E, Pe = s.Pe, P = s.P;
  SplineSmooth(ctx, 2, Inputs());
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(s.Te[U(i)], Te[U(i)], 1e-15L) << i;
    EXPECT_NEAR(s.E[U(i)], E[U(i)], 1e-14L) << i;
    EXPECT_NEAR(s.Pe[U(i)], Pe[U(i)], 1e-15L) << i;
    EXPECT_NEAR(s.P[U(i)], P[U(i)], 1e-14L) << i;
  }
}

TEST_F(Regrid, SmoothingKeepsLinearSequencesAndTheEnds) {
  std::vector<Real> a;
  for (int i = 0; i <= 10; ++i) a.push_back(3 + 0.5L * i);
  for (int K : {1, 2, 5}) EXPECT_EQ(SmoothSequence(a, K), a) << K;
  const std::vector<Real> spike{0, 0, 3, 0, 0};
  EXPECT_EQ(SmoothSequence(spike, 1), (std::vector<Real>{0, 1, 1, 1, 0}));
}

// Spline on a state whose temperature and density are linear leaves it
// unchanged, in the per-cell mass meshes too (nodes from the mesh's own
// cell masses).
TEST_F(Regrid, SplineLeavesALinearProfileUnchanged) {
  for (int dspc : {0, 1, 3}) {
    SCOPED_TRACE(dspc);
    Build(dspc, 30);
    THydrStat& s = *ctx.State;
    for (int i = 0; i < 30; ++i) {
      s.T[U(i)] = 1 + 0.1L * i;
      s.P[U(i)] = ctx.EosP(s.T[U(i)], s.Density(i));
      s.E[U(i)] = ctx.EosE(s.T[U(i)], s.Density(i));
    }
    const std::vector<Real> x = s.x, v = s.v, T = s.T, P = s.P;
    const Real mass = Mass();
    SplineSmooth(ctx, 1, Inputs());
    for (int j = 0; j <= 30; ++j) {
      EXPECT_NEAR(s.x[U(j)], x[U(j)], 1e-15L) << j;
      EXPECT_NEAR(s.v[U(j)], v[U(j)], 1e-18L) << j;
    }
    for (int i = 0; i < 30; ++i) {
      EXPECT_NEAR(s.T[U(i)], T[U(i)], 1e-15L) << i;
      EXPECT_NEAR(s.P[U(i)], P[U(i)], 1e-14L) << i;
    }
    EXPECT_NEAR(Mass(), mass, 1e-16L);
  }
}

TEST_F(Regrid, ResetClampsItsCountAndRestoresTheInitialState) {
  EXPECT_EQ(ResetDefaultCount(100, 0, true), 100);
  EXPECT_EQ(ResetDefaultCount(100, -30, true), 15);
  EXPECT_EQ(ResetDefaultCount(100, 30, true), 15);
  EXPECT_EQ(ResetDefaultCount(100, 80, false), 40);
  Build(0, 20);
  THydrStat& s = *ctx.State;
  for (int i = 0; i < 20; ++i) s.T[U(i)] = 7;
  EXPECT_EQ(ResetToInit(ctx, 5, true, Inputs()), 5);
  for (int i = 15; i < 20; ++i) {
    EXPECT_EQ(s.T[U(i)], 1);
    EXPECT_NEAR(s.Density(i), 0.125L, 1e-14L);
    EXPECT_EQ(s.v[U(i) + 1], 0);
  }
  EXPECT_EQ(s.T[14], 7);
  EXPECT_EQ(ResetToInit(ctx, 500, false, Inputs()), 20);  // clamped
  for (int i = 0; i < 20; ++i) EXPECT_EQ(s.T[U(i)], 1);
  EXPECT_NEAR(NodeMassSum(), Mass(), 1e-15L);

  // The second material at the outer end of the equal-mass mesh: its reset
  // cells are narrower by the density ratio and take its EOS.
  Build(1, 20, -6);
  THydrStat& g = *ctx.State;
  for (int i = 0; i < 20; ++i) g.T[U(i)] = 7;
  EXPECT_EQ(ResetToInit(ctx, 4, true, Inputs()), 4);
  for (int i = 16; i < 20; ++i) {
    EXPECT_EQ(g.T[U(i)], 1);
    EXPECT_NEAR(g.Density(i), 1, 1e-14L);
    EXPECT_NEAR(g.P[U(i)], ctx.EosPl(1, 1), 1e-15L);
  }
}

}  // namespace
}  // namespace tessmar

namespace tessmar {
namespace {

// The source weights follow a regridding: integrated anew over the new
// cells (a linear shape: the trapezoid is exact, so each weight is the
// integral over its cell).
TEST(RegridSource, WeightsAreRebuiltOverTheNewMesh) {
  SimContext ctx;
  ctx.SetGeometry(1);
  ctx.L = 1;
  ctx.rho0 = 1;
  CreateOrResizeAll(ctx, SolverClass::Caldrith, 12);
  ctx.dm = ctx.h0;
  for (int i = 0; i <= 12; ++i) ctx.State->x[U(i)] = i * ctx.h0;
  ctx.QextSpaceFn.Install([](Real x) { return x; });
  SetupSource(ctx, 0, 0, 0);
  ASSERT_EQ(ctx.QextCell.size(), 12u);
  auto check = [&](const char* what) {
    SCOPED_TRACE(what);
    const THydrStat& s = *ctx.State;
    ASSERT_EQ(ctx.QextCell.size(), U(s.CellCount()));
    for (int i = 0; i < s.CellCount(); ++i) {
      const Real a = s.x[U(i)] - s.x[0], b = s.x[U(i) + 1] - s.x[0];
      EXPECT_NEAR(ctx.QextCell[U(i)], (b * b - a * a) / 2, 1e-15L) << i;
    }
  };
  ThinOutNo(ctx, {3, true, true, true, 0});
  FinishRegrid(ctx, 0, 0);
  check("thinned to 4 cells");
  RegridInputs in;
  in.Rho0 = 1;
  in.Mode = 2;  // new cells copy their neighbour
  ShiftExisting(ctx, 6, true, false, in);
  FinishRegrid(ctx, 0, 0);
  check("extended to 6 cells");
  EXPECT_NEAR(ctx.QextX0, 6 * ctx.h0, 1e-18L);
}

}  // namespace
}  // namespace tessmar
