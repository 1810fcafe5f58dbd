// One-temperature heat conduction on the Lagrangian mesh (TCaldrith). Each
// energy pass solves, for the new temperatures, the linearised energy equation
//   Cv_i (T_i - T^p_i) + E(T^p_i) - E^o_i + dV_i P_i
//       = dt Q_i/m_i + (heat that crosses the two faces of the cell)/m_i,
// with the face heat taken implicitly at the new temperatures (a tridiagonal
// system, solved by the sweep). At convergence T = T^p and the equation is the
// energy balance of the cell: the conduction is counted once, and the
// one-temperature diffusivity is kappa/(rho Cv).
//
// Cells of the second material use the left EOS and the lattice conductivity
// IonKappal; the main material uses the EOS with IonKappa plus the electron
// conductivity ElKappa(T, T, rho). An empty conductivity slot conducts nothing.
#include <algorithm>
#include <cmath>

#include "core/fracture.h"
#include "core/heat_source.h"
#include "core/hydr_stat.h"
#include "core/hydro_step.h"
#include "core/sim_context.h"
#include "core/thermal_common.h"

namespace tessmar {

using thermal::Change;
using thermal::FaceFactor;
using thermal::FaceW;
using thermal::IsSecond;

namespace {

// T of cell i raised to the colder of its previous iterate and its two
// neighbours when it fell below all of them: a cell that separates may not
// cool below its surroundings by the expansion work it no longer does.
Real Floor(const std::vector<Real>& T, Real Tp, int i, int N) {
  Real tn = i > 0 ? T[i - 1] : T[i + 1];
  if (i > 0 && i + 1 < N) tn = std::min(T[i - 1], T[i + 1]);
  if (N == 1) tn = T[i];
  return std::max(T[i], std::min(Tp, tn));
}

}  // namespace

bool TCaldrith::EnergyPass(const THydrStat& old, const THydrStat& prev, Real dt, Real, bool,
                           Real& R, bool notFirst, Real w) {
  SimContext& c = Ctx();
  const int N = CellCount();
  TThermalScratch& S = c.Thermal;
  S.Reserve(N);
  if (!notFirst) StepSource(c, c.Time, c.Time + dt);
  // With spallation on, the tension record is created or revised first.
  if (c.SpallOn) BeginTensionPass(c, old, dt);

  const int sd = c.ShiftDiv;
  const int k = c.GeomExp;
  auto& rows = S.rowsI;
  for (int i = 0; i < N; ++i) {
    const bool second = IsSecond(sd, i, N);
    const Real rho = Density(i);
    const Real m = CellMassOf(i);
    const Real Tp = prev.T[i];
    const RealFn& Ef = second ? c.EosEl : c.EosE;
    const RealFn& Cvf = second ? c.EosCvl : c.EosCv;
    const Real cv = Cvf(Tp, rho);
    const Real work = dt / 2 * (SpecVolRate(i) + OldSpecVolRate(old, i)) * P[i];
    const Real res = dt * SourcePower(c, i) / m + old.E[i] - Ef(Tp, rho) - work;
    S.rho[i] = rho;
    S.m[i] = m;
    rows[i] = TRow{0, cv, 0, res + cv * Tp};
    if (c.NoConduct) {
      T[i] = Tp + res / cv;
      continue;
    }
    Real kap = 0;
    if (second) {
      if (c.IonKappal) kap = c.IonKappal(Tp, rho);
    } else {
      if (c.IonKappa) kap = c.IonKappa(Tp, rho);
      if (c.ElKappa) {
        Real ke = c.ElKappa(Tp, Tp, rho);
        if (i > 0) ke = thermal::LimitKappa(ke, Tp - prev.T[i - 1], x[i] - x[i - 1], c.FluxLimit);
        kap += ke;
      }
    }
    S.kapI[i] = kap;
  }

  if (!c.NoConduct) {
    // Faces between neighbours; the outer faces of the end cells carry no
    // heat (the "T0 =" closure holds its cell instead).
    for (int j = 1; j < N; ++j) {
      const Real W = FaceW(*this, j, FaceFactor(*this, j, dt, k), S.kapI[j - 1], S.kapI[j]);
      rows[j].A = W / S.m[j];
      rows[j - 1].C = W / S.m[j - 1];
    }
    for (int i = 0; i < N; ++i) rows[i].B -= rows[i].A + rows[i].C;
    SolveTridiagonal(rows, T, 0, N - 1, c.HeatBCLeft, c.T0Left, c.HeatBCRight, c.T0Right, S.sweep);
  }

  Change cT, cE, cP;
  const Real pTiny = 1e-8L * c.ConvP.MaxScale;
  for (int i = 0; i < N; ++i) {
    const Real d = T[i] - prev.T[i];
    T[i] += w * d;
    if (!(T[i] > 0)) {
      R = -1;
      return false;
    }
    cT.Add(d);
    const bool second = IsSecond(sd, i, N);
    const Real rho = S.rho[i];
    E[i] = (second ? c.EosEl : c.EosE)(T[i], rho);
    P[i] = (second ? c.EosPl : c.EosP)(T[i], rho);
    if (std::fabs(P[i]) < pTiny) P[i] = 0;
    S.skipP[i] = 0;
  }

  // A cell that separates keeps no tension: its negative pressure goes to 0,
  // its temperature is floored, and its pressure and energy changes do not
  // count for the convergence.
  auto separate = [&](int i) {
    T[i] = Floor(T, prev.T[i], i, N);
    if (P[i] < 0) P[i] = 0;
    S.skipP[i] = 1;
  };
  // Separation at the interface of the second material with the main one.
  if (sd != 0 && std::abs(sd) < N) {
    const int g = sd > 0 ? sd - 1 : N + sd;   // second-material cell at the interface
    const int mc = sd > 0 ? sd : N - 1 + sd;  // main-material cell at the interface
    const bool sepG = P[g] < 0 || (prev.P[g] == 0 && c.EosPl(prev.T[g], prev.Density(g)) < 0);
    if (sepG) separate(g);
    const bool sepM = P[mc] < 0 || P[g] + P[mc] <= c.Padh2 ||
                      (old.P[mc] == 0 && c.EosP(old.T[mc], old.Density(mc)) < 0);
    if (sepM) {
      if (P[g] < 0 && P[g] + P[mc] < c.Padh2) P[g] = 0;
      separate(mc);
    }
  }
  // Separation inside the main material.
  for (int i = 0; i < N; ++i) {
    if (S.skipP[i] || IsSecond(sd, i, N) || !(P[i] < 0)) continue;
    const bool brokenBefore =
        old.P[i] == 0 && c.EosP(old.T[i], old.Density(i)) < -1e-8L * c.ConvP.MaxScale;
    const bool gasCompressed =
        old.P[i] >= 0 && v[i + 1] < v[i] && c.EosIsGas && c.EosIsGas(old.T[i], old.Density(i));
    if (brokenBefore || gasCompressed) separate(i);
  }
  // The fracture state of the main-material cells that did not separate.
  if (c.SpallOn) {
    for (int i = 0; i < N; ++i) {
      if (S.skipP[i] || IsSecond(sd, i, N)) continue;
      const Real rho = S.rho[i];
      Real& e = c.Tneg[static_cast<std::size_t>(i)];
      if (e < 0) {
        const Real pf = c.Spall.Foam ? FoamPressure(c.Spall, rho) : 0;
        const bool gas = c.EosIsGas && c.EosIsGas(T[i], rho);
        if (!gas && P[i] > pf) {
          e = P[i] > 0 ? 0 : std::fabs(e);  // compressed again: it heals
        } else {
          if (pf == 0 && P[i] >= 0) e = 0;
          P[i] = pf;
          S.skipP[i] = 1;
        }
      } else if (P[i] >= 0) {
        e = 0;
      } else if (!(v[i + 1] > v[i])) {
        // Tension without stretching that the old state did not hold: the cell
        // lets go of it as a separation does.
        const Real rhoO = OldDensity(old, i);
        const bool oldGas = c.EosIsGas && c.EosIsGas(old.T[i], rhoO);
        if (old.P[i] >= 0 && !oldGas && c.EosP(old.T[i], rhoO) < 0) separate(i);
      } else {
        TensionEntryForStep(c.Tneg, i, dt, old.P[i], P[i]);
        const bool judged = c.Spall.SolidToo || !c.EosIsMelted || c.EosIsMelted(T[i], rho);
        if (judged &&
            FractureTest(c, i, StretchingRate(*this, old, i), rho, T[i], P[i], E[i], T[i])) {
          e = -std::fabs(e);
          P[i] = c.Spall.Foam ? FoamPressure(c.Spall, rho) : 0;
          S.skipP[i] = 1;
        }
      }
    }
  }
  for (int i = 0; i < N; ++i) {
    if (S.skipP[i]) continue;
    cE.Add(E[i] - prev.E[i]);
    cP.Add(P[i] - prev.P[i]);
  }
  P[N] = c.Pout;

  return ConvergenceTest(c, "T", c.ConvT, cT.max, cT.sum, notFirst, R) &&
         ConvergenceTest(c, "E", c.ConvE, cE.max, cE.sum, notFirst, R) &&
         ConvergenceTest(c, "p", c.ConvP, cP.max, cP.sum, notFirst, R);
}

}  // namespace tessmar
