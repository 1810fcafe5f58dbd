#pragma once
// The external volumetric heat source Q(x, t) = A * f(x) * g(t): an absorbed
// laser pulse of fluence F, absorption depth d and duration tau, with
// A = F/(d*tau) times the normalisation of the chosen shapes (the "Q external"
// dialog fills the shapes and the amplitude). The space shape is integrated
// over every cell once (SetupSource, into `QextCell`); during a run the
// solvers multiply that integral by the time shape averaged over the step
// (StepSource, `QextTime`). Units: QextCell in kJ/(cm2 s) per unit of g
// (per unit area in plane geometry, per steradian or radian in curved ones),
// so SourcePower(i)*dt is the energy deposited in cell i during the step.

#include "base/real.h"
#include "core/sim_context.h"

namespace tessmar {

// Fill `QextCell` for the present mesh of `State`. first = 0 integrates the
// whole target: the main material with the space shape (x from its first
// node) and the second material with the pre-heating shape (y, the distance
// from the interface); first > 0 fills the `count` cells of a layer appended
// at `first`, with ratio the density ratio of the new material to the main
// one (0: the new cells get no source). ratio also gives the cell width of
// the second material in the equal-mass plane mesh (h0/ratio).
void SetupSource(SimContext& ctx, int first, int count, Real ratio);

// At the first iteration of a step from t to t2: rebuild `QextCell` when it
// does not match the mesh, then QextTime := (g(t) + g(t2))/2.
void StepSource(SimContext& ctx, Real t, Real t2);

// Energy per unit time deposited in cell i during the present step (inline:
// the thermal passes ask for it in every cell, amid their x87 arithmetic,
// which a call would spill).
inline Real SourcePower(const SimContext& ctx, int i) {
  const auto k = static_cast<std::size_t>(i);
  return k < ctx.QextCell.size() ? ctx.QextCell[k] * ctx.QextTime : 0;
}

// Remove the source: the time, space and pre-heating shapes become empty,
// the amplitudes 0 and every entry of `QextCell` 0 (its length stays).
void RemoveSource(SimContext& ctx);

// Whether the present cell integrals heat any cell.
[[nodiscard]] bool HasSource(const SimContext& ctx);

}  // namespace tessmar
