// The two-temperature thermal model on a fixed mesh (TThermState): the
// electron-ion relaxation against its closed forms, the energy balance with
// conduction, the source and the second material.
#include "core/two_temperature.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/hydr_stat.h"
#include "core/sim_context.h"
#include "support/run_to.h"

namespace tessmar {
namespace {

// Electrons with heat capacity ce(Te) and energy ee(Te), a lattice with a
// constant ci, a constant coupling A (per unit mass: ce dTe/dt = -A (Te - Ti)),
// no pressures.
struct Material {
  std::function<Real(Real)> ce, ee;
  Real ci = 1;
  Real A = 1;
  Real kappaE = 0, kappaI = 0;
};

void Install(SimContext& ctx, const Material& m) {
  ctx.ElEe.Install([m](Real Te, Real) { return m.ee(Te); });
  ctx.ElCe.Install([m](Real Te, Real) { return m.ce(Te); });
  ctx.ElPe.Install([](Real, Real) { return Real{0}; });
  ctx.ElAlpha.Install([m](Real, Real) { return m.A; });
  ctx.IonEi.Install([m](Real T, Real) { return m.ci * T; });
  ctx.IonCi.Install([m](Real, Real) { return m.ci; });
  ctx.IonPi.Install([](Real, Real) { return Real{0}; });
  ctx.EosE.Install([m](Real T, Real) { return m.ci * T + m.ee(T); });
  ctx.EosCv.Install([m](Real T, Real) { return m.ci + m.ce(T); });
  ctx.EosP.Install([](Real, Real) { return Real{0}; });
  if (m.kappaE != 0) ctx.ElKappa.Install([k = m.kappaE](Real, Real, Real) { return k; });
  if (m.kappaI != 0) ctx.IonKappa.Install([k = m.kappaI](Real, Real) { return k; });
}

void BuildFilm(SimContext& ctx, int N, Real L, Real rho) {
  ctx.SetGeometry(1);
  ctx.L = L;
  ctx.rho0 = rho;
  ctx.UnitScale = 1e5L;
  ctx.NoMove = true;
  ctx.LeftFixed = true;
  CreateOrResizeAll(ctx, SolverClass::ThermState, N);
  ctx.dm = ctx.h0 * rho;
  auto& s = *ctx.State;
  for (int j = 0; j <= N; ++j) s.x[j] = j * ctx.h0;
}

void SetTemperatures(SimContext& ctx, Real Ti, Real Te) {
  auto& s = static_cast<TThermState&>(*ctx.State);
  for (int i = 0; i < s.CellCount(); ++i) {
    const Real rho = s.Density(i);
    s.T[i] = Ti;
    s.Te[i] = Te;
    s.Ei[i] = ctx.IonEi(Ti, rho);
    s.Ee[i] = ctx.ElEe(Te, rho);
    s.E[i] = s.Ei[i] + s.Ee[i];
  }
}

Real Energy(const SimContext& ctx) {
  const auto& s = *ctx.State;
  Real e = 0;
  for (int i = 0; i < s.CellCount(); ++i) e += s.CellMassOf(i) * s.E[i];
  return e;
}

TEST(Relaxation, ConstantHeatCapacitiesDecayExponentially) {
  const Real ce = 2e-4L, ci = 2.4e-3L, A = 3e9L;  // kJ/g/K and kJ/g/K/s
  Material m{[ce](Real) { return ce; }, [ce](Real Te) { return ce * Te; }, ci, A};
  SimContext ctx;
  BuildFilm(ctx, 4, 1e-5L, 2.7L);
  Install(ctx, m);
  const Real Ti0 = 300, Te0 = 20000;
  SetTemperatures(ctx, Ti0, Te0);
  const Real rate = A * (1 / ce + 1 / ci);
  ctx.dtMax = 0.02L / rate;
  const Real e0 = Energy(ctx);
  for (Real t : {Real{0.5L} / rate, Real{2} / rate, Real{5} / rate}) {
    test::RunTo(ctx, t, ctx.dtMax / 4);
    const auto& s = static_cast<const TThermState&>(*ctx.State);
    const Real exact = (Te0 - Ti0) * std::exp(-rate * t);
    for (int i = 0; i < 4; ++i)
      EXPECT_NEAR(s.Te[i] - s.T[i], exact, 5e-3L * exact)
          << "t*rate=" << static_cast<double>(t * rate);
    EXPECT_NEAR(Energy(ctx), e0, 1e-13L * e0);
  }
}

TEST(Relaxation, DegenerateElectronsFollowTheImplicitClosedForm) {
  // Ce = gamma*Te: gamma Te dTe/dt = -A (Te - Ti), ci dTi/dt = A (Te - Ti),
  // with gamma Te^2/2 + ci Ti = W. Then
  //   t(Te) = -(2 ci / (A (r1 - r2))) [r1 ln((Te - r1)/(Te0 - r1)) - r2 ln((Te - r2)/(Te0 - r2))],
  // r1 > 0 > r2 the roots of gamma Te^2/(2 ci) + Te - W/ci.
  const Real g = 1e-7L, ci = 2.4e-3L, A = 3e9L;
  Material m{[g](Real Te) { return g * Te; }, [g](Real Te) { return g * Te * Te / 2; }, ci, A};
  SimContext ctx;
  BuildFilm(ctx, 3, 1e-5L, 2.7L);
  Install(ctx, m);
  const Real Ti0 = 300, Te0 = 30000;
  SetTemperatures(ctx, Ti0, Te0);
  const Real W = g * Te0 * Te0 / 2 + ci * Ti0;
  const Real disc = std::sqrt(1 + 2 * g * W / (ci * ci));
  const Real r1 = (-1 + disc) * ci / g, r2 = (-1 - disc) * ci / g;
  auto tOf = [&](Real Te) {
    return -(2 * ci / (A * (r1 - r2))) *
           (r1 * std::log((Te - r1) / (Te0 - r1)) - r2 * std::log((Te - r2) / (Te0 - r2)));
  };
  // The time at which Te has fallen halfway, and nine tenths of the way, to r1.
  const Real e0 = Energy(ctx);
  for (Real frac : {Real{0.5L}, Real{0.9L}}) {
    const Real TeTarget = Te0 - frac * (Te0 - r1);
    const Real t = tOf(TeTarget);
    ctx.dtMax = t / 200;
    test::RunTo(ctx, t, ctx.dtMax / 4);
    const auto& s = static_cast<const TThermState&>(*ctx.State);
    EXPECT_NEAR(s.Te[1] - r1, TeTarget - r1, 5e-3L * (TeTarget - r1))
        << "fraction " << static_cast<double>(frac);
    EXPECT_NEAR(Energy(ctx), e0, 1e-13L * e0);
  }
}

TEST(Relaxation, EqualTemperaturesWithAStrongCouplingStayEqual) {
  Material m{[](Real) { return Real{3e-4L}; },
             [](Real Te) { return 3e-4L * Te; },
             2e-3L,
             1e15L,
             1e-3L,
             1e-4L};
  SimContext ctx;
  BuildFilm(ctx, 8, 1e-5L, 2.7L);
  Install(ctx, m);
  SetTemperatures(ctx, 1000, 1000);
  ctx.dtMax = 1e-12L;
  test::RunTo(ctx, 1e-11L, 1e-13L);
  const auto& s = static_cast<const TThermState&>(*ctx.State);
  for (int i = 0; i < 8; ++i) {
    EXPECT_NEAR(s.T[i], 1000, 1e-9L) << i;
    EXPECT_NEAR(s.Te[i], 1000, 1e-9L) << i;
  }
}

TEST(TwoTemperatureFilm, ConductionAndSourceKeepTheEnergyBalanceWithASecondMaterial) {
  // A film heated at its outer end by the source, its electrons and lattice
  // conducting, its lattice in contact with a glass at the left that also takes
  // the film's electron heat (AddQeg): every joule is accounted for.
  Material m{[](Real Te) { return 1e-7L * Te; },
             [](Real Te) { return 0.5e-7L * Te * Te; },
             2.4e-3L,
             3e9L,
             2e-3L,
             2e-4L};
  // The glass on either side of the film: at the left (ShiftDiv > 0) and,
  // mirrored, at the right (ShiftDiv < 0).
  for (int side : {1, -1}) {
    Real glassT[2] = {0, 0};
    for (bool addQeg : {false, true}) {
      SimContext ctx;
      const int N = 40, nGlass = 10;
      BuildFilm(ctx, N, 2e-5L, 2.7L);
      Install(ctx, m);
      ctx.ShiftDiv = side * nGlass;
      ctx.rho0l = 2.7L;
      ctx.EosEl.Install([](Real T, Real) { return 0.8e-3L * T; });
      ctx.EosCvl.Install([](Real, Real) { return Real{0.8e-3L}; });
      ctx.EosPl.Install([](Real, Real) { return Real{0}; });
      ctx.IonKappal.Install([](Real, Real) { return Real{1e-5L}; });
      ctx.AddQeg = addQeg;
      auto& s = static_cast<TThermState&>(*ctx.State);
      SetTemperatures(ctx, 300, 300);
      // the glass cell and the film cell at the interface, and the film's ten
      // cells next to it that the source heats
      const int g = side > 0 ? nGlass - 1 : N - nGlass;
      const int f = side > 0 ? nGlass : N - nGlass - 1;
      for (int i = 0; i < N; ++i) {
        if ((side > 0 && i >= nGlass) || (side < 0 && i < N - nGlass)) continue;
        s.Te[i] = 300;
        s.Ee[i] = 0;
        s.E[i] = s.Ei[i] = ctx.EosEl(300, s.Density(i));
      }
      // 10 mJ/cm2 at a constant rate over 3 ps (a rate linear in time, so
      // that the step's mean is exact).
      const Real F = 1e-2L, tEnd = 3e-12L;
      ctx.QextCell.assign(N, 0);
      for (int k = 0; k < 10; ++k) ctx.QextCell[f + side * k] = F / tEnd / 10;
      ctx.QextTimeFn.Install([](Real) { return Real{1}; });
      const Real e0 = Energy(ctx);
      ctx.dtMax = 1e-14L;
      const auto stats = test::RunTo(ctx, tEnd, 1e-15L);
      const Real deposited = Energy(ctx) - e0;
      // What is left is the iteration's tolerance.
      EXPECT_NEAR(deposited, F, 1e-6L * F) << "AddQeg " << addQeg << " side " << side;
      const auto& n = static_cast<const TThermState&>(*ctx.State);
      EXPECT_GT(n.Te[f], n.T[f]) << "the electrons are hotter in the heated cells";
      glassT[addQeg] = n.T[g];
      EXPECT_GT(glassT[addQeg], 300.1L) << "the glass warms at the interface";
      RecordProperty(std::string(addQeg ? "steps_qeg" : "steps") + (side > 0 ? "_left" : "_right"),
                     stats.steps);
    }
    EXPECT_GT(glassT[1] - 300, 1.5L * (glassT[0] - 300))
        << "the film's electrons heat the glass too, side " << side;
  }
}

TEST(TwoTemperatureFilm, ElectronLessCellsHandTheirSourceOnWithoutTouchingTheOldLevel) {
  // Electrons with no heat capacity follow the lattice; the source they would
  // have taken goes to the next cell's electrons, and at the end of the film
  // into the last cell's lattice. The accepted level is not written during a
  // step.
  Material m{[](Real) { return Real{0}; }, [](Real) { return Real{0}; }, 1e-3L, 1e9L};
  SimContext ctx;
  BuildFilm(ctx, 4, 4e-7L, 1);
  Install(ctx, m);
  SetTemperatures(ctx, 300, 300);
  ctx.QextCell = {0, 5e5L, 0, 0};
  ctx.QextTimeFn.Install([](Real) { return Real{1}; });
  const auto before = static_cast<const TThermState&>(*ctx.State).Ee;
  const Real e0 = Energy(ctx);
  Real dt = 1e-12L;
  ctx.dtMax = dt;
  ctx.Running = true;
  ASSERT_TRUE(TryStep(ctx, dt, true));
  EXPECT_EQ(static_cast<const TThermState&>(*ctx.State).Ee, before)
      << "the old level stays as it was";
  ctx.SwapStates();
  const auto& s = static_cast<const TThermState&>(*ctx.State);
  EXPECT_NEAR(Energy(ctx) - e0, 5e5L * 1e-12L, 1e-12L * 5e5L * 1e-12L);
  EXPECT_EQ(s.T[1], 300) << "cell 1 kept nothing";
  EXPECT_GT(s.T[3], 300) << "the last cell's lattice took the source";
}

}  // namespace
}  // namespace tessmar

