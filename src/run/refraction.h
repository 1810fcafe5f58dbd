#pragma once
// The refraction-data window as the main window drives it: recalculated by
// the refresh after every output interval and by the initial-state OK.

namespace tessmar {

class TMainForm;

// Calculate the open refraction-data window again (without a sender). A
// row that cannot be written to the RP file ends a run (FileWriteError,
// duringRun) or is reported through the port (otherwise). Nothing happens
// without a window.
void RecalcRefraction(TMainForm& f, bool duringRun);

// The initial-state OK with the window open: the RP file is chosen again
// when one was chosen before (ChooseRPFile(false)), then the window is
// recalculated for the new state.
void RefractionAfterInit(TMainForm& f);

}  // namespace tessmar
