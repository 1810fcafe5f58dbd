// The dielectric step (TNoMet): two-temperature hydrodynamics of a target
// whose conduction electrons are freed by the laser and by impact ionisation
// across the band gap and removed by recombination. Z, the conduction
// electrons per atom of a cell, follows
//   Z = (Z^o + gain*D) / (1 - dt*s*(G - K)),
// laser creation explicit, impact ionisation G and recombination K implicit;
// each electron created takes the band-gap energy ZEnergy from the electron
// energy. The electrons exchange heat with the lattice but do not conduct;
// only the lattice conducts. The electron pressure is that of a gas,
// Pe = rho*Ee/1.5, and its work is centred between the two levels.
//
// Energy: per unit mass the electrons receive D - ZEnergy*(Z - Z^o) less the
// exchange and their work, the lattice the exchange less the work of the work
// pressure beyond the electrons' share, so that the sum of
// m*(Ee + Ei + ZEnergy*Z + v^2/2) changes by the absorbed energy.
//
// The step takes the cell masses and face conductances of the mesh, so it
// serves every geometry; it has no layer loop and no second material, and
// refuses targets with them.
#include <algorithm>
#include <cmath>

#include "core/heat_source.h"
#include "core/hydr_stat.h"
#include "core/hydro_step.h"
#include "core/sim_context.h"
#include "core/sweep.h"
#include "core/thermal_common.h"

