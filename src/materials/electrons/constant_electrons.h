#pragma once
// The "Con&stant" electrons: a constant heat capacity c_e, so Ee = c_e*Te, a
// pressure in proportion g to the electron energy density, Pe = g*rho*Ee, and
// the constant conductivity and coupling of the page (ElKappaConst and
// ElAlphaRho, read from the context at call time so that a layer's material
// record restores them).

#include "base/real.h"
#include "core/sim_context.h"

namespace tessmar {

// Install ElCe, ElEe, ElPe, ElKappa and ElAlpha. The functions refer to the
// context, which must outlive them.
void InstallConstantElectrons(SimContext& ctx, Real ce, Real g);

}  // namespace tessmar
