#pragma once
// The regridding buttons of the initial-state dialog as the main window runs
// them: the operation the regridding dialog names works in place on the
// present state with the initial-state dialog's values, and then the dialog
// closes as by OK: the mesh fields go back to the main window, the motion of
// the ends and the boundaries are applied, and the table, the graphs and the
// energy reference are rebuilt (Init/Shift's completion).

#include <array>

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

// The values of the initial-state dialog a regridding reads: what fills the
// cells it adds or resets (profile quantity, densities, pressures and
// temperatures of both materials, the electron temperature), the length unit,
// and the motion and boundaries it applies as OK does. A run file carries
// them with each regridding (sub-table "fill" of [[regrid]]), as the dialog
// held them then, so that a replay fills the same cells alike.
class TRegridFill : public DialogModel {
 public:
  explicit TRegridFill(const TInitional& init);
  // From the initial-state dialog as it stands.
  void Take(const TInitional& init);
  // Into the initial-state dialog, as stored values (its field rules do not
  // run: the values were consistent when they were taken).
  void Put(TInitional& init) const;

 private:
  std::array<Real, 10> reals_{};
  std::array<int, 5> choices_{};
  std::array<bool, 2> checks_{};
};

}  // namespace tessmar