namespace tessmar {

using thermal::Change;

namespace {
const char* const kColdElectrons =
    "the electron temperature fell to 0 K or below (or the electron energy below its degenerate "
    "minimum)";
}  // namespace

bool TNoMet::EnergyPass(const THydrStat& oldBase, const THydrStat& prevBase, Real dt, Real, bool,
                        Real& R, bool notFirst, Real w) {
  SimContext& c = Ctx();
  if (c.ShiftDiv != 0 || !c.Layers.empty())
    throw NotBuiltError(
        "TNoMet: the dielectric step takes one material without layers or a second material");
  const auto& old = static_cast<const TNoMet&>(oldBase);
  const auto& prev = static_cast<const TNoMet&>(prevBase);
  const int N = CellCount();
  TThermalScratch& S = c.Thermal;
  S.Reserve(N);
  if (!notFirst) StepSource(c, c.Time, c.Time + dt);
  // A pass that cannot go on: the step is refused (and halved), and the
  // reason is kept for the report of a run that stops on it.
  auto fail = [&](const char* what, int cell, const char* quantity, Real value) {
    c.PassFault = {what, cell, quantity, value};
    c.ElZ = 0;
    R = -1;
    return false;
  };

  // --- Lattice conductances of the faces, at the previous iterate ---
  for (int i = 0; i < N; ++i) {
    S.rho[i] = Density(i);
    S.m[i] = CellMassOf(i);
    S.kapI[i] = c.IonKappa ? c.IonKappa(prev.T[i], S.rho[i]) : 0;
  }
  S.Wi[0] = S.Wi[N] = 0;
  for (int j = 1; j < N; ++j)
    S.Wi[j] = c.NoConduct ? 0
                          : thermal::FaceW(*this, j, thermal::FaceFactor(*this, j, dt, c.GeomExp),
                                           S.kapI[j - 1], S.kapI[j]);

  // --- Per cell: ionisation, electrons, lattice row ---
  Change cZ, cTe, cEe, cPe;
  auto& rI = S.rowsI;
  const Real gain = c.NoMetZGain, ZE = c.ZEnergy;
  for (int i = 0; i < N; ++i) {
    const Real rho = S.rho[i], rhoO = OldDensity(old, i), m = S.m[i];
    const Real Tip = prev.T[i], Tep = prev.Te[i], Zp = prev.Z[i];
    const Real Tio = old.T[i], Teo = old.Te[i], Zo = old.Z[i], Eeo = old.Ee[i];
    if (!(Tip > 0) || !(Tep > 0) || !(Zp >= 0))
      return fail("a temperature or electron count that is not positive at the previous iterate", i,
                  nullptr, 0);
    // a. the laser energy absorbed per unit mass during the step, kJ/g
    const Real D = dt * SourcePower(c, i) / m;
    // b. ionisation
    const Real x = c.NoMetGapT / Tep;
    const Real s = 0.5L * std::sqrt(x / (x + 1));
    const Real nZ = (rhoO * Zo + rho * Zp) / 2;
    const Real G = std::exp(-x) * (c.NoMetSLi / (x + 1.5L) + c.NoMetSF / (x + 0.18L));
    const Real K = x * std::sqrt(x) * (c.NoMetKLi / (x + 1.5L) + c.NoMetKF / (x + 0.18L)) * nZ * nZ;
    // Ionisation faster than the step resolves has no implicit solution:
    // the step is halved.
    const Real den = 1 - dt * s * (G - K);
    if (!(den > 0))
      return fail("impact ionisation faster than the step resolves", i, "1 - dt*s*(G - K)", den);
    Real z = (Zo + gain * D) / den;
    const Real dz = Zp - z;
    z += w * dz;
    if (!(z >= 0)) return fail("the number of conduction electrons fell below 0", i, "Z", z);
    Z[i] = z;
    cZ.Add(dz);
    // c. specific-volume change of the step
    const Real dV = dt / 2 * (OldSpecVolRate(old, i) + SpecVolRate(i));
    const Real wO = 1 - rhoO * dV / 3, wN = 1 + rho * dV / 3;
    Real a = 0;
    Real dT = 0;
    if (z == 0) {
      // d. no conduction electrons: they follow the lattice and hold nothing
      Te[i] = Tip;
      Ee[i] = 0;
    } else {
      // e. exchange and the electron residual
      c.ElZ = z;
      a = 0.25L * dt * (c.ElAlpha(Teo, Zo) + c.ElAlpha(Tep, z));
      dT = std::min(Teo, 3 * Tep) - Tio;
      const Real gap = ZE * (z - Zo);
      const Real Re = Eeo * wO - c.ElEe(Tep, rho) * wN + D - gap - a * (Tep - Tip + dT);
      const Real dTe = Re / (c.ElCe(Tep, rho) * wN + a);
      // f. electron update
      if (notFirst && std::fabs(dTe) < c.ConvT.MaxScale) {
        Te[i] = Tep + (1 - w) * dTe;
        if (!(Te[i] > 0)) return fail(kColdElectrons, i, "Te", Te[i]);
        Ee[i] = c.ElEe(Te[i], rho);
      } else {
        // The exchange of each level as k*(Ee - Ee(Ti)): the electron energy
        // is implicit.
        c.ElZ = Zo != 0 ? Zo : z;
        const Real ko = a / c.ElCe(Teo, rhoO);
        const Real uo = ko * c.ElEe(Tio, rhoO);
        c.ElZ = z;
        const Real k = a / c.ElCe(Tep, rho);
        const Real u = k * c.ElEe(Tip, rho);
        Real ee = (Eeo * (wO - ko) + uo + D - gap + u) / (wN + k);
        ee += w * (prev.Ee[i] - ee);
        Ee[i] = ee;
        Te[i] = c.ElTofEe(ee, rho);
        if (!(Te[i] > 0)) return fail(kColdElectrons, i, "Te", Te[i]);
      }
      cTe.Add(Te[i] - Tep);
      cEe.Add(Ee[i] - prev.Ee[i]);
      cPe.Add(rho * (Ee[i] - prev.Ee[i]) / 1.5L);
    }
    // g. electron pressure of the gas
    Pe[i] = std::max(rho * Ee[i] / 1.5L, Real{0});
    // h. lattice row: exchange, and the work of the work pressure beyond the
    //    electrons' mean pressure. The lattice functions are those of the
    //    lattice alone (no conduction electrons): the ion energy stored below
    //    is evaluated so, and a row taking the cell's electrons out of the
    //    lattice energy would hand their energy to the lattice at every step.
    c.ElZ = 0;
    const Real Ci = c.IonCi(Tip, rho);
    const Real A = S.Wi[i] / m, C = S.Wi[i + 1] / m;
    // A cell the tensile limit has broken (it carries no lattice pressure
    // although its EOS is under tension) is a crack, not a stretched solid:
    // the cold energy of its further stretching is not taken from its heat,
    // so its energy is referred to the old temperature at the new density.
    // Otherwise it would cool through 0 K as it opens at constant energy.
    const bool broken = c.NoMetSpall && old.Pi[i] == 0 && c.IonPi(Tio, rhoO) < 0;
    S.skipP[i] = broken;  // the tensile limit below holds it already on a first pass
    const Real Eref = broken ? c.IonEi(Tio, rho) : old.Ei[i];
    rI[i] = TRow{A, Ci - A - C, C,
                 Ci * Tip + Eref - c.IonEi(Tip, rho) + a * (Te[i] - Tip + dT) -
                     (P[i] - (Pe[i] + old.Pe[i]) / 2) * dV};
  }
  c.ElZ = 0;
  SolveTridiagonal(rI, T, 0, N - 1, c.HeatBCLeft, c.T0Left, c.HeatBCRight, c.T0Right, S.sweep);

  // First group: the electrons.
  c.ConvZ.MaxScale = c.ConvZ.SumScale = N - 1;
  // (the lattice is finished whatever it gives, so that the iterate stays whole)
  const bool first = ConvergenceTest(c, "Z", c.ConvZ, cZ.max, cZ.sum, notFirst, R) &&
                     thermal::OwnTest(c, "Te", c.ConvTe, c.ConvT, cTe.max, cTe.sum, notFirst, R) &&
                     thermal::OwnTest(c, "Ee", c.ConvEe, c.ConvE, cEe.max, cEe.sum, notFirst, R) &&
                     thermal::OwnTest(c, "Pe", c.ConvPe, c.ConvP, cPe.max, cPe.sum, notFirst, R);

  // --- The lattice, relaxed toward the previous iterate ---
  Change cTi, cEi, cE, cPe2, cP;
  const Real pTiny = 1e-8L * c.ConvP.MaxScale;
  for (int i = 0; i < N; ++i) {
    const Real rho = S.rho[i];
    const Real d = prev.T[i] - T[i];
    T[i] += w * d;
    if (!(T[i] > 0)) return fail("the lattice temperature fell to 0 K or below", i, "Ti", T[i]);
    cTi.Add(d);
    Ei[i] = c.IonEi(T[i], rho);
    E[i] = Ei[i] + Ee[i];
    cEi.Add(Ei[i] - prev.Ei[i]);
    cE.Add(E[i] - prev.E[i]);
    Pi[i] = c.IonPi(T[i], rho);
    if (std::fabs(Pi[i]) < pTiny) Pi[i] = 0;
    cPe2.Add(Pe[i] - prev.Pe[i]);
    P[i] = Pi[i] + Pe[i];
    if (std::fabs(P[i]) < pTiny) P[i] = 0;
    // Tensile limit: a cell stretched beyond Plim breaks and carries nothing.
    if (P[i] < 0 && (notFirst || S.skipP[i]) && c.NoMetSpall) {
      Real lim = c.NoMetPSpallT * T[i] + c.NoMetPSpall0;
      if (old.P[i] == 0) lim /= 2;
      if (P[i] < lim) {
        P[i] = Pi[i] = 0;
        continue;
      }
    }
    cP.Add(P[i] - prev.P[i]);
  }
  P[N] = c.Pout;
  if (!first) return false;
  // Second group: the lattice and the totals.
  return ConvergenceTest(c, "Ti", c.ConvT, cTi.max, cTi.sum, notFirst, R) &&
         thermal::OwnTest(c, "Ei", c.ConvEi, c.ConvE, cEi.max, cEi.sum, notFirst, R) &&
         ConvergenceTest(c, "E", c.ConvE, cE.max, cE.sum, notFirst, R) &&
         thermal::OwnTest(c, "Pe", c.ConvPi, c.ConvP, cPe2.max, cPe2.sum, notFirst, R) &&
         ConvergenceTest(c, "P", c.ConvP, cP.max, cP.sum, notFirst, R);
}

}  // namespace tessmar
