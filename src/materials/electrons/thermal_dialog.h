#pragma once
// The electron thermal-parameter dialog ("ThermParamDialog") as a parameter
// collector. Its pages describe the electrons and the lattice of a material for
// the two-temperature solvers: each page's OK fills the electron slots ElEe,
// ElCe, ElPe, ElAlpha, ElKappa and the lattice conductivity IonKappa, and sets
// the shared electron parameters of the context (ElRho0, ElMAt, ElZ, ElCcl,
// ElRhoMd, ElAlphaRho, ElKappaConst, ElMaterial, ElMaterialName, ElPage).
// Run-file table: "thermal".
//
// Pages and fields. One model holds the fields of every page; the page on
// show is the choice field `Page`, whose items are the tab captions in tab
// order (kElPageCaptions). Field names are the control names:
//   - "Con&stant" (page 0): rho0Edit, ceEdit, Gr1Edit, Gr2Edit, kEdit, aEdit.
//   - the material pages (page 1 on) share one frame of fields: NatEdit,
//     rhoEdit, mEdit, ZEdit, EF0eVEdit, TFEdit, alEdit, k_iEdit, kirEdit,
//     Materials, CalcRefrCheck and Rho_cEdit. A material page is a view of these fields
//     plus its own: "Simple metall" (page 1) adds Rho_mdEdit, the collision
//     constants nu0Edit ... nuiEdit, kzEdit, the list Metalls and the shown
//     Sommerfeld coefficient gEdit. A later page whose own control clashes with
//     an existing name takes the page caption as prefix ("NoMetall_ZEdit").
//   - "Spline" (page 13) adds the control file SplineInFile with the buttons
//     SplineInButton ("&Load Spline In file") and InitSpline ("&Init
//     Spline"), the pressure constants GammaEdit, G1Edit, G2Edit, G3Edit,
//     GrAddCheck ("+"), GrMultCheck ("*"), KappaCheck with kappa0Edit,
//     ConstAlphaCheck ("Const": the frame's alEdit instead of G(Te)), and the
//     shown SplineFiles and result grid Data.
//   - The read-only fields EF0eVEdit, TFEdit and gEdit show values derived from
//     the others; a value set there is replaced by the derived one at once.
// The metal pages ("Noble Metall", "TransMetall", "Ta", "NewAu", "Au1",
// "Ag1", "Ru", "Mo", "Rextr", "Met_kab") each keep their own fields in a
// struct of their model's file (the members Noble, TransMetall ...); a field
// whose name an earlier page took is published as "<Caption>_<name>"
// ("Ta_aEdit", "TransMetall_gEdit"). The metal frame adds `rho_mdEdit` and
// shows gamma0 in `gEdit`. Choosing a material in the frame's list shows its
// page and loads its preset. Pages that this build lacks (ElPageAvailable):
// choosing one, directly in `Page` or through the Materials or Metalls lists,
// tells the user so through the question port ("NoMetall: this electron model
// is not available yet") and keeps the page and the list choice as they were.
//
// Slot functions read the shared parameters ElRho0, ElRhoMd, ElAlphaRho and
// ElKappaConst from the context when they are called, so a later OK (or the
// layer switch of a layered target, which restores them per material) changes
// the behaviour of functions still installed. The constants that only one page
// knows (the Fermi-energy coefficient, c_cl, Z, the collision constants, c_e,
// the Pe ratio, k_i and b_r) are kept by the installed functions from the OK
// that installed them. The functions refer to the context, which must outlive
// them.
//
// "Simple metall" in short: free electrons only above rho_md, Ce joins the
// degenerate gamma(rho)*Te to the classical c_cl, Ee is its integral (written
// without the cancellation of sqrt(c_cl^2 + m^2) - c_cl, so it is exact and
// smooth at every Te), Pe = rho*Ee/1.5 through the ElEe slot, and kappa_e =
// c_eV <v^2> / (nu_ei + nu_ee) with collision frequencies limited by the
// plasma term. nu_ei follows the lattice phase at Ti (PhaseCode): the solid
// and liquid fits, and for the mixtures (SL, SG) their mean weighted by the
// solid fraction x: the table's mixture fraction (TabMixFn) for a tabulated
// EOS, else EosSolFrac when the EOS has it, else 1 - EosLiqFrac, else (a
// mixture code without fractions) x = 1/2.
//
// Dialogs that this one opens or informs belong to other parts of the program
// and are reached through hooks. Each may stay empty; what an empty hook means
// is stated at each.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/sim_context.h"
#include "dialog/dialog_model.h"
#include "materials/electrons/ag1.h"
#include "materials/electrons/au1.h"
#include "materials/electrons/el_base.h"
#include "materials/electrons/el_page_fields.h"
#include "materials/electrons/met_kab.h"
#include "materials/electrons/mo.h"
#include "materials/electrons/new_au.h"
#include "materials/electrons/noble_metall.h"
#include "materials/electrons/non_metal.h"
#include "materials/electrons/rextr.h"
#include "materials/electrons/ru.h"
#include "materials/electrons/spline_electrons.h"
#include "materials/electrons/spline_files.h"
#include "materials/electrons/ta.h"
#include "materials/electrons/trans_metall.h"

