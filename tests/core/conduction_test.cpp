// One-temperature heat conduction (TCaldrith) on a fixed mesh against exact
// solutions of the heat equation, and the energy balance of the end closures.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/hydr_stat.h"
#include "core/sim_context.h"
#include "support/run_to.h"

namespace tessmar {
namespace {

constexpr Real kPi = 3.141592653589793238462643383279502884L;

// A slab (or cylinder, sphere) of N equal cells on [0, L] at rest on a frozen
// mesh, of a material with constant heat capacity cv and conductivity kappa:
// E = cv*T, P = 0.
void BuildSlab(SimContext& ctx, int N, Real L, Real rho, Real cv, Real kappa, int dspc = 1) {
  ctx.SetGeometry(dspc);
  ctx.L = L;
  ctx.rho0 = rho;
  ctx.UnitScale = 1;
  ctx.NoMove = true;
  ctx.LeftFixed = true;
  CreateOrResizeAll(ctx, SolverClass::Caldrith, N);
  ctx.dm = ctx.h0 * rho;
  if (dspc != 1) BuildMassArrays(ctx, N, 0, 0, ctx.h0, rho, rho);
  ctx.EosE.Install([cv](Real T, Real) { return cv * T; });
  ctx.EosCv.Install([cv](Real, Real) { return cv; });
  ctx.EosP.Install([](Real, Real) { return Real{0}; });
  ctx.EosTofE.Install([cv](Real E, Real) { return E / cv; });
  ctx.IonKappa.Install([kappa](Real, Real) { return kappa; });
  auto& s = *ctx.State;
  for (int j = 0; j <= N; ++j) s.x[j] = j * ctx.h0;
  ctx.dtMax = 1;
}

template <class F>
void SetT(SimContext& ctx, F f) {
  auto& s = *ctx.State;
  for (int i = 0; i < s.CellCount(); ++i) {
    s.T[i] = f(s.CellCentre(i));
    s.E[i] = ctx.EosE(s.T[i], s.Density(i));
  }
}

Real ThermalEnergy(const SimContext& ctx) {
  const auto& s = *ctx.State;
  Real e = 0;
  for (int i = 0; i < s.CellCount(); ++i) e += s.CellMassOf(i) * s.E[i];
  return e;
}

// L1 distance of the cell temperatures from f(x) at the cell centres, per unit length.
template <class F>
Real L1(const SimContext& ctx, F f) {
  const auto& s = *ctx.State;
  Real sum = 0;
  for (int i = 0; i < s.CellCount(); ++i)
    sum += std::fabs(s.T[i] - f(s.CellCentre(i))) * (s.x[i + 1] - s.x[i]);
  return sum / (s.x[s.CellCount()] - s.x[0]);
}

// A Gaussian pulse of heat in a slab with insulated ends, exactly: the
// free-space kernel plus its images in both ends.
Real GaussInSlab(Real x, Real t, Real xc, Real L, Real D, Real Q, Real T0) {
  Real sum = 0;
  for (int n = -4; n <= 4; ++n)
    for (Real c : {xc + 2 * n * L, -xc + 2 * n * L})
      sum += std::exp(-(x - c) * (x - c) / (4 * D * t));
  return T0 + Q / std::sqrt(4 * kPi * D * t) * sum;
}

TEST(Conduction, GaussianInAnInsulatedSlabFollowsTheExactSolution) {
  // D = kappa/(rho cv) = 1; the pulse starts as the kernel at t0 = 0.01 near
  // one end and spreads into the other for t1 = 0.05.
  const Real L = 1, D = 1, t0 = 0.01L, t1 = 0.05L, xc = 0.3L, Q = 0.1L, T0 = 1;
  std::vector<Real> errors;
  for (int N : {25, 50, 100, 200}) {
    SimContext ctx;
    BuildSlab(ctx, N, L, 2, 0.5L, D);
    SetT(ctx, [&](Real x) { return GaussInSlab(x, t0, xc, L, D, Q, T0); });
    const Real h = L / N;
    ctx.dtMax = 0.5L * h * h / D;  // keeps the time error below the space error
    const Real e0 = ThermalEnergy(ctx);
    test::RunTo(ctx, t1, ctx.dtMax / 10);
    EXPECT_NEAR(ThermalEnergy(ctx), e0, 1e-15L * e0) << "insulated ends keep the heat, N=" << N;
    errors.push_back(L1(ctx, [&](Real x) { return GaussInSlab(x, t0 + t1, xc, L, D, Q, T0); }));
  }
  // Second order in space: each halving of the cells cuts the error about 4 times.
  for (std::size_t k = 1; k < errors.size(); ++k)
    EXPECT_LT(errors[k], errors[k - 1] / 3) << "N=" << (25 << k) << " L1=" << static_cast<double>(errors[k]);
  EXPECT_LT(errors.back(), 5e-5L * Q);
  for (std::size_t k = 0; k < errors.size(); ++k)
    RecordProperty("L1_N" + std::to_string(25 << k), std::to_string(static_cast<double>(errors[k])));
}

// i erfc(z): the first integral of the complementary error function.
Real Ierfc(Real z) { return std::exp(-z * z) / std::sqrt(kPi) - z * std::erfc(z); }

TEST(Conduction, HalfSpaceUnderConstantSurfaceFlux) {
  // A surface flux q into a half-space: T = T0 + (2q/k) sqrt(D t) ierfc(x / (2 sqrt(D t))).
  // The flux is the source's power in the first cell; the far end is far enough
  // away that the heat does not reach it.
  const Real k = 2, rho = 1, cv = 2, q = 3, T0 = 1, t1 = 1, L = 12;
  const Real D = k / (rho * cv);
  std::vector<Real> errors;
  for (int N : {60, 120, 240}) {
    SimContext ctx;
    BuildSlab(ctx, N, L, rho, cv, k);
    SetT(ctx, [&](Real) { return T0; });
    ctx.QextCell.assign(static_cast<std::size_t>(N), 0);
    ctx.QextCell[0] = q;
    ctx.QextTimeFn.Install([](Real) { return Real{1}; });
    const Real h = L / N;
    ctx.dtMax = 0.25L * h * h / D;
    const Real e0 = ThermalEnergy(ctx);
    test::RunTo(ctx, t1, ctx.dtMax / 10);
    EXPECT_NEAR(ThermalEnergy(ctx) - e0, q * t1, 1e-12L * q * t1) << "all the flux is in, N=" << N;
    const Real s = 2 * std::sqrt(D * t1);
    errors.push_back(L1(ctx, [&](Real x) { return T0 + 2 * q / k * std::sqrt(D * t1) * Ierfc(x / s); }));
  }
  for (std::size_t i = 1; i < errors.size(); ++i) EXPECT_LT(errors[i], errors[i - 1] / 1.8);
  EXPECT_LT(errors.back(), 2e-3L);
  for (std::size_t k = 0; k < errors.size(); ++k)
    RecordProperty("L1_N" + std::to_string(60 << k), std::to_string(static_cast<double>(errors[k])));
}

TEST(Conduction, TwoCellsExchangeHeatOnceAndImplicitly) {
  // Cv = m = 1 and one face of conductance lambda per unit time: the implicit
  // step gives T1 - T0 = (T1 - T0)_old / (1 + 2 lambda dt). Counting the face
  // twice (again at the previous iterate) would give a different split.
  SimContext ctx;
  BuildSlab(ctx, 2, 2, 1, 1, 0.7L);  // h = 1: lambda = kappa/h / m = 0.7
  auto& s = *ctx.State;
  s.T = {1, 3};
  s.E = {1, 3};
  ctx.dtMax = 0.1L;
  test::RunTo(ctx, 0.1L, 0.1L);
  const auto& n = *ctx.State;
  const Real dT = 2 / (1 + 2 * 0.7L * 0.1L);
  EXPECT_NEAR(n.T[1] - n.T[0], dT, 1e-15L);
  EXPECT_NEAR(n.T[1] + n.T[0], 4, 1e-15L);
}

struct ClosureCase {
  int dspc;
  HeatBC left, right;
  int shiftDiv;  // cells of a second material with its own conductivity
};

class UniformStaysUniform : public ::testing::TestWithParam<ClosureCase> {};

TEST_P(UniformStaysUniform, NoHeatMovesAndNothingIsLost) {
  const ClosureCase cc = GetParam();
  SimContext ctx;
  const int N = 12;
  BuildSlab(ctx, N, 1, 3, 0.2L, 1, cc.dspc);
  if (cc.shiftDiv != 0) {
    ctx.ShiftDiv = cc.shiftDiv;
    ctx.rho0l = 3;
    ctx.EosEl.Install([](Real T, Real) { return 0.7L * T; });
    ctx.EosCvl.Install([](Real, Real) { return 0.7L; });
    ctx.EosPl.Install([](Real, Real) { return Real{0}; });
    ctx.IonKappal.Install([](Real T, Real) { return 0.01L * T; });
    ctx.EosTofE.Clear();
  }
  // The conductivity depends on T, so an unbalanced face would show at once.
  ctx.IonKappa.Install([](Real T, Real rho) { return 1e-3L * T * rho; });
  const Real T0 = 500;
  auto& s = *ctx.State;
  for (int i = 0; i < N; ++i) {
    s.T[i] = T0;
    const bool second = (cc.shiftDiv > 0 && i < cc.shiftDiv) || (cc.shiftDiv < 0 && i >= N + cc.shiftDiv);
    s.E[i] = (second ? ctx.EosEl : ctx.EosE)(T0, s.Density(i));
  }
  ctx.HeatBCLeft = cc.left;
  ctx.HeatBCRight = cc.right;
  ctx.T0Left = ctx.T0Right = T0;
  ctx.dtMax = 0.05L;
  const Real e0 = ThermalEnergy(ctx);
  test::RunTo(ctx, 0.5L, 0.05L);
  for (int i = 0; i < N; ++i) EXPECT_NEAR(ctx.State->T[i], T0, 1e-14L * T0) << "cell " << i;
  EXPECT_NEAR(ThermalEnergy(ctx), e0, 1e-14L * e0);
}

INSTANTIATE_TEST_SUITE_P(
    EveryClosureAndGeometry, UniformStaysUniform,
    ::testing::Values(ClosureCase{1, HeatBC::kNoFlux, HeatBC::kNoFlux, 0},
                      ClosureCase{1, HeatBC::kZeroGradient, HeatBC::kZeroGradient, 0},
                      ClosureCase{1, HeatBC::kFixedT, HeatBC::kFixedT, 0},
                      ClosureCase{1, HeatBC::kNoFlux, HeatBC::kZeroGradient, 3},
                      ClosureCase{0, HeatBC::kZeroGradient, HeatBC::kFixedT, -3},
                      ClosureCase{2, HeatBC::kNoFlux, HeatBC::kZeroGradient, 0},
                      ClosureCase{2, HeatBC::kNoFlux, HeatBC::kFixedT, 0},
                      ClosureCase{3, HeatBC::kNoFlux, HeatBC::kZeroGradient, 0},
                      ClosureCase{3, HeatBC::kNoFlux, HeatBC::kNoFlux, -4}));

TEST(Conduction, FixedTemperatureEndsHoldTheirCellsAndAdiabaticEndsKeepTheHeat) {
  SimContext ctx;
  const int N = 20;
  BuildSlab(ctx, N, 1, 1, 1, 1);
  SetT(ctx, [](Real x) { return 100 + 50 * x; });
  ctx.SetHeatBoundaries(true, true, 400, 200);
  test::RunTo(ctx, 0.02L, 1e-3L);
  EXPECT_EQ(ctx.State->T[0], 200);
  EXPECT_EQ(ctx.State->T[N - 1], 400);
  EXPECT_GT(ctx.State->T[1], 125) << "the hot ends heat their neighbours";

  // The same profile with both ends adiabatic keeps its heat while it levels.
  SimContext ad;
  BuildSlab(ad, N, 1, 1, 1, 1);
  SetT(ad, [](Real x) { return 100 + 50 * x; });
  const Real e0 = ThermalEnergy(ad);
  test::RunTo(ad, 2, 1e-3L);
  EXPECT_NEAR(ThermalEnergy(ad), e0, 1e-15L * e0);
  EXPECT_NEAR(ad.State->T[0], 125, 0.1L);
  EXPECT_NEAR(ad.State->T[N - 1], 125, 0.1L);
}

TEST(Conduction, AZeroConductivityCellCutsItsFaces) {
  SimContext ctx;
  const int N = 6;
  BuildSlab(ctx, N, 1, 1, 1, 1);
  ctx.IonKappa.Install([](Real T, Real) { return T > 150 ? Real{0} : Real{1}; });
  SetT(ctx, [](Real x) { return x < 0.5L ? 100 : 200; });
  test::RunTo(ctx, 0.1L, 1e-2L);
  for (int i = 3; i < N; ++i) EXPECT_EQ(ctx.State->T[i], 200) << i;
}

TEST(Conduction, TheFluxLimiterBoundsTheElectronFlux) {
  // Two half-slabs at 1000 K and 100 K exchange heat through the middle face.
  // The electron part of the conductivity is limited cell by cell so that the
  // flux it carries stays at the limit; the face then carries between one and
  // two limits (the neighbour's conductivity is unlimited).
  for (Real limit : {Real{1e30L}, Real{2}}) {
    SimContext ctx;
    const int N = 2;
    BuildSlab(ctx, N, 2, 1, 1, 0);
    ctx.IonKappa.Clear();
    ctx.ElKappa.Install([](Real, Real, Real) { return Real{5}; });
    ctx.FluxLimit = limit;
    SetT(ctx, [](Real x) { return x < 1 ? 1000 : 100; });
    const Real dt = 1e-4L;
    ctx.dtMax = dt;
    test::RunTo(ctx, dt, dt);
    const Real moved = (1000 - ctx.State->T[0]) * 1;  // m cv = 1
    if (limit > 1e20L) {
      EXPECT_NEAR(moved / dt, 5 * 900 / 1, 5 * 900 * 1e-2L) << "kappa dT / dx without a limit";
    } else {
      EXPECT_GE(moved / dt, 0.99L * limit);
      EXPECT_LE(moved / dt, 2.01L * limit);
    }
  }
}

}  // namespace
}  // namespace tessmar
