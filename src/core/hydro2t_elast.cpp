// Elastic-plastic two-temperature hydrodynamics (THydro2Telast): the
// two-temperature step with a deviatoric stress in the solid.
//
// The longitudinal stress of a cell is Pxx = Ph - Sxx, Ph = Pi + Pe being the
// thermodynamic pressure. With the strain measure s (h0/dx in plane geometry,
// rho/rho0 on the uniform equal-mass mesh) and the stress-free measure
// RefStrain, the elastic strain is d = RefStrain - s and
//   Sxx = K d Fsol,   K = (4/3) G,   |Sxx| <= HEL (perfect plasticity),
// Fsol being the solid fraction of the cell. The elastic energy
// Es = Sxx d/(2 rho) (Sxx^2/(2 K rho) in a solid) is part of E beside Ei + Ee.
//
// Energy. The mesh works with Pxx (the work pressure of the momentum
// equation). The electrons take their share of that work as in THydro2T; the
// lattice takes the rest less the change of Es over the step:
//   Ri = Ei^o - (Es^p - Es^o) - Ei(Ti^p) - (P - Pe_w) dV,
// so that at convergence E + kinetic energy changes by exactly the work on the
// mesh: elastic loading stores energy in Es, and what the stress does beyond
// that (plastic flow, the stress a melting or breaking cell drops) heats the
// lattice. The accepted level is only read: a refused pass leaves it as it was.
//
// Yield moves RefStrain (plastic flow); melting shrinks the strain the
// remaining solid can carry; a cell that refreezes starts from the stress it
// carried; a broken cell carries none.
#include <algorithm>
#include <cmath>

#include "core/elastic.h"
#include "core/hydr_stat.h"
#include "core/hydro_step.h"
#include "core/sim_context.h"
#include "core/thermal_common.h"
#include "core/two_temperature.h"

namespace tessmar {

using thermal::Change;
using thermal::IsSecond;

Real THydro2Telast::StrainMeasure(int i) const {
  const SimContext& c = Ctx();
  const Real h = c.h0;
  const Real s = h / (x[i + 1] - x[i]);
  if (c.GeomExp == 0) return s;
  return s - c.GeomExp * (i + 0.5L) * h / (x[i] + x[i + 1]);
}

Real SolidFraction(const SimContext& c, Real T, Real rho) {
  Real f = 0;
  if (c.EosSolFrac)
    f = c.EosSolFrac(T, rho);
  else if (c.EosLiqFrac)
    f = 1 - c.EosLiqFrac(T, rho);
  else
    return 0;
  return std::clamp(f, Real{0}, Real{1});
}

namespace {
bool Melted(const SimContext& c, Real T, Real rho) {
  return c.EosIsMelted && c.EosIsMelted(T, rho);
}
}  // namespace

Real SolidShare(const SimContext& c, Real T, Real rho) {
  return Melted(c, T, rho) ? SolidFraction(c, T, rho) : Real{1};
}

namespace {

// K = (4/3) G of the layer's material (of the dialog without a layer table).
Real BulkShear(const SimContext& c, const TLayerSpan& l) {
  const Real G = l.material >= 0 && l.material < static_cast<int>(c.Materials.size())
                     ? c.Materials[static_cast<std::size_t>(l.material)].ShearG
                     : c.ShearG;
  return 4 * G / 3;
}

// Es = Sxx d/(2 rho), d = RefStrain - s the elastic strain (Sxx^2/(2 K rho)
// in a solid, K f d^2/(2 rho) in a cell of solid fraction f); exactly 0
// without stress.
Real ElasticEnergy(Real sxx, Real ref, Real s, Real rho) {
  return sxx == 0 ? Real{0} : sxx * (ref - s) / (2 * rho);
}

void Select(SimContext& c, const TLayerSpan& l) {
  if (l.material >= 0 && c.SelectMaterialFn) c.SelectMaterialFn(l.material);
}

// Hands the adjusted old ion energies to the two-temperature pass for the
// length of its run (also when it throws).
class OldIonEnergyScope {
 public:
  OldIonEnergyScope(const Real*& slot, const Real* value) : slot_(slot) { slot_ = value; }
  ~OldIonEnergyScope() { slot_ = nullptr; }
  OldIonEnergyScope(const OldIonEnergyScope&) = delete;
  OldIonEnergyScope& operator=(const OldIonEnergyScope&) = delete;