namespace tessmar {

// Indices of the pages, in tab order.
namespace el_page {
inline constexpr int kConstant = 0;
inline constexpr int kSimpleMetall = 1;
inline constexpr int kNobleMetall = 2;
inline constexpr int kTransMetall = 3;
inline constexpr int kNoMetall = 4;
inline constexpr int kTa = 5;
inline constexpr int kNewAu = 6;
inline constexpr int kAu1 = 7;
inline constexpr int kAg1 = 8;
inline constexpr int kRu = 9;
inline constexpr int kMo = 10;
inline constexpr int kRextr = 11;
inline constexpr int kMetKab = 12;
inline constexpr int kSpline = 13;
inline constexpr int kCount = 14;
}  // namespace el_page

inline constexpr std::array<std::string_view, el_page::kCount> kElPageCaptions = {
    "Con&stant", "Simple metall", "Noble Metall", "TransMetall", "NoMetall", "Ta",      "NewAu",
    "Au1",       "Ag1",           "Ru",           "Mo",          "Rextr",    "Met_kab", "Spline"};

// Items of the material frame's list "Materials" and the page each one shows.
inline constexpr std::array<std::string_view, 14> kElMaterialCaptions = {
    "&Al",  "A&u",  "&Ni", "&LiF", "&Fe", "&Ta", "NAu",
    "Au&1", "A&g1", "&Ru", "&Mo",  "T&i", "&Sn", "Spline"};
inline constexpr std::array<int, 14> kElMaterialPage = {
    el_page::kMetKab, el_page::kNobleMetall, el_page::kMetKab, el_page::kNoMetall, el_page::kMetKab,
    el_page::kTa,     el_page::kNewAu,       el_page::kAu1,    el_page::kAg1,      el_page::kRu,
    el_page::kMo,     el_page::kMetKab,      el_page::kRextr,  el_page::kSpline};

// Items of the "Simple metall" list "Metalls".
inline constexpr std::array<std::string_view, 7> kMetallsCaptions = {"Any", "&Al", "&Ni", "&LiF",
                                                                     "&Fe", "&Ta", "A&g"};

// A page was asked for whose electron model this build does not provide.
class ElPageNotAvailableError : public std::runtime_error {
 public:
  explicit ElPageNotAvailableError(int page);
  [[nodiscard]] int Page() const { return page_; }

 private:
  int page_;
};

// True for the pages this build can accept.
bool ElPageAvailable(int page);
// "<page caption without &>: this electron model is not available yet".
std::string ElPageNotAvailableText(int page);

// How an action of the dialog ends: OK (the dialog closes accepted), KeepOpen
// (a check failed with the focus on the field to correct, or a question was
// cancelled; slots already installed stay installed), or No (the No button:
// the dialog closes without electron thermal parameters).
enum class ThermDialogResult { kOk, kKeepOpen, kNo };

// The three fields bound by n_at = rho0 * NAv / MatNo.
enum class DensityField { kNone, kNat, kRho, kMatNo };

class TThermParamDialog : public DialogModel, public ElPageFieldSink {
 public:
  explicit TThermParamDialog(SimContext& ctx);

  // --- Publishing the pages' own fields (ElPageFieldSink) ---
  Field& PageReal(int page, const std::string& name, std::string caption, Real& target,
                  Real def) override;
  Field& PageCheck(int page, const std::string& name, std::string caption, bool& target,
                   bool def) override;
  Field& PageChoice(int page, const std::string& name, std::string caption, int& target,
                    std::vector<std::string> items, int def) override;
  [[nodiscard]] std::string PageFieldName(int page, const std::string& name) const override;

