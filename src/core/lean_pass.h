#pragma once
// The lean adiabatic pass: the velocity, coordinate and energy parts of one
// iteration pass of the plain hydrodynamic class in plane geometry, done in
// one sweep with the same arithmetic and the same results as the three parts.

#include "base/real.h"

namespace tessmar {

class SimContext;
class THydrStat;

// Whether the lean pass serves this iterate: the plain class, plane geometry,
// a moving mesh without the non-negative left end, the equation of state
// provided.
bool LeanPassApplies(const SimContext& ctx, const THydrStat& target);

// The three parts after the work pressure is in target.P, with the arguments
// and results of Pass. The tests of the velocities and coordinates are taken
// as soon as the nodes are done, and a test that stops the pass stops it
// before the cells. False when the nodes did not finish (a tangled mesh, a
// floating-point failure, a math error): nothing is then changed but the
// velocities, and the caller runs the separate parts instead. energyLeft:
// the cells met a failure after both tests; the velocities and coordinates
// are in place and the caller runs the energy part, which reports it.
bool LeanPass(SimContext& ctx, THydrStat& target, const THydrStat& old, const THydrStat& prev,
              Real dt, bool linearT, Real& R, bool notFirst, bool force, Real w, bool& ok,
              bool& energyLeft);

}  // namespace tessmar
