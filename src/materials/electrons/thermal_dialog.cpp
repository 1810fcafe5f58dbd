#include "materials/electrons/thermal_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "base/fp_guard.h"
#include "base/question_port.h"
#include "materials/electrons/constant_electrons.h"
#include "materials/electrons/free_electron_frame.h"
#include "materials/electrons/simple_metall.h"

namespace tessmar {

namespace {

constexpr int kNat = 0, kRho = 1, kMatNo = 2;

// The reason a page choice or its OK is refused (the message names the page).
constexpr const char* kPageNotAvailable = "this electron model is not available yet";

// Items of "Metalls" that other pages handle, and the page each one shows.
int MetallsPage(int item) {
  switch (item) {
    case 2:  // &Ni
    case 4:  // &Fe
      return el_page::kTransMetall;
    case 3: return el_page::kNoMetall;  // &LiF
    case 5: return el_page::kTa;        // &Ta
    default: return -1;
  }
}

// Presets of "Metalls" that fill the "Simple metall" page itself.
struct MetallPreset {
  int item;
  Real Z, rho0, MatNo, alpha, ki, br, shearG;
  const char* metal;
};
constexpr MetallPreset kMetallPresets[] = {
    {1, 3, 2.712117513786L, 26.98L, 3.5e8L, 0.8L, 0.2142L, 26, "Al"},
    {6, 1, 10.489790276807L, 107.8682L, 4e7L, 0, 0, 30, "Ag"},
};

}  // namespace

ElPageNotAvailableError::ElPageNotAvailableError(int page)
    : std::runtime_error(ElPageNotAvailableText(page)), page_(page) {}

bool ElPageAvailable(int page) {
  switch (page) {
    default: return page >= 0 && page < el_page::kCount;
  }
}

std::string ElPageNotAvailableText(int page) {
  return StripAmpersands(kElPageCaptions.at(static_cast<std::size_t>(page))) +
         ": this electron model is not available yet";
}

TThermParamDialog::TThermParamDialog(SimContext& ctx)
    : DialogModel("thermal", "ThermParamDialog"), ctx_(ctx) {
  std::vector<std::string> pages(kElPageCaptions.begin(), kElPageCaptions.end());
  AddChoice("Page", "Page", Page, std::move(pages), el_page::kConstant)
      .Help("the electron model; each page holds its parameters")
      .OnExit([this] { PageChange(); });

  // "Con&stant"
  AddReal("rho0Edit", "&rho_0 =", rho0Edit, 0)
      .Help("reference density, g/cm3: the coupling is alpha*rho/rho_0");
  AddReal("ceEdit", "&c_e =", ceEdit, 0).Help("electron heat capacity: Ee = c_e*Te, kJ/g/K");
  AddReal("Gr1Edit", "&P_e = ", Gr1Edit, 2)
      .Help("electron pressure Pe = (Gr1/Gr2) * Ee * rho (2/3 for free electrons)")
      .OnExit([this] { UpdateControls(); });
  AddReal("Gr2Edit", "/", Gr2Edit, 3)
      .Help("Gr2 of the electron pressure Pe = (Gr1/Gr2) * Ee * rho");
  AddReal("kEdit", "&kappa =", kEdit, 0).Help("electron heat conductivity, kW/K/cm");
  AddReal("aEdit", "&alpha =", aEdit, 0).Help("electron-ion coupling at rho_0, kW/K/cm3");
  AddButton("OkBitBtn2", "&OK", [this] {
    LastResult = OkBtnClick();
  }).Help("install the constant electron model of this page");

  // The material frame
  AddReal("NatEdit", "&n_at =", NatEdit, 6e22L)
      .Help("atoms per cm3: n_at = rho0*NAv/MatNo")
      .OnExit([this] { DensityRelations(DensityField::kNat); });
  AddReal("rhoEdit", "&rho0", rhoEdit, 0).Help("density of the metal, g/cm3").OnExit([this] {
    DensityRelations(DensityField::kRho);
  });
  AddReal("mEdit", "MatN&o", mEdit, 0).Help("atomic mass (molar mass), g/mol").OnExit([this] {
    DensityRelations(DensityField::kMatNo);
  });
  AddReal("ZEdit", "&Z=", ZEdit, 0).Help("free electrons per atom").OnExit([this] {
    if (ZEdit > 0) UpdateDerived();
  });
  AddReal("EF0eVEdit", "EF0", EF0eVEdit, 0).Help("Fermi energy at rho0, eV (shown)").OnExit([this] {
    UpdateDerived();
  });
  AddReal("TFEdit", "T&F = EF/kB", TFEdit, 0)
      .Help("Fermi temperature at rho0, K (shown)")
      .OnExit([this] { UpdateDerived(); });
  AddReal("alEdit", "a&lpha = ", alEdit, 0).Help("electron-ion coupling, kW/K/cm3");
  AddReal("k_iEdit", "ki", k_iEdit, 0)
      .Help(
          "lattice heat conductivity kappa_i = ki/Ti * (b_r*(rho/rho0)^(2/3) + Ti/Tat)^(7/2), "
          "kW/K/cm");
  AddReal("kirEdit", "b_r", kirEdit, 0)
      .Help("density factor b_r of the lattice conductivity (see ki)");
  std::vector<std::string> materials(kElMaterialCaptions.begin(), kElMaterialCaptions.end());
  AddChoice("Materials", "Materials", Materials, std::move(materials), -1)
      .Help("a material: shows the page that handles it, with its preset")
      .OnExit([this] { ChooseMaterial(Materials); });
  AddCheck("CalcRefrCheck", "CalcRefr", CalcRefrCheck, false)
      .Help("reflectance of the surface from this electron model (the reflectance dialog)")
      .OnExit([this] {
        // Ticked: the reflectance dialog settles the box and WriteR. Unticked
        // after it was ticked: the reflectance history stops.
        if (CalcRefrCheck && OpenReflectanceDialog)
          OpenReflectanceDialog(CalcRefrCheck);
        else if (!CalcRefrCheck && calcRefrWas_)
          ctx_.WriteR = false;
        calcRefrWas_ = CalcRefrCheck;
      });
  AddReal("Rho_cEdit", "rho_c", Rho_cEdit, 0.1L)
      .Minimum(0)
      .Help("optical critical density, g/cm3: matter below it is transparent to the probe light")
      .OnExit([this] { ctx_.RhoOptC = Rho_cEdit; });

  // "Simple metall"
  AddReal("Rho_mdEdit", "rho - rho_md = ", Rho_mdEdit, 0)
      .Help("rho_md: density below which the metal has no free electrons, g/cm3");
  AddReal("nu0Edit", "nu0", nu0Edit, 4.2e14L)
      .Help("collisions of electrons with the solid lattice: nu = nu0 * Ti/933, 1/s");
  AddReal("nuTEdit", "nuT", nuTEdit, 1.1e14L)
      .Help(
          "collisions of electrons with the liquid: nu = nuT*T'/(T'*B + A + C/T'), "
          "T' = max(Ti, -2C/A), 1/s");
  AddReal("nuAEdit", "A", nuAEdit, 130).Help("A of the liquid's nu = nuT*T'/(T'*B + A + C/T'), K");
  AddReal("nuBEdit", "B", nuBEdit, 0.0367L).Help("B of the liquid's nu = nuT*T'/(T'*B + A + C/T')");
  AddReal("nuCEdit", "C", nuCEdit, -6.67e4L)
      .Help("C of the liquid's nu = nuT*T'/(T'*B + A + C/T'), K^2");
  AddReal("nusEdit", "nus", nusEdit, 2.47e14L)
      .Help(
          "electron-electron collisions of cold electrons: nus * TeV^2 / r^(2/3), 1/s "
          "(TeV: Te in eV, r = rho/rho0)");
  AddReal("nuiEdit", "nui", nuiEdit, 1.15e15L)
      .Help(
          "electron-electron collisions of hot electrons: nui * TeV^0.28 * r^0.48, 1/s "
          "(TeV: Te in eV, r = rho/rho0)");
  AddReal("kzEdit", "kz", kzEdit, 0.7L)
      .Help(
          "share of the plasma limit in the electron collisions: weight kz/(1-kz), "
          "0 <= kz < 1");
  std::vector<std::string> metalls(kMetallsCaptions.begin(), kMetallsCaptions.end());
  AddChoice("Metalls", "Metalls", Metalls, std::move(metalls), 0)
      .Help("the metal: Al and Ag fill this page, the others show their own page")
      .OnExit([this] { MetallsClick(); });
  AddReal("gEdit", "gamma", gEdit, 0)
      .Help("Sommerfeld coefficient at rho0: Ce = gamma*Te for cold electrons, kJ/g/K^2 (shown)")
      .OnExit([this] { UpdateDerived(); });

  AddSplineFields();

  // The free-electron metal frame
  AddReal("rho_mdEdit", "rho_md", rho_mdEdit, 0)
      .Help("g/cm3: no free electrons at and below this density")
      .OnExit([this] {
        rhoMdEdited_ = true;
        ctx_.ElRhoMd = rho_mdEdit;
        ctx_.ElMetal.RhoMd2 = 2 * rho_mdEdit;
        UpdateDerived();
      });

  // The metal pages, in tab order
  Noble.Publish(*this);
  TransMetall.Publish(*this);
  Ta.Publish(*this);
  NewAu.Publish(*this);
  Au1.Publish(*this);
  Ag1.Publish(*this);
  Ru.Publish(*this);
  Mo.Publish(*this);
  Rextr.Publish(*this);
  PageChoice(el_page::kMetKab, "Mode", "Mode", MetKab.Mode,
             {"free electrons", "transition metal", "Ti"}, met_kab_mode::kFreeElectrons)
      .Help(
          "the electrons' energy and pressure: free electrons (Al), TransMetall fit (Ni, Fe), Ti "
          "fit");
  MetKab.Publish(*this);
  // "NoMetall": choosing a coupling law proposes its alpha.
  NoMetall.Publish(*this);
  At(PageFieldName(el_page::kNoMetall, "alphaTZ")).OnExit([this] {
    if (NoMetall.alphaTZ != nomet_alpha::kNone) alEdit = NoMetallAlphaOf(NoMetall.alphaTZ);
  });
  At(PageFieldName(el_page::kMetKab, "k0lEdit")).OnExit([this] {
    MetKab.TieLiquid(true, gas_.TF1);
  });
  At(PageFieldName(el_page::kMetKab, "k0lxlmEdit")).OnExit([this] {
    MetKab.TieLiquid(false, gas_.TF1);
  });
  At(PageFieldName(el_page::kMetKab, "VeCEdit")).OnExit([this] {
    if (MetKab.VeCEdit != 0 && !rhoMdEdited_) rho_mdEdit = 1 / MetKab.VeCEdit;
  });

  AddButton("OkBtn", "&OK", [this] {
    LastResult = OkBtnClick();
  }).Help("install the electron model of this page");
  AddButton("NoCondBtn", "NoConduct", [this] { LastResult = NoConductAction(); })
      .Help(
          "install the electron model without electron heat conduction (asks whether all "
          "thermal physics is left out)");
  AddButton("NoBtn", "No", [this] {
    LastResult = NoAction();
  }).Help("close without an electron heat conductivity");
  AddChoice("CloseBy", "Close by", CloseBy, {"&OK", "NoConduct", "No"}, 0)
      .Help("the button that ends the dialog when a run file fills it");

  for (const char* shown : {"EF0eVEdit", "TFEdit", "gEdit"}) At(shown).SetEnabled(false);
  UpdateDerived();
  UpdateControls();
}

// --- The pages' own fields ---

Field& TThermParamDialog::PageReal(int page, const std::string& name, std::string caption,
                                   Real& target, Real def) {
  const std::string key = PageFieldName(page, name);
  pageFields_.at(static_cast<std::size_t>(page)).push_back(key);
  return AddReal(key, std::move(caption), target, def);
}

Field& TThermParamDialog::PageCheck(int page, const std::string& name, std::string caption,
                                    bool& target, bool def) {
  const std::string key = PageFieldName(page, name);
  pageFields_.at(static_cast<std::size_t>(page)).push_back(key);
  return AddCheck(key, std::move(caption), target, def);
}

Field& TThermParamDialog::PageChoice(int page, const std::string& name, std::string caption,
                                     int& target, std::vector<std::string> items, int def) {
  const std::string key = PageFieldName(page, name);
  pageFields_.at(static_cast<std::size_t>(page)).push_back(key);
  return AddChoice(key, std::move(caption), target, std::move(items), def);
}

std::string TThermParamDialog::PageFieldName(int page, const std::string& name) const {
  const auto& own = pageFields_.at(static_cast<std::size_t>(page));
  std::string prefixed = StripAmpersands(kElPageCaptions.at(static_cast<std::size_t>(page)));
  prefixed.erase(std::remove(prefixed.begin(), prefixed.end(), ' '), prefixed.end());
  prefixed += "_" + name;
  // Already published by this page under one of the two names.
  for (const std::string& k : own)
    if (k == name || k == prefixed) return k;
  return Find(name) == nullptr ? name : prefixed;
}

// --- Controls ---

void TThermParamDialog::UpdateControls() {
  const int p = Page;
  auto show = [this](const char* name, bool on) { At(name).SetVisible(on); };
  for (const char* name : {"rho0Edit", "ceEdit", "Gr1Edit", "kEdit", "aEdit", "OkBitBtn2"})
    show(name, p == el_page::kConstant);
  // NoConduct ends every page, the constant one too (a run file's CloseBy
  // does so there): its page's OK, then "No all thermodinamic?".
  show("NoCondBtn", true);
  show("Gr2Edit", p == el_page::kConstant && Gr1Edit != 0);
  for (const char* name : {"NatEdit", "rhoEdit", "mEdit", "ZEdit", "TFEdit", "alEdit", "k_iEdit",
                           "kirEdit", "CalcRefrCheck", "Rho_cEdit", "OkBtn", "NoBtn"})
    show(name, p >= el_page::kSimpleMetall);
  for (const char* name : {"EF0eVEdit", "Materials"}) show(name, p > el_page::kSimpleMetall);
  for (const char* name : {"Rho_mdEdit", "nu0Edit", "nuTEdit", "nuAEdit", "nuBEdit", "nuCEdit",
                           "nusEdit", "nuiEdit", "kzEdit", "Metalls"})
    show(name, p == el_page::kSimpleMetall);
  for (const char* name :
       {"SplineInFile", "SplineInButton", "SplineFiles", "GammaEdit", "G1Edit", "G2Edit", "G3Edit",
        "GrAddCheck", "GrMultCheck", "KappaCheck", "kappa0Edit", "ConstAlphaCheck"})
    show(name, p == el_page::kSpline);
  show("InitSpline", p == el_page::kSpline && splineInitShown_);
  show("Data", p == el_page::kSpline && splineModel_ != nullptr);
  // The frame's constant alpha serves the Spline page with "Const", or while
  // no coupling has been read.
  if (p == el_page::kSpline) show("alEdit", ConstAlphaCheck || !splineModel_ || !splineModel_->ge);
  // The pages whose own coupling field stands for alpha hide the frame's.
  const bool ownAlpha = p == el_page::kNobleMetall || p == el_page::kNewAu || p == el_page::kAu1;
  if (ownAlpha) show("alEdit", false);
  show("gEdit", p == el_page::kSimpleMetall || (p > el_page::kNoMetall && p != el_page::kSpline));
  show("rho_mdEdit", p == el_page::kNobleMetall || p == el_page::kNewAu || p == el_page::kAg1 ||
                         p == el_page::kMo || p == el_page::kMetKab);
  for (std::size_t q = 0; q < pageFields_.size(); ++q)
    for (const std::string& name : pageFields_[q]) show(name.c_str(), static_cast<int>(q) == p);
}

void TThermParamDialog::RefusePage(int page, const char* field, int& value, int previous) {
  ctx_.Port().Inform(ElPageNotAvailableText(page), MessageKind::Warning);
  value = previous;
  SetFocus(field, kPageNotAvailable);
}

void TThermParamDialog::PageChange() {
  if (!ElPageAvailable(Page)) {
    RefusePage(Page, "Page", Page, shownPage_);
    return;
  }
  shownPage_ = Page;
  UpdateControls();
}

void TThermParamDialog::ChooseMaterial(int index) {
  Materials = index;
  if (index < 0 || index >= static_cast<int>(kElMaterialCaptions.size())) {
    Materials = -1;
    materialsShown_ = -1;
    return;
  }
  const int page = kElMaterialPage[static_cast<std::size_t>(index)];
  if (!ElPageAvailable(page)) {
    RefusePage(page, "Materials", Materials, materialsShown_);
    return;
  }
  // The page that handles the material is shown; the spallation list follows.
  materialsShown_ = index;
  Page = page;
  PageChange();
  ApplyMaterialPreset(index);
  if (page == el_page::kSpline) {
    if (ZEdit == 0) At("ZEdit").Set(Real(1));
    SetFocus("SplineInButton");
  }
  if (SetSpallMaterial)
    SetSpallMaterial(StripAmpersands(kElMaterialCaptions[static_cast<std::size_t>(index)]));
}

void TThermParamDialog::MetallsClick() {
  const int item = Metalls;
  const int page = MetallsPage(item);
  if (page >= 0) {
    if (!ElPageAvailable(page)) {
      RefusePage(page, "Metalls", Metalls, metallsShown_);
      return;
    }
    metallsShown_ = item;
    Page = page;
    PageChange();
    if (page == el_page::kTransMetall) ApplyTransMetallPreset(item == 2);
    if (page == el_page::kTa) ApplyMaterialPreset(5);
    if (page == el_page::kNoMetall) ApplyMaterialPreset(3);
    return;
  }
  metallsShown_ = item;
  ApplyMetallPreset(item);
}

void TThermParamDialog::ApplyMetallPreset(int item) {
  for (const MetallPreset& p : kMetallPresets) {
    if (p.item != item) continue;
    // Z, rho0 and MatNo as if typed, so that n_at follows from them; then none of
    // them counts as edited, so the next edit recomputes n_at again.
    At("ZEdit").Set(p.Z);
    At("rhoEdit").Set(p.rho0);
    At("mEdit").Set(p.MatNo);
    ForgetDensityEdits();
    alEdit = p.alpha;
    k_iEdit = p.ki;
    kirEdit = p.br;
    ShearG = p.shearG;
    if (SetSpallMaterial) SetSpallMaterial(p.metal);
  }
}

void TThermParamDialog::EnterMaterial(Real rho0, Real matNo, Real Z) {
  At("rhoEdit").Set(rho0);
  At("mEdit").Set(matNo);
  At("ZEdit").Set(Z);
  ForgetDensityEdits();
}

void TThermParamDialog::ShowGoldFrequencies(GoldKappaFields& k) {
  // EF(rho0)/hbar and (EF/hbar)/TF^1.5 of the frame's gas.
  const Real r23 = Pow23(rhoEdit);
  k.EFhEdit = gas_.EF(r23) / el::kHbarKJs;
  const Real TF = gas_.TF(r23);
  k.nuP1Edit = TF > 0 ? k.EFhEdit / (TF * std::sqrt(TF)) : 0;
}

void TThermParamDialog::ApplyTransMetallPreset(bool nickel) {
  if (nickel)
    EnterMaterial(8.9074292748L, 58.6934L, 1.237L);
  else
    EnterMaterial(7.870622104441285704L, 55.877L, 1.3638L);
  TransMetall.gEdit = 1077;
  TransMetall.TeCEdit = 6.7e3L;
  TransMetall.VeCEdit = nickel ? 0.574L : 0.45L;
  At(PageFieldName(el_page::kTransMetall, "S0Edit")).Set(nickel ? 1.275e5L : 1.7e5L);
  alEdit = 3.9e9L;
  k_iEdit = 0.8L;
  kirEdit = 0.2142L;
  ShearG = nickel ? 73 : 84;
}

void TThermParamDialog::ApplyMaterialPreset(int item) {
  switch (item) {
    case 1:  // A&u
      EnterMaterial(19.301066L, 197.3L, 1);
      ShowGoldFrequencies(Noble.Kappa);
      break;
    case 3:  // &LiF: rho0 and MatNo as if typed, the Z coupling law when none is chosen
      At("rhoEdit").Set(Real(2.712L));
      At("mEdit").Set(Real(25.938L));
      ForgetDensityEdits();
      if (NoMetall.alphaTZ == nomet_alpha::kNone)
        At(PageFieldName(el_page::kNoMetall, "alphaTZ")).Set(nomet_alpha::kZTe);
      else
        alEdit = NoMetallAlphaOf(NoMetall.alphaTZ);
      k_iEdit = 0.8L;
      kirEdit = 0.2142L;
      break;
    case 5:  // &Ta
      EnterMaterial(16.65487384665951972L, 180.9479L, 5);
      alEdit = 1.27e8L;
      break;
    case 6:  // NAu
      EnterMaterial(19.30103208886L, 197.3L, 1);
      ShowGoldFrequencies(NewAu.Kappa);
      if (SetSpallGold) SetSpallGold(0.005L, 7764, 1336, 500);
      break;
    case 8:  // A&g1: Z first
      At("ZEdit").Set(Real(1));
      EnterMaterial(10.489789L, 107.8682L, 1);
      Ag1.TeCEdit = 6e3L;
      Ag1.VeCEdit = 0.53L;
      alEdit = 4e7L;
      k_iEdit = 0;
      kirEdit = 0;
      ShearG = 30;
      break;
    case 7:  // Au&1
      EnterMaterial(19.3010787368725L, 196.966569L, 1);
      Au1.eV_KBEdit = 11604.505094120857822L;
      Au1.TeCEdit = 7.2e3L;
      Au1.VeCEdit = 0.21L;
      Au1.alEdit = 0.2L;
      Au1.KalEdit = 4;
      ShearG = 27;
      break;
    case 9:  // &Ru: Z first
      At("ZEdit").Set(Real(3));
      EnterMaterial(12.41L, 101.07L, 3);
      Ru = RuFields{};
      Ru.Rho0kEdit = 12.480171729676L;
      Ru.Trt0Edit = 298;
      alEdit = 1.8e10L;
      ShearG = 173;
      break;
    case 12:  // &Sn
      EnterMaterial(7.57543815L, 118.71L, 4);
      Rextr.SetTinPreset();
      alEdit = 1e8L;
      break;
    case 0:     // &Al
    case 2:     // &Ni
    case 4:     // &Fe
    case 11: {  // T&i
      static constexpr struct {
        int item;
        Real Z, MatNo, rho0, alpha, ki, br, G;
      } kMetals[] = {
          {0, 3, 26.98L, 2.7121175137286021352L, 3.5e8L, -1, -1, 26},
          {2, 1.237L, 58.6934L, 8.9074292748L, 3.9e9L, 0.8L, 0.2142L, 73},
          {4, 1.3638L, 55.877L, 7.870622104441285704L, 3.9e9L, 0.8L, 0.2142L, 84},
          {11, 1.22746316578L, 47.9L, 4.504499613L, -1, 0, 0, -1},
      };
      for (const auto& m : kMetals) {
        if (m.item != item) continue;
        EnterMaterial(m.rho0, m.MatNo, m.Z);
        MetKab.SetPreset(item);
        if (m.alpha >= 0) alEdit = m.alpha;
        if (m.ki >= 0) k_iEdit = m.ki;
        if (m.br >= 0) kirEdit = m.br;
        if (m.G >= 0) ShearG = m.G;
        // rho_md from VeC as its field's exit sets it; Ni takes half of it.
        rho_mdEdit = item == 2 ? 0.5L / MetKab.VeCEdit : 1 / MetKab.VeCEdit;
        rhoMdEdited_ = item == 2;
        MetKab.TieLiquid(true, gas_.TF1);
      }
      break;
    }
    case 10:  // &Mo
      EnterMaterial(10.22L, 95.96L, 5);
      alEdit = 3e9L;
      Mo.rho00Edit = 10.4024529278930795L;
      ShearG = 126;
      break;
    default: break;
  }
}

void TThermParamDialog::k_iEditEnter() {
  if (k_iEdit != 0) return;
  k_iEdit = 0.8L;
  if (kirEdit == 0) kirEdit = 0.2142L;
}

// --- Density, atomic density and mass number ---

void TThermParamDialog::ForgetDensityEdits() {
  editStamp_ = {};
}

void TThermParamDialog::DensityRelations(DensityField left) {
  int edited = -1;
  switch (left) {
    case DensityField::kNat: edited = kNat; break;
    case DensityField::kRho: edited = kRho; break;
    case DensityField::kMatNo: edited = kMatNo; break;
    case DensityField::kNone: break;
  }
  if (edited >= 0) editStamp_[static_cast<std::size_t>(edited)] = ++editCounter_;

  if (NatEdit == 0) {
    const bool both = editStamp_[kRho] != 0 && editStamp_[kMatNo] != 0 && mEdit != 0;
    const Real fromRho = both ? rhoEdit * el::kNAv / mEdit : 0;
    NatEdit = fromRho != 0 ? fromRho : 6e22L;
  }
  if (mEdit < 1) mEdit = 1;
  if (rhoEdit == 0) rhoEdit = NatEdit * mEdit / el::kNAv;
  // "Met_kab": a new rho0 keeps rho_md at least 1/VeC.
  if (left == DensityField::kRho && Page == el_page::kMetKab && MetKab.VeCEdit > 0)
    rho_mdEdit = std::max(1 / MetKab.VeCEdit, rho_mdEdit);

  if (edited >= 0) {
    // Recompute the one of the other two fields that was edited longest ago
    // (never edited counts as oldest; on a tie n_at before rho0 before MatNo).
    int target = -1;
    for (int f : {kNat, kRho, kMatNo}) {
      if (f == edited) continue;
      if (target < 0 ||
          editStamp_[static_cast<std::size_t>(f)] < editStamp_[static_cast<std::size_t>(target)])
        target = f;
    }
    switch (target) {
      case kNat: NatEdit = rhoEdit * el::kNAv / mEdit; break;
      case kRho: rhoEdit = NatEdit * mEdit / el::kNAv; break;
      default: mEdit = rhoEdit * el::kNAv / NatEdit; break;
    }
  }
  UpdateDerived();
}

void TThermParamDialog::UpdateDerived() {
  mAt_ = mEdit / el::kNAv;
  z_ = ZEdit == 0 ? 1 : ZEdit;
  if (mAt_ > 0) {
    gas_ = FreeElectronGas::Of(z_, mAt_);
  } else {
    gas_ = FreeElectronGas{};
  }
  const Real r23 = Pow23(rhoEdit);
  TFEdit = gas_.TF(r23);
  EF0eVEdit = TFEdit * el::kKelvinToEV;
  gEdit = r23 != 0 ? gas_.Gamma(r23) : 0;
  // The metal frames show gamma0 at the effective density rho0*w(rho0/rho_md).
  const Real md = FrameRhoMd();
  if (md >= 0 && mAt_ > 0) gEdit = FrameGamma0(z_ / mAt_, md, rhoEdit);
}

Real TThermParamDialog::FrameRhoMd() const {
  switch (Page) {
    case el_page::kTransMetall: return TransMetall.VeCEdit > 0 ? 1 / TransMetall.VeCEdit : 0;
    case el_page::kTa: return Ta.VeCEdit > 0 ? 0.5L / Ta.VeCEdit : 0;
    case el_page::kNobleMetall:
    case el_page::kNewAu:
    case el_page::kAg1:
    case el_page::kMo:
    case el_page::kMetKab: return rho_mdEdit;
    default: return -1;
  }
}

void TThermParamDialog::qTlimEditEnter() {
  if (Au1.qTlimEdit == 0) Au1.qTlimEdit = 1e7L;
}

void TThermParamDialog::FormShow() {
  if (rhoEdit == 0) rhoEdit = ctx_.rho0 != 0 ? ctx_.rho0 : 1;
  if (NatEdit == 0) NatEdit = 6e22L;
  if (mEdit == 0) mEdit = rhoEdit * el::kNAv / NatEdit;
  // The box shows whether the reflectance history is written.
  CalcRefrCheck = calcRefrWas_ = ctx_.WriteR;
  Rho_cEdit = ctx_.RhoOptC;
  UpdateDerived();
  UpdateControls();
}

// --- OK actions ---

ThermDialogResult TThermParamDialog::Refuse(const char* field) {
  SetFocus(field, kPageNotAvailable);
  return ThermDialogResult::kKeepOpen;
}

bool TThermParamDialog::Reject(const char* field, std::string reason) {
  SetFocus(field, std::move(reason));
  return false;
}

bool TThermParamDialog::CheckDensityFields() {
  if (!(NatEdit > 0)) return Reject("NatEdit", "must be greater than 0");
  if (!(rhoEdit > 0)) return Reject("rhoEdit", "must be greater than 0");
  if (!(mEdit > 0)) return Reject("mEdit", "must be greater than 0");
  return true;
}

bool TThermParamDialog::BaseAccept(bool fromButton) {
  if (!CheckDensityFields()) return false;
  DensityRelations(DensityField::kNone);
  if (z_ <= 0) {
    if (At("ZEdit").Visible()) return Reject("ZEdit", "must be greater than 0");
    // A hidden Z field cannot be corrected: one free electron per atom.
    z_ = 1;
    gas_ = FreeElectronGas::Of(z_, mAt_);
  }
  ctx_.ElRho0 = rhoEdit;
  ctx_.ElMAt = mAt_;
  ctx_.ElZ = z_;
  ctx_.ElCcl = gas_.Ccl;
  ctx_.ElAlphaRho = alEdit / rhoEdit;
  SimContext& ctx = ctx_;
  ctx_.ElAlpha.Install([&ctx](Real, Real) { return ctx.ElAlphaRho; });
  // (k_i/Ti) * (b_r*(rho/rho0)^(2/3) + Ti/Tat)^(7/2)
  ctx_.IonKappa.Install(
      [&ctx, ki = k_iEdit, br = kirEdit, cache = Rho23Cache{}](Real Ti, Real rho) mutable {
        return ki / Ti * Pow72(br * cache(rho / ctx.ElRho0) + Ti / el::kTat);
      });
  if (fromButton) {
    ctx_.ElMaterial = Materials;
    ctx_.ElMaterialName =
        Materials >= 0 ? std::string(kElMaterialCaptions[static_cast<std::size_t>(Materials)]) : "";
  }
  return true;
}

bool TThermParamDialog::AcceptConstant() {
  if (rho0Edit == 0) return Reject("rho0Edit", "cannot be 0");
  ctx_.ElRho0 = rho0Edit;
  ctx_.ElKappaConst = kEdit;
  ctx_.ElAlphaRho = aEdit / rho0Edit;
  ctx_.ElDPeDTe.Clear();  // a derivative left by a metal page belongs to another Pe
  InstallConstantElectrons(ctx_, ceEdit, Gr2Edit != 0 ? Gr1Edit / Gr2Edit : Gr1Edit);
  ctx_.ElMaterial = 0;
  ctx_.ElMaterialName = "==";
  return true;
}

bool TThermParamDialog::AcceptSimpleMetall(Origin origin) {
  if (!CheckDensityFields()) return false;
  if (!(ZEdit > 0)) return Reject("ZEdit", "must be greater than 0");
  // kz/(1 - kz) weighs the plasma limit of the electron-electron frequency.
  if (!(kzEdit >= 0 && kzEdit < 1)) return Reject("kzEdit", "must be at least 0 and below 1");

  DensityRelations(DensityField::kNone);
  ctx_.ElRho0 = rhoEdit;
  ctx_.ElMAt = mAt_;
  ctx_.ElZ = z_;
  ctx_.ElCcl = gas_.Ccl;
  ctx_.ElRhoMd = Rho_mdEdit;
  ctx_.ElAlphaRho = alEdit / rhoEdit;

  SimpleMetallConstants k;
  k.gas = gas_;
  k.Z = z_;
  k.nu0 = nu0Edit;
  k.nuT = nuTEdit;
  k.nuA = nuAEdit;
  k.nuB = nuBEdit;
  k.nuC = nuCEdit;
  k.nus = nusEdit;
  k.nui = nuiEdit;
  k.kz = kzEdit;
  k.ki = k_iEdit;
  k.br = kirEdit;
  ctx_.ElDPeDTe.Clear();  // a derivative left by a metal page belongs to another Pe
  InstallSimpleMetall(ctx_, k);

  if (origin != Origin::kProgram) {
    ctx_.ElMaterial = Metalls;
    ctx_.ElMaterialName =
        Metalls >= 0 ? std::string(kMetallsCaptions[static_cast<std::size_t>(Metalls)]) : "";
  }
  return true;
}

bool TThermParamDialog::MetalFrameAccept(Origin origin, Real rhoMd) {
  if (!BaseAccept(origin != Origin::kProgram)) return false;
  gEdit = FreeElectronSetup(ctx_, z_ / mAt_, rhoMd, ctx_.ElRho0);
  ctx_.ElMetal.KplCoef = PlasmaKappaCoef(z_);
  InstallFermiElectrons(ctx_);
  return true;
}

bool TThermParamDialog::AcceptMetalPage(int page, Origin origin) {
  auto setCritical = [this](Real TeC, Real VeC) {
    ctx_.ElMetal.TeC = TeC;
    ctx_.ElMetal.TeCHalf = TeC / 2;
    ctx_.ElMetal.VeC = VeC;
  };
  // The gold pages' coupling divides by k_al.
  auto kalGiven = [this](int p, Real kal) {
    if (kal != 0) return true;
    return Reject(PageFieldName(p, "alEdit").c_str(), "cannot be 0");
  };
  switch (page) {
    case el_page::kTransMetall: {
      const TransMetallFields& f = TransMetall;
      const Real md = f.VeCEdit > 0 ? 1 / f.VeCEdit : 0;
      if (!MetalFrameAccept(origin, md)) return false;
      rho_mdEdit = md;
      setCritical(f.TeCEdit, f.VeCEdit);
      InstallTransMetall(ctx_, f);
      return true;
    }
    case el_page::kTa: {
      const Real md = Ta.VeCEdit > 0 ? 0.5L / Ta.VeCEdit : 0;
      if (!MetalFrameAccept(origin, md)) return false;
      setCritical(Ta.TeCEdit, Ta.VeCEdit);
      InstallTa(ctx_, Ta);
      return true;
    }
    case el_page::kNobleMetall:
      if (!kalGiven(page, Noble.Kappa.alEdit) || !MetalFrameAccept(origin, rho_mdEdit))
        return false;
      InstallNobleMetall(ctx_, Noble, gas_);
      return true;
    case el_page::kNewAu:
      if (!kalGiven(page, NewAu.Kappa.alEdit) || !MetalFrameAccept(origin, rho_mdEdit))
        return false;
      InstallNewAu(ctx_, NewAu, gas_);
      return true;
    case el_page::kAg1:
      if (!MetalFrameAccept(origin, rho_mdEdit)) return false;
      InstallAg1(ctx_, Ag1);
      return true;
    case el_page::kMo:
      if (!MetalFrameAccept(origin, rho_mdEdit)) return false;
      InstallMo(ctx_, Mo);
      return true;
    case el_page::kAu1: {
      if (Au1.UsesKal() && Au1.KalEdit == 0)
        return Reject(PageFieldName(page, "KalEdit").c_str(), "cannot be 0");
      if (!BaseAccept(origin != Origin::kProgram)) return false;
      setCritical(Au1.TeCEdit, Au1.VeCEdit);
      FreeElectronSetup(ctx_, z_ / mAt_, Au1.VeCEdit > 0 ? 0.5L / Au1.VeCEdit : 0, ctx_.ElRho0);
      InstallAu1(ctx_, Au1);
      return true;
    }
    case el_page::kRu:
      if (!BaseAccept(origin != Origin::kProgram)) return false;
      InstallRu(ctx_, Ru);
      return true;
    case el_page::kRextr:
      if (!BaseAccept(origin != Origin::kProgram)) return false;
      InstallRextr(ctx_, Rextr, gas_);
      return true;
    case el_page::kMetKab: {
      if (!BaseAccept(origin != Origin::kProgram)) return false;
      // The exits of VeC and TeC, then the frame's gas of rho_md.
      if (MetKab.VeCEdit != 0 && !rhoMdEdited_) rho_mdEdit = 1 / MetKab.VeCEdit;
      ctx_.ElMetal.VeC = MetKab.VeCEdit;
      ctx_.ElMetal.TeC = MetKab.TeCEdit;
      ctx_.ElMetal.EFTeCHalf = MetKab.TeCEdit / 2;
      gEdit = FreeElectronSetup(ctx_, z_ / mAt_, rho_mdEdit, ctx_.ElRho0);
      InstallMetKab(ctx_, MetKab, gas_);
      return true;
    }
    default: throw ElPageNotAvailableError(page);
  }
}

bool TThermParamDialog::AcceptNoMetall(Origin origin) {
  if (!BaseAccept(origin != Origin::kProgram)) return false;
  InstallNoMetall(ctx_, NoMetall, gas_, mAt_, rhoEdit, alEdit);
  return true;
}

ThermDialogResult TThermParamDialog::FinishAccept(Origin origin) {
  QuestionPort& port = ctx_.Port();
  switch (origin) {
    case Origin::kProgram: return ThermDialogResult::kOk;
    case Origin::kOkButton: ctx_.NoConduct = false; break;
    case Origin::kNoConductButton:
      switch (port.Ask("No all thermodinamic?", {Button::Yes, Button::No, Button::Cancel})) {
        case Button::Yes:
          ctx_.NoConduct = true;
          ctx_.NoThermo = true;
          break;
        case Button::No:
          ctx_.NoConduct = true;
          ctx_.NoThermo = false;
          break;
        default: return ThermDialogResult::kKeepOpen;
      }
      break;
  }
  switch (port.Ask("Save(print) settings?", {Button::Yes, Button::No, Button::Cancel})) {
    case Button::Yes:
      if (PrintPage) PrintPage();
      return ThermDialogResult::kOk;
    case Button::No: return ThermDialogResult::kOk;
    default: return ThermDialogResult::kKeepOpen;
  }
}

ThermDialogResult TThermParamDialog::Accept(int page, Origin origin) {
  if (page < 0 || page >= el_page::kCount)
    throw std::out_of_range("electron thermal page " + std::to_string(page) + " does not exist");
  if (!ElPageAvailable(page)) throw ElPageNotAvailableError(page);
  bool ok = false;
  switch (page) {
    case el_page::kConstant: ok = AcceptConstant(); break;
    case el_page::kSimpleMetall: ok = AcceptSimpleMetall(origin); break;
    case el_page::kSpline: ok = AcceptSpline(origin); break;
    case el_page::kNoMetall: ok = AcceptNoMetall(origin); break;
    default: ok = AcceptMetalPage(page, origin); break;
  }
  if (!ok) return ThermDialogResult::kKeepOpen;
  // Only the dielectric page's electrons need the dielectric step.
  if (page != el_page::kNoMetall) ctx_.NoMetal = false;
  ctx_.ElPage = page;
  return FinishAccept(origin);
}

bool TThermParamDialog::AcceptElParams(int page) {
  return Accept(page, Origin::kProgram) == ThermDialogResult::kOk;
}

ThermDialogResult TThermParamDialog::OkBtnClick() {
  try {
    return Accept(Page, Origin::kOkButton);
  } catch (const ElPageNotAvailableError& e) {
    ctx_.Port().Inform(e.what(), MessageKind::Warning);
    return Refuse("Page");
  }
}

ThermDialogResult TThermParamDialog::NoConductAction() {
  try {
    return Accept(Page, Origin::kNoConductButton);
  } catch (const ElPageNotAvailableError& e) {
    ctx_.Port().Inform(e.what(), MessageKind::Warning);
    return Refuse("Page");
  }
}

ThermDialogResult TThermParamDialog::NoAction() {
  if (Page == el_page::kSimpleMetall) {
    // No electron conduction model of this page: the constant conductivity, the
    // coupling and the liquid collision constant go to zero.
    if (ctx_.ElKappa) {
      kEdit = 0;
      ctx_.ElAlphaRho = 0;
      nuCEdit = 0;
    }
  } else if (Page > el_page::kSimpleMetall) {
    ctx_.ElKappa.Clear();
  }
  return ThermDialogResult::kNo;
}

}  // namespace tessmar