  // --- Page on show (index into kElPageCaptions) ---
  int Page = el_page::kConstant;

  // --- "Con&stant": Ee = c_e*Te, Pe = (Gr1/Gr2)*Ee*rho, constant kappa and alpha ---
  Real rho0Edit = 0;  // g/cm3
  Real ceEdit = 0;    // kJ/g/K
  Real Gr1Edit = 2;   // Pe ratio Gr1/Gr2 (Gr1 alone when Gr2 is 0)
  Real Gr2Edit = 3;
  Real kEdit = 0;  // kW/K/cm
  Real aEdit = 0;  // kJ/K/cm3

  // --- The material frame (shared by the material pages) ---
  Real NatEdit = 6e22L;  // atoms per cm3
  Real rhoEdit = 0;      // rho0, g/cm3
  Real mEdit = 0;        // MatNo, g/mol
  Real ZEdit = 0;        // free electrons per atom
  Real EF0eVEdit = 0;    // shown: Fermi energy at rho0, eV
  Real TFEdit = 0;       // shown: Fermi temperature at rho0, K
  Real alEdit = 0;       // electron-ion coupling alpha, kW/K/cm3
  Real k_iEdit = 0;      // kappa_i = ki/Ti * (b_r*(rho/rho0)^(2/3) + Ti/Tat)^(7/2), kW/K/cm
  Real kirEdit = 0;      // b_r
  int Materials = -1;    // material preset (kElMaterialCaptions), -1 none
  bool CalcRefrCheck = false;
  // Optical critical density rho_c, g/cm3: matter below it is transparent to
  // the probe light (ctx.RhoOptC, set when the field is left).
  Real Rho_cEdit = 0.1L;

  // --- "Simple metall": free electrons vanishing below rho_md, collision-frequency kappa ---
  Real Rho_mdEdit = 0;      // rho_md, g/cm3
  Real nu0Edit = 4.2e14L;   // solid: nu_sol = nu0 * Ti/933, 1/s
  Real nuTEdit = 1.1e14L;   // liquid: nu_liq = nuT*T'/(T'*B + A + C/T'), T' = max(Ti, -2C/A)
  Real nuAEdit = 130;       // A, K
  Real nuBEdit = 0.0367L;   // B
  Real nuCEdit = -6.67e4L;  // C, K^2
  Real nusEdit = 2.47e14L;  // electron-electron term nus*TeV^2/r^(2/3), 1/s
  Real nuiEdit = 1.15e15L;  // electron-electron term nui*TeV^0.28*r^0.48, 1/s
  Real kzEdit = 0.7L;       // weight of the plasma limit kz/(1-kz), 0 <= kz < 1
  int Metalls = 0;          // kMetallsCaptions, 0 "Any"
  Real gEdit = 0;           // shown: Sommerfeld coefficient gamma(rho0), kJ/g/K^2

  // --- "Spline": Ce(Te) and G(Te) from the files a control file names ---
  // The control file ("In.txt"): leaving the field with a name reads it as
  // "&Load Spline In file" does and then runs "&Init Spline"; a file that is
  // refused is a FieldError with the reason (after the page's own message).
  // A relative name is taken from SplineBaseDir; once read, the field holds
  // the file's full name.
  std::string SplineInFile;
  std::string SplineFiles;      // shown: the Ce and Ge files in use
  Real GammaEdit = 0.6666667L;  // Gamma0 of Pe = rho*Gamma(rho)*Ee
  Real G1Edit = 0.17L;          // A(rho) = G1/(1 + G2*max(0, rho0/rho - G3)^2)
  Real G2Edit = 12;
  Real G3Edit = 0.7L;
  bool GrAddCheck = false;       // "+": Gamma0 + A(rho)
  bool GrMultCheck = false;      // "*": times (1 - min(1, 0.1*rho0/rho)^6)^3
  bool KappaCheck = true;        // ElKappa := kappa0 (constant)
  Real kappa0Edit = 2700;        // W/m/K
  bool ConstAlphaCheck = false;  // the frame's constant alpha instead of G(Te)
  std::string Data;              // shown: the result grid, one line per row
  // The result grid as numbers: Te, Ce, Ee, Pe at rho0, alpha/rho, alpha.
  std::vector<std::array<Real, 6>> DataRows;
  // Directory of relative SplineInFile names: the run file's directory ("" the
  // working directory).
  std::string SplineBaseDir;

