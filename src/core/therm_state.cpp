// The two-temperature thermal model on a fixed mesh (TThermState): electrons
// and lattice of every cell have their own temperature and energy, exchange
// energy through the electron-ion coupling, conduct separately, and the source
// heats the electrons. Each pass solves the electron rows (lattice response
// eliminated) and then the lattice rows, both with the sweep; the second
// material is a one-temperature lattice that the film's lattice conducts into
// (and, with AddQeg, the film's electrons).
#include <algorithm>
#include <cfenv>
#include <cmath>

#include "base/fp_guard.h"
#include "core/heat_source.h"
#include "core/hydr_stat.h"
#include "core/hydro_step.h"
#include "core/sim_context.h"
#include "core/thermal_common.h"
#include "core/two_temperature.h"

namespace tessmar {

using thermal::Change;
using thermal::IsSecond;

void TThermState::Resize(int N) {
  TCaldrith::Resize(N);
  SizeCells(Te, N);
  SizeCells(Ei, N);
  SizeCells(Ee, N);
}

namespace thermal {

// On the first pass of a step the film side is taken at the lattice
// temperature its electrons' heat and the step's source would give it; later
// passes use the previous iterate's lattice temperature.
Real ElectronFlowIntoSecond(const SimContext& c, const TThermState& s, const TThermState& old,
                            const TThermState& prev, Real dt, bool notFirst, int film, int glass,
                            const TThermalScratch& S) {
  const Real rhoF = S.rho[film];
  Real Tstar = prev.T[film];
  if (!notFirst) {
    const Real ap = c.ElAlpha ? c.ElAlpha(prev.Te[film], rhoF) * dt : 0;
    const Real cep = c.ElCe ? c.ElCe(prev.Te[film], rhoF) : 0;
    const Real wp = ap + cep > 0 ? ap / (ap + cep) : 0;
    const Real Tio = old.T[film];
    Tstar = Tio + wp * (cep * (prev.Te[film] - Tio) + dt * SourcePower(c, film) / S.m[film]) /
                      (cep * wp + c.IonCi(Tio, rhoF));
  }
  const Real kg = c.IonKappal ? c.IonKappal(prev.T[glass], S.rho[glass]) : 0;
  const Real ke = c.ElKappa ? c.ElKappa(Tstar, prev.Te[film], rhoF) : 0;
  if (kg == 0 || ke == 0) return 0;
  const int node = std::max(film, glass);
  const Real wG = s.x[glass + 1] - s.x[glass];
  const Real wF = s.x[film + 1] - s.x[film];
  const Real Qeg = (Tstar - prev.T[glass]) * ke * kg / (ke * wG + kg * wF);
  return FaceFactor(s, node, dt, c.GeomExp) * Qeg;
}

}  // namespace thermal

bool TThermState::EnergyPass(const THydrStat& oldBase, const THydrStat& prevBase, Real dt, Real,
                             bool, Real& R, bool notFirst, Real w) {
  SimContext& c = Ctx();
  const auto& old = static_cast<const TThermState&>(oldBase);
  const auto& prev = static_cast<const TThermState&>(prevBase);
  const int N = CellCount();
  TThermalScratch& S = c.Thermal;
  S.Reserve(N);
  if (!notFirst) StepSource(c, c.Time, c.Time + dt);
  const int sd = c.ShiftDiv;
  TEvalCellScope cell(S);

  // Conductivities at the previous iterate; with one electron call per cell
  // (ElCell) also the heat capacities and coupling the exchange asks for.
  const bool elCell = thermal::ElectronCellOn(c);
  for (int i = 0; i < N; ++i) {
    cell.Set(i);
    const Real rho = Density(i);
    S.rho[i] = rho;
    S.m[i] = CellMassOf(i);
    const Real Tip = prev.T[i];
    if (IsSecond(sd, i, N)) {
      S.kapI[i] = c.IonKappal ? c.IonKappal(Tip, rho) : 0;
      S.kapE[i] = 0;
      continue;
    }
    if (elCell) S.elCell[i] = c.ElCell(Tip, prev.Te[i], rho, false);
    thermal::MainConductivities(c, *this, prev, i, rho, S, elCell ? &S.elCell[i] : nullptr);
  }
  thermal::Faces(c, *this, S, N, dt);
  // The lattice heat flow from cell i+1 into cell i at the previous iterate,
  // negated (the face coefficient is negative).
  auto U = [&](int i) {
    return (i < 0 || i >= N - 1) ? Real{0} : S.Wi[i + 1] * (prev.T[i + 1] - prev.T[i]);
  };

  // Per cell: the exchange, the residuals and the electron right-hand side.
  auto& rE = S.rowsE;
  auto& rI = S.rowsI;
  Real carry = 0;  // source of electron-less cells, handed on to the next cell's electrons
  int lastMain = -1;
  // The lattice and electron energies at the previous iterate.
  thermal::PrevEnergies prevE(c, notFirst);
  thermal::CellLoop([&](bool guard) {
    prevE.NewSweep();
    carry = 0;
    lastMain = -1;
    for (int i = 0; i < N; ++i) {
      cell.Set(i);
      if (IsSecond(sd, i, N)) {
        rE[i] = TRow{0, 1, 0, prev.T[i]};
        S.cutE[i] = 1;
        continue;
      }
      lastMain = i;
      const Real rho = S.rho[i], m = S.m[i];
      const Real Tip = prev.T[i], Tep = prev.Te[i];
      // (not in the guarded sweep, which evaluates each heat capacity on its own)
      const thermal::Exchange x = thermal::CellExchange(
          c, Tip, Tep, old.T[i], old.Te[i], old.Ee[i], rho, dt, guard,
          [&] { return prevE.AlphaOld(i, old.Te[i], OldDensity(old, i)); }, nullptr,
          elCell && !guard ? &S.elCell[i] : nullptr);
      const Real src = dt * SourcePower(c, i);
      const Real Ri = old.Ei[i] - prevE.Ei(i, Tip, rho);
      S.Cip[i] = x.Cip;
      S.Ce[i] = x.Ce;
      if (x.Ce == 0) {
        // The electrons take the lattice temperature; their share of the
        // source goes on to the next cell's electrons.
        rE[i] = TRow{0, 1, 0, Tip};
        S.cutE[i] = 1;
        S.R[i] = Ri;
        S.D[i] = x.Cip;
        S.a[i] = 0;
        carry += src;
        continue;
      }
      const Real Re = (src + carry) / m + old.Ee[i] - prevE.Ee(i, Tep, rho);
      carry = 0;
      const Real wgt = x.D > 0 ? x.a / x.D : 0;
      const Real Cx = x.Ce + wgt * x.Cip;
      const Real Mshare = x.D > 0 ? x.M * x.Cip / x.D : 0;
      rE[i] = TRow{0, Cx, 0, wgt * (Ri + (U(i - 1) - U(i)) / m) + Re - Mshare + Cx * Tep};
      S.cutE[i] = 0;
      S.R[i] = Ri + x.M;
      S.D[i] = x.D;
      S.a[i] = x.a;
    }
  });
  // A source left over at the last electron-less cells stays there, in the lattice.
  if (carry != 0 && lastMain >= 0) S.R[lastMain] += carry / S.m[lastMain];

  thermal::FillElectronFaces(S, N);
  // Electron heat flow into the second material.
  cell.Set(-1);
  thermal::SecondMaterialFlow flow;
  flow.Compute(c, *this, old, prev, dt, notFirst, S);
  flow.IntoElectronRows(S);
  SolveTridiagonal(rE, Te, 0, N - 1, c.HeatBCLeft, c.T0Left, c.HeatBCRight, c.T0Right, S.sweep);

  // Lattice rows with the new electron temperatures; the second material as a
  // one-temperature lattice.
  for (int i = 0; i < N; ++i) {
    const Real m = S.m[i];
    const Real A = S.Wi[i] / m, C = S.Wi[i + 1] / m;
    const Real Tip = prev.T[i];
    if (IsSecond(sd, i, N)) {
      cell.Set(i);
      const Real rho = S.rho[i];
      const Real cv = c.EosCvl(Tip, rho);
      rI[i] = TRow{A, cv - A - C, C,
                   old.E[i] - c.EosEl(Tip, rho) + dt * SourcePower(c, i) / m + cv * Tip};
      continue;
    }
    rI[i] = TRow{A, S.D[i] - A - C, C, S.a[i] * (Te[i] - prev.Te[i]) + S.R[i] + S.D[i] * Tip};
  }
  flow.IntoLatticeRows(S);
  SolveTridiagonal(rI, T, 0, N - 1, c.HeatBCLeft, c.T0Left, c.HeatBCRight, c.T0Right, S.sweep);

  Change cTe, cTi, cEe, cEi, cE;
  for (int i = 0; i < N; ++i) {
    cell.Set(i);
    const Real rho = S.rho[i];
    const Real dTi = T[i] - prev.T[i];
    T[i] += w * dTi;
    if (!(T[i] > 0)) {
      R = -1;
      return false;
    }
    cTi.Add(dTi);
    if (IsSecond(sd, i, N)) {
      Te[i] = T[i];
      E[i] = Ei[i] = c.EosEl(T[i], rho);
      Ee[i] = 0;
    } else {
      const Real dTe = Te[i] - prev.Te[i];
      Te[i] += w * dTe;
      if (!(Te[i] > 0)) {
        R = -1;
        return false;
      }
      cTe.Add(dTe);
      Ee[i] = c.ElEe(Te[i], rho);
      Ei[i] = c.IonEi(T[i], rho);
      E[i] = Ee[i] + Ei[i];
      prevE.Keep(i, T[i], Te[i], rho, Ei[i], Ee[i]);
    }
    cEe.Add(Ee[i] - prev.Ee[i]);
    cEi.Add(Ei[i] - prev.Ei[i]);
    cE.Add(E[i] - prev.E[i]);
  }
  // The energies just evaluated serve the next pass, unless a floating-point
  // failure was raised on the way (the pass fails then).
  prevE.Seal();

  return thermal::OwnTest(c, "Te", c.ConvTe, c.ConvT, cTe.max, cTe.sum, notFirst, R) &&
         thermal::OwnTest(c, "Ee", c.ConvEe, c.ConvE, cEe.max, cEe.sum, notFirst, R) &&
         ConvergenceTest(c, "Ti", c.ConvT, cTi.max, cTi.sum, notFirst, R) &&
         thermal::OwnTest(c, "Ei", c.ConvEi, c.ConvE, cEi.max, cEi.sum, notFirst, R) &&
         ConvergenceTest(c, "E", c.ConvE, cE.max, cE.sum, notFirst, R);
}

void TThermState::Statistics(bool reset) {
  SimContext& c = Ctx();
  const Real keepE = reset ? 0 : c.ConvE.SumScale;
  const Real keepT = reset ? 0 : c.ConvT.SumScale;
  c.ConvE.SumScale = 0;
  c.ConvT.SumScale = 0;
  THydrStat::Statistics(reset);
  Real sEi = 0, sEe = 0, sTe = 0;
  Real maxT = c.ConvT.MaxScale, maxE = c.ConvE.MaxScale;
  for (int i = 0; i < CellCount(); ++i) {
    maxT = std::max(maxT, std::fabs(Te[i]));
    maxE = std::max(maxE, std::fabs(Ei[i]));
    maxE = std::max(maxE, std::fabs(Ee[i]));
    sEi += Ei[i] * Ei[i];
    sEe += Ee[i] * Ee[i];
    sTe += Te[i] * Te[i];
  }
  c.ConvT.MaxScale = maxT;
  c.ConvE.MaxScale = maxE;
  c.ConvE.SumScale = keepE + std::max({c.ConvE.SumScale, sEi, sEe});
  c.ConvT.SumScale = keepT + std::max(c.ConvT.SumScale, sTe);
}

}  // namespace tessmar
