// Two-temperature hydrodynamics (THydro2T): a target at rest stays at rest, a
// heated film conserves its energy while it expands, layers come apart where
// the pressures on both sides fall below the adhesion pressure, and negative
// temperatures are asked about or fail the pass.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "base/question_port.h"
#include "core/hydr_stat.h"
#include "core/sim_context.h"
#include "support/run_to.h"

namespace tessmar {
namespace {

// A metal-like material in physical units: a linear lattice EOS
//   Ei = ci T,  Pi = B (rho/rho0 - 1) + G rho ci (T - T0),
// degenerate electrons Ee = g Te^2/2, Ce = g Te, Pe = ge rho Ee, a constant
// coupling A per unit mass and constant conductivities.
struct Metal {
  Real rho0 = 2.7L, ci = 0.9e-3L, B = 76, G = 2, T0 = 300;
  Real g = 5e-8L, ge = 0.67L, A = 9e7L, ke = 2.4e-3L, ki = 0;
};

void Install(SimContext& ctx, const Metal& m) {
  ctx.ElEe.Install([m](Real Te, Real) { return m.g * Te * Te / 2; });
  ctx.ElCe.Install([m](Real Te, Real) { return m.g * Te; });
  ctx.ElPe.Install([m](Real Te, Real rho) { return m.ge * rho * m.g * Te * Te / 2; });
  ctx.ElAlpha.Install([m](Real, Real) { return m.A; });
  auto Pi = [m](Real T, Real rho) { return m.B * (rho / m.rho0 - 1) + m.G * rho * m.ci * (T - m.T0); };
  ctx.IonEi.Install([m](Real T, Real) { return m.ci * T; });
  ctx.IonCi.Install([m](Real, Real) { return m.ci; });
  ctx.IonPi.Install(Pi);
  ctx.EosE.Install([m](Real T, Real) { return m.ci * T + m.g * T * T / 2; });
  ctx.EosCv.Install([m](Real T, Real) { return m.ci + m.g * T; });
  ctx.EosP.Install([m, Pi](Real T, Real rho) { return Pi(T, rho) + m.ge * rho * m.g * T * T / 2; });
  if (m.ke != 0) ctx.ElKappa.Install([m](Real Ti, Real Te, Real) { return m.ke * Te / Ti; });
  if (m.ki != 0) ctx.IonKappa.Install([m](Real, Real) { return m.ki; });
}

// A plane film of N cells, 100 nm thick, the left end fixed, the right end free.
void BuildFilm(SimContext& ctx, int N, const Metal& m, Real T = 300) {
  ctx.SetGeometry(1);
  ctx.L = 1e-5L;
  ctx.rho0 = m.rho0;
  ctx.UnitScale = 1e5L;
  ctx.LeftFixed = true;
  ctx.Pout = 0;
  CreateOrResizeAll(ctx, SolverClass::Hydro2T, N);
  ctx.dm = ctx.h0 * m.rho0;
  Install(ctx, m);
  auto& s = static_cast<THydro2T&>(*ctx.State);
  for (int j = 0; j <= N; ++j) s.x[j] = j * ctx.h0;
  for (int i = 0; i < N; ++i) {
    const Real rho = s.Density(i);
    s.T[i] = s.Te[i] = T;
    s.Ei[i] = ctx.IonEi(T, rho);
    s.Ee[i] = ctx.ElEe(T, rho);
    s.E[i] = s.Ei[i] + s.Ee[i];
    s.Pi[i] = ctx.IonPi(T, rho);
    s.Pe[i] = ctx.ElPe(T, rho);
    s.P[i] = s.Pi[i] + s.Pe[i];
  }
  s.P[N] = ctx.Pout;
}

// Internal plus kinetic energy per unit area, kJ/cm2.
Real TotalEnergy(const SimContext& ctx) {
  const auto& s = *ctx.State;
  const Real s2 = ctx.UnitScale * ctx.UnitScale;
  Real e = 0;
  for (int i = 0; i < s.CellCount(); ++i) e += s.CellMassOf(i) * s.E[i];
  for (int j = 0; j <= s.CellCount(); ++j) e += s.NodeMassOf(j) * s.v[j] * s.v[j] / 2 / s2;
  return e;
}

TEST(Hydro2T, AStateAtRestWithEqualTemperaturesStaysAtRest) {
  SimContext ctx;
  Metal m;
  BuildFilm(ctx, 50, m, 300);
  ctx.Pout = ctx.State->P[0];  // the film's own pressure holds it on both ends
  ctx.State->P[50] = ctx.Pout;
  ctx.dtMax = 1e-12L;
  const auto st = test::RunTo(ctx, 2e-11L, 1e-13L);
  const auto& s = static_cast<const THydro2T&>(*ctx.State);
  for (int j = 0; j <= 50; ++j) EXPECT_NEAR(s.v[j], 0, 1e-9L) << j;
  for (int i = 0; i < 50; ++i) {
    EXPECT_NEAR(s.T[i], 300, 1e-9L) << i;
    EXPECT_NEAR(s.Te[i], 300, 1e-9L) << i;
  }
  EXPECT_EQ(st.refused, 0);
}

TEST(Hydro2T, AHeatedFilmConservesEnergyWhileItExpands) {
  // 20 mJ/cm2 absorbed in the outer 10 nm, falling linearly to nothing over
  // 100 fs; the film expands from its free surface and the electrons carry the
  // heat inwards. Internal plus kinetic energy grows by exactly what the
  // source gave, with fine steps and with steps as long as the pulse.
  for (Real dtMax : {Real{2e-15L}, Real{1e-13L}}) {
    SimContext ctx;
    Metal m;
    const int N = 100;
    BuildFilm(ctx, N, m, 300);
    const Real F = 2e-2L, tau = 1e-13L;
    ctx.QextCell.assign(N, 0);
    for (int i = N - 10; i < N; ++i) ctx.QextCell[i] = F / tau / 10;
    ctx.QextTimeFn.Install([tau](Real t) { return t < tau ? 1 - t / tau : Real{0}; });
    ctx.QextTimeIntegral.Install([tau](Real t) {
      const Real u = std::min(t, tau);
      return u - u * u / (2 * tau);
    });
    ctx.dtMax = dtMax;
    ctx.ViscType = 2;
    ctx.ViscScale = 4 / (ctx.UnitScale * ctx.UnitScale);
    const Real e0 = TotalEnergy(ctx);
    const auto st = test::RunTo(ctx, 5e-12L, 1e-16L);
    // The source deposits F/2 (the ramp's integral) before 5 ps.
    const Real deposited = TotalEnergy(ctx) - e0;
    EXPECT_NEAR(deposited, F / 2, 1e-3L * F / 2) << "dtMax " << static_cast<double>(dtMax);
    const auto& s = static_cast<const THydro2T&>(*ctx.State);
    EXPECT_GT(s.v[N], 0) << "the free surface moves out";
    EXPECT_GT(s.T[N - 1], 600) << "the lattice has been heated";
    const std::string tag = dtMax < 1e-14L ? "_fine" : "_coarse";
    RecordProperty("steps" + tag, st.steps);
    RecordProperty("refused" + tag, st.refused);
    RecordProperty("energy_error" + tag,
                   std::to_string(static_cast<double>((deposited - F / 2) / (F / 2))));
  }
}

TEST(Hydro2T, TwoLayersPulledApartOpenAtTheAdhesionPressure) {
  // Two layers of one material whose halves fly apart: the interface opens,
  // and the cells next to it carry no tension beyond the adhesion pressure.
  SimContext ctx;
  Metal m;
  const int N = 40, k = 20;
  BuildFilm(ctx, N, m, 300);
  ctx.LeftFixed = false;
  ctx.Layers = {LayerRecord{0, 0, k, m.rho0, -0.5L}, LayerRecord{1, k, N - k, m.rho0, -0.5L}};
  int selections = 0;
  ctx.SelectMaterialFn.Install([&selections](int) { ++selections; });
  auto& s = static_cast<THydro2T&>(*ctx.State);
  for (int j = 0; j <= N; ++j) s.v[j] = j < k ? -5e4L : (j > k ? 5e4L : 0);
  ctx.dtMax = 1e-13L;
  test::RunTo(ctx, 2e-12L, 1e-14L);
  EXPECT_GT(selections, 0) << "each layer's material is installed before its cells";
  const auto& n = static_cast<const THydro2T&>(*ctx.State);
  for (int i : {k - 1, k}) {
    EXPECT_TRUE(n.P[i] > -0.5L - 1e-9L || n.Pi[i] == 0) << "cell " << i << " P=" << static_cast<double>(n.P[i]);
    EXPECT_GT(n.T[i], 0);
  }
  EXPECT_GT(n.x[k + 1] - n.x[k], ctx.h0) << "the first cell of the second layer has been stretched";
}

TEST(Hydro2T, NoThermoLeavesTheSpeciesUncoupled) {
  SimContext ctx;
  Metal m;
  m.ke = 0;
  BuildFilm(ctx, 10, m, 300);
  ctx.NoThermo = true;
  auto& s = static_cast<THydro2T&>(*ctx.State);
  for (int i = 0; i < 10; ++i) {
    s.Te[i] = 5000;
    s.Ee[i] = ctx.ElEe(5000, s.Density(i));
    s.E[i] = s.Ei[i] + s.Ee[i];
  }
  ctx.Pout = 0;
  ctx.dtMax = 1e-14L;
  test::RunTo(ctx, 1e-13L, 1e-15L);
  const auto& n = static_cast<const THydro2T&>(*ctx.State);
  // Only the expansion work changes the temperatures a little; no exchange.
  for (int i = 0; i < 10; ++i) {
    EXPECT_GT(n.Te[i], 4900) << i;
    EXPECT_LT(n.T[i], 301) << i;
  }
}

TEST(Hydro2T, NegativeLatticeTemperatureIsAskedAboutUntilNoToAll) {
  // Electrons that only follow the lattice (Ce = 0) hand the source on; a
  // strongly negative source then ends in the lattice of the last cell.
  auto build = [](SimContext& ctx) {
    Metal m;
    m.ke = 0;
    BuildFilm(ctx, 4, m, 300);
    ctx.ElCe.Install([](Real, Real) { return Real{0}; });
    ctx.QextCell = {0, 0, 0, -1e8L};
    ctx.QextTimeFn.Install([](Real) { return Real{1}; });
    ctx.dtMax = 1e-12L;
  };
  ScriptedQuestionPort port;
  port.QueueAnswer(Button::Ok);   // "... set to positive?"
  port.QueueAnswer(Button::Yes);  // "Set Ti[I] to It.Ti[I]= ... - Yes or to Te[I]= ... Ok ?"
  SimContext ctx(&port);
  build(ctx);
  Real dt = 1e-12L;
  ctx.Running = true;
  (void)TryStep(ctx, dt, true);
  ASSERT_GE(port.Texts().size(), 2u);
  EXPECT_EQ(port.Texts()[0].rfind("dt=", 0), 0u) << port.Texts()[0];
  EXPECT_NE(port.Texts()[0].find(" I=3 Ti[I]=-"), std::string::npos) << port.Texts()[0];
  EXPECT_NE(port.Texts()[0].find(" set to positive?"), std::string::npos);
  EXPECT_EQ(port.Texts()[1].rfind("Set Ti[I] to It.Ti[I]=", 0), 0u) << port.Texts()[1];

  ScriptedQuestionPort port2;
  port2.QueueAnswer(Button::NoToAll);
  SimContext ctx2(&port2);
  build(ctx2);
  Real dt2 = 1e-12L;
  ctx2.Running = true;
  EXPECT_FALSE(TryStep(ctx2, dt2, true));
  EXPECT_TRUE(ctx2.NegTNoAsk);
  const std::size_t asked = port2.Texts().size();
  Real dt3 = 1e-12L;
  EXPECT_FALSE(TryStep(ctx2, dt3, true));
  EXPECT_EQ(port2.Texts().size(), asked) << "No to all: later negative temperatures fail unasked";
}

}  // namespace
}  // namespace tessmar
