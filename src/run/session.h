#pragma once
// One simulation with all the dialogs of the main window, wired together as
// the program wires them: the EOS dialogs of the main and the second material,
// the electron thermal parameters, the external heat source with its
// pre-heating, the initial state, the reflectance model, the artificial
// viscosity, the save options, the number format and the main window itself.
// The batch runner fills the dialogs from a run file through their
// descriptors (Tables) and runs their actions; the desktop program shows the
// same models.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/question_port.h"
#include "core/sim_context.h"
#include "dialog/dialog_model.h"
#include "run/main_form.h"
#include "setup/refract_data.h"

namespace tessmar {

class TEosDialog;
class TInitional;
class TQextDialog;
class TSpallation;
enum class QextDialogResult;
class TLayersTabForm;
class TAViscDialog;
class TNumFormatDialog;
class TThermParamDialog;
class TTablesDialog;
class Treflectance;

// How the refraction-data window was closed: OK, "&Exit" (result All: the
// window goes) or "Close" (result Cancel).
enum class RefrClose { kOk, kExit, kClose };
class TElastParDialog;
class TRegridDialog;
class TRegridFill;

// Raised by a table's action when the dialog refuses the values it was given;
// the text names the control that needs a value.
class ActionRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One table of a run file: the dialog it fills, what runs before its fields
// are applied and the action that runs after them.
struct RunTable {
  std::string Key;               // "eos", "init", ...
  DialogModel* Model = nullptr;  // the fields
  bool Repeated = false;         // an array of tables ([[layer]])
  std::function<void()> Before;  // runs before the fields are applied; may be empty
  std::function<void()> Action;  // runs after them; throws ActionRefused; may be empty
  std::string Help;              // one line for the reference
  // Whether the dialog holds something a run file must replay; empty: always.
  // A table that does not is left out when the settings are written.
  std::function<bool()> InUse = nullptr;
  // The single tables an element of this (repeated) table may hold as
  // sub-tables: each applies its own Before, keys and Action to its dialog
  // for this element, before the element's own keys.
  std::vector<std::string> SubTables = {};
  // A table that is written only as a sub-table of an element ("layers").
  bool SubTableOnly = false;
  // The table an element of this repeated table must follow ("init").
  std::string After = {};
  // Runs before Before with the names of the entries applied after this
  // one, in order (whether more layers follow); may be empty.
  std::function<void(const std::vector<std::string>& later)> Plan = {};
  // Runs first with the name of the run file the entry comes from, for the
  // names in it that are relative to that file; may be empty.
  std::function<void(const std::string& runFile)> FromFile = {};
};

// The values of a dialog's fields, by control name.
using FieldSnapshot = std::vector<std::pair<std::string, FieldValue>>;
FieldSnapshot TakeSnapshot(const DialogModel& model);

// What the dialogs held when a layer of a layered target was built: what a
// run file needs to build it again.
struct TLayerSettings {
  int Material = 0;          // index into ctx.Materials
  bool NewMaterial = false;  // the layer brought its material record
  int EOSType = -1;          // the main EOS type in force (the EOS dialog clears its choice)
  FieldSnapshot Init, Eos, Thermal;
  FieldSnapshot Elastic;  // empty while the elastic dialog was never accepted
};

// One regridding as it was applied: its dialog's fields, the values of the
// initial-state dialog it filled cells from, and the number of layers the
// target had then (a layer added later is built after it).
struct TRegridRecord {
  FieldSnapshot Regrid, Fill;
  std::size_t Layers = 0;
};

class TSession {
 public:
  explicit TSession(QuestionPort* port = nullptr);
  ~TSession();
  TSession(const TSession&) = delete;
  TSession& operator=(const TSession&) = delete;

  SimContext Ctx;
  TMainForm Form;