namespace tessmar {
namespace {

// The electron rows' face coefficients are W_i/m_i and W_{i+1}/m_i, whether a
// quotient is divided afresh or, between cells of the same mass, taken from
// the row before; a cut row and the faces beside it carry nothing. Masses
// that differ by one unit in the last place must not share a quotient, and a
// cut row's (unset) C must not be taken for its neighbour's A.
TEST(ElectronFaces, EveryRowHasItsOwnQuotients) {
  const Real m0 = 1.37e-7L;
  const Real m1 = std::nextafter(m0, Real{1});
  const struct {
    const char* what;
    std::vector<Real> m;
    std::vector<char> cut;
  } cases[] = {
      {"equal masses", {m0, m0, m0, m0, m0}, {0, 0, 0, 0, 0}},
      {"one ulp apart", {m0, m1, m0, m1, m1}, {0, 0, 0, 0, 0}},
      {"cut rows", {m0, m0, m0, m0, m0}, {0, 1, 0, 0, 1}},
      {"own masses", {1, 2, 3, 2, 1}, {1, 0, 0, 0, 0}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    const int N = static_cast<int>(k.m.size());
    TThermalScratch S;
    S.Reserve(N);
    for (int j = 0; j <= N; ++j) S.We[j] = j == 0 || j == N ? 0 : -3.1L * j - 0.7L;
    for (int i = 0; i < N; ++i) {
      S.m[i] = k.m[i];
      S.cutE[i] = k.cut[i];
      // A cut row holds the lattice temperature; its C is never set.
      S.rowsE[i] = k.cut[i] ? TRow{0, 1, 99, 300} : TRow{0, 5, 0, 1};
    }
    std::vector<Real> W(S.We.begin(), S.We.begin() + N + 1);
    thermal::FillElectronFaces(S, N);
    for (int i = 0; i < N; ++i) {
      SCOPED_TRACE(i);
      if (k.cut[i]) {
        EXPECT_EQ(S.rowsE[i].B, 1);
        continue;
      }
      const bool left = i > 0 && !k.cut[i - 1], right = i + 1 < N && !k.cut[i + 1];
      const Real A = left ? W[i] / k.m[i] : 0, C = right ? W[i + 1] / k.m[i] : 0;
      EXPECT_EQ(S.rowsE[i].A, A);
      EXPECT_EQ(S.rowsE[i].C, C);
      EXPECT_EQ(S.rowsE[i].B, 5 - (A + C));
    }
  }
}

}  // namespace
}  // namespace tessmar
