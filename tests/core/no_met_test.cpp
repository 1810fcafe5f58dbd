// The dielectric step (TNoMet): a cell without conduction electrons stays
// without them and its electrons follow the lattice; without impact
// ionisation and recombination the electrons created are the gain times the
// absorbed energy; energy with the band-gap share is conserved; a step that
// ionisation cannot resolve, a non-positive temperature and a target with a
// second material are refused.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/hydr_stat.h"
#include "core/sim_context.h"
#include "support/run_to.h"

namespace tessmar {
namespace {

// A LiF-like dielectric in physical units: a linear lattice EOS
//   Ei = ci T,  Pi = B (rho/rho0 - 1) + G rho ci (T - T0),
// classical conduction electrons Ee = Z ccl Te (ccl = 1.5 kB/m_at), the
// coupling A*Z, a constant lattice conductivity, and the rate constants of
// the LiF defaults.
struct Dielectric {
  Real rho0 = 2.64L, ci = 1.6e-3L, B = 66, G = 1.6L, T0 = 300, ki = 1e-4L;
  Real mAt = 25.938L / 6.02497e23L;
  Real A = 3e8L;
  bool rates = true;
  // The lattice functions read as a total EOS less the electrons (the
  // composition of a model that holds electrons and lattice together).
  bool composed = false;
  // A cold energy B/rho0*(ln x + 1/x - 1), x = rho/rho0, whose pressure is
  // the cold term B*(x - 1) of Pi.
  bool cold = false;
};

void Install(SimContext& ctx, const Dielectric& d) {
  const Real ccl = 1.5L * 1.3806504e-26L / d.mAt;
  SimContext& c = ctx;
  ctx.ElEe.Install([&c, ccl](Real Te, Real) { return c.ElZ * ccl * Te; });
  ctx.ElCe.Install([&c, ccl](Real, Real) { return c.ElZ * ccl; });
  ctx.ElTofEe.Install([&c, ccl](Real Ee, Real) { return Ee / (c.ElZ * ccl); });
  ctx.ElPe.Install([&c, ccl](Real Te, Real rho) { return rho * c.ElZ * ccl * Te / 1.5L; });
  ctx.ElAlpha.Install([d](Real, Real Z) { return d.A * Z; });
  auto Pi = [d](Real T, Real rho) {
    return d.B * (rho / d.rho0 - 1) + d.G * rho * d.ci * (T - d.T0);
  };
  auto Ei = [d](Real T, Real rho) {
    const Real x = rho / d.rho0;
    return d.ci * T + (d.cold ? d.B / d.rho0 * (std::log(x) + 1 / x - 1) : 0);
  };
  if (d.composed) {
    ctx.IonEi.Install([&c, Ei](Real T, Real rho) { return Ei(T, rho) - c.ElEe(T, rho); });
    ctx.IonCi.Install([&c, d](Real T, Real rho) { return d.ci - c.ElCe(T, rho); });
    ctx.IonPi.Install([&c, Pi](Real T, Real rho) { return Pi(T, rho) - c.ElPe(T, rho); });
  } else {
    ctx.IonEi.Install(Ei);
    ctx.IonCi.Install([d](Real, Real) { return d.ci; });
    ctx.IonPi.Install(Pi);
  }
  ctx.IonKappa.Install([d](Real, Real) { return d.ki; });
  ctx.EosE.Install(Ei);
  ctx.EosCv.Install([d](Real, Real) { return d.ci; });
  ctx.EosP.Install(Pi);
  const Real eV = 1.60217646e-22L;
  ctx.NoMetal = true;
  ctx.NoMetZGain = d.mAt / (20.2L * eV);
  ctx.NoMetGapT = 14 / 8.617342936120782e-5L;
  ctx.ZEnergy = 14 * eV / d.mAt;
  if (d.rates) {
    ctx.NoMetSLi = 1.1e-7L / d.mAt;
    ctx.NoMetSF = 7e-9L / d.mAt;
    ctx.NoMetKLi = 5.1e-6L * 1.481847095290449257e-25L / (d.mAt * d.mAt);
    ctx.NoMetKF = 8.7e-7L * 1.481847095290449257e-25L / (d.mAt * d.mAt);
  }
}

// A plane target of N cells, 100 nm thick, both ends free, at rest at T0
// (its own pressure holding it), no conduction electrons.
void BuildTarget(SimContext& ctx, int N, const Dielectric& d) {
  ctx.SetGeometry(1);
  ctx.L = 1e-5L;
  ctx.rho0 = d.rho0;
  ctx.UnitScale = 1e5L;
  ctx.Pout = 0;
  CreateOrResizeAll(ctx, SolverClass::NoMet, N);
  ctx.dm = ctx.h0 * d.rho0;
  Install(ctx, d);
  auto& s = static_cast<TNoMet&>(*ctx.State);
  for (int j = 0; j <= N; ++j) s.x[j] = j * ctx.h0;
  for (int i = 0; i < N; ++i) {
    s.T[i] = s.Te[i] = d.T0;
    s.Z[i] = 0;
    s.Ei[i] = s.E[i] = ctx.IonEi(d.T0, d.rho0);
    s.Ee[i] = s.Pe[i] = 0;
    s.Pi[i] = s.P[i] = ctx.IonPi(d.T0, d.rho0);
  }
  s.P[N] = ctx.Pout;
}

// A pulse of fluence F falling linearly to nothing over tau, absorbed evenly
// in the outer `cells` cells.
void Pulse(SimContext& ctx, int N, int cells, Real F, Real tau) {
  ctx.QextCell.assign(N, 0);
  for (int i = N - cells; i < N; ++i) ctx.QextCell[i] = F / tau / cells;
  ctx.QextTimeFn.Install([tau](Real t) { return t < tau ? 1 - t / tau : Real{0}; });
  ctx.QextTimeIntegral.Install([tau](Real t) {
    const Real u = std::min(t, tau);
    return u - u * u / (2 * tau);
  });
}

// Internal (lattice, electrons, band gap) plus kinetic energy per unit area.
Real TotalEnergy(const SimContext& ctx) {
  const auto& s = static_cast<const TNoMet&>(*ctx.State);
  const Real s2 = ctx.UnitScale * ctx.UnitScale;
  Real e = 0;
  for (int i = 0; i < s.CellCount(); ++i)
    e += s.CellMassOf(i) * (s.Ei[i] + s.Ee[i] + ctx.ZEnergy * s.Z[i]);
  for (int j = 0; j <= s.CellCount(); ++j) e += s.NodeMassOf(j) * s.v[j] * s.v[j] / 2 / s2;
  return e;
}

TEST(NoMet, CellsWithoutConductionElectronsKeepNoneAndTheirElectronsFollowTheLattice) {
  // A lattice temperature step conducts and the target moves; nothing is
  // absorbed, so Z stays exactly 0 whatever the temperature.
  SimContext ctx;
  Dielectric d;
  const int N = 40;
  BuildTarget(ctx, N, d);
  auto& s0 = static_cast<TNoMet&>(*ctx.State);
  for (int i = N / 2; i < N; ++i) {
    s0.T[i] = s0.Te[i] = 3000;
    s0.Ei[i] = s0.E[i] = ctx.IonEi(3000, d.rho0);
  }
  ctx.dtMax = 1e-13L;
  const auto st = test::RunTo(ctx, 5e-12L, 1e-15L);
  EXPECT_GT(st.steps, 0);
  const auto& s = static_cast<const TNoMet&>(*ctx.State);
  for (int i = 0; i < N; ++i) {
    EXPECT_EQ(s.Z[i], 0) << i;
    EXPECT_EQ(s.Ee[i], 0) << i;
    EXPECT_EQ(s.Pe[i], 0) << i;
  }
  EXPECT_GT(s.T[N / 2 - 1], 300) << "the lattice conducts";
  EXPECT_LT(s.T[N / 2], 3000);
  EXPECT_NE(s.v[N], 0) << "the heated side moves";
  // The electrons of the last pass took the lattice temperature of the
  // previous iterate, which equals the accepted one at convergence.
  for (int i = 0; i < N; ++i) EXPECT_NEAR(s.Te[i], s.T[i], 1e-6L * s.T[i]) << i;
  EXPECT_EQ(ctx.ElZ, 0);
}

TEST(NoMet, WithoutImpactIonisationAndRecombinationZIsTheGainTimesTheAbsorbedEnergy) {
  SimContext ctx;
  Dielectric d;
  d.rates = false;  // G = K = 0
  const int N = 40, cells = 8;
  BuildTarget(ctx, N, d);
  const Real F = 5e-4L, tau = 1e-13L;
  Pulse(ctx, N, cells, F, tau);
  ctx.dtMax = 1e-14L;
  test::RunTo(ctx, 2e-13L, 1e-16L);
  const auto& s = static_cast<const TNoMet&>(*ctx.State);
  // The pulse is over: each cell absorbed F/2/cells.
  const Real D = F / 2 / cells / ctx.dm;
  for (int i = 0; i < N; ++i) {
    if (i < N - cells) {
      EXPECT_EQ(s.Z[i], 0) << i;
    } else {
      // The pulse absorbed per unit mass exactly, whatever the density does.
      EXPECT_NEAR(s.Z[i], ctx.NoMetZGain * D, 1e-6L * ctx.NoMetZGain * D) << i;
      EXPECT_GT(s.Te[i], s.T[i]) << i;
      EXPECT_NEAR(s.Pe[i], s.Density(i) * s.Ee[i] / 1.5L, 1e-12L * s.Pe[i]) << i;
    }
  }
}

TEST(NoMet, EnergyWithTheBandGapShareChangesByTheAbsorbedEnergy) {
  // With ionisation and recombination at the LiF rates, fine steps and steps
  // as long as the pulse; with lattice functions of their own and with
  // lattice functions composed as a total EOS less the electrons (the
  // lattice must then be evaluated without the conduction electrons at every
  // call, or each step hands their energy to it once more).
  for (const bool composed : {false, true})
    for (Real dtMax : {Real{2e-15L}, Real{5e-14L}}) {
      SCOPED_TRACE(composed ? "composed" : "own lattice functions");
      SimContext ctx;
      Dielectric d;
      d.composed = composed;
      const int N = 60, cells = 10;
      BuildTarget(ctx, N, d);
      const Real F = 5e-4L, tau = 1e-13L;
      Pulse(ctx, N, cells, F, tau);
      ctx.dtMax = dtMax;
      ctx.ViscType = 2;
      ctx.ViscScale = 4 / (ctx.UnitScale * ctx.UnitScale);
      const Real e0 = TotalEnergy(ctx);
      test::RunTo(ctx, 2e-12L, 1e-16L);
      const Real gained = TotalEnergy(ctx) - e0;
      EXPECT_NEAR(gained, F / 2, 2e-3L * F / 2) << static_cast<double>(dtMax);
      const auto& s = static_cast<const TNoMet&>(*ctx.State);
      Real zMax = 0;
      for (int i = 0; i < N; ++i) zMax = std::max(zMax, s.Z[i]);
      EXPECT_GT(zMax, 0);
      EXPECT_GT(s.T[N - 1], 300) << "the electrons heated the lattice";
    }
}

TEST(NoMet, IonisationFasterThanTheStepHalvesTheStep) {
  // Impact ionisation so fast that 1 - dt*s*(G - K) is not positive at the
  // first step: the pass fails and the controller halves the step.
  SimContext ctx;
  Dielectric d;
  const int N = 20;
  BuildTarget(ctx, N, d);
  auto& s0 = static_cast<TNoMet&>(*ctx.State);
  for (int i = 0; i < N; ++i) {
    s0.Z[i] = 1e-3L;
    s0.Te[i] = 1e5L;
    ctx.ElZ = s0.Z[i];
    s0.Ee[i] = ctx.ElEe(1e5L, d.rho0);
    s0.Pe[i] = d.rho0 * s0.Ee[i] / 1.5L;
    s0.E[i] = s0.Ei[i] + s0.Ee[i];
    s0.P[i] = s0.Pi[i] + s0.Pe[i];
  }
  ctx.ElZ = 0;
  ctx.NoMetSLi *= 1e6L;
  ctx.dtMax = 1e-13L;
  const auto st = test::RunTo(ctx, 2e-13L, 1e-13L);
  EXPECT_GT(st.refused, 0);
  const auto& s = static_cast<const TNoMet&>(*ctx.State);
  for (int i = 0; i < N; ++i) {
    EXPECT_TRUE(std::isfinite(s.Z[i]) && s.Z[i] > 0) << i;
    EXPECT_GT(s.Te[i], 0) << i;
  }
}

TEST(NoMet, TheTensileLimitBreaksCellsStretchedBeyondIt) {
  // A target stretched by 5 % holds about -3.1 GPa at 300 K. The limit
  // Plim = PSpall0 + PSpallT*Ti is halved for a cell whose old pressure was
  // exactly 0.
  const struct {
    Real pSpall0;
    bool oldZero, spall, broken;
  } cases[] = {{-2.2L, false, true, true},
               {-2.2L, false, false, false},
               {-5, false, true, false},
               {-5, true, true, true}};
  for (const auto& k : cases) {
    SCOPED_TRACE(static_cast<double>(k.pSpall0));
    SimContext ctx;
    Dielectric d;
    const int N = 10;
    BuildTarget(ctx, N, d);
    auto& s0 = static_cast<TNoMet&>(*ctx.State);
    for (int j = 0; j <= N; ++j) s0.x[j] *= 1.05L;
    for (int i = 0; i < N; ++i) {
      s0.Pi[i] = ctx.IonPi(300, s0.Density(i));
      s0.P[i] = k.oldZero ? 0 : s0.Pi[i];
    }
    ctx.Pout = 0;
    ctx.NoMetSpall = k.spall;
    ctx.NoMetPSpall0 = k.pSpall0;
    ctx.NoMetPSpallT = 0.0007L;
    test::RunTo(ctx, 1e-15L, 1e-15L);
    const auto& s = static_cast<const TNoMet&>(*ctx.State);
    for (int i = 0; i < N; ++i) {
      if (k.broken) {
        EXPECT_EQ(s.P[i], 0) << i;
        EXPECT_EQ(s.Pi[i], 0) << i;
      } else {
        EXPECT_LT(s.P[i], -3) << i;
      }
    }
  }
}

// One first pass of the target from its accepted level.
bool OnePass(SimContext& ctx, Real& R) {
  auto& n = static_cast<TNoMet&>(*ctx.NewState);
  const auto& s = static_cast<const TNoMet&>(*ctx.State);
  n.x = s.x;
  n.v = s.v;
  n.P = s.P;
  return n.EnergyPass(s, s, 1e-15L, ctx.h0, false, R, false, 0);
}

TEST(NoMet, ABrokenCellOpensWithoutCoolingAndStaysBroken) {
  // A target stretched by 5 % beyond the tensile limit and opening at a
  // uniform rate (1 km/s across it): its cells break at the first step and
  // carry nothing from then on. A broken cell is a crack: the cold energy of
  // its further stretching (about 0.6 kJ/g, or 400 K of lattice heat, by
  // x = 0.82) must not be taken from its heat, and the break must hold on the
  // first pass of every step, so that no step is refused for it.
  SimContext ctx;
  Dielectric d;
  d.cold = true;
  const int N = 10;
  BuildTarget(ctx, N, d);
  auto& s0 = static_cast<TNoMet&>(*ctx.State);
  for (int j = 0; j <= N; ++j) {
    s0.x[j] *= 1.05L;
    s0.v[j] = 1e5L * static_cast<Real>(j) / N;  // cm/s
  }
  for (int i = 0; i < N; ++i) {
    s0.Ei[i] = s0.E[i] = ctx.IonEi(300, s0.Density(i));
    s0.Pi[i] = s0.P[i] = ctx.IonPi(300, s0.Density(i));
  }
  ctx.NoMetSpall = true;
  ctx.NoMetPSpall0 = -2.2L;
  ctx.NoMetPSpallT = 0.0007L;
  ctx.dtMax = 1e-13L;
  const auto st = test::RunTo(ctx, 2e-11L, 1e-14L);
  EXPECT_LE(st.refused, 2) << "at most the step on which the cells break";
  const auto& s = static_cast<const TNoMet&>(*ctx.State);
  EXPECT_LT(s.Density(0), 0.83L * d.rho0) << "the target opened";
  for (int i = 0; i < N; ++i) {
    EXPECT_EQ(s.P[i], 0) << i;
    EXPECT_NEAR(s.T[i], 300, 0.01L) << i;
  }
  // The first pass of the next step keeps them broken.
  Real R = 0;
  ASSERT_TRUE(OnePass(ctx, R));
  const auto& n = static_cast<const TNoMet&>(*ctx.NewState);
  for (int i = 0; i < N; ++i) EXPECT_EQ(n.P[i], 0) << i;
}

TEST(NoMet, NonPositiveTemperaturesAndASecondMaterialAreRefused) {
  {
    SimContext ctx;
    Dielectric d;
    BuildTarget(ctx, 10, d);
    Real R = 0;
    EXPECT_TRUE(OnePass(ctx, R));
    static_cast<TNoMet&>(*ctx.State).Te[4] = -10;
    R = 0;
    EXPECT_FALSE(OnePass(ctx, R));
    EXPECT_EQ(R, -1);
    static_cast<TNoMet&>(*ctx.State).Te[4] = 300;
    static_cast<TNoMet&>(*ctx.State).T[7] = 0;
    R = 0;
    EXPECT_FALSE(OnePass(ctx, R));
    EXPECT_EQ(R, -1);
    EXPECT_EQ(ctx.ElZ, 0);
  }
  {
    SimContext ctx;
    Dielectric d;
    BuildTarget(ctx, 10, d);
    ctx.ShiftDiv = 3;
    Real R = 0;
    EXPECT_THROW(OnePass(ctx, R), NotBuiltError);
  }
}

}  // namespace
}  // namespace tessmar
