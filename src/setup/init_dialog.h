#pragma once
// The initial-state dialog ("Initional") as a parameter collector, and the
// builder behind its OK button: from a length, a cell count, a density, an
// initial pressure or temperature with an optional growth profile, an optional
// second material and the boundary and motion options it makes a complete
// simulation state. It chooses and creates the solver class, sets the geometry
// and mass scalars, places the nodes, and fills every node and cell array by
// evaluating the EOS and electron slots. The same handler re-evaluates an
// existing state after a profile was read or the material changed, and appends
// further layers to a layered target. Run-file table: "init".
//
// Lengths are in units of x1 (`x1Edit`, cm); pressures in GPa, temperatures
// in K, densities in g/cm3.

#include <functional>
#include <string>
#include <vector>

#include "core/hydr_stat.h"
#include "core/sim_context.h"
#include "dialog/dialog_model.h"
#include "setup/qext_dialog.h"

namespace tessmar {

class TLayersTabForm;

// Items of the choice fields.
enum ProfileQuantity { kPress = 0, kTemp = 1, kEnerg = 2 };
enum GrowthShape { kStep = 0, kLinear, kPoly, kExp, kGauss, kExp15 };
enum MoveKind { kP0Pout = 0, kXNonNeg = 1, kV0Zero = 2, kNoMove = 3 };
enum InitProfileKind {
  k1T = 0,
  kTiTeT0 = 1,    // "Ti, (Te = T0)"
  kTeTiT0 = 2,    // "Te, (Ti = T0)"
  kEqTeTi = 3,    // "Eq: Te = Ti"
  kTiTeLast = 4,  // "Ti,  (Te = Tlast)"
  kTeTiLast = 5,  // "Te, (Ti = Tlast)"
};
enum HeatBound { kBoundT0 = 0, kBoundFlat = 1, kBoundNoFlux = 2 };

// How the OK handler ended.
enum class BuildResult {
  kAccepted,  // the state is built (or re-evaluated) and the dialog closes
  kAll,       // accepted from "&Add layer": the caller opens the dialog again
  kFocus,     // a check moved the focus to a field that still needs a value
  kKeepOpen,  // "Save(print) settings?" was answered Cancel
};

class TInitional : public DialogModel {
 public:
  explicit TInitional(SimContext& ctx);

  // --- Fields, under their control names ---
  Real Len = 0;
  Real x1Edit = 1;
  int Dimension = 100;
  Real Rho0 = 1;
  int RadioGroup1 = -1;  // ProfileQuantity; "&Energ" only after a profile with energies
  Real Pini = 0, Tini = 0;
  Real xf = 0;
  Real Pgr = 0, Tgr = 0;
  int GrouthFunc = -1;  // GrowthShape, -1 none
  Real Dist = 0;
  Real Pout = 0;
  int Bound0 = kBoundNoFlux;
  Real T0 = 0;
  int BoundQ = kBoundNoFlux;
  Real Tq = 0;
  int MoveType = kP0Pout;
  int InitProfile = -1;  // InitProfileKind, -1 none
  Real TeEdit = 0;
  bool FixTe = false;
  bool CheckElast = false;
  bool Qext = false;
  // The source in short while "&Q external" is ticked: "Q = " + formula, the
  // pulse "(F=..., d=..., tau=...)" and the pre-heating text.
  std::string QILabel, QLabel, QPrLabel;
  // The chosen EOS models of the main and the second material, the velocity
  // unit ("v1 = " + UnitScale) and the electron model's material.
  std::string StatEqLabel, StatEqlLabel, v1Label, MLabel;
  bool CheckKeepVL = false;
  Real VL = 0;
  bool V_PPoutCheck = false;
  int DspcEdit = 1;
  Real PadhEdit = 0;
  int xShiftDiv = 0;
  Real x0Shift = 0;
  bool CheckOut = false;
  Real rho0l = 0;
  Real T0l = 0, P0l = 0;
  bool QegCheck = false;
  int Rho0div = 1;

