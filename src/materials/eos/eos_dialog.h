#pragma once
// The "Equation of state" dialog as a parameter collector: the choice of one of
// the 18 EOS types with its parameters, the lattice-only switch NoElEOS, the
// lattice conductivity option and the spallation toggle. Its OK action
// (AcceptEOS) checks the fields, writes the material's description, installs
// the selection into the context's slots and asks the follow-up questions
// through the context's question port. The same dialog chooses the left
// material when SetLeft(true) is in force. Run-file table: "eos".
//
// Field names are the control names. The model frames of types 9 to 17 and
// the conductivity frame "FnT" are fields of this one model; only the fields
// of the chosen type (and of the ticked options) are visible and enabled. A
// frame control whose name an earlier control already has takes the frame's
// caption as prefix ("Rose_Rho0Edit"). The fields, in descriptor order:
//   - "LinEOS" (17): C2Edit, rho0Edit, GEdit, CEdit, TrEdit.
//   - "MieGrun" (9): the list Metall ("Mo", "Ru", "Ta", "Sn", "Ni"; its exit
//     fills the frame as if typed and shows the panels of the metal), MatEdit,
//     Rho0Edit, A0Edit, aEdit, bEdit, V01Edit, V02Edit, Gr1Edit, Gr2Edit (shown
//     while Gr1Edit is not 0), al11Edit, al21Edit; panel "et" (extended
//     thermal part, shown for "Sn"): a0tEdit, a1tEdit, a2tEdit, enEdit; panel
//     with GrEdit (constant Grueneisen factor, shown for "Ni").
//   - "Rose" (10): the list Metalls ("A&l", "A&u"), CvEdit, Rose_Rho0Edit, BEdit,
//     etaEdit, betaEdit, Rose_GrEdit.
//   - "SilGlass" (11): the list Materials ("Si", "Glass"; sets V0Edit, V0cEdit
//     and EsubEdit = B0c*V0c/(m*n)), EsubEdit, B0cEdit, V0Edit, V0cEdit, mEdit,
//     nEdit, RaEdit, TaEdit, Teta0aEdit, yiaEdit, y0aEdit, BsaEdit, DsaEdit.
//   - "PGlass" (12): PGlass_Rho0Edit, AEdit, PGlass_BEdit, RhoMEdit, EEdit,
//     PGlass_CEdit (C in J/K/g).
//   - "Water-a" (13): Water-a_Rho0Edit, Water-a_AEdit, Water-a_BEdit,
//     Water-a_CEdit, DEdit, Water-a_CvEdit (J/K/g). The pressure fields show
//     their constants rounded; a constant takes the field's value only once the
//     field was changed, so untouched fields keep the full-precision values.
//   - "Ti" (16): Ti_Rho0Edit, E0Edit, Ti_aEdit, Ti_bEdit, cvEdit, p0Edit,
//     G0Edit, p1Edit.
//   - "Water2MG" (14): Water2MG_rho0Edit, Water2MG_AEdit, betEdit,
//     Water2MG_bEdit, KEdit, ksiEdit, matEdit, a0Edit, re0Edit, pe0Edit,
//     a1Edit, re1Edit, pe1Edit, a2Edit, re2Edit, pe2Edit, CvlEdit, CvgEdit,
//     CvfEdit, TcEdit, rhocEdit, CheckMeta ("&Meta"); the binodals lwEdit,
//     bl0Edit .. bl4Edit, pgbEdit, az0Edit, bz0Edit, bz1Edit, bz2Edit; the
//     conductivity akEdit, bkEdit, ckEdit, dkEdit, hkEdit, p0kEdit,
//     Water2MG_k0Edit (prefixed: the "FnT" frame has a k0Edit), T0kEdit, and
//     the label skEdit (its exponent is fixed).
//   - "LiF" (15): LiF_rho0Edit; solid P00sEdit, E00sEdit, rasEdit, asEdit,
//     rbsEdit, bsEdit, P0TsEdit, a0sEdit, a1sEdit, b2sEdit, G0sEdit; liquid
//     P00lEdit, E00lEdit, ralEdit, alEdit, rblEdit, blEdit, P0TlEdit, a0lEdit,
//     a1lEdit, b2lEdit, G0lEdit; LiF_CvEdit; solidus x0sEdit, x1sEdit, ctsEdit,
//     T0sEdit; liquidus x0lEdit, x2lEdit, x3lEdit, x4lEdit, T0lEdit;
//     conductivity kappa_TrEdit at LiF_TrEdit.
//   The OK of either clears "&kappa": the model brings its own conductivity.
//   - "FnT" (with "&kappa" and "FnT" ticked): k0Edit, kTEdit, FnT_TrEdit,
//     TmEdit, TdEdit, k1Edit, k2Edit (W/m/K, K).
// A frame's fields are read into its model's parameter set (eos_params.h)
// only when OK installs that model; a refused OK changes no set.
//
// Dialogs that this one opens belong to other parts of the program and are
// reached through hooks. Each hook may stay empty (the batch runner and the
// tests leave them so); what an empty hook means is stated at each.

