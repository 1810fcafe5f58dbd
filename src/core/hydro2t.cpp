// Two-temperature hydrodynamics (THydro2T): the thermal model of TThermState
// on the moving Lagrangian mesh. Electrons and lattice do pressure work with
// their own partial pressures, the target may be a stack of layers of
// different materials (each installed before its cells are processed), layers
// may come apart at their interfaces when the sum of the pressures on both
// sides falls below the adhesion pressure, and a cell that has come apart
// carries no lattice pressure.
//
// The energy rows are those of the fixed mesh with the work of the step:
//   electrons:  Re = Ee^o - Ee(Te^p) - Pe_w dV + dt Q/m,   Pe_w = (Pe^o + Pe^p)/2,
//   lattice:    Ri = Ei^o - Ei(Ti^p) - (P - Pe_w) dV,
// P being the work pressure of the momentum equation, so that the electrons and
// the lattice together do exactly the work the mesh receives.
#include <algorithm>
#include <cmath>
#include <string>

#include "base/fast_math.h"
#include "core/fracture.h"
#include "core/heat_source.h"
#include "core/hydr_stat.h"
#include "core/hydro_step.h"
#include "core/sim_context.h"
#include "core/thermal_common.h"
#include "core/two_temperature.h"
#include "format/num_string_format.h"

