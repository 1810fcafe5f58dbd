#pragma once
// Init/Shift: the main window hands its mesh fields to the initial-state
// dialog, the dialog builds a new target (or re-evaluates a loaded one), and
// the main window takes back the mesh fields and the model flags and rebuilds
// the result table and the energy reference.

#include "setup/init_dialog.h"
#include "setup/regrid.h"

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
// The motion of the ends and the heat-conduction closures the dialog sets,
// and the model flags of the main window (as the dialog's OK applies them).
void ApplyMotionAndBounds(TMainForm& form, const TInitional& init);
// Both, without showing anything (the reader's Init/Shift after a load).
bool InitShift(TMainForm& form, TInitional& init, InitCause cause);

// SetReferencePositions (the reference positions Lx0 and xGr0 from ShiftDiv)
// lives with the regridding that shares it: setup/regrid.h.

}  // namespace tessmar
