// The reflectance model of the heated surface and its dialog.
#include "setup/reflectance.h"

#include <cmath>

#include "core/hydr_stat.h"
#include "format/num_string_format.h"

namespace tessmar {

namespace {

constexpr Real kBoltzmannEv = 8.617342936120782e-5L;  // eV/K
constexpr Real kLightSpeed = 3e10L;                   // cm/s

// y1(u) = 1.6678*u^8.84/(1 + 0.6678*u^4.92): the density dependence of the
// electron-ion (s-i) collisions; one logarithm for both powers.
Real Y1(Real u) {
  if (u <= 0) return 0;
  const Real lu = std::log(u);
  return 1.6678L * std::exp(8.84L * lu) / (1 + 0.6678L * std::exp(4.92L * lu));
}

}  // namespace

Real WavelengthNm(Real omega) {
  return 2 * kPi * kLightSpeed / omega * 1e7L;
}

Real AngularFrequency(Real lambdaNm) {
  return 2 * kPi / lambdaNm * 1e7L * kLightSpeed;
}

ReflModel::ReflModel(const ReflParams& p) : p_(p), y1a_(Y1(p.Xa)) {}

Real ReflModel::CollisionFrequency(Real rho, Real Ti, Real Te) const {
  const Real x = rho / p_.Rho00;
  const Real f = x / p_.Xa;
  const Real t = 6 * Te * kBoltzmannEv / (-p_.Ens * f);
  Real nusd = 0, nuss = 0;
  if (t > 0) {  // cold electrons (t -> 0) collide with neither s nor d electrons
    const Real lt = std::log(t);
    nusd = f * 2.7956L * std::exp(-2.60469L / t) * (1 + 3.43557L * std::exp(1.63112L * lt)) /
           (1 + 1.35596L * std::exp(1.80547L * lt)) / 41;
    nuss = f * 1.13845L * t * t * (1 + 0.784364L * t * t) /
           (1 + 0.656757L * std::exp(3.11359L * lt)) / 41;
  }
  const Real nusi = 0.0159798L * f * (y1a_ / Y1(x)) * (Ti / 293);
  return nusi + (p_.Ksisd * nusd + p_.Ksiss * nuss) / 0.0569202L;
}

TComplex ReflModel::PermittivityAtW(Real rho, Real Ti, Real Te, Real w) const {
  const Real f = rho / p_.Rho00 / p_.Xa;
  const Real nu = CollisionFrequency(rho, Ti, Te);
  const Real D = f * 30.4355L / (w * w + nu * nu);
  return {1 - D + 6.06771L * f, D * nu / w + 0.282271L * w * f};
}

TComplex ReflModel::Permittivity(Real rho, Real Ti, Real Te, Real omega) const {
  return PermittivityAtW(rho, Ti, Te, 800 / WavelengthNm(omega));
}

Real ReflModel::Reflectance(Real Ti, Real Te, Real rho) const {
  const Real f = rho / p_.Rho00 / p_.Xa;
  const TComplex eps = PermittivityAtW(rho, Ti, Te, 800 / p_.Lambda);
  return FilmReflectance(eps, p_.HH / f, p_.Lambda);
}

Real ReflModel::Change(Real Ti, Real Te, Real rho) const {
  return 1 - Reflectance(Ti, Te, rho) / p_.R0;
}

TComplex FilmAmplitude(TComplex eps, Real thickness, Real lambda) {
  using namespace cplx;
  const TComplex n = Sqrt(eps);
  const TComplex k2H = Scale(n, 2 * kPi * thickness / lambda);
  const TComplex a = Mul(RealMinus(1, n), AddReal(n, 1));   // (1 - n)(n + 1)
  const TComplex b = Mul(AddReal(n, 1), AddReal(n, -1));    // (1 + n)(n - 1)
  const TComplex c = Mul(AddReal(n, 1), AddReal(n, 1));     // (1 + n)(n + 1)
  const TComplex d = Mul(RealMinus(1, n), AddReal(n, -1));  // (1 - n)(n - 1)
  // r = (a E- + b E+)/(c E- + d E+), E+- = exp(+-i k2H): divided by the
  // larger exponential, the other enters as exp(+-2i k2H) of modulus <= 1.
  if (k2H.Im >= 0) {
    const TComplex q = Exp(Make(-2 * k2H.Im, 2 * k2H.Re));  // E+/E-
    return Div(Add(a, Mul(b, q)), Add(c, Mul(d, q)));
  }
  const TComplex q = Exp(Make(2 * k2H.Im, -2 * k2H.Re));  // E-/E+
  return Div(Add(Mul(a, q), b), Add(Mul(c, q), d));
}

Real FilmReflectance(TComplex eps, Real thickness, Real lambda) {
  return cplx::AbsSqr(FilmAmplitude(eps, thickness, lambda));
}

TComplex ReflPermittivity(const ReflParams& p, Real rho, Real Ti, Real Te, Real omega) {
  return ReflModel(p).Permittivity(rho, Ti, Te, omega);
}

Real ReflectanceChange(const ReflParams& p, Real Ti, Real Te, Real rho) {
  return ReflModel(p).Change(Ti, Te, rho);
}

void InstallReflPermittivity(SimContext& ctx) {
  ctx.EpsFunc.Install([&ctx, m = ReflModel(ctx.Refl)](Real rho, Real Ti, Real Te, Real omega) {
    if (rho <= ctx.RhoOptC) return kComplexOne;  // transparent below the critical density
    return m.Permittivity(rho, Ti, Te, omega);
  });
}

// --- The dialog ---

Treflectance::Treflectance(SimContext& ctx) : DialogModel("reflectance", "reflectance"), ctx_(ctx) {
  AddReal("lambdaEdit", "lambda, nm", lambdaEdit, 800).Help("probe wavelength lambda, nm (> 0)");
  AddReal("HHEdit", "HH, nm", HHEdit, 800)
      .Help("thickness of the film at the density rho0, nm (> 0); it scales as rho0/rho");
  AddReal("Rho00Edit", "rho00, g/cm3", Rho00Edit, 19.5L)
      .Help("density scale rho00 of the collision model, g/cm3 (> 0)");
  AddReal("Rho0Edit", "rho0, g/cm3", Rho0Edit, 19.3L)
      .Help("reference density rho0 of the film, g/cm3 (> 0): xa = rho0/rho00");
  AddReal("ensEdit", "ens, eV", ensEdit, -9.2L)
      .Help("energy scale of the s-s and s-d collisions, eV (negative): t = 6 kB Te/(-ens f)");
  AddReal("ksissEdit", "ksi_ss", ksissEdit, 0.75L)
      .Help("weight of the electron-electron (s-s) collisions");
  AddReal("ksisdEdit", "ksi_sd", ksisdEdit, 1).Help("weight of the s-d electron collisions");
  AddReal("R0Edit", "R0", R0Edit, 0)
      .Help(
          "reference reflectance R0 of the history -dR/R0 = 1 - R/R0; 0: \"&Set R0\" takes "
          "it from the state at OK");
  AddCheck("WriteRCheck", "write R.dat", WriteRCheck, true)
      .Help("OK records 1 - R/R0 of the surface cell in R.dat after every saved interval");
  AddLabel("FormulaLabel", FormulaLabel);
  AddButton("R0Btn", "&Set R0", [this] {
    R0BtnClick();
  }).Help("store the parameters and take R0 from the last cell of the state");
  AddButton("CalcBtn", "&CalcCurrent", [this] {
    LastResult = CalcBtnClick();
  }).Help("show 1 - R/R0 of the last cell of the state, then close");
  AddButton("PrintBtn", "&Print", [this] {
    LastResult = PrintBtnClick();
  }).Help("print the dialog, then close");
  FormulaLabel =
      "eps = 1 - D + 6.06771 f + i (D nu/w + 0.282271 w f),  D = 30.4355 f/(w^2 + nu^2),  "
      "w = 800/lambda,  f = rho/rho0;  film HH*rho0/rho thick;  -dR/R0 = 1 - R/R0";
}

int Treflectance::LastCell() const {
  return ctx_.State && ctx_.State->CellCount() > 0 ? ctx_.State->CellCount() - 1 : -1;
}

void Treflectance::LastCellState(Real& Ti, Real& Te, Real& rho) const {
  const int i = LastCell();
  const THydrStat& s = *ctx_.State;
  Ti = s.T[static_cast<std::size_t>(i)];
  const auto* th = dynamic_cast<const TThermState*>(&s);
  Te = th ? th->Te[static_cast<std::size_t>(i)] : Ti;
  rho = s.Density(i);
}

bool Treflectance::StoreParams() {
  SetFocus("");
  // The model divides by lambda, HH (through the film), rho00 and rho0, and
  // takes a non-integer power of t = 6 kB Te/(-ens f), which must not be
  // negative.
  if (lambdaEdit <= 0) {
    SetFocus("lambdaEdit", "must be greater than 0: the probe wavelength in nm");
    return false;
  }
  if (HHEdit <= 0) {
    SetFocus("HHEdit", "must be greater than 0: the film thickness in nm");
    return false;
  }
  if (Rho00Edit <= 0) {
    SetFocus("Rho00Edit", "must be greater than 0: the density scale in g/cm3");
    return false;
  }
  if (Rho0Edit <= 0) {
    SetFocus("Rho0Edit", "must be greater than 0: the reference density in g/cm3");
    return false;
  }
  if (ensEdit >= 0) {
    SetFocus("ensEdit", "must be negative: the energy scale of the collisions in eV");
    return false;
  }
  ReflParams& p = ctx_.Refl;
  p.Lambda = lambdaEdit;
  p.HH = HHEdit;
  p.Rho00 = Rho00Edit;
  p.Xa = Rho0Edit / Rho00Edit;
  p.Ens = ensEdit;
  p.Ksiss = ksissEdit;
  p.Ksisd = ksisdEdit;
  p.R0 = R0Edit;
  InstallReflPermittivity(ctx_);
  stored_ = true;
  return true;
}

ReflDialogResult Treflectance::OkBtnClick(bool fromOkBtn) {
  if (!StoreParams()) return LastResult = ReflDialogResult::kKeepOpen;
  if (!fromOkBtn) return LastResult = ReflDialogResult::kOk;
  if (ctx_.Refl.R0 == 0 && LastCell() >= 0) R0BtnClick();
  if (ctx_.Refl.R0 != 0) {
    if (ctx_.Port().Ask("Print/Save?", {Button::No, Button::Ok}) == Button::Ok && PrintForm)
      PrintForm();
    ctx_.WriteR = WriteRCheck;
  } else {
    ctx_.WriteR = false;
  }
  return LastResult = ReflDialogResult::kOk;
}

bool Treflectance::R0BtnClick() {
  if (!StoreParams()) return false;
  if (LastCell() < 0) return true;
  Real Ti = 0, Te = 0, rho = 0;
  LastCellState(Ti, Te, rho);
  // The absolute reflectance of the cell: 1 - ReflectanceChange with R0 = 1.
  ctx_.Refl.R0 = ReflModel(ctx_.Refl).Reflectance(Ti, Te, rho);
  R0Edit = ctx_.Refl.R0;
  return true;
}

ReflDialogResult Treflectance::CalcBtnClick() {
  if (LastCell() >= 0) {
    if (ctx_.Refl.R0 == 0) {
      SetFocus("R0Btn", "R0 is 0: set it from the state first");
      return ReflDialogResult::kKeepOpen;
    }
    Real Ti = 0, Te = 0, rho = 0;
    LastCellState(Ti, Te, rho);
    LastChange = ReflectanceChange(ctx_.Refl, Ti, Te, rho);
    ctx_.Port().Inform(TNumStringFormat().ToText(LastChange));
  }
  return ReflDialogResult::kRetry;
}

ReflDialogResult Treflectance::PrintBtnClick() {
  if (PrintForm) PrintForm();
  return ReflDialogResult::kNo;
}

void Treflectance::HandOver(bool& calcRefr) {
  LastResult = ReflDialogResult::kCancel;
  const ReflDialogResult how = ShowModal ? ShowModal(*this) : ReflDialogResult::kCancel;
  SettleCalcRefr(calcRefr, how);
}

void Treflectance::SettleCalcRefr(bool& calcRefr, ReflDialogResult how) {
  if (how != ReflDialogResult::kOk) ctx_.WriteR = calcRefr && ctx_.Refl.R0 != 0;
  calcRefr = ctx_.WriteR;
}

}  // namespace tessmar