#include <array>
#include <functional>
#include <string>
#include <utility>

#include "core/sim_context.h"
#include "dialog/dialog_model.h"

namespace tessmar {

// How AcceptEOS ends: OK (the dialog closes, the selection is accepted),
// KeepOpen (a check failed or the type is not available; the focus is on the
// control to correct and nothing was installed), or No (the lattice-only mode
// was refused for lack of electron functions; the caller treats it as cancelled,
// though the selection without NoElEOS stands).
enum class EosDialogResult { kOk, kKeepOpen, kNo };

// The "Sp&all" toggle while the fracture model is missing.
inline constexpr const char* kSpallNotAvailable =
    "Sp&all: the spallation model is not available yet";

// Molar masses of the metals of the "Metal:" group, g/mol: Al, Cu, Au.
inline constexpr Real kIdealGasMetalMass[3] = {26.98L, 63.54L, 197.2L};

struct EosParams;

// The fields of the model frames (members named after their controls; the
// descriptor names are in the header comment above).
struct MieGrunFrame {
  int Metall = -1;  // preset metal, -1 none
  Real MatEdit = 0, Rho0Edit = 0, A0Edit = 0, aEdit = 0, bEdit = 0, V01Edit = 0, V02Edit = 0;
  Real Gr1Edit = 0, Gr2Edit = 0, al11Edit = 0, al21Edit = 0;
  Real a0tEdit = 0, a1tEdit = 0, a2tEdit = 0, enEdit = 0;  // panel "et"
  Real GrEdit = 0;                                         // constant-Gr panel
  bool EtPanel = false;  // the "et" panel is shown: extended thermal part
  bool GrPanel = false;  // the GrEdit panel is shown: constant Grueneisen factor
};
struct RoseFrame {
  int Metalls = -1;
  Real CvEdit = 0, Rho0Edit = 0, BEdit = 0, etaEdit = 0, betaEdit = 0, GrEdit = 0;
};
struct SilGlassFrame {
  int Materials = 1;
  Real EsubEdit = 0, B0cEdit = 0, V0Edit = 0, V0cEdit = 0, mEdit = 0, nEdit = 0, RaEdit = 0;
  Real TaEdit = 0, Teta0aEdit = 0, yiaEdit = 0, y0aEdit = 0, BsaEdit = 0, DsaEdit = 0;
};
struct PGlassFrame {
  Real Rho0Edit = 0, AEdit = 0, BEdit = 0, RhoMEdit = 0, EEdit = 0, CEdit = 0;
};
struct WaterAFrame {
  // rho0, A, B, C, D as shown, and Cv (J/K/g)
  Real Rho0Edit = 0, AEdit = 0, BEdit = 0, CEdit = 0, DEdit = 0, CvEdit = 0;
  // The pressure constants rho0, A, B, C, D: full precision until a field changes.
  std::array<Real, 5> Constants{};
  std::array<Real, 5> Shown{};  // the value each pressure field had when last left
};
struct TiFrame {
  Real Rho0Edit = 0, E0Edit = 0, aEdit = 0, bEdit = 0, cvEdit = 0, p0Edit = 0, G0Edit = 0,
       p1Edit = 0;
};
struct Water2MGFrame {
  Real rho0Edit = 0, AEdit = 0, betEdit = 0, bEdit = 0, KEdit = 0, ksiEdit = 0, matEdit = 0;
  Real a0Edit = 0, re0Edit = 0, pe0Edit = 0, a1Edit = 0, re1Edit = 0, pe1Edit = 0;
  Real a2Edit = 0, re2Edit = 0, pe2Edit = 0;
  Real CvlEdit = 0, CvgEdit = 0, CvfEdit = 0, TcEdit = 0, rhocEdit = 0;
  bool CheckMeta = false;
  Real lwEdit = 0, bl0Edit = 0, bl1Edit = 0, bl2Edit = 0, bl3Edit = 0, bl4Edit = 0;
  Real pgbEdit = 0, az0Edit = 0, bz0Edit = 0, bz1Edit = 0, bz2Edit = 0;
  Real akEdit = 0, bkEdit = 0, ckEdit = 0, dkEdit = 0, hkEdit = 0, p0kEdit = 0, k0Edit = 0,
       T0kEdit = 0;
  std::string skEdit;  // shown, not read: the exponent is fixed
};
struct LiFFrame {
  Real rho0Edit = 0;
  Real P00sEdit = 0, E00sEdit = 0, rasEdit = 0, asEdit = 0, rbsEdit = 0, bsEdit = 0;
  Real P0TsEdit = 0, a0sEdit = 0, a1sEdit = 0, b2sEdit = 0, G0sEdit = 0;
  Real P00lEdit = 0, E00lEdit = 0, ralEdit = 0, alEdit = 0, rblEdit = 0, blEdit = 0;
  Real P0TlEdit = 0, a0lEdit = 0, a1lEdit = 0, b2lEdit = 0, G0lEdit = 0;
  Real CvEdit = 0;
  Real x0sEdit = 0, x1sEdit = 0, ctsEdit = 0, T0sEdit = 0;
  Real x0lEdit = 0, x2lEdit = 0, x3lEdit = 0, x4lEdit = 0, T0lEdit = 0;
  Real kappa_TrEdit = 0, TrEdit = 0;
};
struct KappaFnTFrame {
  Real k0Edit = 0, kTEdit = 0, TrEdit = 0, TmEdit = 0, TdEdit = 0, k1Edit = 0, k2Edit = 0;
};

class TEosDialog : public DialogModel {
 public:
  explicit TEosDialog(SimContext& ctx);

