#pragma once
// Reflectance of the heated surface for a pump-probe experiment, and the
// dialog "reflectance" (Treflectance) that sets its parameters.
//
// The outermost condensed cell is treated as a free-standing film of a
// Drude-like metal probed at normal incidence. With x = rho/rho00, the
// compression f = x/xa and kB in eV/K:
//   t    = 6*kB*Te/(-ens*f)                       (electron temperature in
//                                                  units of the band energy)
//   nu_sd = f*2.7956*exp(-2.60469/t)*(1 + 3.43557*t^1.63112)/(1 + 1.35596*t^1.80547)/41
//   nu_ss = f*1.13845*t^2*(1 + 0.784364*t^2)/(1 + 0.656757*t^3.11359)/41
//   nu_si = 0.0159798*f*(y1(xa)/y1(x))*(Ti/293),  y1(u) = 1.6678*u^8.84/(1 + 0.6678*u^4.92)
//   nu    = nu_si + (ksisd*nu_sd + ksiss*nu_ss)/0.0569202
//   w = 800/lambda[nm],  D = 30.4355*f/(w^2 + nu^2)
//   eps   = (1 - D + 6.06771*f,  D*nu/w + 0.282271*w*f)
// The film of index n = sqrt(eps) (principal root) is HH/f thick (its mass
// per area stays), and its amplitude reflectance is
//   r = (1 - n^2)(E- - E+) / ((1 + n)^2 E- - (1 - n)^2 E+),
//   E+- = exp(+-i*2*pi*n*HH/(f*lambda)),
// evaluated with the smaller of the two exponentials divided by the larger,
// so that a thick absorbing film (bulk Fresnel) cannot overflow. R = |r|^2,
// and the history records 1 - R/R0 against a reference R0.
//
// The same permittivity (at the angular frequency omega of a probe, lambda =
// 2*pi*c/omega with c = 3e10 cm/s) is the program's permittivity model of
// matter denser than the optical critical density ctx.RhoOptC; below it the
// matter is transparent (eps = 1). Storing the parameters installs it into
// ctx.EpsFunc.
//
// Run-file table: "reflectance" (its OK runs after the keys; WriteRCheck says
// whether the run writes R.dat).

#include <functional>
#include <string>

#include "base/complex.h"
#include "core/sim_context.h"
#include "dialog/dialog_model.h"

namespace tessmar {

// The model of a set of parameters, with what depends on them alone cached.
class ReflModel {
 public:
  explicit ReflModel(const ReflParams& p);

  [[nodiscard]] const ReflParams& Params() const { return p_; }
  // Effective collision frequency nu (in the units of w = 800/lambda).
  [[nodiscard]] Real CollisionFrequency(Real rho, Real Ti, Real Te) const;
  // Permittivity at w = 800/lambda[nm].
  [[nodiscard]] TComplex PermittivityAtW(Real rho, Real Ti, Real Te, Real w) const;
  // Permittivity for light of angular frequency omega [1/s].
  [[nodiscard]] TComplex Permittivity(Real rho, Real Ti, Real Te, Real omega) const;
  // Absolute reflectance R of the film at the probe wavelength Lambda.
  [[nodiscard]] Real Reflectance(Real Ti, Real Te, Real rho) const;
  // 1 - R/R0.
  [[nodiscard]] Real Change(Real Ti, Real Te, Real rho) const;

