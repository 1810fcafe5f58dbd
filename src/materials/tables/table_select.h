#pragma once
// The tabulated equation of state in the EOS slots: the types "Table" (the
// table at the temperature itself) and "Scaled Tab" (the table at
// T* = TScall*T + TSchift), for the main and the left material.
//
// The installed functions read the context's table set (ctx.TabSet, or
// ctx.TabSetl for the left material) and TScall/TSchift when they are called,
// so a set loaded or edited later is used at the next evaluation.
//
// Main material, "Table": E, P, Cv, T(E), T(P), dP/dT of the set; EosSound
// (the sound-velocity sheet when loaded, else computed); PhaseColor (table
// colour of the phase code); EosIsMelted, EosIsGas, EosIsVapour, EosLiqFrac,
// EosSolFrac from the code and the mixture fraction; TabPhaseFn, TabMixFn.
// "Scaled Tab": E and P at T*; Cv and dP/dT at T* times TScall; T(E) and
// T(P) as (table T - TSchift)/TScall; EosSound computed at T*; PhaseColor,
// EosIsMelted and EosIsGas at T*, EosIsVapour the same test as EosIsGas; no
// fractions. Its phase code and mixture fraction are taken at T* as well, so
// that the result table's phase agrees with the colours and predicates.
// Left material: E, P, Cv (at T* for "Scaled Tab"), the cell-corner phase
// code (TabPhaseFnl) and, for "Table", the left table colour.

#include <string>

#include "core/sim_context.h"
#include "materials/eos/eos_model.h"

namespace tessmar {

// E, P, Cv, T(E), T(P), dP/dT of the main (left false) or left table set.
// Throws TableUnavailableError when that set is not loaded (nothing changes).
EosModelFunctions TableModel(SimContext& ctx, bool scaled, bool left);

// The phase slots of the table types (see above); sets TabEOS / TabEOSl.
void InstallTablePhase(SimContext& ctx, bool scaled);
void InstallTablePhaseLeft(SimContext& ctx, bool scaled);

// Load the set of a description file with its tables (questions through the
// context's port) and make it the main or the left material's set; the
// table's name is returned. A set that does not load throws TableFileError
// and leaves the set in use as it was.
std::string LoadTableFile(SimContext& ctx, const std::string& path, bool left);

}  // namespace tessmar