  // --- Fields, under their control names ---
  int EqType = -1;    // chosen EOS type, -1 none
  Real gamma = 0;     // adiabatic exponent of the gases (types 0, 3, 4, 5, 8)
  Real AtomMass = 0;  // "M atom": reduced atom mass, or molar mass in g/mol (type 8)
  Real T_0 = 0;       // melting line Tsl = T_0 + T_rho*n, width DisT (type 5)
  Real T_rho = 0;
  Real DisT = 0;
  int Metal = -1;   // metal of the physical ideal gas: 0 Al, 1 Cu, 2 Au, -1 none
  Real TScall = 0;  // scaled table: TabEOS(rho, T*TScall + TSchift [K]) (type 2)
  Real TSchift = 0;
  // Linear EOS (type 17): P = C2*(rho - rho0) + G*(E - E0)*rho, E = C*T, E0 = C*Tr
  Real C2Edit = 0, rho0Edit = 0, GEdit = 0, CEdit = 0, TrEdit = 0;
  bool NoElEOS = false;        // the model is the lattice only; the electrons are added
  bool CheckKappa = false;     // install a lattice conductivity
  Real kappaEdit = 0;          // kW/K/cm
  bool kappaMultChec = false;  // kappa*T0/T instead of a constant
  bool kappaFnTCheck = false;  // kappa as a function of T
  Real kMultT0Edit = 0;        // K, T0 of the factor T0/T
  bool SpallBtn = false;       // "Sp&all" toggle: spallation model enabled
  // Model frames and the conductivity frame.
  MieGrunFrame MieGrun;
  RoseFrame Rose;
  SilGlassFrame SilGlass;
  PGlassFrame PGlass;
  WaterAFrame WaterA;
  TiFrame Ti;
  Water2MGFrame Water2MG;
  LiFFrame LiF;
  KappaFnTFrame FnT;

