#include "run/regrid_action.h"

#include <cmath>
#include <cstdlib>

#include "core/hydr_stat.h"
#include "run/init_shift.h"
#include "run/main_form.h"
#include "setup/regrid.h"

namespace tessmar {

namespace {

RegridInputs InputsOf(const TInitional& init, const SimContext& c) {
  RegridInputs in;
  // A two-temperature state or no choice: the temperature profile.
  const bool twoT = c.State && dynamic_cast<const TThermState*>(c.State.get()) != nullptr;
  in.Mode = (init.RadioGroup1 < 0 || twoT) ? kTemp : init.RadioGroup1;
  in.Rho0 = init.Rho0 != 0 ? init.Rho0 : c.rho0;
  in.Pini = init.Pini;
  in.Tini = init.Tini;
  in.T0l = init.T0l;
  in.P0l = init.P0l;
  in.rho0l = init.rho0l != 0 ? init.rho0l : c.rho0l;
  // The glass EOS's own reference density (0: none, no correction).
  in.rho0lEos = init.GlassEosDensity();
  in.TeEdit = init.TeEdit;
  in.FixTe = init.FixTe;
  in.MoveType = init.MoveType;
  in.x1 = init.x1Edit != 0 ? init.x1Edit : 1;
  return in;
}

}  // namespace

void RegridBegin(TMainForm& form, TInitional& init, TRegridDialog& regrid) {
  SimContext& c = form.Ctx();
  if (!c.State)
    throw RegridError("there is no state to regrid: build one first ([init]) or load a profile");
  regrid.Load(form.Len, init.x1Edit != 0 ? init.x1Edit : 1);
}

bool RegridApply(TMainForm& form, TInitional& init, TRegridDialog& r) {
  SimContext& c = form.Ctx();
  if (!c.State)
    throw RegridError("there is no state to regrid: build one first ([init]) or load a profile");
  const RegridInputs in = InputsOf(init, c);
  const int N0 = c.State->CellCount();
  const int shiftDiv0 = c.ShiftDiv;
  bool askSave = false;
  switch (r.Operation) {
    case kThinOut:
      if (r.ThinBy == kThinLen) {
        if (!r.LenEnabled())
          throw RegridError(
              "\"&Len\" is not available: it needs the equal-mass plane mesh, a class without "
              "elastic or dielectric state and a cell count divisible by dx mult");
        if (!ThinOutLen(c, r.Mult, in)) throw RegridError("thin out cancelled");
      } else {
        if (!r.NoEnabled())
          throw RegridError("no part of the mesh of " + std::to_string(N0) +
                            " cells is divisible by dx mult = " + std::to_string(r.Mult));
        ThinOutNo(c, ThinOutChoice{r.Mult, r.lMult, r.mMult, r.xMult, 0});
        // The glass density shows its ratio to the EOS's reference density.
        if (!r.mMult || !r.lMult) init.Rho0div = 1;
        if (c.rho0l != 0 && in.rho0lEos != 0 && !r.lMult)
          init.Rho0div = static_cast<int>(std::lround(c.rho0l / in.rho0lEos));
      }
      break;
    case kShiftExisting: {
      const int N = r.Dimension > 0 ? r.Dimension : init.Dimension;
      ShiftExisting(c, N, r.Last, r.V00, in);
      askSave = N != N0;
      break;
    }
    case kSpline: SplineSmooth(c, r.SplNum, in); break;
    case kResetToInit: {
      const int n = r.ReSetNum > 0 ? r.ReSetNum : ResetDefaultCount(N0, c.ShiftDiv, r.Last);
      r.ReSetNum = ResetToInit(c, n, r.Last, in);
      break;
    }
    default: throw RegridError("unknown regridding operation");
  }
  FinishRegrid(c, in.rho0l, in.rho0lEos);

  // The dialog's fields follow the state.
  const int N = c.State->CellCount();
  init.Dimension = N;
  init.Len = c.L / in.x1;
  init.Rho0 = c.rho0 != 0 ? c.rho0 : init.Rho0;
  init.rho0l = c.rho0l;
  init.CheckOut = c.ShiftDiv < 0;
  if (c.ShiftDiv != shiftDiv0) {
    // The length of the second material follows its cell count (its cells
    // are h0 wide, or narrower by the density ratio in the equal-mass mesh).
    init.xShiftDiv = std::abs(c.ShiftDiv);
    init.x0Shift = init.xShiftDiv * c.h0 / in.x1;
    if (c.Dspc == 1 && c.rho0l != 0) init.x0Shift *= c.rho0 / c.rho0l;
    init.RightDiv = N - init.xShiftDiv;
  }
  r.Dimension = N;
  // As by OK: the main window takes back the mesh fields.
  ApplyMotionAndBounds(form, init);
  form.Len = init.Len;
  form.Dimension = N;
  form.Rho0 = init.Rho0;
  form.X0Shift = init.CheckOut ? -init.x0Shift : init.x0Shift;
  return askSave;
}

void RegridFinish(TMainForm& form, TInitional& init, TRegridDialog& r) {
  if (RegridApply(form, init, r)) {
    const Button b = form.Ctx().Port().Ask("Save(print) settings?", {Button::Yes, Button::No});
    if (b == Button::Yes && init.PrintDialog) init.PrintDialog();
  }
  InitShiftComplete(form);
}

}  // namespace tessmar