  // --- Mode flags, set by the main window before the dialog is shown ---
  bool NewInit = true;        // build a new state; otherwise re-evaluate the existing one
  bool FromFile = false;      // follows the reading of a profile (x in x1, v in UnitScale)
  bool AddLayerMode = false;  // the target has layers: append a new material after RightDiv
  bool ThermParamEnabled = true;
  int RightDiv = 0;            // cells present when a layer is added (read-only field)
  Real xRightEdit = 0;         // their length, x1 (read-only field)
  bool FileHadEnergy = false;  // the last profile read carried an energy column
  bool FileHadTemp = true;     // ... and a temperature column
  int FileLayerCount = 0;      // layers read from the last profile's side file
  int FileLastLayerFirst = 0;  // first cell of the last layer read from it
  std::vector<Real> FileRho;   // cell densities of the last profile read (moving mesh)

  // What the last "&Add layer" press ended with.
  BuildResult LastResult = BuildResult::kAccepted;
  // First cell of the layer the last add-layer build appended (before a second
  // material at the end of the target, else RightDiv); its cell count is
  // xShiftDiv. The source set-up of the new cells covers this range.
  int NewLayerFirst = 0;

  // The layers window the builder writes its rows into, and whose EOSnum
  // picks an existing material for a new layer; may stay null.
  TLayersTabForm* LayersTab = nullptr;

  // --- Hooks to the dialogs and windows this one reaches; each may stay empty ---
  // The EOS dialog of the main (false) or left (true) material; true on OK.
  std::function<bool(bool left)> OpenEOSDialog;
  // The electron thermal-parameter dialog; true on OK.
  std::function<bool()> OpenThermalDialog;
  // Prints the dialog after Yes to "Save(print) settings?".
  std::function<void()> PrintDialog;
  // Re-select an EOS model and material with the NoElEOS option (a material
  // record's EOS, restored by SelectMaterial).
  std::function<void(int type, int material, bool noElEOS)> SelectEosHook;
  // Whether the EOS dialog's "NoElEOS" and "&kappa" are ticked.
  std::function<bool()> EosNoElEOS;
  std::function<bool()> EosKappaTicked;
  // The "Q external" dialog (its texts fill the source labels) and the hook
  // that opens it when "&Q external" is ticked. An empty hook counts as
  // Cancel: the check stays only while a source is defined.
  TQextDialog* QextDialog = nullptr;
  std::function<QextDialogResult()> OpenQextDialog;
  // The EOS dialog's description of the main (false) or left (true) material,
  // for the layers table. Empty: the caption of the EOS type.
  std::function<std::string(bool left)> EosLabel;
  // The source formula heading the layers table's source column (with Q
  // external). Empty: no such column.
  std::function<std::string()> SourceFormula;
  // The reference density of the model chosen in the EOS dialog of the main
  // (false) or left (true) material, 0 without one; and the setter that puts
  // a density into that model's field. Empty: no density is taken or set.
  std::function<Real(bool left)> EosDensity;
  std::function<void(bool left, Real rho)> SetEosDensity;
  // The description of the model chosen in the EOS dialog of the main
  // (false) or left (true) material. Empty: the labels stay blank.
  std::function<std::string(bool left)> EosDescription;
  // The elastic-parameters dialog opened by ticking "&Elast": true when
  // accepted, with its shear modulus in G. Empty: counts as cancelled.
  std::function<bool(Real& G)> OpenElastDialog;

  // "&Add layer" as the main window runs it (Init/Shift around the build).
  // Empty: OkBtnClick(true) alone.
  std::function<BuildResult(bool addLayer)> OkHandler;
  // After a layer was recorded: its index in ctx.Layers and whether it brought
  // a new material record. Empty: nothing.
  std::function<void(int layer, bool newMaterial)> LayerAppended;

