#pragma once
// What the two-temperature energy passes share: the electron-ion exchange of a
// cell over the step, the face conductances of both species, the electron
// row with the lattice's response eliminated, and the electron heat flow from
// the film into the second material.
//
// The exchange. With a = alpha*dt, the energy the electrons give the lattice
// per unit mass during the step is X = M + a*((Te - Te^p) - (Ti - Ti^p)): M is
// the exchange at the previous iterate, time-centred with the weight theta,
// and a (already multiplied by theta) takes the change of the temperature
// difference implicitly. The weighting is Crank-Nicolson (theta = 1/2) while
// the difference Te - Ti does not grow, fully implicit when the lattice could
// not absorb the exchange at the old rate, and in between otherwise, enough
// for the faster of the two species.
//
// Eliminating the lattice. The lattice row Ci'(Ti - Ti^p) = Ri + X + (lattice
// conduction) gives Ti - Ti^p = (Ri + M + a(Te - Te^p) + cond)/D with
// D = Ci' + a. Put into the electron row this leaves the electrons with the
// effective heat capacity Cx = Ce + w*Ci' (w = a/D, the share of an electron
// temperature change that the lattice follows) and the lattice conduction
// taken at the previous iterate; the lattice row is solved afterwards with the
// new electron temperatures. At convergence both rows hold exactly and the
// exchange cancels in their sum: energy is exchanged, never made.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/fast_math.h"
#include "base/fp_guard.h"
#include "core/hydr_stat.h"
#include "core/sim_context.h"
#include "core/thermal_common.h"

