#include "run/init_shift.h"

#include <algorithm>
#include <cmath>

#include "core/hydr_stat.h"
#include "run/graphs.h"
#include "run/main_form.h"
#include "run/refraction.h"
#include "run/table.h"
#include "setup/layers_tab.h"

namespace tessmar {

void ApplyMotionAndBounds(TMainForm& form, const TInitional& init) {
  SimContext& c = form.Ctx();
  // The closures of the heat conduction at both ends: "T0 =" holds the end
  // cell at its temperature, the two adiabatic items let no heat through.
  c.SetHeatBoundaries(init.Bound0 == kBoundT0, init.BoundQ == kBoundT0, init.Tq, init.T0);
  if (init.Bound0 == kBoundFlat) c.HeatBCLeft = HeatBC::kZeroGradient;
  if (init.BoundQ == kBoundFlat) c.HeatBCRight = HeatBC::kZeroGradient;
  c.NoMove = init.MoveType == kNoMove;
  c.LeftFixed = init.MoveType == kV0Zero || init.MoveType == kNoMove;
  c.LeftNonNeg = init.MoveType == kXNonNeg || init.MoveType == kNoMove;
  form.TwoTemperature = init.InitProfile > k1T || init.FixTe;
  form.Elastic = init.CheckElast;
  if (c.State && c.State->Class() == SolverClass::ThermState) c.NoMove = true;
}

void InitShiftBegin(TMainForm& form, TInitional& init, InitCause cause) {
  SimContext& c = form.Ctx();
  init.Len = form.Len;
  init.x1Edit = form.x1Edit;
  init.Dimension = form.Dimension;
  init.Rho0 = form.Rho0;
  if (cause == InitCause::kAddLayer && c.State && !c.Layers.empty()) {
    // The next layer: the glass settings stay those of the target's second
    // material; the layer's own fields start empty.
    init.Pout = form.Pout;
    init.EnterAddLayerMode();
    // A layer added to a finished target (after a regridding, say): the
    // layers window offers the new row whose material is picked or new.
    if (init.LayersTab) init.LayersTab->PrepareNewRow();
    return;
  }
  if (c.State) {
    init.Pout = form.Pout;
    init.rho0l = c.rho0l;
    init.x0Shift = form.X0Shift;
    init.xShiftDiv = std::abs(c.ShiftDiv);
    init.CheckOut = c.ShiftDiv < 0;
  }
  init.NewInit = cause == InitCause::kInit;
  // A target from the Init button has no layers of a profile to rebuild.
  if (cause == InitCause::kInit) init.FileLayerCount = 0;
  if (cause == InitCause::kLoadFile) {
    init.FileRho = form.ReadRho;
    // The loaded state keeps the quantity the file holds most directly: the
    // energy when it has an energy column (what the scheme conserves; T and P
    // would have to be inverted through densities that the file's digits of
    // x know less well), else the temperature, else the pressure.
    init.RadioGroup1 = init.FileHadEnergy ? kEnerg : (init.FileHadTemp ? kTemp : kPress);
    // A profile with stresses goes on with the elastic step.
    if (c.State && c.State->Class() == SolverClass::Hydro2Telast) init.CheckElast = true;
  }
  init.EnterMainMaterialMode();
  // Init over an existing state: the fields start from it.
  if (cause == InitCause::kInit && c.State) init.PresetFromState();
  // A state that covers the mesh fields shows whether it carries a source.
  if (c.State && c.State->CellCount() >= init.Dimension) init.QextShow();
}

BuildResult InitShiftFinish(TMainForm& form, TInitional& init, bool addLayer) {
  SimContext& c = form.Ctx();
  const bool newInit = init.NewInit;
  const BuildResult r = init.OkBtnClick(addLayer);
  if (r != BuildResult::kAccepted && r != BuildResult::kAll) return r;
  if (form.StateBuilt) form.StateBuilt();

  ApplyMotionAndBounds(form, init);

  form.Len = init.Len;
  form.x1Edit = init.x1Edit;
  form.Dimension = init.Dimension;
  form.Rho0 = init.Rho0;
  form.Pout = init.Pout;
  form.X0Shift = init.CheckOut ? -init.x0Shift : init.x0Shift;
  c.L = form.Len * form.x1Edit;
  // An added layer keeps the cell mass of the target (Len grew with the cell
  // count, so L/Dimension would give h0 again, only rounded).
  if (!init.AddLayerMode) c.h0 = c.L / form.Dimension;
  c.dm = c.h0 * c.rho0;
  // The glass reference positions scale by the field density over the glass
  // EOS's reference density (0: a model without one, no correction).
  SetReferencePositions(c, init.rho0l, init.GlassEosDensity());

  if (newInit) {
    c.AutoAcceptR = 0;
    c.AutoRejectR = 0;
    form.Integr.Ipdt = 0;
    c.ViscDuMin = 0;
  }
  // "&Add layer": the dialog comes back for the next layer; the table, the
  // energy reference and the layers table follow the OK that closes it.
  if (r == BuildResult::kAll) return r;
  InitShiftComplete(form);
  RefractionAfterInit(form);
  return r;
}

void InitShiftComplete(TMainForm& form) {
  SimContext& c = form.Ctx();
  if (form.Init && form.Init->LayersTab) form.Init->LayersTab->DropNewRows();
  form.TotalTime = c.Time;
  form.TotalTimeModified = false;
  const Real tUnit = form.TimeUnit();
  form.TimeLV = tUnit != 0 ? c.Time / tUnit : 0;
  form.TimeLVModified = false;

  SetupTable(form);
  SetupGraphs(form);
  RefreshTable(form, true);
  // The energy reference of Eadd: the total energy of the state as built.
  form.E0 = form.Integr.Es;
  form.Integr.Eadd = 0;
  form.DrawMax = form.Dimension;
  form.DrawTo = form.DrawMax;

  if (!c.Layers.empty()) {
    // The layered target is complete: its table is shown for the question.
    // Cancel only skips the print (it must not end the program and lose the
    // state).
    if (form.ShowLayersTable) form.ShowLayersTable(true);
    const Button b =
        c.Port().Ask("Save(print) Layers table?", {Button::Yes, Button::No, Button::Cancel});
    if (b == Button::Yes && form.PrintLayersTable) form.PrintLayersTable();
    if (form.ShowLayersTable) form.ShowLayersTable(false);
  }
}

bool InitShift(TMainForm& form, TInitional& init, InitCause cause) {
  InitShiftBegin(form, init, cause);
  const BuildResult r = InitShiftFinish(form, init);
  return r == BuildResult::kAccepted || r == BuildResult::kAll;
}

}  // namespace tessmar
