#pragma once
// Pieces shared by the energy passes of the conducting classes: which material
// a cell belongs to, the geometric factor of a face, the series conductance of
// the two half cells next to a face, the electron flux limiter and the
// convergence test of a quantity whose record takes its scales from another.

#include <algorithm>
#include <cmath>
#include <string_view>

#include "core/hydr_stat.h"
#include "core/hydro_step.h"
#include "core/sim_context.h"

namespace tessmar::thermal {

// A cell of the second ("left", glass) material: the first ShiftDiv cells when
// ShiftDiv > 0, the last |ShiftDiv| cells when ShiftDiv < 0.
inline bool IsSecond(int shiftDiv, int i, int N) {
  return shiftDiv > 0 ? i < shiftDiv : (shiftDiv < 0 && i >= N + shiftDiv);
}

// -2*dt*x_j^k: minus twice the step times the area factor of node j (1 in
// plane geometry, the radius in a cylinder, its square in a sphere).
inline Real FaceFactor(const THydrStat& s, int j, Real dt, int k) {
  Real p = 1;
  for (int q = 0; q < k; ++q) p *= s.x[j];
  return -2 * dt * p;
}

// G times the series conductance of the half cells on both sides of node j
// (cells j-1 and j with conductivities kl and kr): the coefficient of the
// temperature difference in the heat that crosses the face during the step.
// A side that does not conduct cuts the face.
inline Real FaceW(const THydrStat& s, int j, Real G, Real kl, Real kr) {
  if (kl == 0 || kr == 0) return 0;
  return G * kl * kr / ((s.x[j + 1] - s.x[j]) * kl + (s.x[j] - s.x[j - 1]) * kr);
}

// The electron conductivity of a cell limited so that the flux it carries over
// the temperature step dT across the width dx stays at most `limit` (a flux,
// kW/cm2; 0 means no limit).
inline Real LimitKappa(Real kap, Real dT, Real dx, Real limit) {
  if (limit == 0 || dT == 0) return kap;
  const Real adT = std::fabs(dT);
  return adT * kap / dx > limit ? limit * dx / adT : kap;
}

// Convergence test of a quantity with a record of its own whose scales are
// those of `scales` (the T, E or P record): its previous changes stay its own,
// its largest previous change floored as the step's scaling floors those of
// the five records (a quantity that did not change at first must not divide
// by zero later).
inline bool OwnTest(SimContext& c, std::string_view name, TConvRecord& own,
                    const TConvRecord& scales, Real e, Real d, bool notFirst, Real& R) {
  own.MaxScale = scales.MaxScale;
  own.SumScale = scales.SumScale;
  if (notFirst) own.PrevMax = std::max(own.PrevMax, 0.001L * own.MaxScale);
  return ConvergenceTest(c, name, own, e, d, notFirst, R);
}

// Largest change and sum of squared changes of one quantity in a pass.
struct Change {
  Real max = 0;
  Real sum = 0;
  void Add(Real d) {
    const Real a = std::fabs(d);
    if (a > max) max = a;
    sum += d * d;
  }
};

}  // namespace tessmar::thermal
