#pragma once
// The regridding buttons of the initial-state dialog as the main window runs
// them: the operation the regridding dialog names works in place on the
// present state with the initial-state dialog's values, and then the dialog
// closes as by OK: the mesh fields go back to the main window, the motion of
// the ends and the boundaries are applied, and the table, the graphs and the
// energy reference are rebuilt (Init/Shift's completion).

#include "setup/init_dialog.h"
#include "setup/regrid_dialog.h"

namespace tessmar {

class TMainForm;

// Before the regridding fields are applied: the state's numbers go into the
// dialog (the thin-out rules need them). RegridError without a state.
void RegridBegin(TMainForm& form, TInitional& init, TRegridDialog& regrid);
// The operation, then the close. RegridError (nothing changed) when the
// operation cannot run as asked: no state, a thin-out whose parts do not
// divide by m, "&Len" outside the equal-mass plane mesh, a Cancel at one of
// the cell-0 questions.
void RegridFinish(TMainForm& form, TInitional& init, TRegridDialog& regrid);
// The operation and the mesh fields only, without the questions and the
// table (a series of profiles shifted one after the other); true when the
// cell count changed.
bool RegridApply(TMainForm& form, TInitional& init, TRegridDialog& regrid);

}  // namespace tessmar