  [[nodiscard]] TEosDialog& Eos() { return *eos_; }
  [[nodiscard]] TEosDialog& EosLeft() { return *eosLeft_; }
  [[nodiscard]] TThermParamDialog& Thermal() { return *thermal_; }
  [[nodiscard]] TInitional& Init() { return *init_; }
  [[nodiscard]] TQextDialog& Qext() { return *qext_; }
  [[nodiscard]] TSpallation& Spallation() { return *spall_; }
  [[nodiscard]] TAViscDialog& Visc() { return *visc_; }
  [[nodiscard]] TNumFormatDialog& Format() { return *format_; }
  [[nodiscard]] TLayersTabForm& LayersTab() { return *layersTab_; }
  // The reflectance dialog (opened from the electron dialog's "CalcRefr").
  [[nodiscard]] Treflectance& Reflectance() { return *refl_; }
  [[nodiscard]] TElastParDialog& Elast() { return *elast_; }
  // After the electron dialog's OK: a material preset that brought a shear
  // modulus puts it into the elastic dialog's G.
  void TakePresetShearModulus();
  // The table dialog of the main (false) or the left (true) material.
  [[nodiscard]] TTablesDialog& TablesDialog(bool left) { return left ? *tablesl_ : *tables_; }
  // --- Regridding: the four buttons of the initial-state dialog with the
  // thin-out dialog (run-file table [[regrid]]) ---
  [[nodiscard]] TRegridDialog& Regrid() { return *regrid_; }
  // The values of the initial-state dialog a regridding fills cells from.
  [[nodiscard]] TRegridFill& RegridFill() { return *fill_; }
  // The regriddings applied since the state was built (layers added to it
  // keep them), each as its dialogs held it, and the initial-state dialog as
  // it was at that build: what a run file needs to build and regrid the
  // state again.
  [[nodiscard]] const std::vector<TRegridRecord>& RegridSettings() const { return regridSettings_; }
  [[nodiscard]] const FieldSnapshot& InitAtBuild() const { return initAtBuild_; }
  // Run the operation the regridding dialog names on the present state;
  // ActionRefused when it cannot run (nothing changed).
  void RegridClick();

  // One entry per layer of ctx.Layers while the target is layered.
  [[nodiscard]] const std::vector<TLayerSettings>& LayerSettings() const { return layerSettings_; }

  // The refraction-data model; its window exists while RefractionOpen().
  [[nodiscard]] TRefractData& Refraction() { return *refract_; }
  [[nodiscard]] bool RefractionOpen() const { return Form.Refract != nullptr; }
  // The integral-values window's "Refraction": the first press creates the
  // window and shows it modally (show(window, true) returns how it was
  // closed, which RefractionClosed then handles); later presses show it
  // again without waiting (show(window, false); its result is ignored).
  void RefractionClick(const std::function<RefrClose(TRefractData&, bool modal)>& show);
  // The window was closed: OK shows the Refr field (the window stays, shown
  // again without waiting), "&Exit" destroys the window, "Close" hides it.
  void RefractionClosed(RefrClose how);
  // The window as a new one (no RP file, empty table), or the one open.
  TRefractData& OpenRefraction();

  // The run-file tables in the order of the reference. "[run]"'s action is
  // Calculate.
  [[nodiscard]] std::vector<RunTable> Tables();

  // Directory of the run file being applied: the EOS dialogs take relative
  // table-set names (TabFile) and the electron dialog a relative Spline In
  // file (SplineInFile) from it. "" takes them from the working directory.
  void SetRunFileDir(const std::string& dir);
  // Save directory of the run (the save options' Dir); "" writes nothing.
  void SetSaveDir(const std::string& dir);
  // Load a saved profile as LoadFile does; false when the reader refused it
  // (its message went through the port).
  bool LoadProfile(const std::string& path);
  // Continue from time t after a load (as an edit of the current-time field;
  // the twin field in units of L/UnitScale follows).
  void SetCurrentTime(Real t);
  // The Calculate action.
  void Calculate();
  // "&Q external" ticked without a dialog on screen (run files): the source
  // accepted from [source]; ActionRefused when there is none.
  QextDialogResult SourceFromRunFile();

 private:
  std::unique_ptr<TEosDialog> eos_, eosLeft_;
  std::unique_ptr<TThermParamDialog> thermal_;
  std::unique_ptr<TQextDialog> qext_;
  std::unique_ptr<TSpallation> spall_;
  // The "Sp&all" press of [eos] accepted the equation of state already.
  bool eosAcceptedBySpall_ = false;
  std::unique_ptr<TInitional> init_;
  std::unique_ptr<TAViscDialog> visc_;
  std::unique_ptr<TNumFormatDialog> format_;
  std::unique_ptr<TLayersTabForm> layersTab_;
  std::unique_ptr<TTablesDialog> tables_, tablesl_;
  TRefrMemory refrMemory_;
  std::unique_ptr<TRefractData> refract_;
  std::unique_ptr<Treflectance> refl_;
  std::unique_ptr<TElastParDialog> elast_;
  Real presetG_ = 0;  // the preset shear modulus last taken
  std::unique_ptr<TRegridDialog> regrid_;
  std::vector<TLayerSettings> layerSettings_;
  std::unique_ptr<TRegridFill> fill_;
  std::vector<TRegridRecord> regridSettings_;
  FieldSnapshot initAtBuild_;
  // Run files: whether [init] builds the first of several layers, whether
  // the [[layer]] element being applied is the last, and whether one is open.
  bool initAddsLayer_ = false;
  bool lastLayer_ = true;
  bool inLayer_ = false;
};

}  // namespace tessmar
