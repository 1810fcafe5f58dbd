/*
 * Wraps the context's electron energy and heat capacity and its Pout in lambdas that read them on
 * every call.
 */
#include "materials/eos/tcond.h"

namespace tessmar {

EosModelFunctions TCondModel(const SimContext& ctx) {
  EosModelFunctions m;
  m.E = [&ctx](Real T, Real rho) { return ctx.ElEe(T, rho); };
  m.P = [&ctx](Real, Real) { return ctx.Pout; };
  m.Cv = [&ctx](Real T, Real rho) { return ctx.ElCe(T, rho); };
  return m;
}

}  // namespace tessmar
