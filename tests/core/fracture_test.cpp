// Fracture under tension: the foam pressure, the surface tension, the
// nucleation and fragmentation criteria against their closed forms, the
// tension record's bookkeeping, and a stretched film that breaks.
#include "core/fracture.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>

#include "core/hydr_stat.h"
#include "core/sim_context.h"
#include "support/run_to.h"

namespace tessmar {
namespace {

constexpr Real kPi = 3.14159265358979323846264338327950288L;
constexpr Real kBoltzmannCgs = 1.3806504e-16L;  // erg/K

TEST(FoamPressure, IsContinuousAndFollowsTheDensity) {
  SpallParams s;
  s.Pf = -0.05L;
  s.Rf = 10;
  s.Rfc = 0.02L;
  const Real eps = 1e-12L;
  for (Real edge : {s.Rf, s.Rfc})
    EXPECT_NEAR(FoamPressure(s, edge - eps), FoamPressure(s, edge + eps), 1e-12L) << edge;
  EXPECT_EQ(FoamPressure(s, 12), s.Pf);
  EXPECT_EQ(FoamPressure(s, 0.01L), 0);
  EXPECT_NEAR(FoamPressure(s, (s.Rf + s.Rfc) / 2), s.Pf / 2, 1e-15L);
  // Between the two densities it falls steadily from Pf to 0.
  Real last = s.Pf;
  for (Real rho = 9.9L; rho > s.Rfc; rho -= 0.1L) {
    const Real p = FoamPressure(s, rho);
    EXPECT_GE(p, last) << rho;
    EXPECT_LE(p, 0) << rho;
    last = p;
  }
}

TEST(SurfaceTension, VanishesAtAndAboveTheCriticalTemperatureWithoutFailing) {
  SpallParams s;
  s.SpallTc = 6595;
  s.SpallSigma0 = 1000;
  std::feclearexcept(FE_ALL_EXCEPT);
  for (Real T : {s.SpallTc, s.SpallTc + 1, 2 * s.SpallTc, Real{1e6}}) {
    EXPECT_EQ(SigmaT(s, T), 0) << T;
    EXPECT_EQ(SigmaRhoT(s, 2, T, 1, 4.48e-23L), 0) << T;
  }
  EXPECT_FALSE(std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW));
  // Continuous at Tc, and the 5/4 power below it.
  EXPECT_LT(SigmaT(s, s.SpallTc - 1e-6L), 1e-4L);
  EXPECT_NEAR(SigmaT(s, s.SpallTc / 2), 1000 * std::pow(0.5L, 1.25L), 1e-12L);
  EXPECT_EQ(SigmaT(s, 0), 1000);
}

// A context whose material has a constant sound speed, so that the criteria
// can be written down.
struct CriterionCase {
  Real T, p, rho;
};

void SetUpMaterial(SimContext& c, Real cs) {
  c.UnitScale = 1e5L;
  c.ElMAt = 26.98L / 6.02214076e23L;
  c.EosSound.Install([cs](Real, Real) { return cs; });
  c.Spall = SpallParams{};
  c.Spall.SpallTc = 6595;
  c.Spall.SpallSigma0 = 1000;
  c.Spall.CheckNucl = true;
  c.Spall.SolidToo = true;
  c.Tneg.assign(1, 0);
}

// The nucleation time of the classical theory in cgs units:
//   t_n = eta |p| / (V n^2 sigma sqrt(sigma kB T)) exp(16 pi sigma^3 / (3 p^2 kB T)).
Real NucleationTime(Real etaPaS, Real V, Real n, Real sigma, Real T, Real pGPa) {
  const Real eta = 10 * etaPaS;  // poise
  const Real p = 1e10L * pGPa;   // dyn/cm2
  const Real W = 16 * kPi * sigma * sigma * sigma / (3 * p * p);
  return eta * std::fabs(p) / (V * n * n * sigma * std::sqrt(sigma * kBoltzmannCgs * T)) *
         std::exp(W / (kBoltzmannCgs * T));
}

TEST(FractureTest, NucleationBreaksWhenTheNucleationTimeIsShorterThanTheTension) {
  const Real eta = 0.0013L, V = 1e-15L;
  for (const CriterionCase& k : {CriterionCase{1500, -3.0L, 2.3L}, CriterionCase{2500, -1.5L, 2.1L},
                                 CriterionCase{4000, -0.6L, 1.8L}}) {
    SimContext c;
    SetUpMaterial(c, 5);
    c.Spall.SpallA = V * 1e-6L / eta;
    const Real sigma = SigmaT(c.Spall, k.T);
    const Real tn = NucleationTime(eta, V, k.rho / c.ElMAt, sigma, k.T, k.p);
    ASSERT_TRUE(std::isfinite(tn) && tn > 0) << k.T;
    // The time scale is the record's time under tension (shorter than 1/edot).
    for (Real f : {Real{0.98L}, Real{1.02L}}) {
      c.Tneg[0] = f * tn;
      EXPECT_EQ(FractureTest(c, 0, 1e-3L / tn, k.rho, k.T, k.p, 0, k.T), f > 1)
          << "T " << static_cast<double>(k.T) << " tau/t_n " << static_cast<double>(f);
    }
  }
}

TEST(FractureTest, NucleationVolumeOfTheSoundPathBreaksAtItsOwnTime) {
  // With V = (4 pi/3) (c_s tau)^3 the condition tau > t_n(V(tau)) has the
  // root tau* = (t_n(V=1) / ((4 pi/3) c_s^3))^(1/4).
  const Real eta = 0.013L, cs = 4;
  const CriterionCase k{2000, -2.5L, 2.2L};
  SimContext c;
  SetUpMaterial(c, cs);
  c.Spall.VCalc = true;
  c.Spall.SpallA = 4.188790204786391e-6L / eta;
  const Real sigma = SigmaT(c.Spall, k.T);
  const Real t1 = NucleationTime(eta, 1, k.rho / c.ElMAt, sigma, k.T, k.p);
  const Real csU = cs * c.UnitScale;
  const Real tauStar = std::pow(t1 / (4 * kPi / 3 * csU * csU * csU), 0.25L);
  for (Real f : {Real{0.99L}, Real{1.01L}}) {
    c.Tneg[0] = f * tauStar;
    EXPECT_EQ(FractureTest(c, 0, 1e-3L / tauStar, k.rho, k.T, k.p, 0, k.T), f > 1) << f;
  }
}

TEST(FractureTest, FragmentationBreaksBeyondItsStrengthWithinItsTime) {
  // tau_s = (c sigma / (rho edot^2))^(1/3) / c_s, p_s = tau_s rho edot c_s^2.
  SimContext c;
  const Real cs = 5;  // km/s
  SetUpMaterial(c, cs);
  c.Spall.CheckNucl = false;
  c.Spall.CheckSpall = true;
  c.Spall.CSpall = 100;
  const Real T = 1500, rho = 2.3L, edot = 1e9L;
  c.Tneg[0] = 1;  // a long time under tension: tau = 1/edot
  const Real sigma = SigmaT(c.Spall, T);
  const Real taus = std::cbrt(100 * sigma / (rho * edot * edot)) / (cs * c.UnitScale);
  ASSERT_LT(taus, 1 / edot);
  const Real ps = taus * rho * edot * cs * cs;  // GPa
  EXPECT_FALSE(FractureTest(c, 0, edot, rho, T, -0.99L * ps, 0, T));
  EXPECT_TRUE(FractureTest(c, 0, edot, rho, T, -1.01L * ps, 0, T));
  // Not within the time under tension: nothing breaks.
  c.Tneg[0] = 0.5L * taus;
  EXPECT_FALSE(FractureTest(c, 0, edot, rho, T, -10 * ps, 0, T));
}

TEST(FractureTest, TensileLimitsOfLiquidAndSolidAndTheElectronShift) {
  SimContext c;
  SetUpMaterial(c, 5);
  c.Spall.CheckNucl = false;
  c.Spall.CheckPliq = true;
  c.Spall.Pliq0 = -5.04L;
  c.Spall.PliqT = 0.0017L;
  const Real T = 1000;  // p_liq = -3.34 GPa
  EXPECT_FALSE(FractureTest(c, 0, 1e9L, 2.3L, T, -3.3L, 0, T));
  EXPECT_TRUE(FractureTest(c, 0, 1e9L, 2.3L, T, -3.34L, 0, T));
  // Hot electrons (Te > T) make the pressure more negative by pTe (Te - T).
  c.Spall.pTe = 1e-4L;
  EXPECT_TRUE(FractureTest(c, 0, 1e9L, 2.3L, T, -3.3L, 0, T + 1000));
  c.Spall.pTe = 0;
  // A solid state is judged by the solid limit alone, and never without it.
  c.EosIsMelted.Install([](Real, Real) { return false; });
  EXPECT_FALSE(FractureTest(c, 0, 1e9L, 2.3L, T, -20, 0, T));
  c.Spall.CheckPsol = true;
  c.Spall.Psol0 = -8.3L;
  c.Spall.PsolT = 0.0029L;  // p_sol(1000 K) = -5.4 GPa
  EXPECT_FALSE(FractureTest(c, 0, 1e9L, 2.3L, T, -5.3L, 0, T));
  EXPECT_TRUE(FractureTest(c, 0, 1e9L, 2.3L, T, -5.5L, 0, T));
  // CheckSol: the liquid criteria judge the solid too.
  c.Spall.CheckSol = true;
  EXPECT_TRUE(FractureTest(c, 0, 1e9L, 2.3L, T, -3.4L, 0, T));
}

TEST(TensionRecord, GrowsByExactlyTheTimeSpentInTension) {
  // Cell 0 stretched in tension, 1 compressed, 2 stretched and broken, 3 not
  // stretched and compressed (it would take over the broken cell's tension).
  SimContext c;
  c.Tneg = {1e-12L, 5e-13L, -2e-12L, 0};
  c.Time = 10e-12L;
  c.TnegTime = 10e-12L;
  c.TnegStart = 0;
  Real p[4] = {-1, 2, -1, 1};
  bool stretched[4] = {true, false, true, false};
  const TensionView view{[&](int i) { return p[i]; }, [&](int i) { return p[i]; },
                         [&](int i) { return stretched[i]; }, nullptr};
  Real inTension = 1e-12L, broken = -2e-12L;
  for (Real step : {Real{0.3e-12L}, Real{0.7e-12L}, Real{0.05e-12L}, Real{1.1e-12L}}) {
    c.Time += step;
    UpdateTensionRecord(c, 0, 3, 1e-9L, view);
    inTension += step;
    broken -= step;
    EXPECT_NEAR(c.Tneg[0], inTension, 1e-24L);
    EXPECT_NEAR(c.Tneg[2], broken, 1e-24L);
    EXPECT_EQ(c.Tneg[1], 0) << "a cell under pressure has no tension";
    EXPECT_EQ(c.Tneg[3], 0);
    EXPECT_EQ(c.TnegTime, c.Time);
  }
  // No growth beyond the earliest start of any tension.
  c.TnegStart = c.Time - 2.5e-12L;
  c.Time += 1e-12L;
  UpdateTensionRecord(c, 0, 3, 1e-9L, view);
  EXPECT_EQ(c.Tneg[0], c.Time - c.TnegStart);
  EXPECT_EQ(c.Tneg[2], -(c.Time - c.TnegStart));
  // A step is counted at most once: the update adds no more than dt.
  const Real before = c.Tneg[0] = 1e-13L;
  c.TnegStart = 0;
  c.Time += 5e-12L;
  UpdateTensionRecord(c, 0, 3, 1e-12L, view);
  EXPECT_NEAR(c.Tneg[0], before + 1e-12L, 1e-24L);
}

TEST(TensionRecord, SurvivesItsFileText) {
  SimContext c;
  const std::string text =
      " 1.25000000000000E-0011\r\n 3.00000000000000E-0012\r\n-4.50000000000000E-0012\r\n"
      " 0.00000000000000E+0000\r\n";
  ASSERT_TRUE(ReadTensionRecord(c, text, 5));
  ASSERT_EQ(c.Tneg.size(), 5u);
  EXPECT_EQ(c.Tneg[0], 3e-12L);
  EXPECT_EQ(c.Tneg[1], -4.5e-12L);
  EXPECT_EQ(c.Tneg[3], 0) << "cells beyond the file start without tension";
  EXPECT_EQ(c.TnegTime, 1.25e-11L);
  EXPECT_NEAR(c.TnegStart, 1.25e-11L - 4.5e-12L, 1e-25L);
  SimContext d;
  EXPECT_FALSE(ReadTensionRecord(d, "no time here\r\n", 5));
  EXPECT_TRUE(d.Tneg.empty());
}

// A plane two-temperature film whose halves fly apart: a linear lattice EOS
// whose pressure falls with the density, cold electrons.
void BuildStretchedFilm(SimContext& ctx, int N, Real v0, Real T0,
                        SolverClass cls = SolverClass::Hydro2T) {
  const Real rho0 = 2.7L, ci = 0.9e-3L, B = 76;
  ctx.SetGeometry(1);
  ctx.L = 1e-5L;
  ctx.rho0 = rho0;
  ctx.UnitScale = 1e5L;
  ctx.Pout = 0;
  CreateOrResizeAll(ctx, cls, N);
  ctx.dm = ctx.h0 * rho0;
  ctx.ElEe.Install([](Real Te, Real) { return 5e-8L * Te * Te / 2; });
  ctx.ElCe.Install([](Real Te, Real) { return 5e-8L * Te; });
  ctx.ElPe.Install([](Real Te, Real rho) { return 0.67L * rho * 5e-8L * Te * Te / 2; });
  ctx.ElAlpha.Install([](Real, Real) { return Real{9e7L}; });
  auto Pi = [=](Real T, Real rho) { return B * (rho / rho0 - 1) + 2 * rho * ci * (T - 300); };
  ctx.IonEi.Install([=](Real T, Real) { return ci * T; });
  ctx.IonCi.Install([=](Real, Real) { return ci; });
  ctx.IonPi.Install(Pi);
  ctx.EosE.Install([=](Real T, Real) { return ci * T + 5e-8L * T * T / 2; });
  ctx.EosCv.Install([=](Real T, Real) { return ci + 5e-8L * T; });
  ctx.EosP.Install(Pi);
  auto& s = static_cast<THydro2T&>(*ctx.State);
  for (int j = 0; j <= N; ++j) {
    s.x[j] = j * ctx.h0;
    s.v[j] = v0 * (2 * Real(j) / N - 1);  // uniform stretching, rate 2 v0 / L
  }
  for (int i = 0; i < N; ++i) {
    const Real rho = s.Density(i);
    s.T[i] = s.Te[i] = T0;
    s.Ei[i] = ctx.IonEi(T0, rho);
    s.Ee[i] = ctx.ElEe(T0, rho);
    s.E[i] = s.Ei[i] + s.Ee[i];
    s.Pi[i] = ctx.IonPi(T0, rho);
    s.Pe[i] = ctx.ElPe(T0, rho);
    s.P[i] = s.Pi[i] + s.Pe[i];
  }
  s.P[N] = 0;
  ctx.dtMax = 1e-13L;
}

TEST(TensionRecord, AStretchedFilmBreaksAndItsCellsCarryNoLatticePressure) {
  // 100 nm stretched at 2e9 1/s: the tension grows until the liquid limit of
  // -2 GPa is passed. Broken cells hold a negative entry and no lattice
  // pressure (or the foam's).
  for (bool foam : {false, true}) {
    SimContext ctx;
    BuildStretchedFilm(ctx, 40, 1e5L, 1500);
    ctx.SpallOn = true;
    ctx.Spall.CheckNucl = false;
    ctx.Spall.CheckPliq = true;
    ctx.Spall.Pliq0 = -2;
    ctx.Spall.SolidToo = true;
    ctx.Spall.Foam = foam;
    ctx.Spall.Pf = -0.05L;
    test::RunTo(ctx, 3e-12L, 1e-14L);
    const auto& s = static_cast<const THydro2T&>(*ctx.State);
    ASSERT_EQ(ctx.Tneg.size(), 40u);
    int broken = 0;
    for (int i = 0; i < 40; ++i) {
      if (ctx.Tneg[i] >= 0) continue;
      ++broken;
      const Real pf = foam ? FoamPressure(ctx.Spall, s.Density(i)) : 0;
      EXPECT_EQ(s.Pi[i], pf) << "cell " << i;
      EXPECT_LE(-ctx.Tneg[i], ctx.Time - ctx.TnegStart) << "cell " << i;
    }
    EXPECT_GT(broken, 0) << "foam " << foam;
    for (int i = 0; i < 40; ++i)
      EXPECT_GT(s.P[i], -2 - 0.2L) << "no cell holds much more tension than the limit: " << i;
  }
}

TEST(TensionRecord, WithoutACriterionMetTheFilmOnlyCountsTime) {
  SimContext ctx;
  BuildStretchedFilm(ctx, 20, 0.3e5L, 300);
  ctx.SpallOn = true;
  ctx.Spall.CheckNucl = false;
  ctx.Spall.CheckPliq = true;
  ctx.Spall.Pliq0 = -1000;  // never reached
  ctx.Spall.SolidToo = true;
  test::RunTo(ctx, 1e-12L, 1e-14L);
  // Every cell has been under tension since the first step: its entry is
  // the time since then, within one step.
  for (int i = 1; i < 19; ++i) {
    EXPECT_GT(ctx.Tneg[i], 0.8e-12L) << i;
    EXPECT_LE(ctx.Tneg[i], ctx.Time - ctx.TnegStart) << i;
  }
}

TEST(TensionRecord, TheOneTemperaturePassBreaksAStretchedRod) {
  // The same stretching with one temperature and conduction (TCaldrith):
  // broken cells hold the foam pressure or none, and a negative entry.
  const Real rho0 = 2.7L, ci = 0.9e-3L, B = 76;
  SimContext ctx;
  ctx.SetGeometry(1);
  ctx.L = 1e-5L;
  ctx.rho0 = rho0;
  ctx.UnitScale = 1e5L;
  const int N = 40;
  CreateOrResizeAll(ctx, SolverClass::Caldrith, N);
  ctx.dm = ctx.h0 * rho0;
  ctx.EosE.Install([=](Real T, Real) { return ci * T; });
  ctx.EosCv.Install([=](Real, Real) { return ci; });
  ctx.EosP.Install(
      [=](Real T, Real rho) { return B * (rho / rho0 - 1) + 2 * rho * ci * (T - 300); });
  ctx.IonKappa.Install([](Real, Real) { return Real{1e-3L}; });
  auto& s = *ctx.State;
  for (int j = 0; j <= N; ++j) {
    s.x[j] = j * ctx.h0;
    s.v[j] = 1e5L * (2 * Real(j) / N - 1);
  }
  for (int i = 0; i < N; ++i) {
    s.T[i] = 300;
    s.E[i] = ctx.EosE(300, rho0);
    s.P[i] = 0;
  }
  ctx.dtMax = 1e-13L;
  ctx.SpallOn = true;
  ctx.Spall.CheckNucl = false;
  ctx.Spall.CheckPliq = true;
  ctx.Spall.Pliq0 = -2;
  ctx.Spall.SolidToo = true;
  test::RunTo(ctx, 2e-12L, 1e-14L);
  int broken = 0;
  for (int i = 0; i < N; ++i) {
    if (ctx.Tneg[i] >= 0) continue;
    ++broken;
    EXPECT_EQ(ctx.State->P[i], 0) << i;
  }
  EXPECT_GT(broken, 0);
}

TEST(TensionRecord, ABrokenCellCooledByItsElectronsKeepsTheStepsConverging) {
  // Cold electrons draw heat from the lattice of every cell, broken or not.
  // A broken cell's lattice temperature is held at its floor (its previous
  // iterate or its neighbours'); the iterations must converge on that floored
  // value instead of counting the solver's gap below it in every pass.
  SimContext ctx;
  BuildStretchedFilm(ctx, 40, 1e5L, 1500);
  auto& s = static_cast<THydro2T&>(*ctx.State);
  for (int i = 0; i < 40; ++i) {
    s.Te[i] = 300;
    s.Ee[i] = ctx.ElEe(300, s.Density(i));
    s.E[i] = s.Ei[i] + s.Ee[i];
    s.Pe[i] = ctx.ElPe(300, s.Density(i));
    s.P[i] = s.Pi[i] + s.Pe[i];
  }
  ctx.SpallOn = true;
  ctx.Spall.CheckNucl = false;
  ctx.Spall.CheckPliq = true;
  ctx.Spall.Pliq0 = -2;
  ctx.Spall.SolidToo = true;
  ctx.Spall.Foam = true;
  ctx.Spall.Pf = -0.05L;
  const auto st = test::RunTo(ctx, 6e-12L, 1e-14L);
  int broken = 0;
  for (int i = 0; i < 40; ++i) broken += ctx.Tneg[i] < 0;
  EXPECT_GT(broken, 0);
  EXPECT_EQ(st.refused, 0);
}

TEST(TensionRecord, TheElasticPassBreaksAStretchedSolidAndItsBrokenCellsCarryNoStress) {
  // The stretched film as an elastic solid (G = 26 GPa, no yield): under
  // tension its cells carry a deviatoric stress; past the tensile limit they
  // break as in the two-temperature pass, and a broken cell drops its stress:
  // Sxx = 0 and P = Pi + Pe (no lattice pressure, or the foam's).
  for (bool foam : {false, true}) {
    SimContext ctx;
    BuildStretchedFilm(ctx, 40, 1e5L, 1500, SolverClass::Hydro2Telast);
    ctx.ShearG = 26;
    ctx.SpallOn = true;
    ctx.Spall.CheckNucl = false;
    ctx.Spall.CheckPliq = true;
    ctx.Spall.Pliq0 = -2;
    ctx.Spall.SolidToo = true;
    ctx.Spall.Foam = foam;
    ctx.Spall.Pf = -0.05L;
    const auto st = test::RunTo(ctx, 3e-12L, 1e-14L);
    EXPECT_GT(st.steps, 0);
    const auto& s = static_cast<const THydro2Telast&>(*ctx.State);
    ASSERT_EQ(ctx.Tneg.size(), 40u);
    int broken = 0, stressed = 0;
    for (int i = 0; i < 40; ++i) {
      if (ctx.Tneg[i] >= 0) {
        stressed += s.Sxx[i] != 0;
        continue;
      }
      ++broken;
      const Real pf = foam ? FoamPressure(ctx.Spall, s.Density(i)) : 0;
      EXPECT_EQ(s.Pi[i], pf) << "cell " << i;
      EXPECT_EQ(s.Sxx[i], 0) << "cell " << i;
      EXPECT_EQ(s.P[i], s.Pi[i] + s.Pe[i]) << "cell " << i;
    }
    EXPECT_GT(broken, 0) << "foam " << foam;
    EXPECT_GT(stressed, 0) << "the unbroken solid carries stress; foam " << foam;
  }
}

}  // namespace
}  // namespace tessmar