namespace tessmar::thermal {

// IonCi(T, rho); the composition ModelCv - ElCe (IonCi tagged with ElCe) is
// formed here, without the slot between.
inline Real IonCiOf(const SimContext& c, Real T, Real rho) {
  if (c.IonCi.Tag() != &c.ElCe) return c.IonCi(T, rho);
  return c.ModelCv(T, rho) - (c.ElCe ? c.ElCe(T, rho) : 0);
}

struct Exchange {
  Real Cip = 0;  // lattice heat capacity with its floor, kJ/g/K
  Real Ce = 0;   // electron heat capacity, 0 where the electrons just follow the lattice
  Real a = 0;    // implicit part of the exchange, kJ/g/K
  Real M = 0;    // exchange at the previous iterate, kJ/g
  Real D = 0;    // Cip + a
};

// The exchange quantities of one main-material cell. p: previous iterate, o:
// old level; rho, rhoOld its densities in the target and the old level.
// guardCe evaluates the electron heat capacity in a guarded region of its own
// (see CellLoop); otherwise a non-finite value alone makes it 0. alphaOld()
// gives the coupling at the old level, ElAlpha(Teo, rhoOld). EosE(Tip, rho),
// when the caller already has it, is passed as *eTip.
// known, when not null, holds ElCell(Tip, Tep, rho) (ElectronCellOn), which
// then stands for the electron slots; it is not used with guardCe. cvTip,
// when not null, is ModelCv(Tip, rho) already evaluated (used with known).
template <class AlphaOld>
Exchange CellExchange(const SimContext& c, Real Tip, Real Tep, Real Tio, Real Teo, Real Eeo,
                      Real rho, Real dt, bool guardCe, AlphaOld&& alphaOld,
                      const Real* eTip = nullptr, const TElectronCell* known = nullptr,
                      const Real* cvTip = nullptr) {
  Exchange x;
  // The lattice heat capacity is kept at least 1 % of its mean E/T, so that
  // the lattice row stays well posed where IonCi is tiny.
  const Real ci =
      known ? (cvTip ? *cvTip : c.ModelCv(Tip, rho)) - known->CeT : IonCiOf(c, Tip, rho);
  x.Cip = std::max(ci, 0.01L * std::fabs((eTip ? *eTip : c.EosE(Tip, rho)) / Tip));
  Real ce = 0;
  if (guardCe) {
    // A floating-point failure inside the heat capacity makes it 0 and is
    // not a failure of the pass.
    FpGuard guard;
    try {
      ce = c.ElCe ? c.ElCe(Tep, rho) : 0;
    } catch (const MathError&) {
      ce = 0;
    }
    if (guard.Failed(ce)) ce = 0;
  } else {
    ce = known ? known->CeTe : c.ElCe ? c.ElCe(Tep, rho) : 0;
    if (!std::isfinite(ce)) ce = 0;
  }
  // Electrons whose heat capacity is negligible against their mean heat
  // capacity Ee/Te take the lattice temperature.
  if (ce <= 0.1L * Eeo / std::max(c.ConvT.MaxScale, Teo)) ce = 0;
  x.Ce = ce;
  if (c.NoThermo || !c.ElAlpha) {
    x.D = x.Cip;
    return x;
  }
  Real a = (known ? known->alpha : c.ElAlpha(Tep, rho)) * dt;
  const Real L = Tep - Tip;
  const Real Pd = Teo - Tio;
  Real theta = 1;
  if (L <= std::fabs(Pd)) {
    theta = 0.5L;
    x.M = 0.5L * (alphaOld() * dt * Pd + a * L);
  } else if (x.Cip * Pd <= a * L) {
    x.M = a * L;
  } else {
    theta = 1 - x.Cip / (2 * (x.Cip + a));
    if (a + x.Ce > 0) theta = std::max(theta, a / (a + x.Ce));
    x.M = (1 - theta) * alphaOld() * dt * Pd + theta * a * L;
  }
  x.a = a * theta;
  x.D = x.Cip + x.a;
  return x;
}

// The lattice and electron conductivities of main-material cell i at the
// previous iterate (rho of the target), the electron one limited by the
// electron temperature step to the cell before when that is main material.
// known: ElCell(Tip, Tep, rho) as in CellExchange.
inline void MainConductivities(const SimContext& c, const TThermState& s, const TThermState& prev,
                               int i, Real rho, TThermalScratch& S,
                               const TElectronCell* known = nullptr) {
  const Real Tip = prev.T[i], Tep = prev.Te[i];
  S.kapI[i] = known ? known->kapI : c.IonKappa ? c.IonKappa(Tip, rho) : 0;
  Real ke = known ? known->kapE : c.ElKappa ? c.ElKappa(Tip, Tep, rho) : 0;
  if (i > 0 && !IsSecond(c.ShiftDiv, i - 1, s.CellCount()))
    ke = LimitKappa(ke, Tep - prev.Te[i - 1], s.x[i] - s.x[i - 1], c.FluxLimit);
  S.kapE[i] = ke;
}

// Electron face conductances (W_e) of cells with conductivities kapE and
// lattice ones (W_i) with kapI, for the faces 1..N-1; the end faces carry
// nothing. With NoConduct no face conducts.
inline void Faces(const SimContext& c, const THydrStat& s, TThermalScratch& S, int N, Real dt) {
  S.We[0] = S.Wi[0] = S.We[N] = S.Wi[N] = 0;
  for (int j = 1; j < N; ++j) {
    if (c.NoConduct) {
      S.We[j] = S.Wi[j] = 0;
      continue;
    }
    const Real G = FaceFactor(s, j, dt, c.GeomExp);
    S.We[j] = FaceW(s, j, G, S.kapE[j - 1], S.kapE[j]);
    S.Wi[j] = FaceW(s, j, G, S.kapI[j - 1], S.kapI[j]);
  }
}

// The electron rows' face coefficients: a row that is cut (electrons that
// only follow the lattice, or the second material) conducts nothing on either
// side; the others take the faces divided by their mass into A, C and B.
inline void FillElectronFaces(TThermalScratch& S, int N) {
  auto& rE = S.rowsE;
  for (int j = 1; j < N; ++j)
    if (S.cutE[j - 1] || S.cutE[j]) S.We[j] = 0;
  for (int i = 0; i < N; ++i) {
    if (S.cutE[i]) continue;
    // Between cells of the same mass (bit for bit) the face's quotient is the
    // one the cell before divided.
    rE[i].A =
        i > 0 && !S.cutE[i - 1] && SameBits(S.m[i], S.m[i - 1]) ? rE[i - 1].C : S.We[i] / S.m[i];
    rE[i].C = S.We[i + 1] / S.m[i];
    rE[i].B -= rE[i].A + rE[i].C;
  }
}

// The electron heat flow from the film's first (last) main cell into the
// second material at its interface, taken at the previous iterate: q is the
// heat per unit area that crosses the face during the step (negative when it
// leaves the film). Defined with the thermal state.
Real ElectronFlowIntoSecond(const SimContext& c, const TThermState& s, const TThermState& old,
                            const TThermState& prev, Real dt, bool notFirst, int film, int glass,
                            const TThermalScratch& S);

// That flow between the film cell and the second material's cell, as it enters
// the rows: heat leaving the film comes from its electrons (from its lattice
// when they only follow it), heat entering it goes to its lattice; the second
// material takes or gives the same heat.
struct SecondMaterialFlow {
  Real q = 0;
  int film = -1, glass = -1;

