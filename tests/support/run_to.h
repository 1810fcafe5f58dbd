#pragma once
// A plain step controller for tests of the solvers: accept and grow as TryStep
// proposes, halve on a refusal, stop the test when the step collapses.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/hydro_step.h"
#include "core/sim_context.h"

namespace tessmar::test {

struct RunStats {
  int steps = 0;    // accepted
  int refused = 0;  // refused attempts
};

inline RunStats RunTo(SimContext& ctx, Real tEnd, Real dt0) {
  RunStats st;
  Real dt = dt0;
  ctx.Running = true;
  const Real eps = 1e-12L * std::max<Real>(std::fabs(tEnd), 1e-30L);
  while (ctx.Time < tEnd - eps) {
    const Real step = std::min(dt, tEnd - ctx.Time);
    Real next = step;
    ctx.IterLimit = 7;
    ctx.AtFloorStep = false;
    if (TryStep(ctx, next, ctx.EosTofE.Empty())) {
      ctx.SwapStates();
      ctx.Time += step;
      dt = next;
      ++st.steps;
    } else {
      ++st.refused;
      dt = step / 2;
      if (dt < 1e-9L * dt0) {
        ADD_FAILURE() << "step collapsed at t=" << static_cast<double>(ctx.Time);
        break;
      }
    }
  }
  return st;
}

}  // namespace tessmar::test
