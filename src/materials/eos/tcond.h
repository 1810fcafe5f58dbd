#pragma once
// "TCond": a pure heat conductor in reduced units. Its energy and heat
// capacity are those of the electrons, E = ElEe(T, rho) and Cv = ElCe(T, rho),
// and its pressure is the external pressure Pout, constant in T and rho, so
// the material neither expands nor pushes. There are no inverses and no
// dP/dT. The functions look the electron slots and Pout up in the context
// each time they are called; an empty electron slot reports itself by name.

#include "core/sim_context.h"
#include "materials/eos/eos_model.h"

namespace tessmar {

// E, P and Cv over the context (by reference; it must outlive them).
EosModelFunctions TCondModel(const SimContext& ctx);

}  // namespace tessmar
