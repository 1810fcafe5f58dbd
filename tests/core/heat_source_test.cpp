// The source's cell integrals and time factor on meshes made by hand: which
// cells the space and pre-heating shapes reach and with which widths, and the
// rebuild of stale integrals after the cell count changed.
#include "core/heat_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/hydr_stat.h"
#include "core/sim_context.h"

namespace tessmar {
namespace {

// An equal-mass plane target of N cells, k = ShiftDiv of them the second
// material (first for k > 0, last for k < 0) with cells h0/r wide, placed as
// the builder places them: the interface at x = 0.
void BuildPlane(SimContext& ctx, int N, Real L, int k, Real r) {
  ctx.SetGeometry(1);
  ctx.L = L;
  ctx.rho0 = 1;
  ctx.rho0l = r;
  ctx.ShiftDiv = k;
  CreateOrResizeAll(ctx, SolverClass::Caldrith, N);
  ctx.dm = ctx.h0 * ctx.rho0;
  const Real hg = ctx.h0 / r;
  auto& x = ctx.State->x;
  if (k >= 0) {
    for (int i = 0; i <= N; ++i) x[i] = i < k ? (i - k) * hg : (i - k) * ctx.h0;
  } else {
    const int u = N + k;
    for (int i = 0; i <= N; ++i) x[i] = i <= u ? (i - u) * ctx.h0 : (i - u) * hg;
  }
}

// Integral of y over [a, b].
Real IntY(Real a, Real b) {
  return (b * b - a * a) / 2;
}

TEST(SetupSource, SecondMaterialCellsIntegrateThePreHeatingOverTheirOwnWidth) {
  // Linear shapes are integrated exactly by the trapezoid over a cell, so
  // each entry is the integral over the cell's true extent: x from the
  // heated material's first node, y = distance from the interface.
  for (const int k : {3, -3}) {
    SCOPED_TRACE(k > 0 ? "second material first" : "second material last");
    SimContext ctx;
    const int N = 10;
    const Real r = 2;  // the second material twice as dense: cells half as wide
    BuildPlane(ctx, N, 1, k, r);
    ctx.QextSpaceFn.Install([](Real x) { return x; });
    ctx.PreHtSpaceFn.Install([](Real y) { return y; });
    SetupSource(ctx, 0, 0, r);
    ASSERT_EQ(ctx.QextCell.size(), 10u);
    const THydrStat& s = *ctx.State;
    const Real start = k > 0 ? 0 : s.x[0];  // first node of the heated material
    for (int i = 0; i < N; ++i) {
      const bool glass = k > 0 ? i < k : i >= N + k;
      const Real a = s.x[i], b = s.x[i + 1];
      const Real expect =
          glass ? IntY(std::fabs(a), std::fabs(b)) * (k > 0 ? -1 : 1) : IntY(a - start, b - start);
      EXPECT_NEAR(ctx.QextCell[i], expect, 1e-18L) << "cell " << i;
      if (glass) {
        EXPECT_NEAR(b - a, 0.05L, 1e-18L) << "cell " << i;
      }
    }
  }
}

TEST(SetupSource, CurvedTargetsScaleTheMainMaterialByItsOuterRadius) {
  // Uniform shapes: a main cell takes R^GeomExp * h0 (R the outer radius of
  // the main material), a cell of the second material its own volume.
  struct Case {
    int dspc, k;
  };
  for (const Case c : {Case{0, 2}, Case{2, 2}, Case{3, 2}, Case{3, -2}}) {
    SCOPED_TRACE("Dspc " + std::to_string(c.dspc) + " k " + std::to_string(c.k));
    SimContext ctx;
    const int N = 8;
    ctx.SetGeometry(c.dspc);
    ctx.L = 2;
    ctx.ShiftDiv = c.k;
    CreateOrResizeAll(ctx, SolverClass::Caldrith, N);
    for (int i = 0; i <= N; ++i) ctx.State->x[i] = i * ctx.h0;
    BuildMassArrays(ctx, N, 0, c.k, ctx.h0, 1, 1);
    ctx.QextSpaceFn.Install([](Real) { return Real{3}; });
    ctx.PreHtSpaceFn.Install([](Real) { return Real{5}; });
    SetupSource(ctx, 0, 0, 0);
    const Real outer = c.k > 0 ? 2 : 2 - 2 * ctx.h0;
    const Real R = std::pow(outer, static_cast<Real>(ctx.GeomExp));
    for (int i = 0; i < N; ++i) {
      const bool glass = c.k > 0 ? i < c.k : i >= N + c.k;
      const Real expect = glass ? 5 * ctx.State->CellVolume(i) : 3 * R * ctx.h0;
      EXPECT_NEAR(ctx.QextCell[i], expect, 1e-17L) << i;
    }
  }
}

TEST(SetupSource, AnAddedLayerGetsTheShapeAlongItsOwnCells) {
  SimContext ctx;
  BuildPlane(ctx, 6, 0.6L, 0, 1);
  ctx.QextSpaceFn.Install([](Real x) { return 1 + x; });
  SetupSource(ctx, 0, 0, 0);
  const std::vector<Real> before = ctx.QextCell;
  CreateOrResizeAll(ctx, SolverClass::Caldrith, 10);
  ctx.h0 = 0.1L;  // a new layer keeps the spacing of the mesh
  struct Case {
    Real ratio;  // density of the layer to the main one; 0: no source in it
  };
  for (const Case c : {Case{0}, Case{4}, Case{0.5L}}) {
    SCOPED_TRACE(c.ratio);
    SetupSource(ctx, 6, 4, c.ratio);
    ASSERT_EQ(ctx.QextCell.size(), 10u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(ctx.QextCell[i], before[i]);
    const Real b = c.ratio != 0 ? 0.1L / c.ratio : 0;  // the new cells' width
    for (int i = 0; i < 4; ++i) {
      // integral of 1 + x over [b i, b (i+1)]
      const Real expect = b * (1 + b * (i + 0.5L));
      EXPECT_NEAR(ctx.QextCell[6 + i], expect, 1e-18L) << i;
    }
  }
}

TEST(StepSource, StaleIntegralsAreRebuiltWhenTheCellCountChanges) {
  // The heating lies in the last 0.2 of a target of length 1; whatever the
  // new cell count, after the first step it lies on the cells that are there.
  for (const int newN : {20, 5}) {
    SCOPED_TRACE(newN);
    SimContext ctx;
    BuildPlane(ctx, 10, 1, 0, 1);
    ctx.QextX0 = 1;
    ctx.QextSpaceFn.Install([&ctx](Real x) { return x >= ctx.QextX0 - 0.2L ? Real{1} : 0; });
    ctx.QextTimeFn.Install([](Real) { return Real{1}; });
    SetupSource(ctx, 0, 0, 0);
    CreateOrResizeAll(ctx, SolverClass::Caldrith, newN);  // h0 := L/newN
    for (int i = 0; i <= newN; ++i) ctx.State->x[i] = i * ctx.h0;
    StepSource(ctx, 0, 1e-15L);
    ASSERT_EQ(ctx.QextCell.size(), static_cast<std::size_t>(newN));
    Real total = 0;
    for (int i = 0; i < newN; ++i) {
      const Real xr = ctx.State->x[i + 1];
      if (xr < 0.8L - 1e-12L) {
        EXPECT_EQ(SourcePower(ctx, i), 0) << i;
      }
      total += SourcePower(ctx, i);
    }
    EXPECT_NEAR(total, 0.2L, 0.5L / newN);  // the jump is smeared over one cell
    EXPECT_GT(SourcePower(ctx, newN - 1), 0);
  }
}

TEST(StepSource, TimeFactorIsTheMeanOverTheStepAndNothingWithoutShapes) {
  SimContext ctx;
  BuildPlane(ctx, 4, 1, 0, 1);
  StepSource(ctx, 0, 1);  // no source ever defined: zero shapes installed
  EXPECT_EQ(ctx.QextCell, std::vector<Real>(4, 0));
  EXPECT_EQ(ctx.QextTime, 0);
  ctx.QextTimeFn.Install([](Real t) { return t * t; });
  StepSource(ctx, 1, 3);
  EXPECT_EQ(ctx.QextTime, 5);         // (1 + 9)/2
  EXPECT_EQ(SourcePower(ctx, 7), 0);  // beyond the mesh
}

TEST(RemoveSource, ClearsShapesAndIntegralsButKeepsTheLength) {
  SimContext ctx;
  BuildPlane(ctx, 4, 1, 0, 1);
  ctx.QextSpaceFn.Install([](Real) { return Real{2}; });
  ctx.QextTimeFn.Install([](Real) { return Real{1}; });
  SetupSource(ctx, 0, 0, 0);
  ASSERT_TRUE(HasSource(ctx));
  RemoveSource(ctx);
  EXPECT_FALSE(HasSource(ctx));
  EXPECT_EQ(ctx.QextCell.size(), 4u);
  EXPECT_TRUE(ctx.QextSpaceFn.Empty());
  StepSource(ctx, 0, 1);
  EXPECT_EQ(SourcePower(ctx, 0), 0);
}

}  // namespace
}  // namespace tessmar