 private:
  const Real*& slot_;
};

}  // namespace

namespace {

struct CellStress {
  Real sxx = 0, ref = 0, es = 0;
};

// The stress rule of one main-material cell at strain measure s, density rho
// and lattice temperature T, from the old level's stress Sxx^o, temperature
// T^o, density rho^o and stress-free measure ref^o; K = (4/3) G > 0.
CellStress StressRule(const SimContext& c, Real K, Real s, Real T, Real rho, Real sxxO, Real TO,
                      Real rhoO, Real sO, Real refO) {
  CellStress r;
  r.ref = s;
  if (Melted(c, T, rho)) {
    // Not fully solid: the solid fraction carries the stress.
    const Real f = SolidFraction(c, T, rho);
    if (f == 0 || (c.EosIsVapour && c.EosIsVapour(T, rho))) return r;
    const Real fo = SolidShare(c, TO, rhoO);
    const Real eo = fo > 0 ? sxxO / (fo * K) : 0;
    Real d = refO - s;
    if (d * eo > 0) {
      // Loading beyond the strain the old solid carried flows; a cell
      // melting further keeps the strain of the solid that is left.
      if (f > fo || std::fabs(d) > std::fabs(eo))
        d = std::min(Real{1}, f / fo) * d * std::min(Real{1}, eo / d);
    } else {
      d = 0;
    }
    r.ref = s + d;
    r.sxx = K * d * f;
    r.es = ElasticEnergy(r.sxx, r.ref, s, rho);
    return r;
  }
  // Fully solid: from the old stress-free measure, or from the stress a
  // partly molten old level carried.
  r.ref = Melted(c, TO, rhoO) ? sxxO / K + sO : refO;
  r.sxx = K * (r.ref - s);
  if (c.HEL > 0 && std::fabs(r.sxx) > c.HEL) {
    r.sxx = std::copysign(c.HEL, r.sxx);
    r.ref = s + r.sxx / K;  // plastic flow
  }
  r.es = ElasticEnergy(r.sxx, r.ref, s, rho);
  return r;
}

}  // namespace

bool THydro2Telast::EnergyPass(const THydrStat& oldBase, const THydrStat& prevBase, Real dt,
                               Real h0, bool linearT, Real& R, bool notFirst, Real w) {
  SimContext& c = Ctx();
  const auto& old = static_cast<const THydro2Telast&>(oldBase);
  const auto& prev = static_cast<const THydro2Telast&>(prevBase);
  const int N = CellCount();
  const auto n = static_cast<std::size_t>(N);
  auto& oldEi = c.ElasticScratch.OldEi;
  auto& oldRef = c.ElasticScratch.OldRef;
  oldEi.assign(old.Ei.begin(), old.Ei.begin() + N);
  oldRef.resize(n);
  const int sd = c.ShiftDiv;
  // A cell that has come apart (no lattice and no total pressure while its
  // electrons would have some) carries no stress; nor does one that the
  // fracture rule of the two-temperature pass has broken (a negative entry of
  // the tension record): it keeps only its electrons' pressure, or the foam's.
  const bool spall = c.SpallOn || std::any_of(c.Materials.begin(), c.Materials.end(),
                                              [](const MaterialRecord& m) { return m.SpallOn; });
  auto fractured = [&c, spall](int i) {
    return spall && static_cast<std::size_t>(i) < c.Tneg.size() &&
           c.Tneg[static_cast<std::size_t>(i)] < 0;
  };
  auto broken = [&c, &fractured](const THydro2T& s, int i, Real rho) {
    return fractured(i) || (s.Pi[i] == 0 && s.P[i] == 0 && c.ElPe(s.Te[i], rho) != 0);
  };
  TEvalCellScope cell(c.Thermal);

  // --- Before the thermal pass: the old level's stress-free measure, and the
  // old ion energy less the change of the elastic energy over the step, the
  // new Es foreseen from the new coordinates with the phase of the previous
  // iterate (exact in a cell that neither melts nor breaks). The mesh works
  // with Pxx; what the stress does beyond the change of Es (plastic flow, the
  // stress a melting cell drops) heats the lattice, so that E + kinetic energy
  // is kept.
  {
    const std::vector<TLayerSpan>& spans = LayerSpans(c, N);
    for (int i = 0; i < N; ++i)
      if (IsSecond(sd, i, N)) oldRef[i] = old.StrainMeasure(i);
    for (const TLayerSpan& l : spans) {
      Select(c, l);
      const Real K = BulkShear(c, l);
      for (int i = l.first; i <= l.last; ++i) {
        cell.Set(i);
        const Real rhoO = OldDensity(old, i);
        const Real sO = old.StrainMeasure(i);
        if (i < old.RefStrainSet) {
          oldRef[i] = old.RefStrain[i];
        } else {
          // First use: stress-free at the present strain, less what the
          // stored stress says the cell is strained.
          Real ref = sO;
          if (K > 0 && old.Sxx[i] != 0) {
            const Real f = SolidShare(c, old.T[i], rhoO);
            if (f > 0) ref += old.Sxx[i] / (f * K);
          }
          oldRef[i] = ref;
        }
        if (K <= 0) continue;
        const Real esOld = ElasticEnergy(old.Sxx[i], oldRef[i], sO, rhoO);
        const Real rho = Density(i);
        const Real esNew = broken(prev, i, rho)
                               ? Real{0}
                               : StressRule(c, K, StrainMeasure(i), prev.T[i], rho, old.Sxx[i],
                                            old.T[i], rhoO, sO, oldRef[i])
                                     .es;
        oldEi[i] -= esNew - esOld;
      }
    }
  }

  // --- The two-temperature pass; separated and broken cells keep their ion
  // energy, and the last two tests are this class's.
  ElastFlag = true;
  bool ok = false;
  {
    const OldIonEnergyScope scope(oldIonEnergy_, oldEi.data());
    ok = THydro2T::EnergyPass(oldBase, prevBase, dt, h0, linearT, R, notFirst, w);
  }
  if (R < 0) return false;

  // --- The stress of the new iterate: P becomes Pxx, E takes Es.
  const TThermalScratch& S = c.Thermal;
  const std::vector<TLayerSpan>& spans = S.spans;  // as the pass laid them out
  for (int i = 0; i < N; ++i) {
    if (!IsSecond(sd, i, N)) continue;
    Sxx[i] = 0;
    RefStrain[i] = StrainMeasure(i);
  }
  for (const TLayerSpan& l : spans) {
    Select(c, l);
    const Real K = BulkShear(c, l);
    for (int i = l.first; i <= l.last; ++i) {
      cell.Set(i);
      const Real rho = S.rho[i];
      const Real s = StrainMeasure(i);
      if (K <= 0 || broken(*this, i, rho)) {
        Sxx[i] = 0;
        RefStrain[i] = s;
        if (K > 0) Ei[i] = c.IonEi(T[i], rho);
        continue;
      }
      const CellStress r = StressRule(c, K, s, T[i], rho, old.Sxx[i], old.T[i], OldDensity(old, i),
                                      old.StrainMeasure(i), oldRef[i]);
      Sxx[i] = r.sxx;
      RefStrain[i] = r.ref;
      P[i] -= r.sxx;
      E[i] += r.es;
    }
  }
  RefStrainSet = N;

  if (!ok) return false;
  Change cS, cP, cE;
  for (int i = 0; i < N; ++i) {
    cS.Add(Sxx[i] - prev.Sxx[i]);
    if (Pi[i] == 0 && Ei[i] == prev.Ei[i]) continue;
    cE.Add(E[i] - prev.E[i]);
    if (!S.skipP[i]) cP.Add(P[i] - prev.P[i]);
  }
  return thermal::OwnTest(c, "Sxx", c.ConvSxx, c.ConvP, cS.max, cS.sum, notFirst, R) &&
         ConvergenceTest(c, "P", c.ConvP, cP.max, cP.sum, notFirst, R) &&
         ConvergenceTest(c, "E", c.ConvE, cE.max, cE.sum, notFirst, R);
}

void ClearStress(THydro2Telast& s, int first) {
  const int N = s.CellCount();
  for (int i = std::max(first, 0); i < N; ++i) s.Sxx[static_cast<std::size_t>(i)] = 0;
  s.RefStrainSet = std::clamp(first, 0, s.RefStrainSet);
}

void ApplyStoredStress(SimContext& c, THydro2Telast& s) {
  const int N = s.CellCount();
  for (int i = 0; i < N; ++i) {
    if (!IsSecond(c.ShiftDiv, i, N)) continue;
    s.Sxx[i] = 0;
    s.RefStrain[i] = s.StrainMeasure(i);
  }
  for (const TLayerSpan& l : LayerSpans(c, N)) {
    Select(c, l);
    const Real K = BulkShear(c, l);
    for (int i = l.first; i <= l.last; ++i) {
      const Real g = s.StrainMeasure(i);
      s.RefStrain[i] = g;
      const Real S = s.Sxx[i];
      if (S == 0) continue;
      const Real rho = s.Density(i);
      const Real f = K > 0 ? SolidShare(c, s.T[i], rho) : 0;
      if (f == 0) {
        s.Sxx[i] = 0;
        continue;
      }
      if (s.P[i] != 0) s.P[i] -= S;
      s.RefStrain[i] = g + S / f / K;
      s.E[i] += ElasticEnergy(S, s.RefStrain[i], g, rho);
    }
  }
  s.RefStrainSet = N;
}

}  // namespace tessmar
