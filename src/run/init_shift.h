#pragma once
// Init/Shift: the main window hands its mesh fields to the initial-state
// dialog, the dialog builds a new target (or re-evaluates a loaded one), and
// the main window takes back the mesh fields and the model flags and rebuilds
// the result table and the energy reference.

#include "setup/init_dialog.h"

namespace tessmar {

class TMainForm;

// kAddLayer: the dialog comes back for the next layer of a layered target
// after a build that "&Add layer" started.
enum class InitCause { kInit, kLoadFile, kAddLayer };

// Step 1: fill the dialog from the main window and set its mode flags. With
// kAddLayer (the target has layers) the dialog is put in add-layer mode.
void InitShiftBegin(TMainForm& form, TInitional& init, InitCause cause);
// The dialog's OK (addLayer: its "&Add layer") and everything after it: model
// flags, mesh fields back to the main window, reference positions, and (not
// after "&Add layer", whose dialog comes back for the next layer)
// InitShiftComplete. Returns the dialog's result; anything but
// kAccepted/kAll leaves the main window as it was.
BuildResult InitShiftFinish(TMainForm& form, TInitional& init, bool addLayer = false);
// The main window after the dialog closed on a new state: current time,
// table, graphs, energy reference; with layers the layers table is shown and
// "Save(print) Layers table?" asked. Also when the dialog is cancelled after
// "&Add layer" built layers.
void InitShiftComplete(TMainForm& form);
// Both, without showing anything (the reader's Init/Shift after a load).
bool InitShift(TMainForm& form, TInitional& init, InitCause cause);

// Reference positions of the outer surface (Lx0) and of the interface with
// the second material (xGr0) from ShiftDiv.
void SetReferencePositions(SimContext& ctx, Real rho0lField, Real rho0lEos);

}  // namespace tessmar
