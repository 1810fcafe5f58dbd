// Elastic-plastic two-temperature hydrodynamics (THydro2Telast): a small
// disturbance travels at the longitudinal sound speed, compression beyond the
// elastic limit flows, the elastic energy is the work of the stress, the total
// energy is kept through yield, without shear modulus the step is the
// two-temperature one, and a refused pass leaves the accepted level alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "base/fp_guard.h"
#include "core/elastic.h"
#include "core/hydr_stat.h"
#include "core/hydro_step.h"
#include "core/sim_context.h"
#include "support/run_to.h"

namespace tessmar {
namespace {

// A solid in physical units: a linear lattice EOS Ei = ci T,
// Pi = B (rho/rho0 - 1) + Gr rho ci (T - T0) (bulk sound speed sqrt(B/rho0)
// when Gr = 0), degenerate electrons Ee = g Te^2/2, Pe = ge rho Ee, constant
// coupling and conductivity; melting above Tm.
struct Solid {
  Real rho0 = 2.7L, ci = 0.9e-3L, B = 76, Gr = 0, T0 = 300;
  Real g = 5e-8L, ge = 0.67L, A = 9e7L, ke = 2.4e-3L;
  Real Tm = 1e30L;  // melting temperature (none by default)
};

void Install(SimContext& ctx, const Solid& m) {
  ctx.ElEe.Install([m](Real Te, Real) { return m.g * Te * Te / 2; });
  ctx.ElCe.Install([m](Real Te, Real) { return m.g * Te; });
  ctx.ElPe.Install([m](Real Te, Real rho) { return m.ge * rho * m.g * Te * Te / 2; });
  ctx.ElAlpha.Install([m](Real, Real) { return m.A; });
  auto Pi = [m](Real T, Real rho) {
    return m.B * (rho / m.rho0 - 1) + m.Gr * rho * m.ci * (T - m.T0);
  };
  ctx.IonEi.Install([m](Real T, Real) { return m.ci * T; });
  ctx.IonCi.Install([m](Real, Real) { return m.ci; });
  ctx.IonPi.Install(Pi);
  ctx.EosE.Install([m](Real T, Real) { return m.ci * T + m.g * T * T / 2; });
  ctx.EosCv.Install([m](Real T, Real) { return m.ci + m.g * T; });
  ctx.EosP.Install([m, Pi](Real T, Real rho) { return Pi(T, rho) + m.ge * rho * m.g * T * T / 2; });
  ctx.ElKappa.Install([m](Real Ti, Real Te, Real) { return m.ke * Te / Ti; });
  ctx.EosIsMelted.Install([m](Real T, Real) { return T > m.Tm; });
}

// A plane slab of N cells, 1 um thick, at rest at temperature T, the left end
// fixed and the right end free.
void BuildSlab(SimContext& ctx, SolverClass cls, int N, const Solid& m, Real T = 300,
               Real L = 1e-4L) {
  ctx.SetGeometry(1);
  ctx.L = L;
  ctx.rho0 = m.rho0;
  ctx.UnitScale = 1e5L;
  ctx.LeftFixed = true;
  ctx.Pout = 0;
  CreateOrResizeAll(ctx, cls, N);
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

// Internal (elastic included) plus kinetic energy per unit area, kJ/cm2.
Real TotalEnergy(const SimContext& ctx) {
  const auto& s = *ctx.State;
  const Real s2 = ctx.UnitScale * ctx.UnitScale;
  Real e = 0;
  for (int i = 0; i < s.CellCount(); ++i) e += s.CellMassOf(i) * s.E[i];
  for (int j = 0; j <= s.CellCount(); ++j) e += s.NodeMassOf(j) * s.v[j] * s.v[j] / 2 / s2;
  return e;
}

Real KineticEnergy(const SimContext& ctx) {
  const auto& s = *ctx.State;
  const Real s2 = ctx.UnitScale * ctx.UnitScale;
  Real e = 0;
  for (int j = 0; j <= s.CellCount(); ++j) e += s.NodeMassOf(j) * s.v[j] * s.v[j] / 2 / s2;
  return e;
}

// A velocity pulse exp(-((x - x0)/w)^2) of amplitude u0 without stress: it
// splits into two halves running both ways at the sound speed.
void VelocityPulse(SimContext& ctx, Real u0, Real x0, Real w) {
  auto& s = *ctx.State;
  for (int j = 1; j <= s.CellCount(); ++j) {
    const Real z = (s.x[j] - x0) / w;
    s.v[j] = u0 * std::exp(-z * z);
  }
}

// Lagrangian position of the largest velocity beyond x0, refined by a parabola
// through the largest node and its neighbours.
Real PeakBeyond(const SimContext& ctx, Real x0) {
  const auto& s = *ctx.State;
  const int N = s.CellCount();
  int jm = -1;
  for (int j = 1; j < N; ++j)
    if (j * ctx.h0 > x0 && (jm < 0 || s.v[j] > s.v[jm])) jm = j;
  const Real a = s.v[jm - 1], b = s.v[jm], c = s.v[jm + 1];
  const Real shift = (a - c) / (2 * (a - 2 * b + c));
  return (jm + shift) * ctx.h0;
}

TEST(Hydro2Telast, ASmallDisturbanceTravelsAtTheLongitudinalSoundSpeed) {
  // c_L^2 = c_B^2 + 4G/(3 rho): without shear modulus the bulk speed.
  struct Case {
    Real G;
  };
  for (const Case k : {Case{0}, Case{26}}) {
    SimContext ctx;
    Solid m;
    const int N = 400;
    BuildSlab(ctx, SolverClass::Hydro2Telast, N, m);
    ctx.ShearG = k.G;
    ctx.Pout = ctx.State->P[0];  // the slab's own pressure holds it
    ctx.State->P[N] = ctx.Pout;
    const Real x0 = 0.3e-4L, w = 0.04e-4L, t = 3e-11L;
    VelocityPulse(ctx, 1e3L, x0, w);  // 10 m/s: strains of 2e-3
    ctx.dtMax = 1e-13L;
    const auto st = test::RunTo(ctx, t, 1e-14L);
    EXPECT_EQ(st.refused, 0);
    const Real cL = std::sqrt(m.B / m.rho0 + 4 * k.G / (3 * m.rho0)) * 1e5L;  // cm/s
    const Real c = (PeakBeyond(ctx, x0) - x0) / t;
    RecordProperty("c_over_expected_G" + std::to_string(static_cast<int>(k.G)),
                   std::to_string(static_cast<double>(c / cL)));
    EXPECT_NEAR(c / cL, 1, 0.005L)
        << "G=" << static_cast<double>(k.G) << " c=" << static_cast<double>(c);
  }
}

// The same cells of `from` in `to`: what a pass reads as the old level and as
// its target.
void CopyLevel(THydro2Telast& to, const THydro2Telast& from) {
  to.x = from.x;
  to.v = from.v;
  to.P = from.P;
  to.T = from.T;
  to.E = from.E;
  to.Te = from.Te;
  to.Ei = from.Ei;
  to.Ee = from.Ee;
  to.Pe = from.Pe;
  to.Pi = from.Pi;
  to.Sxx = from.Sxx;
  to.RefStrain = from.RefStrain;
  to.RefStrainSet = from.RefStrainSet;
}

// One energy pass into NewState from State with the nodes moved to
// x_j = (State's x_j)/lambda over dt, the velocities consistent with the move.
bool CompressOnce(SimContext& ctx, Real lambda, Real dt = 1e-14L) {
  auto& o = static_cast<THydro2Telast&>(*ctx.State);
  auto& n = static_cast<THydro2Telast&>(*ctx.NewState);
  CopyLevel(n, o);
  for (std::size_t j = 0; j < o.x.size(); ++j) {
    o.v[j] = 0;
    n.x[j] = o.x[j] / lambda;
    n.v[j] = 2 * (n.x[j] - o.x[j]) / dt;
  }
  Real R = 0;
  ctx.State->Statistics(true);
  const bool ok = n.EnergyPass(o, o, dt, ctx.h0, true, R, false, 0);
  return ok && R >= 0;
}

// A slab of N cells whose accepted level holds the stress K (ref - s) of a
// uniform stress-free measure ref, its pressure and energy made consistent.
void Prestress(SimContext& ctx, Real ref) {
  auto& s = static_cast<THydro2Telast&>(*ctx.State);
  const Real K = 4 * ctx.ShearG / 3;
  for (int i = 0; i < s.CellCount(); ++i) {
    const Real sm = s.StrainMeasure(i);
    s.RefStrain[i] = ref;
    s.Sxx[i] = K * (ref - sm);
    s.P[i] -= s.Sxx[i];
    s.E[i] += s.Sxx[i] * s.Sxx[i] / (2 * K * s.Density(i));
  }
  s.RefStrainSet = s.CellCount();
}

TEST(Hydro2Telast, UniaxialCompressionBeyondTheElasticLimitFlows) {
  // From s = 1 to s = 1.01 at once: K * 0.01 = 0.347 GPa.
  struct Case {
    Real HEL, Sxx, Ref;  // expected stress and stress-free measure
  };
  const Real K = 4 * 26.0L / 3;
  for (const Case k :
       {Case{0.2L, -0.2L, 1.01L - 0.2L / K}, Case{0, -0.01L * K, 1}, Case{1, -0.01L * K, 1}}) {
    SimContext ctx;
    Solid m;
    BuildSlab(ctx, SolverClass::Hydro2Telast, 10, m);
    ctx.ShearG = 26;
    ctx.HEL = k.HEL;
    ASSERT_TRUE(CompressOnce(ctx, 1.01L));
    const auto& n = static_cast<const THydro2Telast&>(*ctx.NewState);
    for (int i = 0; i < 10; ++i) {
      SCOPED_TRACE("HEL=" + std::to_string(static_cast<double>(k.HEL)) + " cell " +
                   std::to_string(i));
      EXPECT_NEAR(n.StrainMeasure(i), 1.01L, 1e-15L);
      EXPECT_NEAR(n.Sxx[i], k.Sxx, 1e-12L);
      EXPECT_NEAR(n.RefStrain[i], k.Ref, 1e-14L)
          << "the plastic part moves the stress-free measure";
      EXPECT_NEAR(n.P[i], n.Pi[i] + n.Pe[i] - n.Sxx[i], 1e-15L) << "P holds Pxx";
      const Real es = k.Sxx * k.Sxx / (2 * K * n.Density(i));
      EXPECT_NEAR(n.E[i] - n.Ei[i] - n.Ee[i], es, 1e-12L * es);
    }
  }
}

TEST(Hydro2Telast, EachLayerTakesTheShearModulusOfItsMaterial) {
  // Two layers of one solid whose material records differ in G (the second
  // without), compressed alike: the stress of each is its own K * 0.001; the
  // dialog's G does not enter.
  SimContext ctx;
  Solid m;
  BuildSlab(ctx, SolverClass::Hydro2Telast, 10, m);
  ctx.ShearG = 50;
  ctx.Materials.resize(2);
  ctx.Materials[0].ShearG = 26;
  ctx.Materials[1].ShearG = 0;
  ctx.Layers = {LayerRecord{0, 0, 6, m.rho0, 0}, LayerRecord{1, 6, 4, m.rho0, 0}};
  std::vector<int> selected;
  ctx.SelectMaterialFn.Install([&selected](int k) { selected.push_back(k); });
  ASSERT_TRUE(CompressOnce(ctx, 1.001L));
  const auto& n = static_cast<const THydro2Telast&>(*ctx.NewState);
  for (int i = 0; i < 10; ++i)
    EXPECT_NEAR(n.Sxx[i], i < 6 ? -4 * 26.0L / 3 * 0.001L : 0, 1e-12L) << i;
  EXPECT_NE(std::find(selected.begin(), selected.end(), 1), selected.end())
      << "each layer's material is installed before its cells";
}

TEST(Hydro2Telast, TheElasticEnergyIsTheWorkOfTheStress) {
  // Loading beyond the limit and unloading: Es = Sxx eps/(2 rho) with the
  // elastic strain eps = RefStrain - s; along the path
  //   dEs = Sxx d(eps)/rho - Es d(rho)/rho,
  // flow adding nothing (eps stays). So Es is the integral of Sxx d(eps)/rho
  // less that of Es d(ln rho), a part of the order of the strain.
  SimContext ctx;
  Solid m;
  BuildSlab(ctx, SolverClass::Hydro2Telast, 4, m);
  ctx.ShearG = 26;
  ctx.HEL = 0.1L;
  std::vector<Real> path;
  for (int k = 1; k <= 600; ++k) path.push_back(1 + 1e-5L * k);
  for (int k = 599; k >= 200; --k) path.push_back(1 + 1e-5L * k);
  Real lambda = 1, work = 0, dilation = 0, sxx = 0, eps = 0, es = 0, rho = m.rho0, esMax = 0;
  bool flowed = false;
  for (const Real target : path) {
    ASSERT_TRUE(CompressOnce(ctx, target / lambda));
    lambda = target;
    ctx.SwapStates();
    const auto& s = static_cast<const THydro2Telast&>(*ctx.State);
    const Real e = s.RefStrain[1] - s.StrainMeasure(1);
    const Real r = s.Density(1);
    const Real esNow = s.E[1] - s.Ei[1] - s.Ee[1];
    work += (s.Sxx[1] + sxx) / 2 * (e - eps) * (1 / r + 1 / rho) / 2;
    dilation += (esNow + es) / 2 * std::log(r / rho);
    sxx = s.Sxx[1];
    eps = e;
    es = esNow;
    rho = r;
    esMax = std::max(esMax, es);
    flowed = flowed || std::fabs(s.Sxx[1]) == ctx.HEL;
  }
  EXPECT_TRUE(flowed);
  EXPECT_GT(es, 0);
  EXPECT_NEAR(es, work - dilation, 1e-6L * esMax);
  EXPECT_NEAR(es, work, 0.01L * esMax) << "to the order of the strain, Es is the work";
}

TEST(Hydro2Telast, TotalEnergyIsKeptThroughYield) {
  // A pulse of 0.2 km/s strains the solid by 3 %, ten times the limit: the
  // stress flows, and the work it does beyond the elastic energy heats the
  // lattice instead of vanishing. Without a limit the same pulse stays
  // elastic and leaves the lattice cooler.
  struct Outcome {
    Real error, thermal;
    int yielded;
  };
  auto run = [](Real hel) {
    SimContext ctx;
    Solid m;
    m.Gr = 2;
    const int N = 200;
    BuildSlab(ctx, SolverClass::Hydro2Telast, N, m);
    ctx.ShearG = 26;
    ctx.HEL = hel;
    VelocityPulse(ctx, 2e4L, 0.5e-4L, 0.05e-4L);
    const Real e0 = TotalEnergy(ctx), k0 = KineticEnergy(ctx);
    ctx.dtMax = 2e-13L;
    test::RunTo(ctx, 4e-11L, 1e-14L);
    const auto& s = static_cast<const THydro2Telast&>(*ctx.State);
    Outcome o{(TotalEnergy(ctx) - e0) / k0, 0, 0};
    for (int i = 0; i < N; ++i) {
      o.yielded += std::fabs(s.Sxx[i]) == ctx.HEL;
      o.thermal += s.CellMassOf(i) * (s.Ei[i] + s.Ee[i]);
    }
    return o;
  };
  const Outcome plastic = run(0.3L), elastic = run(0);
  EXPECT_GT(plastic.yielded, 0);
  EXPECT_EQ(elastic.yielded, 0);
  EXPECT_NEAR(plastic.error, 0, 1e-9L);
  EXPECT_NEAR(elastic.error, 0, 1e-9L);
  EXPECT_GT(plastic.thermal, elastic.thermal) << "plastic work heats the lattice";
}

// A heated film, 100 nm, of the two-temperature class or the elastic one.
void HeatedFilm(SimContext& ctx, SolverClass cls) {
  Solid m;
  m.Gr = 2;
  const int N = 100;
  BuildSlab(ctx, cls, N, m, 300, 1e-5L);
  const Real F = 2e-2L, tau = 1e-13L;
  ctx.QextCell.assign(N, 0);
  for (int i = N - 10; i < N; ++i) ctx.QextCell[i] = F / tau / 10;
  ctx.QextTimeFn.Install([tau](Real t) { return t < tau ? 1 - t / tau : Real{0}; });
  ctx.QextTimeIntegral.Install([tau](Real t) {
    const Real u = std::min(t, tau);
    return u - u * u / (2 * tau);
  });
  ctx.dtMax = 1e-14L;
  ctx.ViscType = 2;
  ctx.ViscScale = 4 / (ctx.UnitScale * ctx.UnitScale);
}

TEST(Hydro2Telast, WithoutShearModulusTheStepIsTheTwoTemperatureOne) {
  SimContext a, b;
  HeatedFilm(a, SolverClass::Hydro2T);
  HeatedFilm(b, SolverClass::Hydro2Telast);
  b.ShearG = 0;
  b.HEL = 0.5L;
  const auto sa = test::RunTo(a, 2e-12L, 1e-15L);
  const auto sb = test::RunTo(b, 2e-12L, 1e-15L);
  EXPECT_EQ(sa.steps, sb.steps);
  const auto& x = static_cast<const THydro2T&>(*a.State);
  const auto& y = static_cast<const THydro2Telast&>(*b.State);
  EXPECT_GT(x.v[100], 0) << "the film has moved";
  // bit for bit
  EXPECT_EQ(x.x, y.x);
  EXPECT_EQ(x.v, y.v);
  EXPECT_EQ(x.T, y.T);
  EXPECT_EQ(x.Te, y.Te);
  EXPECT_EQ(x.E, y.E);
  EXPECT_EQ(x.P, y.P);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(y.Sxx[i], 0);
}

TEST(Hydro2Telast, ARefusedPassLeavesTheAcceptedLevelAlone) {
  // A stressed film that melts while it is heated; one pass of the step fails
  // half-way. The accepted level is untouched, and the step that follows is
  // the one a film that never failed takes.
  auto build = [](SimContext& ctx, bool* fail) {
    HeatedFilm(ctx, SolverClass::Hydro2Telast);
    ctx.ShearG = 26;
    Solid m;
    m.Tm = 320;
    ctx.EosIsMelted.Install([m](Real T, Real) { return T > m.Tm; });
    ctx.EosSolFrac.Install(
        [m](Real T, Real) { return std::clamp((m.Tm + 100 - T) / 100, Real{0}, Real{1}); });
    ctx.IonEi.Install([m, fail](Real T, Real) {
      if (fail && *fail) throw MathError("refused on purpose");
      return m.ci * T;
    });
    Prestress(ctx, 1.003L);
  };
  bool fail = true;
  SimContext a, b;
  build(a, &fail);
  build(b, nullptr);
  const std::unique_ptr<THydrStat> before = CopySolver(*a.State);
  Real R = 0;
  EXPECT_FALSE(Pass(a, *a.NewState, *a.State, *a.State, 1e-13L, true, R, false, false, 0));
  EXPECT_EQ(R, -1);
  const auto& s0 = static_cast<const THydro2Telast&>(*before);
  const auto& s1 = static_cast<const THydro2Telast&>(*a.State);
  EXPECT_EQ(s0.Ei, s1.Ei);
  EXPECT_EQ(s0.E, s1.E);
  EXPECT_EQ(s0.Sxx, s1.Sxx);
  EXPECT_EQ(s0.RefStrain, s1.RefStrain);
  fail = false;
  const auto sa = test::RunTo(a, 3e-13L, 1e-14L);
  const auto sb = test::RunTo(b, 3e-13L, 1e-14L);
  EXPECT_EQ(sa.steps, sb.steps);
  const auto& x = static_cast<const THydro2Telast&>(*a.State);
  const auto& y = static_cast<const THydro2Telast&>(*b.State);
  EXPECT_EQ(x.Ei, y.Ei);
  EXPECT_EQ(x.E, y.E);
  EXPECT_EQ(x.Sxx, y.Sxx);
  EXPECT_LT(std::fabs(y.Sxx[99]), std::fabs(s0.Sxx[99])) << "the heated surface has melted";
}

TEST(Hydro2Telast, AMoltenCellTakesTheSolidFractionTheModelHas) {
  // The old level fully solid, stretched to the stress-free measure 1.002; the
  // pass compresses it to 1.001 where the model calls it molten: the stress
  // is K * 0.001 times the solid fraction: 0 without a fraction, 1 - the
  // liquid fraction when only that is known.
  struct Case {
    const char* model;
    Real solid;
  };
  for (const Case k : {Case{"none", 0}, Case{"liquid 0.25", 0.75L}, Case{"solid 0.4", 0.4L}}) {
    SimContext ctx;
    Solid m;
    BuildSlab(ctx, SolverClass::Hydro2Telast, 6, m);
    ctx.ShearG = 26;
    ctx.EosIsMelted.Install([m](Real, Real rho) { return rho > 1.0005L * m.rho0; });
    if (k.model[0] == 'l') ctx.EosLiqFrac.Install([](Real, Real) { return 0.25L; });
    if (k.model[0] == 's') ctx.EosSolFrac.Install([](Real, Real) { return 0.4L; });
    Prestress(ctx, 1.002L);
    ASSERT_TRUE(CompressOnce(ctx, 1.001L)) << k.model;
    const auto& n = static_cast<const THydro2Telast&>(*ctx.NewState);
    const Real K = 4 * 26.0L / 3;
    for (int i = 0; i < 6; ++i) {
      EXPECT_NEAR(n.Sxx[i], K * 0.001L * k.solid, 1e-12L) << k.model;
      EXPECT_NEAR(n.RefStrain[i], k.solid > 0 ? 1.002L : 1.001L, 1e-14L) << k.model;
      EXPECT_NEAR(n.P[i], n.Pi[i] + n.Pe[i] - n.Sxx[i], 1e-15L);
    }
  }
}

TEST(Hydro2Telast, AStoredStressWithoutItsStrainIsKeptAndGrownCellsStartStressFree) {
  // As read from a profile: the stress, no stress-free measure. A pass that
  // does not move the mesh keeps the stress; cells a regrid adds take theirs
  // at their first pass too (the measure array grows with the stress).
  SimContext ctx;
  Solid m;
  const int N = 8;
  BuildSlab(ctx, SolverClass::Hydro2Telast, N, m);
  ctx.ShearG = 26;
  auto& s = static_cast<THydro2Telast&>(*ctx.State);
  for (int i = 0; i < N; ++i) s.Sxx[i] = -0.1L;
  s.RefStrainSet = 0;
  ASSERT_TRUE(CompressOnce(ctx, 1));
  const auto& n = static_cast<const THydro2Telast&>(*ctx.NewState);
  for (int i = 0; i < N; ++i) EXPECT_NEAR(n.Sxx[i], -0.1L, 1e-15L) << i;
  EXPECT_EQ(n.RefStrainSet, N);

  ctx.SwapStates();
  CreateOrResizeAll(ctx, SolverClass::Hydro2Telast, N + 4);
  ctx.h0 = 1e-4L / N;
  auto& g = static_cast<THydro2Telast&>(*ctx.State);
  ASSERT_EQ(g.RefStrain.size(), static_cast<std::size_t>(N + 4));
  EXPECT_EQ(g.RefStrainSet, N) << "the added cells hold no measure yet";
  for (int j = N + 1; j <= N + 4; ++j) g.x[j] = j * ctx.h0;
  for (int i = N; i < N + 4; ++i) {
    g.T[i] = g.Te[i] = 300;
    g.Ei[i] = ctx.IonEi(300, m.rho0);
    g.Ee[i] = ctx.ElEe(300, m.rho0);
    g.E[i] = g.Ei[i] + g.Ee[i];
    g.Pi[i] = ctx.IonPi(300, m.rho0);
    g.Pe[i] = ctx.ElPe(300, m.rho0);
    g.P[i] = g.Pi[i] + g.Pe[i];
  }
  ASSERT_TRUE(CompressOnce(ctx, 1));
  const auto& h = static_cast<const THydro2Telast&>(*ctx.NewState);
  for (int i = 0; i < N; ++i) EXPECT_NEAR(h.Sxx[i], -0.1L, 1e-15L) << i;
  for (int i = N; i < N + 4; ++i) {
    EXPECT_EQ(h.Sxx[i], 0) << i;
    EXPECT_NEAR(h.RefStrain[i], 1, 1e-15L) << i;
  }
}

TEST(Hydro2Telast, TheStrainMeasureSeesOnlyTheDeviatoricPartOfAUniformCompression) {
  // Nodes at j h0/lambda: s = (1 - k/2) lambda, k = GeomExp. A sphere
  // compressed alike in every direction is not strained at all.
  struct Case {
    int dspc;
    Real expected;  // over lambda
  };
  const Real lambda = 1.25L;
  for (const Case k : {Case{1, 1}, Case{0, 1}, Case{2, 0.5L}, Case{3, 0}}) {
    SimContext ctx;
    ctx.SetGeometry(k.dspc);
    ctx.L = 1;
    CreateOrResizeAll(ctx, SolverClass::Hydro2Telast, 10);
    auto& s = static_cast<THydro2Telast&>(*ctx.State);
    for (int j = 0; j <= 10; ++j) s.x[j] = j * ctx.h0 / lambda;
    for (int i = 0; i < 10; ++i)
      EXPECT_NEAR(s.StrainMeasure(i) / lambda, k.expected, 1e-15L) << k.dspc << " " << i;
  }
}

}  // namespace
}  // namespace tessmar