  // With AddQeg and a second material: the flow at the previous iterate.
  void Compute(const SimContext& c, const TThermState& s, const TThermState& old,
               const TThermState& prev, Real dt, bool notFirst, const TThermalScratch& S) {
    const int sd = c.ShiftDiv, N = s.CellCount();
    if (!c.AddQeg || sd == 0 || std::abs(sd) >= N) return;
    film = sd > 0 ? sd : N - 1 + sd;
    glass = sd > 0 ? sd - 1 : N + sd;
    q = ElectronFlowIntoSecond(c, s, old, prev, dt, notFirst, film, glass, S);
  }
  void IntoElectronRows(TThermalScratch& S) const {
    if (q < 0 && !S.cutE[film]) S.rowsE[film].F += q / S.m[film];
  }
  void IntoLatticeRows(TThermalScratch& S) const {
    if (q == 0) return;
    S.rowsI[glass].F -= q / S.m[glass];
    if (q > 0 || S.cutE[film]) S.rowsI[film].F += q / S.m[film];
  }
};

// Whether the electron model's ElPair answers for ElEe and ElPe, and IonEi and
// IonPi are the lattice parts ModelE - ElEe and ModelP - ElPe: a cell's
// energies and pressures of both species then take one electron call and the
// model's own two, with the values the separate slots give.
// Whether EosE is (a copy of) the model's ModelE, so that one evaluation
// serves both.
inline bool EosIsModelE(const SimContext& c) {
  return c.EosE.Tag() != nullptr && c.EosE.Tag() == c.ModelE.Tag();
}

// Whether ElCell answers for ElKappa, IonKappa, ElCe and ElAlpha, and IonCi
// is ModelCv - ElCe.
inline bool ElectronCellOn(const SimContext& c) {
  const void* t = c.ElCell.Tag();
  return t != nullptr && c.ElKappa.Tag() == t && c.IonKappa.Tag() == t && c.ElCe.Tag() == t &&
         c.ElAlpha.Tag() == t && c.IonCi.Tag() == &c.ElCe;
}

// Whether ModelEP answers for ModelE and ModelP: a cell's lattice energy and
// pressure at one (T, rho) then take one model call.
inline bool ModelPairOn(const SimContext& c) {
  const void* t = c.ModelEP.Tag();
  return t != nullptr && c.ModelE.Tag() == t && c.ModelP.Tag() == t;
}
// ... and for ModelCv too.
inline bool ModelPairCvOn(const SimContext& c) {
  return ModelPairOn(c) && c.ModelCv.Tag() == c.ModelEP.Tag();
}

inline bool ElectronPairOn(const SimContext& c) {
  const void* t = c.ElPair.Tag();
  return t != nullptr && c.ElEe.Tag() == t && c.ElPe.Tag() == t && c.IonEi.Tag() == &c.ElEe &&
         c.IonPi.Tag() == &c.ElPe;
}

// The lattice energy IonEi(T, rho) and the electron energy ElEe(Te, rho) that
// the pass before this one, of the same step, left for each main cell: they
// are the previous iterate's energies that this pass needs wherever the cell
// has the same temperatures and density, as on a mesh that does not move and
// in the cells of a moving mesh that did not move since. They answer only for
// those arguments; otherwise the functions are evaluated. A pass clears the
// record when it starts and seals the new one when it has ended without a
// floating-point failure.
class PrevEnergies {
 public:
  PrevEnergies(SimContext& c, bool notFirst)
      : c_(c),
        S_(c.Thermal),
        on_(notFirst && S_.memoPass >= 0 && c.Count.Passes == S_.memoPass + 1),
        prevSweep_(on_ ? S_.memoCellSweep : -1) {
    S_.memoPass = -1;
  }
  // A sweep over the cells begins (a pass may sweep them again, see CellLoop).
  void NewSweep() { ++S_.cellSweep; }
  [[nodiscard]] Real Ei(int i, Real T, Real rho) const {
    return on_ && S_.memoT[i] == T && S_.memoRho[i] == rho ? S_.memoEi[i] : c_.IonEi(T, rho);
  }
  [[nodiscard]] Real Ee(int i, Real Te, Real rho) const {
    return on_ && S_.memoTe[i] == Te && S_.memoRho[i] == rho ? S_.memoEe[i] : c_.ElEe(Te, rho);
  }
  // Both energies of cell i at once: with ElPair on (ElectronPairOn) a cell
  // that needs both evaluates them in one electron call.
  // modelE, when not null, is ModelE(T, rho) already evaluated.
  // known, when not null, holds ElCell(T, Te, rho) with its energies, which
  // then stand for ElPair's.
  void EiEe(int i, Real T, Real Te, Real rho, bool pair, const Real* modelE, Real& ei, Real& ee,
            const TElectronCell* known = nullptr) const {
    const bool hitI = on_ && S_.memoT[i] == T && S_.memoRho[i] == rho;
    const bool hitE = on_ && S_.memoTe[i] == Te && S_.memoRho[i] == rho;
    if (!pair || hitI || hitE) {
      ei = hitI ? S_.memoEi[i] : c_.IonEi(T, rho);
      ee = hitE ? S_.memoEe[i] : c_.ElEe(Te, rho);
      return;
    }
    if (known) {
      ei = (modelE ? *modelE : c_.ModelE(T, rho)) - known->EeT;
      ee = known->EeTe;
      return;
    }
    const TElectronPair p = c_.ElPair(T, Te, rho);
    ei = (modelE ? *modelE : c_.ModelE(T, rho)) - p.EeT;
    ee = p.EeTe;
  }
  // Whether EiEe would evaluate both energies of cell i (neither is kept).
  [[nodiscard]] bool NeedsBoth(int i, Real T, Real Te, Real rho) const {
    return !(on_ && S_.memoRho[i] == rho && (S_.memoT[i] == T || S_.memoTe[i] == Te));
  }
  // The coupling ElAlpha(Teo, rhoOld) at the old level of cell i: the same in
  // every pass of a step, so it is kept from the last sweep of the pass before
  // (of the same step, ended without a floating-point failure).
  [[nodiscard]] Real AlphaOld(int i, Real Teo, Real rhoOld) const {
    const auto k = static_cast<std::size_t>(i);
    if (!(on_ && S_.memoAlphaSweep[k] == prevSweep_ && S_.memoTeo[k] == Teo &&
          S_.memoRhoO[k] == rhoOld)) {
      S_.memoTeo[k] = Teo;
      S_.memoRhoO[k] = rhoOld;
      S_.memoAlphaO[k] = c_.ElAlpha(Teo, rhoOld);
    }
    S_.memoAlphaSweep[k] = S_.cellSweep;
    return S_.memoAlphaO[k];
  }
  // Ei = IonEi(T, rho) and Ee = ElEe(Te, rho) of cell i, for the next pass.
  void Keep(int i, Real T, Real Te, Real rho, Real Ei, Real Ee) {
    S_.memoT[i] = T;
    S_.memoTe[i] = Te;
    S_.memoRho[i] = rho;
    S_.memoEi[i] = Ei;
    S_.memoEe[i] = Ee;
  }
  void Seal() {
    if (std::fetestexcept(kFpFailureFlags) != 0) return;
    S_.memoPass = c_.Count.Passes;
    S_.memoCellSweep = S_.cellSweep;
  }

 private:
  SimContext& c_;
  TThermalScratch& S_;
  bool on_;
  long long prevSweep_;
};

// Run the per-cell loop of an energy pass, first without guarding each
// electron heat capacity (a guarded region per cell costs more than the rest
// of the cell's exchange). Should the loop raise a floating-point failure
// while none was raised before it, the flags are cleared and the loop runs
// again with every heat capacity guarded, so that a failure inside one turns
// that cell's Ce into 0 instead of failing the pass; a failure elsewhere is
// raised again and fails the pass as it should.
template <class Loop>
void CellLoop(Loop&& loop) {
  if (std::fetestexcept(kFpFailureFlags) != 0) {
    loop(true);
    return;
  }
  try {
    loop(false);
  } catch (const MathError&) {
    std::feclearexcept(kFpFailureFlags);
    loop(true);
    return;
  }
  if (std::fetestexcept(kFpFailureFlags) == 0) return;
  std::feclearexcept(kFpFailureFlags);
  loop(true);
}

}  // namespace tessmar::thermal
