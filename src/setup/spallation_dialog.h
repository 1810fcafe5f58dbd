#pragma once
// The "Spallation" dialog: the fracture criteria of one material (thermal
// nucleation of voids, dynamic fragmentation, tensile limits of the liquid and
// the solid), the surface tension they use, the pressure shift by a hot
// electron gas and the foam pressure of broken cells. Its OK checks the
// fields of the ticked criteria and applies them to the context's active
// settings (SimContext::Spall, core/fracture.h), which the solvers read. The
// material list holds presets of metals; the electron dialog's material list
// sets it to the same metal. Run-file table "spallation"; the EOS dialog's
// "Sp&all" toggle (SpallOn) switches the model on.
//
// Units: eta in Pa s, V in cm3, sigma in erg/cm2, temperatures in K,
// densities in g/cm3, the limits in GPa, GPa/K and GPa/K^2.

#include <functional>
#include <string>
#include <string_view>

#include "core/sim_context.h"
#include "dialog/dialog_model.h"

namespace tessmar {

enum class SpallDialogResult { kOk, kCancel, kKeepOpen };

// The items of the material list ("" items have presets of their own or none).
inline constexpr int kSpallMaterialCount = 11;

class TSpallation : public DialogModel {
 public:
  explicit TSpallation(SimContext& ctx);

  // --- Fields, under their control names ---
  bool CheckNucl = true;
  Real etaEdit = 0.0013L;
  Real VEdit = 1e-15L;
  bool VCalcCheck = false;
  Real sigma0Edit = 830;
  Real TcEdit = 6595;
  Real TmEdit = 933;
  Real rho_blEdit = 2.3738L;
  Real sigma_mEdit = 830;
  int RadioGroup1 = 0;  // 0 "sigma(Ti)", 1 "sigma(rho,Ti)"
  Real sigmaREdit = 830, rho00Edit = 2.7405489L;
  Real r0Edit = 5.14956e-6L, r1Edit = 4.53706e-9L, r2Edit = 1.37328e-12L, r3Edit = 1.66e-16L;
  Real E0Edit = 6.327e-5L, E1Edit = 5.87061e-5L, E2Edit = -5.2894e-8L, E3Edit = 1.10873e-11L;
  Real Ei0Edit = 1.68742L;
  bool CheckSpall = false;
  Real CSpall = 100;
  bool CheckPliq = false;
  Real Pliq0Edit = -5.04L, PliqTEdit = 0.0017L, PliqT2Edit = 0;
  bool CheckPsol = false;
  Real Psol0Edit = -8.3L, PsolTEdit = 0.0029L, PsolT2Edit = 0;
  bool CheckSol = false;
  Real pTeUEdit = 0, pTeDEdit = 0;
  bool Foam = false;
  Real Pf = -0.05L, Rf = 10, Rfc = 0.02L;
  int Materials = -1;
  // Solid cells are judged at all (set by OK).
  bool SolidToo = false;

  // On showing: the density model's group shown when sigma(rho, T) is in
  // force, then the sigma_m rule.
  void FormShow();
  // OK: the checks of the ticked criteria (the focus moves to the field that
  // needs a value, the dialog stays open), Apply, then "Save(print)
  // settings?": Yes prints and accepts, No accepts, Cancel cancels.
  SpallDialogResult OkBtnClick();
  // The fields into the active settings of the context.
  void Apply();
  // sigma0 from sigma(Tm) (and the density model's factor when shown).
  void sigma_mEditExit();
  // The preset of the material list's item.
  void MaterialsClick();
  // The electron dialog chose a metal: the list follows when it has it.
  void SelectMetal(std::string_view metal);
  // The electron dialog's gold preset: eta, Tc, Tm, sigma_m, then the sigma_m rule.
  void SetGold(Real eta, Real Tc, Real Tm, Real sigmaM);

  // The last OK was accepted.
  [[nodiscard]] bool Accepted() const { return accepted_; }
  // Prints the dialog (Yes to "Save(print) settings?"); may be empty.
  std::function<void()> PrintDialog;

 private:
  void UpdateControls();
  bool Refuse(const char* field, const char* reason);
  void ShowDensityModel(bool on);

  SimContext& ctx_;
  bool accepted_ = false;
};

}  // namespace tessmar
