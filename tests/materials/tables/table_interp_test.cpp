// Interpolation between the nodes of a table set, its inverse in T, the
// sound speed from the tables and the phase code of a point.

#include "materials/tables/table_interp.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/fp_guard.h"
#include "base/question_port.h"
#include "materials/tables/table_files.h"
#include "table_sets.h"

namespace tessmar {
namespace {

using namespace testing_tables;

// A smooth condensed material with a cold curve: E = Cv*T + Ec(V),
// P = Pc(V) + G*Cv*T/V, so E and P vary with both T and rho.
SetRecipe SmoothRecipe() {
  SetRecipe s;
  const Real cv = 0.9e-3L, G = 2, rho0 = 2.7L, K = 76;
  s.E = [=](Real T, Real V) {
    const Real x = 1 / (V * rho0);
    return cv * T + K / (4 * rho0) * (x * x * x / 3 + 1 / x - 4.0L / 3);
  };
  s.P = [=](Real T, Real V) {
    const Real x = 1 / (V * rho0);
    return K / 4 * (x * x * x * x - 1) + G * cv * T / V;
  };
  s.T0 = 300;
  s.T1 = 30000;
  s.nT = 15;
  s.V0 = 0.25L;
  s.V1 = 3;
  s.nV = 11;
  return s;
}

std::shared_ptr<TStatEqTables> Load(const ScratchDir& dir, const SetRecipe& s) {
  ScriptedQuestionPort port;
  return LoadTableSet(WriteSet(dir.Path(), s), port);
}

TEST(TableInterp, GridNodesAreReproducedExactly) {
  ScratchDir dir;
  const SetRecipe s = SmoothRecipe();
  const auto set = Load(dir, s);
  const TTableSheet& P = *set->Sheet(SheetKind::kPressure);
  const TTableSheet& E = *set->Sheet(SheetKind::kEnergy);
  for (int i = 0; i < set->Rows(); ++i)
    for (int j = 0; j < set->Cols(); ++j) {
      const std::size_t c = static_cast<std::size_t>(i * set->Cols() + j);
      const Real T = set->TGrid[i], rho = set->RhoGrid[j];
      ASSERT_EQ(set->Interp(P, T, rho), P.Values[c]) << i << "," << j;
      ASSERT_EQ(set->Interp(E, T, rho), E.Values[c]) << i << "," << j;
      // The general path (with derivatives) gives the node too.
      Real dT = 0, dr = 0;
      ASSERT_EQ(set->Interp(P, T, rho, &dT, &dr), P.Values[c]) << i << "," << j;
    }
}

// Monotone data of every kind stay monotone between the nodes; a steep step
// after a flat stretch would overshoot without the limiter, and the data
// 0, 1, 1.01, 2 fall back inside the band of the first limiter alone.
TEST(TableInterp, MonotoneDataStayMonotone) {
  const std::vector<std::vector<Real>> data = {
      {0, 1, 1.01L, 2, 2.02L, 10},   {0, 0, 0, 1, 1, 1}, {0, 1e-6L, 1e-3L, 1, 1e3L, 1e6L},
      {5, 4, 3.99L, 0, -0.01L, -10}, {1, 2, 3, 4, 5, 6}, {0, 10, 10.001L, 10.002L, 50, 50.1L},
  };
  const std::vector<Real> x = {1, 2, 2.5L, 4, 7, 7.5L};
  const TTableGrid g(x);
  for (const auto& y : data) {
    const bool up = y.back() > y.front();
    int cache = 0;
    Real prev = y.front();
    for (int k = 0; k <= 2000; ++k) {
      const Real xv = x.front() + (x.back() - x.front()) * k / 2000;
      const int i = g.Find(xv, cache);
      const Real v = InterpOnGrid(
          g, i, xv, [&](int n) { return y[static_cast<std::size_t>(n)]; }, nullptr);
      ASSERT_TRUE(up ? v >= prev : v <= prev)
          << "x=" << static_cast<double>(xv) << " data " << static_cast<double>(y[2]);
      prev = v;
    }
  }
}

TEST(TableInterp, OutsideTheGridTheEndNodesExtrapolateLinearly) {
  ScratchDir dir;
  const auto set = Load(dir, SmoothRecipe());
  const TTableSheet& P = *set->Sheet(SheetKind::kPressure);
  const int nT = set->Rows(), nV = set->Cols();
  auto node = [&](int i, int j) { return P.Values[static_cast<std::size_t>(i * nV + j)]; };
  const Real rho = set->RhoGrid[3];
  // Below the first and above the last temperature.
  const Real T0 = set->TGrid[0], T1 = set->TGrid[1];
  const Real Tlo = T0 - 100;
  EXPECT_NEAR(set->Interp(P, Tlo, rho),
              node(0, 3) + (node(1, 3) - node(0, 3)) * (Tlo - T0) / (T1 - T0), 1e-12L);
  const Real Ta = set->TGrid[nT - 2], Tb = set->TGrid[nT - 1];
  const Real Thi = Tb * 2;
  EXPECT_NEAR(set->Interp(P, Thi, rho),
              node(nT - 2, 3) + (node(nT - 1, 3) - node(nT - 2, 3)) * (Thi - Ta) / (Tb - Ta),
              1e-9L);
  // Beyond the densest column.
  const Real T = set->TGrid[4];
  const Real ra = set->RhoGrid[1], rb = set->RhoGrid[0];  // volumes ascend: rho descends
  const Real rhi = rb * 1.5L;
  EXPECT_NEAR(set->Interp(P, T, rhi),
              node(4, 0) + (node(4, 0) - node(4, 1)) * (rhi - rb) / (rb - ra), 1e-9L);
}

TEST(TableInterp, InverseInTReturnsTheTemperatureInsideAndOutside) {
  ScratchDir dir;
  const auto set = Load(dir, SmoothRecipe());
  const Real Ts[] = {300, 301.5L, 777.77L, 5000, 29999, 30000, 100, 250, 45000, 1e5L};
  const Real rhos[] = {0.5L, 1, 2.7L, 3.9L, 4, 5, 0.3L, 0.1L};
  for (Real rho : rhos)
    for (Real T : Ts) {
      SCOPED_TRACE(testing::Message()
                   << "T=" << static_cast<double>(T) << " rho=" << static_cast<double>(rho));
      EXPECT_NEAR(set->TofE(set->E(T, rho), rho) / T, 1, 1e-14L);
      EXPECT_NEAR(set->TofP(set->P(T, rho), rho) / T, 1, 1e-12L);
    }
}

TEST(TableInterp, IdealGasSoundSpeedAndHeatCapacity) {
  ScratchDir dir;
  const IdealGas gas;
  const auto set = Load(dir, IdealGasRecipe());
  for (Real T : {150.0L, 999.0L, 4321.5L})
    for (Real rho : {0.6L, 1.3L, 4.2L}) {
      const Real P = set->P(T, rho);
      EXPECT_NEAR(P / (gas.R * rho * T), 1, 1e-15L);
      EXPECT_NEAR(set->Cv(T, rho) / gas.Cv(), 1, 1e-15L);
      EXPECT_NEAR(set->dPdT(T, rho) / (gas.R * rho), 1, 1e-15L);
      EXPECT_NEAR(set->Sound(T, rho) / std::sqrt(gas.gamma * P / rho), 1, 1e-14L);
    }
}

// A cell whose four corners hold one code gives that code anywhere in it;
// codes from the cell corners as the algorithm weighs them; no 0/0 at the
// volume edges of the table.
TEST(TablePhase, CodesOfACell) {
  ScratchDir dir;
  SetRecipe s = IdealGasRecipe();
  s.nT = 4;
  s.nV = 4;
  s.logT = s.logV = false;
  s.T0 = 1000;
  s.T1 = 4000;
  s.V0 = 1;
  s.V1 = 4;
  // Rows T = 1000..4000, columns V = 1..4: solid below 2500 K, liquid above,
  // gas at V = 4 from 3000 K.
  s.code = [](Real T, Real V) { return T < 2500 ? 1 : (V > 3.5L && T > 2500 ? 5 : 3); };
  const auto set = Load(dir, s);
  for (Real T : {1000.0L, 1200.0L, 1999.9L})
    for (Real V : {1.0L, 1.5L, 2.9L}) EXPECT_EQ(set->PhaseCode(T, 1 / V), 1);
  for (Real T : {3000.0L, 3500.0L, 4000.0L})
    for (Real V : {1.0L, 2.2L, 2.9L}) EXPECT_EQ(set->PhaseCode(T, 1 / V), 3);
  // Across the melting row: solid in the lower half of the cell, liquid above.
  EXPECT_EQ(set->PhaseCode(2400, 1 / 1.5L), 1);
  EXPECT_EQ(set->PhaseCode(2600, 1 / 1.5L), 3);
  EXPECT_EQ(set->CornerCode(2600, 1 / 1.5L), 1);
  // Outside the volume range on both sides, and beyond the temperatures:
  // no floating-point failure, the code of the nearest edge.
  FpGuard guard;
  EXPECT_EQ(set->PhaseCode(1500, 1 / 0.5L), 1);
  EXPECT_EQ(set->PhaseCode(3900, 1 / 10.0L), 5);
  EXPECT_EQ(set->PhaseCode(9000, 1 / 2.0L), 3);
  EXPECT_EQ(set->PhaseCode(10, 1 / 2.0L), 1);
  EXPECT_FALSE(guard.Failed());
  // Mixture fraction from the codes when there is no mixture sheet.
  EXPECT_EQ(set->MixFraction(1500, 1), 1);
  EXPECT_EQ(set->MixFraction(3500, 1), 0);
}

}  // namespace
}  // namespace tessmar
