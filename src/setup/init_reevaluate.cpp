// Re-evaluation of an existing state by the initial-state dialog (after a
// profile was read, or after the material changed): the nodes placed again
// from the densities read, and the cells' quantities recomputed from the one
// kept; and the energy of the state as built.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/elastic.h"
#include "format/num_string_format.h"
#include "materials/eos/newton.h"
#include "setup/init_dialog.h"

namespace tessmar {

// A profile keeps each number to the digits of its format. Coordinates lose
// most of those digits in the difference of two neighbours: with six digits
// and a thousand cells the width of a cell, and so its density, is known to
// about 1e-3 only, while the density column holds it to 1e-6. The nodes are
// therefore placed again from the densities and the cell masses, starting at
// node 0, wherever this agrees with the coordinates read to within the
// coordinates' own precision; elsewhere (a gap, a broken cell) the
// coordinates read stay.
void TInitional::RefineCoordinatesFromDensities() {
  SimContext& c = ctx_;
  THydrStat& s = *c.State;
  const int N = s.CellCount();
  if (static_cast<int>(FileRho.size()) < N) return;
  const int nu = c.SpaceDim;
  // The coordinates' relative precision: half a unit of the sixth digit,
  // with room for a format of fewer digits.
  constexpr Real kCoordPrecision = 1e-4L;
  Real prevOld = s.x[0];
  for (int i = 0; i < N; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const Real rho = FileRho[k];
    const Real xOld = s.x[k + 1];
    const Real tol = kCoordPrecision * (std::fabs(prevOld) + std::fabs(xOld)) + 1e-30L;
    prevOld = xOld;
    if (!(rho > 0)) continue;
    const Real m = s.CellMassOf(i);
    Real x = 0;
    if (nu == 1) {
      x = s.x[k] + m / rho;
    } else {
      const Real vol = GeomDiff(nu, 0, s.x[k]) + nu * m / rho;  // x^nu of the next node
      x = nu == 2 ? std::sqrt(vol) : std::cbrt(vol);
    }
    if (std::fabs(x - xOld) <= tol) s.x[k + 1] = x;
  }
}

Real TInitional::BuiltEnergy() const {
  const SimContext& c = ctx_;
  if (!c.State) return 0;
  const THydrStat& s = *c.State;
  Real sum = 0;
  for (int i = 0; i < s.CellCount(); ++i) sum += s.CellMassOf(i) * s.E[static_cast<std::size_t>(i)];
  Real e = sum * c.UnitScale * c.UnitScale;
  if (c.SpaceDim > 1) e *= c.GeomFactor;
  return e;
}

// Re-evaluation of an existing state: after a profile was read, or after the
// material model changed. Keeps x, v and the prescribed quantity and
// recomputes the others through the slots.
void TInitional::ReEvaluate(bool fromOk) {
  SimContext& c = ctx_;
  const int N = Dimension;
  if (!c.State) return;
  if (fromOk && (!c.NewState || c.NewState->CellCount() != N))
    CreateOrResizeAll(c, c.State->Class(), N);
  c.dm = c.h0 * c.rho0;

  // The reference density against the dialog's.
  if (Rho0 != c.rho0 && Rho0 > 0 && c.rho0 > 0) {
    const bool up = Rho0 < c.rho0;
    long n = std::lround(up ? c.rho0 / Rho0 : Rho0 / c.rho0);
    if (n < 1) n = 1;
    const bool close = n == 1 && std::fabs(c.rho0 - Rho0) < 1e-4L * c.rho0;
    if (!close) {
      const TNumStringFormat g;
      std::string q = "Reset rho0 " + g.ToText(c.rho0) + " to " + g.ToText(Rho0);
      if (n != 1) q += std::string(up ? " * " : " / ") + std::to_string(n);
      bool ok = c.Port().Ask(q, {Button::Ok, Button::No}) == Button::Ok;
      if (!ok && n != 1) {
        if (c.Port().Ask("To Rho_ini " + g.ToText(Rho0), {Button::Ok, Button::No}) == Button::Ok) {
          n = 1;
          ok = true;
        }
      }
      if (!ok)
        Rho0 = c.rho0;
      else
        Rho0 = up ? Rho0 * static_cast<Real>(n) : Rho0 / static_cast<Real>(n);
    }
  }
  c.rho0 = Rho0;
  c.dm = c.h0 * c.rho0;

  THydrStat& s = *c.State;
  const int nv = N;
  if (FromFile && nv > 0) {
    for (int i = 0; i <= nv; ++i) {
      const auto k = static_cast<std::size_t>(i);
      if (x1Edit != 1) s.x[k] *= x1Edit;
      if (c.UnitScale != 1) s.v[k] *= c.UnitScale;
    }
  }
  if (c.Dspc != 1 && (FromFile || static_cast<int>(c.CellMass.size()) != N))
    BuildMassArrays(c, N, 0, c.ShiftDiv, c.h0, Rho0, c.rho0l);
  if (FromFile && nv > 0 && !c.NoMove) RefineCoordinatesFromDensities();

  if (RadioGroup1 == kEnerg && c.EosTofE.Empty()) RadioGroup1 = kPress;
  if (RadioGroup1 == kPress && c.EosTofP.Empty()) RadioGroup1 = -1;

  auto* th = dynamic_cast<TThermState*>(&s);
  auto* h2 = dynamic_cast<THydro2T*>(&s);
  // The dielectric electrons are functions of the cell's conduction electrons.
  const auto* nm = dynamic_cast<const TNoMet*>(&s);

  // Second material with the left slots.
  if (c.ShiftDiv != 0 && !c.EosPl.Empty()) {
    const int lo = c.ShiftDiv > 0 ? 0 : N + c.ShiftDiv;
    const int hi = c.ShiftDiv > 0 ? c.ShiftDiv - 1 : N - 1;
    for (int k = lo; k <= hi; ++k) {
      const auto i = static_cast<std::size_t>(k);
      const Real rho = s.Density(k);
      if (RadioGroup1 == kEnerg && !c.EosCvl.Empty()) {
        // The left material has no inverse slot of its own: T(E) by Newton
        // on its energy with its heat capacity as the derivative.
        const Real t0 = s.T[i] > 0 ? s.T[i] : 1;
        s.T[i] = NewtonInvert(c.EosEl.Fn(), c.EosCvl.Fn(), s.E[i], rho, t0);
        s.P[i] = c.EosPl(s.T[i], rho);
      } else if (RadioGroup1 == kPress) {
        // T(P) by Newton on the left pressure, its derivative in T taken by
        // a central difference (the left material has no dP/dT slot).
        const auto& pl = c.EosPl.Fn();
        auto dpdt = [&pl](Real T, Real r) {
          const Real h = 1e-6L * (std::fabs(T) + 1e-3L);
          return (pl(T + h, r) - pl(T - h, r)) / (2 * h);
        };
        const Real t0 = s.T[i] > 0 ? s.T[i] : 1;
        s.T[i] = NewtonInvert(pl, dpdt, s.P[i], rho, t0);
        s.E[i] = c.EosEl(s.T[i], rho);
      } else {
        // Temperature kept.
        s.E[i] = c.EosEl(s.T[i], rho);
        if ((k != lo || k == 0 || s.P[i] != 0) && (k != hi || k == N - 1 || s.P[i] != 0))
          s.P[i] = c.EosPl(s.T[i], rho);
      }
      if (th) {
        th->Ei[i] = s.E[i];
        th->Ee[i] = 0;
      }
      if (h2) {
        h2->Pi[i] = s.P[i];
        h2->Pe[i] = 0;
      }
    }
  }

  // Main material, layer by layer.
  auto evalRange = [&](int first, int last) {
    for (int k = first; k <= last; ++k) {
      const auto i = static_cast<std::size_t>(k);
      const Real rho = s.Density(k);
      if (th) {
        // A dielectric's lattice is evaluated without its conduction
        // electrons (as its step does), the electrons with the cell's Z.
        if (nm) c.ElZ = 0;
        th->Ei[i] = c.IonEi(s.T[i], rho);
        if (nm) c.ElZ = nm->Z[i];
        th->Ee[i] = c.ElEe(th->Te[i], rho);
        s.E[i] = th->Ei[i] + th->Ee[i];
        if (h2) {
          if (h2->Pe[i] != 0)
            h2->Pe[i] = c.NoMetal ? 2.0L / 3 * rho * th->Ee[i] : c.ElPe(th->Te[i], rho);
          const bool negT = c.SpallOn && i < c.Tneg.size() && c.Tneg[i] < 0;
          if (nm) c.ElZ = 0;
          if (h2->Pi[i] != 0 && !negT) h2->Pi[i] = c.IonPi(s.T[i], rho);
          if (s.P[i] != 0) s.P[i] = h2->Pi[i] + h2->Pe[i];
        }
        continue;
      }
      const bool negT = c.SpallOn && i < c.Tneg.size() && c.Tneg[i] < 0;
      switch (RadioGroup1) {
        case kPress:
          s.T[i] = c.EosTofP(s.P[i], rho);
          s.E[i] = c.EosE(s.T[i], rho);
          break;
        case kEnerg:
          s.T[i] = c.EosTofE(s.E[i], rho);
          s.P[i] = c.EosP(s.T[i], rho);
          break;
        default: {
          s.E[i] = c.EosE(s.T[i], rho);
          if (negT) break;
          const Real p = c.EosP(s.T[i], rho);
          if (s.P[i] != 0 || p >= 0) s.P[i] = p;
          break;
        }
      }
    }
  };
  if (!c.Layers.empty()) {
    for (std::size_t l = 0; l < c.Layers.size(); ++l) {
      SelectMaterial(c.Layers[l].Material);
      evalRange(c.Layers[l].FirstCell, c.Layers[l].FirstCell + c.Layers[l].CellCount - 1);
    }
  } else {
    evalRange(std::max(c.ShiftDiv, 0), std::min(c.ShiftDiv, 0) + N - 1);
  }
  if (nm) c.ElZ = 0;
  // An elastic state: the stresses it holds become part of P and E again.
  if (auto* el = dynamic_cast<THydro2Telast*>(&s)) ApplyStoredStress(c, *el);
  s.P[static_cast<std::size_t>(N)] = c.Pout;
  FromFile = false;
}

}  // namespace tessmar