  // --- The free-electron metal frame (the metal pages after "NoMetall") ---
  // rho_md of the frame's gas, g/cm3 (shown on the pages that use it as typed).
  Real rho_mdEdit = 0;

  // --- The metal pages' own fields ---
  NobleMetallFields Noble;
  TransMetallFields TransMetall;
  TaFields Ta;
  NewAuFields NewAu;
  Au1Fields Au1;
  Ag1Fields Ag1;
  RuFields Ru;
  MoFields Mo;
  RextrFields Rextr;
  MetKabFields MetKab;
  // "NoMetall": the dielectric electrons
  NoMetallFields NoMetall;

  // Shear modulus of the elastic model that the last material preset gives, GPa
  // (0 until a preset with one is chosen).
  Real ShearG = 0;

  // The button a run file closes the dialog with: 0 OK, 1 NoConduct, 2 No.
  int CloseBy = 0;

  // The result of the last action run by a button field (OkBtn, NoCondBtn, NoBtn).
  ThermDialogResult LastResult = ThermDialogResult::kKeepOpen;

  // --- Hooks ---
  // Prints the page after Yes to "Save(print) settings?". Empty: nothing is printed.
  std::function<void()> PrintPage;
  // Reflectance dialog, opened when CalcRefrCheck is ticked; it settles the
  // check and its own "write R" option between them. Empty: the box stays ticked.
  std::function<void(bool& calcRefr)> OpenReflectanceDialog;
  // Sets the spallation dialog's material list to the named metal ("Al", "Ag")
  // when that list has it. Empty: nothing happens.
  std::function<void(std::string_view metal)> SetSpallMaterial;
  // Fills the spallation dialog with gold's constants of the "NAu" preset
  // (eta, Tc and Tm in K, sigma_m) and runs its sigma_m exit. Empty: nothing.
  std::function<void(Real eta, Real Tc, Real Tm, Real sigmaM)> SetSpallGold;

  // --- Actions ---
  // When the dialog is shown: a zero rho0 of the material frame becomes the
  // initial state's reference density (1 when that is 0), then a zero MatNo
  // becomes rho0*NAv/n_at. CalcRefrCheck shows ctx.WriteR and Rho_cEdit
  // ctx.RhoOptC.
  void FormShow();
  // OK of the page on show, from the OK button.
  ThermDialogResult OkBtnClick();
  // "NoConduct": OK of the page on show, then "No all thermodinamic?".
  ThermDialogResult NoConductAction();
  // The No button (see the page's rule).
  ThermDialogResult NoAction();
  // The OK of `page` run by the program (layer switch of a layered target):
  // installs the slots from the fields without questions and without changing
  // NoConduct, NoThermo or the material name. Returns false when a check
  // failed (focus set, nothing changed). Throws ElPageNotAvailableError for a
  // page this build lacks and std::out_of_range for an index outside the list.
  bool AcceptElParams(int page);

  // --- Handlers of the controls (also run by setting the fields) ---
  void PageChange();
  // The material frame's list: shows the page that handles the material.
  void ChooseMaterial(int index);
  void MetallsClick();
  // "&Load Spline In file": the file chooser (proposing "In.txt"), then LoadSplineIn.
  void SplineInButtonClick();
  // Read a control file: on success its Ce and Ge names are kept, the atomic
  // mass is entered into mEdit as if typed and, when it is not 0, "&Init
  // Spline" is shown and focused. A refused file ("Cannot open ...", "ERROR
  // reading ...") changes nothing. False when refused.
  bool LoadSplineIn(const std::string& path);
  // "&Init Spline": reads the Ce and then the Ge file; a refused file hides the
  // button, shows its message (when it has one) and changes nothing else. On
  // success the model is replaced, the Ce file's density is entered into
  // rhoEdit as if typed and the grid is filled. False when refused.
  bool InitSplineClick();
  // Why the last LoadSplineIn or InitSplineClick refused, "" after a success.
  [[nodiscard]] const std::string& SplineRefusal() const { return splineRefusal_; }
  // The electrons the last successful "&Init Spline" read; null before.
  [[nodiscard]] const std::shared_ptr<const SplineElectronModel>& SplineModel() const {
    return splineModel_;
  }
  // The pressure constants as the fields hold them.
  [[nodiscard]] SplinePressure SplinePressureFields() const;

