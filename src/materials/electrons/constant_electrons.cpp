/*
 * Installs closures for a constant-capacity model; ce and g are copied in, while the conductivity
 * and coupling are read from the context at each call.
 */
#include "materials/electrons/constant_electrons.h"

namespace tessmar {

void InstallConstantElectrons(SimContext& ctx, Real ce, Real g) {
  ctx.ElCe.Install([ce](Real, Real) { return ce; });
  ctx.ElEe.Install([ce](Real Te, Real) { return ce * Te; });
  ctx.ElPe.Install([g, ce](Real Te, Real rho) { return g * rho * Te * ce; });
  ctx.ElKappa.Install([&ctx](Real, Real, Real) { return ctx.ElKappaConst; });
  ctx.ElAlpha.Install([&ctx](Real, Real) { return ctx.ElAlphaRho; });
}

}  // namespace tessmar