  // The OK handler (also "&Add layer" when addLayer is true).
  BuildResult OkBtnClick(bool addLayer = false);
  // Enter pressed with the focus on `field`: from an input field (a number,
  // or the growth shape and the boundary choices) the focus moves to the
  // next field that needs attention and the result is true; from any other
  // control the result is false and the caller runs OkBtnClick.
  bool EnterKey(const std::string& field);
  // Add-layer mode for the next layer of a layered target: the cells and the
  // length present become RightDiv and xRightEdit, the new layer's cell
  // count and length start at 0, the second-material position is fixed.
  void EnterAddLayerMode();
  // Main-material mode again (a new target): the second-material fields as
  // xShiftDiv shows them.
  void EnterMainMaterialMode();
  // The electron thermal dialog was accepted from this dialog: the density
  // of the main material (of the layer in add-layer mode) takes the electron
  // model's reference density.
  void ThermParamAccepted();
  // The EOS dialog of the main material was accepted from "&EqvOfState":
  // with NoThermo a density other than 0 and 1 is reset only after "Reset
  // rho0?"; otherwise Rho0 takes the model's reference density.
  void StatEqAccepted();
  // "EOSl" / "EOS &glass" ran its dialog: accepted, rho0l takes the chosen
  // model's density (times Rho0div when shown); cancelled in main-material
  // mode, the glass EOS is removed.
  void EOSlDone(bool accepted);
  // The reference density of the second material's EOS: Rho0 as it was when
  // "Use I EOS for glass?" installed the main material's ion parts, else the
  // left EOS model's (EosDensity(true)); 0 when there is none.
  [[nodiscard]] Real GlassEosDensity() const;
  void SetGlassEosDensity(Real rho);
  // The layers window picked material k (from 0) for the new layer: install
  // it and take its density.
  void PickMaterial(int k, Real rho);
  // Restore the material configuration of Materials[k].
  void SelectMaterial(int k);
  // Record the current material configuration as a new material.
  MaterialRecord CurrentMaterial() const;
  // Energy of the state as built: sum of m_i E_i times UnitScale^2 (times
  // GeomFactor in curved geometries).
  [[nodiscard]] Real BuiltEnergy() const;

  // The solver class the model needs (decision table of the solver family).
  [[nodiscard]] SolverClass ChosenClass() const;

  // On showing the dialog with a state of at least N cells: "&Q external"
  // ticked exactly when the state has a source.
  void QextShow();
  // On showing the dialog over an existing state (main-material mode): the
  // motion from the state's class, the profile fields from its last cell,
  // VL from its right end, the boundaries from the installed closures.
  void PresetFromState();

 private:
  // Field rules that keep the dialog consistent.
  void DefaultDist();
  void UpdateProfileFields();
  void DspcChange();
  void xShiftDivChange();
  void ShowSecondMaterialFields();
  void SetP0l();
  void UseIonEosForGlass();
  void FixTeClick();
  void QextClick();
  void ShowQextLabels(bool show);
  void SetUpSource();
  // Rules that read the present state (init_rules.cpp).
  void KeepVLClick();
  void VPPoutClick();
  void MoveTypeChange();
  void BoundClick();
  // Rules that take densities from the EOS dialogs (init_eos_rules.cpp).
  void Rho0lExit();
  void CheckElastClick();
  // The main material's EOS, after its dialog when the slots are still
  // empty; false when it stays empty (the dialog cancelled).
  bool EnsureMainEos();
  // Leaving T0, Tq or TeEdit with temperature profiles: Pini from Tini.
  void TemperatureFieldExit();

  // Density of the flat part: the new layer's in add-layer mode.
  [[nodiscard]] Real FlatDensity() const;
  bool Check();
  // The build of a new target or an added layer; false when "Continue
  // current?" kept the present arrays.
  bool Build(bool addLayer);
  // MathError when the guarded region of the build saw an overflow, a
  // division by zero or an invalid operation, or the state holds a value
  // that is not finite.
  void CheckBuilt() const;
  void ReEvaluate(bool fromOk);
  void PlaceNodes(int u0, Real hg);
  void MoveSecondMaterialUp(int first, int count, int oldN);
  void PlaceLayerBeforeSecondMaterial(int first, int count, Real hg);
  void RefineCoordinatesFromDensities();
  void FillSecondMaterial();
  void FillMain(int s, int flatEnd, int K);
  void FillTwoTemperature(int s, int K);
  void AppendLayer(bool addLayer);
  void WriteLayersWindow(bool newMaterial, bool addLayer);

  SimContext& ctx_;
  // The glass takes the main material's ion EOS: its reference density
  // (0 while the glass has a model of its own).
  Real ionGlassRho0_ = 0;
};

}  // namespace tessmar