  // Entering k_iEdit while it is 0 proposes k_i = 0.8 and, when b_r is 0, b_r = 0.2142.
  void k_iEditEnter();
  // Entering the "Au1" flux limit while it is 0 proposes 1e7 kW/cm2.
  void qTlimEditEnter();
  // Algorithm of the three density fields: after `left` was edited the field
  // not edited is recomputed from the other two; zero and too small values are
  // replaced; then m_at, Z, the Fermi constants and the shown fields follow.
  void DensityRelations(DensityField left);
  // Mark the density fields as not edited (after a preset).
  void ForgetDensityEdits();
  // Show the controls of the page on show and hide the others.
  void UpdateControls();

  // --- The common OK of the material frame, run first by every material page ---
  // Checks n_at, rho0, MatNo (and Z when its field is visible), applies the
  // density relations, sets ElRho0, ElMAt, ElZ, ElCcl, ElAlphaRho and installs
  // ElAlpha (the constant ElAlphaRho) and IonKappa; from a button also
  // ElMaterial and ElMaterialName from the Materials list. False when refused.
  bool BaseAccept(bool fromButton);

  // The frame's derived constants, as of the last density relations.
  [[nodiscard]] Real Z() const { return z_; }
  [[nodiscard]] Real MAt() const { return mAt_; }
  [[nodiscard]] const FreeElectronGas& Gas() const { return gas_; }

 private:
  enum class Origin { kProgram, kOkButton, kNoConductButton };

  ThermDialogResult Accept(int page, Origin origin);
  ThermDialogResult Refuse(const char* field);
  // Focus on the field, with the rule its value breaks; false.
  bool Reject(const char* field, std::string reason = {});
  // Conduction question and "Save(print) settings?" after the slots are installed.
  ThermDialogResult FinishAccept(Origin origin);
  bool AcceptConstant();
  bool AcceptSimpleMetall(Origin origin);
  // The frame's checks of n_at, rho0 and MatNo; false (focus set) when one fails.
  bool CheckDensityFields();
  void UpdateDerived();
  // Tell that `page` is not available and put the choice `field` back to `previous`.
  void RefusePage(int page, const char* field, int& value, int previous);
  void ApplyMetallPreset(int item);
  bool AcceptSpline(Origin origin);
  void AddSplineFields();
  void SplineInFileExit();
  void FillSplineGrid();
  bool RefuseSpline(const SplineFileError& e, bool hideInit);
  // The preset of the item of the frame's list "Materials" on its page.
  void ApplyMaterialPreset(int item);
  // rho0 and MatNo as if typed (the density relations run), then Z; then
  // none of them counts as edited.
  void EnterMaterial(Real rho0, Real matNo, Real Z);
  void ApplyTransMetallPreset(bool nickel);
  void ShowGoldFrequencies(GoldKappaFields& k);
  // The common OK of the free-electron metal frame: the base OK, the gas of
  // rho_md, the plasma-conductivity constant and the gas in ElEe, ElCe, ElPe.
  bool MetalFrameAccept(Origin origin, Real rhoMd);
  // rho_md of the free-electron gas of the page on show (VeC's share on
  // "TransMetall" and "Ta", the rho_md field on the others); -1 on the pages
  // without that gas.
  [[nodiscard]] Real FrameRhoMd() const;
  bool AcceptMetalPage(int page, Origin origin);
  bool AcceptNoMetall(Origin origin);
  // The fields each page shows besides the frame's.
  std::array<std::vector<std::string>, el_page::kCount> pageFields_;
  // rho_mdEdit was typed: VeC no longer sets it on "Met_kab".
  bool rhoMdEdited_ = false;

  bool calcRefrWas_ = false;  // CalcRefrCheck after its last exit (or FormShow)
  SimContext& ctx_;
  int shownPage_ = el_page::kConstant;
  int materialsShown_ = -1;
  int metallsShown_ = 0;
  // Edit order of n_at, rho0 and MatNo: 0 = not edited, larger = edited later.
  std::array<unsigned, 3> editStamp_{};
  unsigned editCounter_ = 0;
  Real z_ = 1;
  Real mAt_ = 0;
  FreeElectronGas gas_;
  // "Spline": the control file read last, the model of the last "&Init
  // Spline", the top of its table and its row count (the grid's rows).
  std::optional<SplineControl> splineControl_;
  std::string splineControlDir_;
  bool splineInitShown_ = false;
  std::shared_ptr<const SplineElectronModel> splineModel_;
  Real splineTeMax_ = 0;
  int splineRows_ = 0;
  std::string splineRefusal_;
};

}  // namespace tessmar