namespace tessmar {

using thermal::Change;
using thermal::IsSecond;

namespace {

using LayerSpan = TLayerSpan;

// The layers of the target, into the context's work space (no allocation once
// it has held as many layers).
const std::vector<LayerSpan>& Spans(SimContext& c, int N) {
  std::vector<LayerSpan>& spans = c.Thermal.spans;
  spans.clear();
  const int lo = std::max(c.ShiftDiv, 0), hi = N - 1 + std::min(c.ShiftDiv, 0);
  if (c.Layers.empty()) {
    spans.push_back({lo, hi, -1, c.Padh});
    return spans;
  }
  for (const LayerRecord& l : c.Layers) {
    const int a = std::max(l.FirstCell, lo);
    const int b = std::min(l.FirstCell + l.CellCount - 1, hi);
    if (b >= a) spans.push_back({a, b, l.Material, -std::fabs(l.Padh)});
  }
  return spans;
}

void Select(SimContext& c, const LayerSpan& l) {
  if (l.material >= 0 && c.SelectMaterialFn) c.SelectMaterialFn(l.material);
}

// Whether the fracture model is on for the material in the slots or for any
// material of a layered target.
bool AnySpallation(const SimContext& c) {
  if (c.SpallOn) return true;
  for (const MaterialRecord& m : c.Materials)
    if (m.SpallOn) return true;
  return false;
}

}  // namespace

const std::vector<TLayerSpan>& LayerSpans(SimContext& c, int N) {
  return Spans(c, N);
}

bool THydro2T::EnergyPass(const THydrStat& oldBase, const THydrStat& prevBase, Real dt, Real, bool,
                          Real& R, bool notFirst, Real w) {
  SimContext& c = Ctx();
  const auto& old = static_cast<const THydro2T&>(oldBase);
  const auto& prev = static_cast<const THydro2T&>(prevBase);
  const int N = CellCount();
  TThermalScratch& S = c.Thermal;
  S.Reserve(N);
  if (!notFirst) StepSource(c, c.Time, c.Time + dt);
  // With spallation on, the tension record is created or revised first.
  const bool spall = AnySpallation(c);
  if (spall) BeginTensionPass2T(c, old, prev, *this, dt);
  const int sd = c.ShiftDiv;
  const std::vector<LayerSpan>& spans = Spans(c, N);
  const bool single = spans.size() == 1 && spans.front().material < 0;

  // --- Per cell: densities, masses, work, conductivities, exchange, residuals ---
  auto& rE = S.rowsE;
  auto& rI = S.rowsI;
  TEvalCellScope cell(S);
  for (int i = 0; i < N; ++i) {
    cell.Set(i);
    S.rho[i] = Density(i);
    S.m[i] = CellMassOf(i);
    S.dV[i] = dt / 2 * (OldSpecVolRate(old, i) + SpecVolRate(i));
    S.skipP[i] = S.skipE[i] = 0;
    if (!IsSecond(sd, i, N)) continue;
    // The second material: a one-temperature lattice with the left EOS. It
    // does the work of the step unless it carried no pressure at both levels.
    const Real rho = S.rho[i], Tip = prev.T[i];
    S.kapI[i] = c.IonKappal ? c.IonKappal(Tip, rho) : 0;
    S.kapE[i] = 0;
    const Real cv = c.EosCvl(Tip, rho);
    const Real work = (prev.P[i] == 0 && old.P[i] == 0) ? 0 : S.dV[i] * P[i];
    rI[i] = TRow{0, cv, 0,
                 old.E[i] - c.EosEl(Tip, rho) + dt * SourcePower(c, i) / S.m[i] + cv * Tip - work};
    rE[i] = TRow{0, 1, 0, Tip};
    S.cutE[i] = 1;
  }

  Real carry = 0;  // source of electron-less cells handed on to the next cell's electrons
  int lastMain = -1;
  // The lattice and electron energies the pass before left, where a cell's
  // density and temperatures are those it evaluated them at.
  thermal::PrevEnergies prevE(c, notFirst);
  thermal::CellLoop([&](bool guard) {
    prevE.NewSweep();
    carry = 0;
    lastMain = -1;
    for (const LayerSpan& l : spans) {
      Select(c, l);
      const bool pair = thermal::ElectronPairOn(c);
      // The lattice energy then needs ModelE(Tip, rho), which is also the
      // EosE of the exchange's floor when EosE is the model's.
      const bool eModel = pair && thermal::EosIsModelE(c);
      // One electron call for the conductivities and the exchange (not in
      // the guarded sweep, which evaluates each heat capacity on its own).
      const bool elCell = !guard && thermal::ElectronCellOn(c);
      // ... which then also gives the electron energies at the previous
      // iterate, where ElPair would.
      const bool elCellEe = elCell && pair && !c.FixTe && c.ElCell.Tag() == c.ElPair.Tag();
      // ModelE and ModelCv at the previous iterate from one model call.
      const bool modelEC = eModel && elCell && thermal::ModelPairCvOn(c);
      for (int i = l.first; i <= l.last; ++i) {
        cell.Set(i);
        lastMain = i;
        const Real rho = S.rho[i], m = S.m[i];
        const Real Tip = prev.T[i], Tep = prev.Te[i];
        const bool withEe = elCellEe && prevE.NeedsBoth(i, Tip, Tep, rho);
        const TElectronCell ec = elCell ? c.ElCell(Tip, Tep, rho, withEe) : TElectronCell{};
        const TElectronCell* known = elCell ? &ec : nullptr;
        thermal::MainConductivities(c, *this, prev, i, rho, S, known);

        const TEosPair mTip = modelEC ? c.ModelEP(Tip, rho) : TEosPair{};
        const Real eTip = modelEC ? mTip.E : eModel ? c.ModelE(Tip, rho) : Real{0};
        const Real* eKnown = eModel ? &eTip : nullptr;
        const thermal::Exchange xc = thermal::CellExchange(
            c, Tip, Tep, old.T[i], old.Te[i], old.Ee[i], rho, dt, guard,
            [&] { return prevE.AlphaOld(i, old.Te[i], OldDensity(old, i)); }, eKnown, known,
            modelEC ? &mTip.Cv : nullptr);
        S.Cip[i] = xc.Cip;
        S.Ce[i] = xc.Ce;
        const Real src = dt * SourcePower(c, i);
        const Real PeW = xc.Ce == 0 ? 0 : (old.Pe[i] + prev.Pe[i]) / 2;
        // A cell that carried no pressure at either level (separated, broken)
        // does no work; otherwise the lattice does what the electrons do not.
        const bool works = prev.P[i] != 0 && old.P[i] != 0;
        // Both energies at the previous iterate where the electrons take part,
        // the lattice's alone otherwise.
        Real EiP = 0, EeP = 0;
        const bool both = !c.FixTe && xc.Ce != 0;
        if (both)
          prevE.EiEe(i, Tip, Tep, rho, pair, eKnown, EiP, EeP, withEe ? &ec : nullptr);
        else
          EiP = prevE.Ei(i, Tip, rho);
        const Real Ri = (oldIonEnergy_ ? oldIonEnergy_[i] : old.Ei[i]) - EiP -
                        (works ? (P[i] - PeW) * S.dV[i] : 0);
        if (c.FixTe) {
          // Electrons held at FixedTe: the lattice takes the exchange at the
          // previous iterate; the source is not used.
          rE[i] = TRow{0, 1, 0, c.FixedTe};
          S.cutE[i] = 1;
          S.R[i] = Ri + xc.M;
          S.D[i] = xc.Cip;
          S.a[i] = 0;
          continue;
        }
        if (xc.Ce == 0) {
          rE[i] = TRow{0, 1, 0, Tip};
          S.cutE[i] = 1;
          S.R[i] = Ri;
          S.D[i] = xc.Cip;
          S.a[i] = 0;
          carry += src;
          continue;
        }
        const Real Re = old.Ee[i] - EeP - PeW * S.dV[i] + (src + carry) / m;
        carry = 0;
        S.R[i] = Ri + xc.M;
        S.D[i] = xc.D;
        S.a[i] = xc.a;
        const Real wgt = xc.D > 0 ? xc.a / xc.D : 0;
        S.wgt[i] = wgt;
        const Real Cx = xc.Ce + wgt * xc.Cip;
        const Real Mshare = xc.D > 0 ? xc.M * xc.Cip / xc.D : 0;
        // The lattice conduction at the previous iterate enters below, once the
        // lattice faces are known.
        rE[i] = TRow{0, Cx, 0, wgt * Ri + Re - Mshare + Cx * Tep};
        S.cutE[i] = 0;
      }
    }
  });
  if (carry != 0 && lastMain >= 0) S.R[lastMain] += carry / S.m[lastMain];

  thermal::Faces(c, *this, S, N, dt);
  auto U = [&](int i) {
    return (i < 0 || i >= N - 1) ? Real{0} : S.Wi[i + 1] * (prev.T[i + 1] - prev.T[i]);
  };
  for (int i = 0; i < N; ++i) {
    if (S.cutE[i] || IsSecond(sd, i, N)) continue;
    rE[i].F += S.wgt[i] * (U(i - 1) - U(i)) / S.m[i];
    // Electrons that would have to fall below zero take the lattice
    // temperature for this pass.
    if (!(rE[i].F > 0)) {
      rE[i] = TRow{0, 1, 0, prev.T[i]};
      S.cutE[i] = 1;
    }
  }
  thermal::FillElectronFaces(S, N);

  // The electron flow into the second material, with the material of the
  // layer next to it installed.
  cell.Set(-1);
  thermal::SecondMaterialFlow flow;
  if (c.AddQeg && sd != 0 && !single && !spans.empty())
    Select(c, sd > 0 ? spans.front() : spans.back());
  flow.Compute(c, *this, old, prev, dt, notFirst, S);
  flow.IntoElectronRows(S);
  SolveTridiagonal(rE, Te, 0, N - 1, c.HeatBCLeft, c.T0Left, c.HeatBCRight, c.T0Right, S.sweep);

  for (int i = 0; i < N; ++i) {
    const Real m = S.m[i];
    // Between cells of the same mass (bit for bit) the face's quotient is the
    // one the cell before divided.
    const Real A = i > 0 && SameBits(m, S.m[i - 1]) ? rI[i - 1].C : S.Wi[i] / m;
    const Real C = S.Wi[i + 1] / m;
    if (IsSecond(sd, i, N)) {
      rI[i].A = A;
      rI[i].C = C;
      rI[i].B -= A + C;
      continue;
    }
    const Real Tep = prev.Te[i];
    rI[i] = TRow{A, S.D[i] - A - C, C, S.a[i] * (Te[i] - Tep) + S.R[i] + S.D[i] * prev.T[i]};
  }
  flow.IntoLatticeRows(S);
  SolveTridiagonal(rI, T, 0, N - 1, c.HeatBCLeft, c.T0Left, c.HeatBCRight, c.T0Right, S.sweep);
  // Without conduction the electrons of an electron-less cell take its new
  // lattice temperature (with conduction their row gave the previous one).
  if (c.NoConduct && !c.FixTe)
    for (int i = 0; i < N; ++i)
      if (S.cutE[i] && !IsSecond(sd, i, N)) Te[i] = T[i];

  // --- Post-processing ---
  Change cTi, cTe, cEe, cEi, cPi, cPe, cE, cP;
  const Real pTiny = 1e-8L * c.ConvP.MaxScale;
  auto tiny = [pTiny](Real p) { return std::fabs(p) < pTiny ? Real{0} : p; };

  // The second material.
  Real Qrun = 0;
  for (int i = 0; i < N; ++i) {
    if (!IsSecond(sd, i, N)) continue;
    cell.Set(i);
    const Real rho = S.rho[i];
    const Real d = T[i] - prev.T[i];
    T[i] += w * d;
    if (!(T[i] > 0)) {
      R = -1;
      return false;
    }
    Te[i] = T[i];
    E[i] = Ei[i] = c.EosEl(T[i], rho);
    Ee[i] = 0;
    P[i] = Pi[i] = tiny(c.EosPl(T[i], rho));
    Pe[i] = 0;
    if (sd > 0 && i == sd - 1) Qrun = P[i];
    const bool nextToFilm = (sd > 0 && i == sd - 1) || (sd < 0 && i == N + sd);
    if (nextToFilm && prev.P[i] == 0 && c.EosPl(prev.T[i], prev.Density(i)) < 0) {
      S.skipP[i] = 1;
      if (P[i] < 0 && old.P[i] == 0 && c.EosPl(old.T[i], old.Density(i)) < 0) P[i] = Pi[i] = 0;
    }
    cTi.Add(d);
    cEi.Add(Ei[i] - prev.Ei[i]);
    if (!S.skipP[i]) cPi.Add(P[i] - prev.P[i]);
  }

  // Floor of cell i against its previous iterate and its neighbours' present
  // lattice temperatures (the next cell still holds its solved value).
  auto floorTi = [&](int i) {
    Real tn = i > 0 ? T[i - 1] : T[i + 1];
    if (i > 0 && i + 1 < N) tn = std::min(T[i - 1], T[i + 1]);
    if (N == 1) tn = T[i];
    T[i] = std::max(T[i], std::min(prev.T[i], tn));
  };
  // The ion-energy marker of a cell that lost its lattice pressure while its
  // electrons keep theirs.
  auto marker = [&](int i) { Ei[i] = ElastFlag ? c.IonEi(T[i], S.rho[i]) : Real{-1}; };
  auto separate = [&](int i) {
    floorTi(i);
    Pi[i] = 0;
    if (old.Pe[i] == 0)
      Pe[i] = 0;
    else
      marker(i);
    S.skipP[i] = S.skipE[i] = 1;
  };
  // A cell that carries no lattice pressure at level s although its lattice
  // EOS gives some: it is separated or broken there.
  auto brokenAt = [&](const THydro2T& s, int i) {
    return s.Pi[i] == 0 && c.IonPi(s.T[i], s.Density(i)) != 0;
  };

  for (const LayerSpan& l : spans) {
    Select(c, l);
    c.Padh = l.padh;
    c.Padh2 = 2 * c.Padh;
    const bool pair = thermal::ElectronPairOn(c);
    const bool modelPair = pair && thermal::ModelPairOn(c);
    for (int i = l.first; i <= l.last; ++i) {
      cell.Set(i);
      const Real rho = S.rho[i];
      // a. relaxation
      Real dTi = T[i] - prev.T[i];
      T[i] += w * dTi;
      // A broken cell may not cool below its surroundings by the expansion
      // work it no longer does.
      // The iterations converge on the floored value: its change from the
      // previous iterate is what the test of Ti must see (the solver's own
      // value below the floor would count the same gap in every pass).
      if (spall && c.SpallOn && c.Tneg[static_cast<std::size_t>(i)] < 0 && T[i] < old.T[i]) {
        floorTi(i);
        dTi = T[i] - prev.T[i];
      }
      Real dTe = Te[i] - prev.Te[i];
      Te[i] += w * dTe;
      // b. temperatures that are not positive
      if (!(T[i] > 0) || !(Te[i] > 0)) {
        if (prev.T[i] > 0 && brokenAt(old, i) && brokenAt(prev, i)) {
          T[i] = prev.T[i];
          dTi = dTe = 0;
        } else if (c.NegTNoAsk || (!(T[i] > 0) && !(Te[i] > 0)) || prev.T[i] < 0 ||
                   prev.Te[i] < 0) {
          R = -1;
          return false;
        } else {
          const TNumStringFormat general;
          const std::string where = "dt=" + general.ToText(dt) + " Iter" +
                                    std::to_string(c.IterCount) + " I=" + std::to_string(i) +
                                    " Ti[I]=" + general.ToText(T[i]) +
                                    " Te[I]=" + general.ToText(Te[i]) + " set to positive?";
          const Button b = c.Port().Ask(where, {Button::Ok, Button::Cancel, Button::NoToAll},
                                        MessageKind::Error);
          if (b == Button::NoToAll) c.NegTNoAsk = true;
          if (b != Button::Ok) {
            R = -1;
            return false;
          }
          if (T[i] >= 0) {
            const Button b2 =
                c.Port().Ask("Set Te[I] to Ti[I]=" + general.ToText(T[i]) +
                                 " - Yes or to It.Te[I]=" + general.ToText(prev.Te[i]) + " - Ok ?",
                             {Button::Yes, Button::Ok, Button::Cancel}, MessageKind::Confirmation);
            if (b2 == Button::Yes)
              Te[i] = T[i];
            else if (b2 == Button::Ok)
              Te[i] = prev.Te[i];
            else {
              R = -1;
              return false;
            }
          } else {
            const Button b2 =
                c.Port().Ask("Set Ti[I] to It.Ti[I]=" + general.ToText(prev.T[i]) +
                                 " - Yes or to Te[I]=" + general.ToText(Te[i]) + " Ok ?",
                             {Button::Yes, Button::Ok, Button::Cancel}, MessageKind::Confirmation);
            if (b2 == Button::Yes)
              T[i] = prev.T[i];
            else if (b2 == Button::Ok)
              T[i] = Te[i];
            else {
              R = -1;
              return false;
            }
          }
          dTi = dTe = 0;
        }
      }
      // c. energies and pressures of both species
      Real PeTe = 0;
      Real PeT = 0;  // ElPe(T, rho), known with the pair
      if (pair) {
        const TElectronPair ep = c.ElPair(T[i], Te[i], rho);
        Ee[i] = ep.EeTe;
        PeTe = ep.PeTe;
        Pe[i] = tiny(PeTe);
        const TEosPair mp = modelPair ? c.ModelEP(T[i], rho) : TEosPair{c.ModelE(T[i], rho), 0};
        Ei[i] = mp.E - ep.EeT;
        prevE.Keep(i, T[i], Te[i], rho, Ei[i], Ee[i]);
        Pi[i] = tiny((modelPair ? mp.P : c.ModelP(T[i], rho)) - ep.PeT);
        PeT = ep.PeT;
      } else {
        Ee[i] = c.ElEe(Te[i], rho);
        PeTe = c.ElPe(Te[i], rho);
        Pe[i] = tiny(PeTe);
        Ei[i] = c.IonEi(T[i], rho);
        prevE.Keep(i, T[i], Te[i], rho, Ei[i], Ee[i]);
        Pi[i] = tiny(c.IonPi(T[i], rho));
      }
      P[i] = Pi[i] + Pe[i];

      // d. interfaces: at the start of a layer, and at the second material on the right
      bool opened = false;
      if (i == l.first && i > 0) {
        const int k = i;
        const Real Qprev = Qrun;
        opened = P[k - 1] + P[k] < c.Padh2 ||
                 (Pi[k - 1] == 0 && Qprev != 0 && (P[k] < c.Padh || old.Pi[k - 1] == 0));
        if (opened) {
          if ((P[k - 1] < 0 && P[k - 1] <= c.Padh) || (Pi[k - 1] == 0 && Qprev < 0)) {
            Pi[k - 1] = 0;
            if (k == sd || old.Pe[k - 1] == 0) {
              Pe[k - 1] = 0;
              P[k - 1] = 0;
            } else {
              P[k - 1] = Pe[k - 1];
            }
            S.skipP[k - 1] = 1;
          }
          floorTi(k);
          if (P[k] < 0 &&
              (P[k] <= c.Padh || (old.Pi[k] == 0 && c.IonPi(old.T[k], old.Density(k)) < 0))) {
            Pi[k] = 0;
            if ((k == sd && sd > 0 && P[k - 1] < c.Padh) ||
                (old.Pe[k] == 0 && c.ElPe(old.Te[k], old.Density(k)) != 0))
              Pe[k] = 0;
            else
              marker(k);
            S.skipP[k] = S.skipE[k] = 1;
          }
        }
      }
      // (the temperatures are those of c. while the interface stays closed)
      if (!opened) Qrun = Pi[i] + (T[i] < Te[i] ? (pair ? PeT : c.ElPe(T[i], rho)) : PeTe);
      if (!opened && sd < 0 && i == N - 1 + sd) {
        // The interface with the second material on the right, judged with the
        // adhesion of the first layer's record.
        const Real padh = c.Layers.empty() ? c.Padh : -std::fabs(c.Layers.front().Padh);
        const int g = i + 1;
        const bool opens = P[i] + P[g] < 2 * padh || brokenAt(old, i) ||
                           (old.P[g] == 0 && c.EosPl(old.T[g], old.Density(g)) < 0);
        if (opens) {
          opened = true;
          floorTi(i);
          if (P[i] < 0 && (P[i] <= padh || brokenAt(old, i))) {
            Pi[i] = 0;
            if (old.Pe[i] == 0 && c.ElPe(old.Te[i], old.Density(i)) != 0)
              Pe[i] = 0;
            else
              marker(i);
            S.skipP[i] = S.skipE[i] = 1;
          }
          if (P[g] < 0 &&
              (P[g] <= padh || (old.P[g] == 0 && c.EosPl(old.T[g], old.Density(g)) < 0))) {
            P[g] = Pi[g] = 0;
            S.skipP[g] = 1;
          }
        }
      }
      if (opened) Qrun = -1;

      // e. separation inside a layer
      const bool edge = i == l.first || i == l.last;
      bool closing = Qrun == 0 && edge;
      if (!closing && !S.skipP[i] && Qrun < 0) {
        const bool wasBroken = old.Pi[i] == 0 && c.IonPi(old.T[i], old.Density(i)) < 0;
        const bool gasCompressed = old.P[i] >= 0 && v[i + 1] < v[i] && c.EosIsGas &&
                                   c.EosIsGas(old.T[i], old.Density(i)) &&
                                   (c.EosIsGas(T[i], rho) || c.EosP(T[i], rho) > 0);
        if (wasBroken || gasCompressed) {
          Qrun = Pi[i];
          separate(i);
          closing = true;
        }
      }
      // f. the tension record of the cell and its fracture
      if (spall && c.SpallOn && !closing && !S.skipP[i]) {
        Real& e = c.Tneg[static_cast<std::size_t>(i)];
        if (e < 0) {
          if (c.Spall.Foam) {
            const Real pf = FoamPressure(c.Spall, rho);
            if (Qrun <= pf || (c.EosIsGas && c.EosIsGas(T[i], rho))) {
              Pi[i] = pf;
              Pe[i] = 0;
              if (pf == 0 && Qrun >= 0) e = 0;
            } else {
              e = Qrun > 0 ? 0 : std::fabs(e);  // compressed again: it heals
            }
          } else if (Qrun < 0) {
            separate(i);
          } else {
            e = Qrun > 0 ? 0 : std::fabs(e);
          }
        } else if (Qrun < 0 && v[i + 1] > v[i]) {
          const Real rhoO = OldDensity(old, i);
          const Real Qold = old.Pi[i] + c.ElPe(std::min(old.T[i], old.Te[i]), rhoO);
          TensionEntryForStep(c.Tneg, i, dt, Qold, Qrun);
          const bool judged = c.Spall.SolidToo || !c.EosIsMelted || c.EosIsMelted(T[i], rho);
          if (judged &&
              FractureTest(c, i, StretchingRate(*this, old, i), rho, T[i], Qrun, Ei[i], Te[i])) {
            e = -std::fabs(e);
            if (c.Spall.Foam) {
              Pi[i] = FoamPressure(c.Spall, rho);
              Pe[i] = 0;
            } else {
              Pi[i] = 0;
              marker(i);
            }
            S.skipP[i] = S.skipE[i] = 1;
          }
        } else if (Qrun > 0) {
          e = 0;
        }
      }

      // g. closing; the changes as they stand now (a later cell's interface
      // may still change this cell's pressures)
      E[i] = Ei[i] + Ee[i];
      P[i] = Pi[i] + Pe[i];
      S.chTi[i] = dTi;
      S.chTe[i] = dTe;
      S.chEe[i] = Ee[i] - prev.Ee[i];
      S.chPe[i] = Pe[i] - prev.Pe[i];
      S.chEi[i] = Ei[i] - prev.Ei[i];
      S.chPi[i] = Pi[i] - prev.Pi[i];
    }
  }
  // Their largest values and sums, in the order of the cells above, in sweeps
  // without calls (the sums stay in registers).
  for (const LayerSpan& l : spans)
    for (int i = l.first; i <= l.last; ++i) {
      cTi.Add(S.chTi[i]);
      cTe.Add(S.chTe[i]);
      cEe.Add(S.chEe[i]);
    }
  for (const LayerSpan& l : spans)
    for (int i = l.first; i <= l.last; ++i) {
      cPe.Add(S.chPe[i]);
      if (!S.skipE[i]) {
        cEi.Add(S.chEi[i]);
        cPi.Add(S.chPi[i]);
      }
    }
  // Total energy and pressure: every cell but one whose lattice carries
  // nothing and whose ion energy did not move.
  for (int i = 0; i < N; ++i) {
    if (Pi[i] == 0 && Ei[i] == prev.Ei[i]) continue;
    cE.Add(E[i] - prev.E[i]);
    if (!S.skipP[i]) cP.Add(P[i] - prev.P[i]);
  }
  P[N] = c.Pout;
  // The energies just evaluated serve the next pass where the cell did not
  // move, unless a floating-point failure was raised on the way.
  prevE.Seal();

  bool ok = ConvergenceTest(c, "Ti", c.ConvT, cTi.max, cTi.sum, notFirst, R) &&
            thermal::OwnTest(c, "Te", c.ConvTe, c.ConvT, cTe.max, cTe.sum, notFirst, R) &&
            thermal::OwnTest(c, "Ee", c.ConvEe, c.ConvE, cEe.max, cEe.sum, notFirst, R) &&
            thermal::OwnTest(c, "Ei", c.ConvEi, c.ConvE, cEi.max, cEi.sum, notFirst, R) &&
            thermal::OwnTest(c, "Pi", c.ConvPi, c.ConvP, cPi.max, cPi.sum, notFirst, R) &&
            thermal::OwnTest(c, "Pe", c.ConvPe, c.ConvP, cPe.max, cPe.sum, notFirst, R);
  if (ok && !ElastFlag)
    ok = ConvergenceTest(c, "E", c.ConvE, cE.max, cE.sum, notFirst, R) &&
         ConvergenceTest(c, "P", c.ConvP, cP.max, cP.sum, notFirst, R);
  return ok;
}

void THydro2T::Statistics(bool reset) {
  SimContext& c = Ctx();
  const Real keepP = reset ? 0 : c.ConvP.SumScale;
  c.ConvP.SumScale = 0;
  TThermState::Statistics(reset);
  Real sPe = 0, sPi = 0;
  Real maxP = c.ConvP.MaxScale;
  for (int i = 0; i < CellCount(); ++i) {
    maxP = std::max(maxP, std::fabs(Pe[i]));
    maxP = std::max(maxP, std::fabs(Pi[i]));
    sPe += Pe[i] * Pe[i];
    sPi += Pi[i] * Pi[i];
  }
  c.ConvP.MaxScale = maxP;
  c.ConvP.SumScale = keepP + std::max({c.ConvP.SumScale, sPe, sPi});
}

}  // namespace tessmar
