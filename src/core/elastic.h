#pragma once
// What the builders and readers of an elastic-plastic state (THydro2Telast)
// share with its energy pass: the solid fraction of a cell and the stress-free
// strain measure that follows from a stored stress.

#include "base/real.h"
#include "core/hydr_stat.h"
#include "core/sim_context.h"

namespace tessmar {

// Solid mass fraction of the main material at (T, rho), 0..1: EosSolFrac when
// the EOS has it, otherwise 1 - EosLiqFrac, otherwise 0 (a molten cell of a
// model that knows no mixture carries no stress).
Real SolidFraction(const SimContext& c, Real T, Real rho);

// The solid share of a cell: 1 while it is fully solid (EosIsMelted false or
// absent), its solid fraction otherwise.
Real SolidShare(const SimContext& c, Real T, Real rho);

// A new target (or the cells from `first` on of a layer added to one) starts
// without stress; its stress-free strain measure is taken at the first pass.
void ClearStress(THydro2Telast& s, int first);

// The stored stresses of a state that was read or re-evaluated made part of
// it, layer by layer with each layer's material selected: a cell with
// stress S and solid share f > 0 gets P := P - S (where P is not 0),
// E := E + S^2/(2 f K rho) and RefStrain := strain measure + S/(f K); a cell
// without stress, a molten one (f = 0, its stress cleared) and the cells of
// the second material get RefStrain := strain measure. K = (4/3) G of the
// layer's material; a material without shear modulus carries no stress.
void ApplyStoredStress(SimContext& c, THydro2Telast& s);

}  // namespace tessmar