 private:
  ReflParams p_;
  Real y1a_ = 0;  // y1(xa)
};

// Permittivity of matter of density rho [g/cm3], temperatures Ti, Te [K],
// for light of angular frequency omega [1/s] (no critical-density cut).
TComplex ReflPermittivity(const ReflParams& p, Real rho, Real Ti, Real Te, Real omega);
// Relative reflectance change 1 - R/R0 of a cell with ion temperature Ti,
// electron temperature Te [K] and density rho [g/cm3].
Real ReflectanceChange(const ReflParams& p, Real Ti, Real Te, Real rho);
// Amplitude reflectance and R = |r|^2 of a free-standing film of permittivity
// eps, `thickness` thick, at normal incidence for the wavelength `lambda`
// (same length unit).
TComplex FilmAmplitude(TComplex eps, Real thickness, Real lambda);
Real FilmReflectance(TComplex eps, Real thickness, Real lambda);
// Wavelength [nm] of light of angular frequency omega [1/s], and back.
Real WavelengthNm(Real omega);
Real AngularFrequency(Real lambdaNm);
// ctx.EpsFunc := the permittivity of ctx.Refl (kComplexOne at densities up
// to ctx.RhoOptC, read when called).
void InstallReflPermittivity(SimContext& ctx);

// How the dialog closed: OK, Cancel (closed by the window), Retry
// ("&CalcCurrent"), No ("&Print"), or kept open by a check.
enum class ReflDialogResult { kOk, kCancel, kRetry, kNo, kKeepOpen };

class Treflectance : public DialogModel {
 public:
  explicit Treflectance(SimContext& ctx);

  // --- Fields, under their control names ---
  Real lambdaEdit = 800;  // nm, probe wavelength
  Real HHEdit = 800;      // nm, film thickness at the reference density
  Real Rho00Edit = 19.5L;
  Real Rho0Edit = 19.3L;  // reference density rho0; xa = rho0/rho00
  Real ensEdit = -9.2L;   // eV, negative
  Real ksissEdit = 0.75L;
  Real ksisdEdit = 1;
  Real R0Edit = 0;
  // Write R.dat after OK (when R0 is not 0). The desktop program's OK ticks
  // it; run files say with it whether the run records the reflectance.
  bool WriteRCheck = true;
  std::string FormulaLabel;

  // OK. fromOkBtn false: only store the parameters (what "&Set R0" does
  // first). From the button: with R0 = 0 and a state, "&Set R0" first; then
  // with R0 != 0 "Print/Save?" (No, OK; OK prints) and WriteR := WriteRCheck,
  // else WriteR := false. A parameter that the model cannot take keeps the
  // dialog open with the focus on it and nothing stored.
  ReflDialogResult OkBtnClick(bool fromOkBtn = true);
  // "&Set R0": store the parameters; with a state, R0 := the absolute
  // reflectance of the last cell. False when a parameter was refused.
  bool R0BtnClick();
  // "&CalcCurrent": with a state, R0 = 0 moves the focus to "&Set R0"
  // (kKeepOpen); else the change of the last cell is shown in a message
  // box. Closes with Retry.
  ReflDialogResult CalcBtnClick();
  // "&Print": PrintForm, then closes with No.
  ReflDialogResult PrintBtnClick();

  // The hand-over from the "CalcRefr" box of the electron thermal
  // parameters: the dialog through ShowModal, then the box and WriteR are
  // settled (SettleCalcRefr).
  void HandOver(bool& calcRefr);
  // After the dialog closed with `how`: OK gives the box the value of
  // WriteR; otherwise WriteR follows the box, but only with a reference
  // R0 != 0 stored (1 - R/R0 is undefined without one), and the box shows it.
  void SettleCalcRefr(bool& calcRefr, ReflDialogResult how);

  // The value that "&CalcCurrent" showed last (0 before).
  Real LastChange = 0;
  // The parameters were stored at least once (OK or "&Set R0").
  [[nodiscard]] bool Stored() const { return stored_; }
  ReflDialogResult LastResult = ReflDialogResult::kCancel;

  // --- Hooks ---
  // Shows the dialog modally; returns how it closed. Empty: Cancel.
  std::function<ReflDialogResult(Treflectance&)> ShowModal;
  // Prints the dialog (OK's "Print/Save?" answered OK, and "&Print"). Empty: nothing.
  std::function<void()> PrintForm;

 private:
  // Checks, then ctx.Refl and the permittivity model; false with the focus
  // on the field that the model cannot take.
  bool StoreParams();
  // Index of the last cell, -1 without a state.
  [[nodiscard]] int LastCell() const;
  void LastCellState(Real& Ti, Real& Te, Real& rho) const;

  SimContext& ctx_;
  bool stored_ = false;
};

}  // namespace tessmar
