// The "Spallation" dialog (see spallation_dialog.h).
#include "setup/spallation_dialog.h"

#include <array>
#include <cmath>
#include <optional>

#include "core/fracture.h"

namespace tessmar {

namespace {

const std::vector<std::string> kMaterialItems = {"Al", "", "Ni", "",   "Fe", "Ta",
                                                 "Au", "", "Ag", "Ru", "Mo"};
// Avogadro's number as the presets divide by it.
constexpr Real kAvogadro = 6.02497e23L;
// (4 pi / 3) * 1e-6: V = (4 pi/3) (c_s tau)^3 in the nucleation prefactor.
constexpr Real kSpallAVcalc = 4.188790204786391e-6L;

// One preset of the material list.
struct SpallPreset {
  int item;
  std::optional<bool> vcalc;  // "V=(cs*tau_nucl)^3"; empty: unchanged
  bool liquid;                // "Check p_liq"
  Real eta, sigmaM, Tc, Tm;
  std::optional<Real> rhoBl;  // empty: unchanged
  Real molar;                 // g/mol
  bool densityModel;          // sigma(rho, T) in force, sigma0 not recomputed
};

// Aluminium takes the molar mass of aluminium.
const std::array<SpallPreset, 9> kPresets = {{
    {0, true, false, 0.013L, 830, 6595, 933, 2.5643L, 26.9815385L, false},
    {2, true, false, 0.005L, 1730, 6841, 1728, 7.7806867L, 58.6934L, false},
    {4, true, false, 0.005L, 1800, 7300, 1881, std::nullopt, 55.877L, false},
    {5, true, false, 0.005L, 2400, 16100, 3288, 14.632258L, 180.9479L, true},
    {6, std::nullopt, true, 0.005L, 530, 7764, 1336, 17.330351L, 196.96659L, false},
    {8, true, false, 0.005L, 930, 6380, 1234, 9.33895L, 107.8682L, true},
    {9, true, false, 0.005L, 1730, 10670, 2607, std::nullopt, 101.07L, false},
    {10, true, false, 0.005L, 2250, 11850, 2896, std::nullopt, 95.96L, false},
    // Items 1 and 7: gold with the density-dependent surface tension.
    {1, true, true, 0.005L, 1070, 7770, 1336, 17.330351L, 197.3L, true},
}};

const char* const kPanel[] = {"sigmaREdit", "rho00Edit", "r0Edit", "r1Edit", "r2Edit", "r3Edit",
                              "E0Edit",     "E1Edit",    "E2Edit", "E3Edit", "Ei0Edit"};

}  // namespace

TSpallation::TSpallation(SimContext& ctx) : DialogModel("spallation", "Spallation"), ctx_(ctx) {
  AddCheck("CheckNucl", "Check tau_n&ucl", CheckNucl, true)
      .Help(
          "thermal nucleation of voids: the cell breaks when the nucleation time is shorter "
          "than its time under tension");
  AddReal("etaEdit", "eta", etaEdit, 0.0013L).Help("viscosity in the nucleation time, Pa*s");
  AddReal("VEdit", "V", VEdit, 1e-15L).Help("volume of the nucleation region, cm3");
  AddCheck("VCalcCheck", "V=(cs*tau_nucl)^3", VCalcCheck, false)
      .Help("take the nucleation volume as (4pi/3)*(cs*tau)^3 instead of V")
      .OnExit([this] { UpdateControls(); });
  AddReal("sigma0Edit", "sigma0", sigma0Edit, 830)
      .Help("surface tension at T = 0, erg/cm2 (follows from sigma(Tm, rho_bl))");
  AddReal("TcEdit", "Tc", TcEdit, 6595)
      .Help("critical temperature, K; the surface tension is 0 at and above it");
  AddReal("TmEdit", "Tm", TmEdit, 933).Help("melting temperature, K");
  AddReal("rho_blEdit", "rho_bl", rho_blEdit, 2.3738L).Help("liquid density at Tm, g/cm3");
  AddReal("sigma_mEdit", "sigma(Tm, rho_bl)", sigma_mEdit, 830)
      .Help(
          "surface tension at the melting point, erg/cm2; leaving it recomputes sigma0 (give "
          "Tc and Tm first)")
      .OnExit([this] { sigma_mEditExit(); });
  AddChoice("RadioGroup1", "surface tension", RadioGroup1, {"sigma(Ti)", "sigma(rho,Ti)"}, 0)
      .Help("surface tension of the temperature alone, or of density and temperature")
      .OnExit([this] {
        if (RadioGroup1 == 1) sigma_mEditExit();
      });
  AddReal("sigmaREdit", "sigmaR", sigmaREdit, 830)
      .Help("factor of the density-dependent surface tension (follows from sigma_m)");
  AddReal("rho00Edit", "rho00", rho00Edit, 2.7405489L)
      .Help("density of the density-dependent model, g/cm3");
  const char* rHelp = "coefficient of the density-dependent model (kept, not used by the fits)";
  AddReal("r0Edit", "r0", r0Edit, 5.14956e-6L).Help(rHelp);
  AddReal("r1Edit", "r1", r1Edit, 4.53706e-9L).Help(rHelp);
  AddReal("r2Edit", "r2", r2Edit, 1.37328e-12L).Help(rHelp);
  AddReal("r3Edit", "r3", r3Edit, 1.66e-16L).Help(rHelp);
  AddReal("E0Edit", "E0", E0Edit, 6.327e-5L).Help(rHelp);
  AddReal("E1Edit", "E1", E1Edit, 5.87061e-5L).Help(rHelp);
  AddReal("E2Edit", "E2", E2Edit, -5.2894e-8L).Help(rHelp);
  AddReal("E3Edit", "E3", E3Edit, 1.10873e-11L).Help(rHelp);
  AddReal("Ei0Edit", "Ei0", Ei0Edit, 1.68742L)
      .Help("energy offset of the density-dependent surface tension, kJ/g");
  AddCheck("CheckSpall", "Check p, tau_spall", CheckSpall, false)
      .Help(
          "dynamic fragmentation: the cell breaks when the tension exceeds the fragmentation "
          "strength within the fragmentation time");
  AddReal("CSpall", "c_spall", CSpall, 100).Help("constant of the fragmentation time");
  AddCheck("CheckPliq", "Check p_liq", CheckPliq, false)
      .Help("tensile limit of the liquid: the cell breaks when p <= p_liq(T)");
  AddReal("Pliq0Edit", "Pliq0", Pliq0Edit, -5.04L)
      .Help("p_liq = Pliq0 + PliqT*T + PliqT2*T^2: Pliq0 in GPa; an edit ticks Check p_liq")
      .OnExit([this] { CheckPliq = true; });
  AddReal("PliqTEdit", "PliqT", PliqTEdit, 0.0017L).Help("PliqT of the liquid limit, GPa/K");
  AddReal("PliqT2Edit", "PliqT2", PliqT2Edit, 0).Help("PliqT2 of the liquid limit, GPa/K^2");
  AddCheck("CheckPsol", "Check p_sol", CheckPsol, false)
      .Help("tensile limit of the solid: a solid cell breaks when p < p_sol(T)");
  AddReal("Psol0Edit", "Psol0", Psol0Edit, -8.3L)
      .Help("p_sol = Psol0 + PsolT*T + PsolT2*T^2: Psol0 in GPa; an edit ticks Check p_sol")
      .OnExit([this] { CheckPsol = true; });
  AddReal("PsolTEdit", "PsolT", PsolTEdit, 0.0029L).Help("PsolT of the solid limit, GPa/K");
  AddReal("PsolT2Edit", "PsolT2", PsolT2Edit, 0).Help("PsolT2 of the solid limit, GPa/K^2");
  AddCheck("CheckSol", "CheckSol", CheckSol, false)
      .Help("judge solid states by the liquid criteria too");
  AddReal("pTeUEdit", "pTeU", pTeUEdit, 0)
      .Help("numerator of pTe: the pressure is shifted by pTe*(T - Te) while Te > T");
  AddReal("pTeDEdit", "pTeD", pTeDEdit, 0).Help("denominator of pTe (0: no shift)");
  AddCheck("Foam", "Foam:", Foam, false)
      .Help("a broken cell keeps the foam pressure instead of none")
      .OnExit([this] {
        if (Foam) SetFocus("Pf");
      });
  AddReal("Pf", "Pf", Pf, -0.05L).Help("foam pressure at densities from rho_f up, GPa");
  AddReal("Rf", "rho_f", Rf, 10).Help("density below which the foam pressure falls, g/cm3");
  AddReal("Rfc", "rho_fc", Rfc, 0.02L)
      .Help("density below which a broken cell has no foam pressure, g/cm3");
  AddChoice("Materials", "Materials", Materials, kMaterialItems, -1)
      .Help("presets of the criteria for a metal (the electron dialog's list sets it too)")
      .OnExit([this] { MaterialsClick(); });
  ShowDensityModel(false);
  UpdateControls();
}

void TSpallation::ShowDensityModel(bool on) {
  Show("RadioGroup1", on);
  for (const char* f : kPanel) Show(f, on);
}

void TSpallation::UpdateControls() {
  Show("VEdit", !VCalcCheck);
}

void TSpallation::FormShow() {
  ShowDensityModel(!ctx_.Spall.SigmaOfT || RadioGroup1 == 1);
  if (!ctx_.Spall.SigmaOfT) RadioGroup1 = 1;
  UpdateControls();
  sigma_mEditExit();
}

void TSpallation::sigma_mEditExit() {
  ctx_.Spall.SpallTc = TcEdit;
  if (TcEdit != 0 && TmEdit < TcEdit) {
    const Real u = 1 - TmEdit / TcEdit;
    sigma0Edit = sigma_mEdit / (u * std::sqrt(std::sqrt(u)));
  }
  if (!At("RadioGroup1").Visible() || RadioGroup1 != 1) return;
  SpallParams s = ctx_.Spall;
  s.SpallTc = TcEdit;
  s.SpallRhoC = VapourDensity(TcEdit, TcEdit);
  s.SpallSigma0r = 1;
  s.SpallEi0 = Ei0Edit;
  Real E = 0;
  try {
    E = ctx_.IonEi ? ctx_.IonEi(TmEdit, rho_blEdit)
                   : (ctx_.EosE ? ctx_.EosE(TmEdit, rho_blEdit) : Real{0});
  } catch (const std::exception&) {
    E = 0;
  }
  const Real sig = SigmaRhoT(s, rho_blEdit, TmEdit, E, ctx_.ElMAt);
  if (sig != 0 && std::isfinite(sig)) sigmaREdit = sigma_mEdit / sig;
}

void TSpallation::MaterialsClick() {
  for (const SpallPreset& p : kPresets) {
    if (p.item != Materials && !(p.item == 1 && Materials == 7)) continue;
    if (p.vcalc) VCalcCheck = *p.vcalc;
    CheckNucl = true;
    CheckPliq = p.liquid;
    etaEdit = p.eta;
    sigma_mEdit = p.sigmaM;
    TcEdit = p.Tc;
    TmEdit = p.Tm;
    if (p.rhoBl) rho_blEdit = *p.rhoBl;
    if (ctx_.ElMAt == 0) ctx_.ElMAt = p.molar / kAvogadro;
    if (p.item == 6) {
      Pliq0Edit = -5.04L;
      PliqTEdit = 0.0017L;
      PliqT2Edit = -1.49e-7L;
    }
    if (p.item == 1) {
      Pliq0Edit = Psol0Edit = -10.6L;
      PliqTEdit = PsolTEdit = 0.003L;
      PliqT2Edit = PsolT2Edit = -2.16e-7L;
      rho00Edit = 19.5L;
      Ei0Edit = 1.68742L;
      r0Edit = 5.14956e-6L;
      r1Edit = 4.53706e-9L;
      r2Edit = -1.37328e-12L;
      r3Edit = 1.65716e-16L;
      E0Edit = 6.327e-5L;
      E1Edit = 5.87061e-5L;
      E2Edit = -5.2894e-8L;
      E3Edit = 1.10873e-11L;
    }
    if (p.densityModel) {
      ctx_.Spall.SigmaOfT = false;
      RadioGroup1 = 1;
      ShowDensityModel(true);
      ctx_.Spall.SpallTc = TcEdit;
    } else {
      sigma_mEditExit();
    }
    UpdateControls();
    return;
  }
}

void TSpallation::SelectMetal(std::string_view metal) {
  if (metal.empty()) return;
  if (const auto k = At("Materials").ItemIndex(metal)) {
    Materials = *k;
    MaterialsClick();
  }
}

void TSpallation::SetGold(Real eta, Real Tc, Real Tm, Real sigmaM) {
  etaEdit = eta;
  TcEdit = Tc;
  TmEdit = Tm;
  sigma_mEdit = sigmaM;
  sigma_mEditExit();
}

bool TSpallation::Refuse(const char* field, const char* reason) {
  SetFocus(field, reason);
  return false;
}

SpallDialogResult TSpallation::OkBtnClick() {
  auto keepOpen = [this](const char* field, const char* reason) {
    Refuse(field, reason);
    return SpallDialogResult::kKeepOpen;
  };
  if (!CheckNucl && !CheckSpall && !CheckPliq && !CheckPsol)
    return keepOpen("CheckNucl", "tick at least one criterion");
  bool solidToo = false;
  if (CheckNucl) {
    if (etaEdit == 0) return keepOpen("etaEdit", "must not be 0");
    if (VEdit == 0 && !VCalcCheck) return keepOpen("VEdit", "must not be 0");
    if (sigma_mEdit == 0) return keepOpen("sigma_mEdit", "must not be 0");
    if (TcEdit == 0) return keepOpen("TcEdit", "must not be 0");
    if (TmEdit == 0) return keepOpen("TmEdit", "must not be 0");
    solidToo = CheckSol;
  }
  if (CheckSpall && CSpall == 0) return keepOpen("CSpall", "must not be 0");
  if (CheckPliq && Pliq0Edit == 0 && PliqTEdit == 0 && PliqT2Edit == 0)
    return keepOpen("Pliq0Edit", "give at least one coefficient of the liquid limit");
  if (CheckPsol) {
    if (Psol0Edit == 0 && PsolTEdit == 0 && PsolT2Edit == 0)
      return keepOpen("Psol0Edit", "give at least one coefficient of the solid limit");
    solidToo = true;
  }
  SolidToo = solidToo;
  Apply();
  const Button b =
      ctx_.Port().Ask("Save(print) settings?", {Button::Yes, Button::No, Button::Cancel});
  if (b == Button::Cancel) return SpallDialogResult::kCancel;
  if (b == Button::Yes && PrintDialog) PrintDialog();
  accepted_ = true;
  return SpallDialogResult::kOk;
}

void TSpallation::Apply() {
  SpallParams& s = ctx_.Spall;
  s.CheckNucl = CheckNucl;
  s.VCalc = VCalcCheck;
  s.CheckSpall = CheckSpall;
  s.CheckPliq = CheckPliq;
  s.CheckPsol = CheckPsol;
  s.CheckSol = CheckSol;
  s.SolidToo = SolidToo;
  if (etaEdit != 0) s.SpallA = VCalcCheck ? kSpallAVcalc / etaEdit : VEdit * 1e-6L / etaEdit;
  s.SpallB = kSpallB;
  s.SpallTc = TcEdit;
  s.SpallSigma0 = sigma0Edit;
  s.SigmaM = sigma_mEdit;
  const bool densityModel = At("RadioGroup1").Visible() && RadioGroup1 == 1;
  s.SigmaOfT = !densityModel;
  if (densityModel) {
    s.SpallSigma0r = sigmaREdit;
    s.SpallRhoC = VapourDensity(TcEdit, TcEdit);
    s.SpallEi0 = Ei0Edit;
  }
  s.CSpall = CSpall;
  if (CheckPliq) {
    s.Pliq0 = Pliq0Edit;
    s.PliqT = PliqTEdit;
    s.PliqT2 = PliqT2Edit;
  }
  if (CheckPsol) {
    s.Psol0 = Psol0Edit;
    s.PsolT = PsolTEdit;
    s.PsolT2 = PsolT2Edit;
  }
  s.pTe = (pTeUEdit != 0 && pTeDEdit != 0) ? pTeUEdit / pTeDEdit : 0;
  s.Foam = Foam;
  s.Pf = Pf;
  s.Rf = Rf;
  s.Rfc = Rfc;
}

}  // namespace tessmar
