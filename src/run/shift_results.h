#pragma once
// "Shift results" (`ShiftResults`): one regridding applied to every saved
// profile of a directory, the shifted series written into the save
// directory. The source directory is never written to: its profiles are
// listed before anything is read, and a save directory that is the source
// directory is refused.

#include <functional>
#include <string>

#include "setup/init_dialog.h"
#include "setup/regrid_dialog.h"

namespace tessmar {

class TMainForm;

struct ShiftResultsHooks {
  // The initial-state dialog shown with "S&hift existing" and without OK
  // after the first profile was read; true when the user confirms the shift.
  // Empty: confirmed with the regridding dialog as it stands.
  std::function<bool()> ConfirmShift;
  // Whether the user pressed a key since the last call (then "Stop?" is
  // asked). Empty: never.
  std::function<bool()> KeyPressed;
};

// What a series ended with.
struct ShiftResultsOutcome {
  int Written = 0;       // profiles written
  bool Stopped = false;  // "Stop?" answered Yes
  bool Refused = false;  // nothing to do, a first file not read, the save directory refused
};

// The source directory is asked for with the caption "From directory"; the
// first "*.DAT" file (in name order) is read and shown, the regridding the
// dialog names is applied to it and to every further file, each written
// into the save directory under the name of its original (which carries its
// time) with its side file (the first with the save dialog, the others
// without asking), with a picture unless "No graph".
// `noGraph` is the save options' "No graph" choice.
ShiftResultsOutcome ShiftResults(TMainForm& form, TInitional& init, TRegridDialog& regrid,
                                 bool noGraph, const ShiftResultsHooks& hooks = {});

}  // namespace tessmar