  // Name of the loaded table set, shown next to "TabFiles"; written by the table
  // dialog and by TabFile.
  std::string TabLabel;
  // The description file (".man") of a table set for the types 1 and 2, as a
  // run file names it: leaving the field loads the set (with its tables) into
  // the material's table set and shows its name in TabLabel; a set that does
  // not load is refused with the reader's message (FieldError) and the set in
  // use stays. A relative name is taken from TableBaseDir.
  std::string TabFile;
  // Directory of relative TabFile names: the run file's directory.
  std::string TableBaseDir;
  // The material's description: first line (its label in the other windows) and
  // second line (a formula, for some types).
  std::pair<std::string, std::string> Description;

  // --- Hooks to the dialogs this one opens ---
  // Table dialog of the main (false) or left (true) material; types 1 and 2 and
  // the TabFiles button. Empty: nothing opens and TabLabel stays as it is, so
  // the table types are refused at OK until a table name is there.
  std::function<void(bool left)> OpenTableDialog;
  // Metal-parameter dialog (type 6 and MetalParam); on OK it writes
  // "Metal - <name>" into Description.first. Empty: nothing opens.
  std::function<void()> OpenMetalParamDialog;
  // Electron thermal-parameter dialog, opened when the lattice-only mode needs
  // electron functions. Empty: nothing opens, so NoElEOS is refused while
  // ElEe is empty.
  std::function<void()> ShowElectronDialog;
  // Spallation dialog; returns true on OK. Empty: counts as cancelled, so the
  // "Sp&all" toggle goes back up.
  std::function<bool()> OpenSpallDialog;
  // Prints the dialog after Yes to "Save(print) settings?". Empty: Yes prints
  // nothing.
  std::function<void()> PrintDialog;

  // Switch between the main (false) and the left (true) material.
  void SetLeft(bool flag);
  [[nodiscard]] bool Left() const { return left_; }

  // The OK action.
  EosDialogResult AcceptEOS();

  // Reference density (g/cm3) of the chosen model as its frame shows it, for
  // the material this dialog describes: the rho0 field of the model, for
  // SilGlass 2/(V0 + V0c) (for the left material 2.33 and 2.2 for its Si and
  // Glass presets while the volumes are the preset ones), for Water-a the
  // full-precision constant. 0 for the types without one (0 to 8).
  [[nodiscard]] Real ReferenceDensity() const;
  // Put rho into the chosen model's density field (SilGlass: scales V0 and
  // V0c so that 2/(V0 + V0c) = rho); nothing for the types without one.
  void SetReferenceDensity(Real rho);

  // Handlers of the controls (also run by setting the fields).
  void EqTypeClick();
  void MetalClick();
  void NoElEOSClick();
  void SpallBtnClick();
  void MetallClick();     // MieGrun preset
  void MetallsClick();    // Rose preset
  void MaterialsClick();  // SilGlass material
  // Enable and show the controls of the chosen type, hide the others.
  void UpdateControls();

 private:
  // Focus on the control, with the rule its value breaks; KeepOpen.
  EosDialogResult Refuse(const char* control, std::string reason = {});
  // The type's check and description; the parameters read into gas and params.
  // False (with the focus set) when refused.
  bool CheckType(int type, std::pair<std::string, std::string>& desc, int& material,
                 IdealGasParams& gas, EosParams& params);
  // Checks, descriptions and parameters of the model frames (types 9 to 17).
  bool CheckFrame(int type, std::pair<std::string, std::string>& desc, int& material,
                  EosParams& params);
  // The conductivity frame's check and parameters.
  bool CheckKappaFrame(EosParams& params);
  std::string Trimmed(const char* field);
  std::string WaterFormula();
  std::string PGlassFormula();
  void AddModelFrames();
  // The frames of Water2MG and LiF (eos_dialog_two_phase.cpp).
  void AddTwoPhaseFrames();
  void UpdateTwoPhaseFrames();
  bool CheckTwoPhaseFrame(int type, std::pair<std::string, std::string>& desc, EosParams& params);
  void AddKappaFrame();
  void UpdateFrames();
  void WaterFieldExit(int i);
  void TabFileExit();
  // The material's table set is loaded.
  [[nodiscard]] bool TableLoaded() const;
  void InstallKappa();

  SimContext& ctx_;
  bool left_ = false;
};

}  // namespace tessmar
