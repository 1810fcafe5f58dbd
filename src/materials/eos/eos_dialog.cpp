#include "materials/eos/eos_dialog.h"

#include <filesystem>
#include <vector>

#include "base/question_port.h"
#include "materials/eos/eos_params.h"
#include "materials/eos/eos_select.h"
#include "materials/eos/ideal_gas.h"
#include "materials/eos/kappa_fnt.h"
#include "materials/tables/table_files.h"
#include "materials/tables/table_select.h"

namespace tessmar {

namespace {

std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

bool UsesGasParameters(int type) {
  return type == eq_type::kIdealGas || type == eq_type::kLJRee || type == eq_type::kSolid ||
         type == eq_type::kCombLS || type == eq_type::kIdealGasOf;
}

// The reasons a check gives with the focus.
constexpr const char* kPositive = "must be greater than 0";
constexpr const char* kNotOne = "must differ from 1";
constexpr const char* kNonZero = "cannot be 0";
constexpr const char* kChooseTable = "choose the table files";

constexpr const char* kIdealGasOfMetalText[3] = {"Ideal gas of Al", "Ideal gas of Cu",
                                                 "Idela gas of Au"};

}  // namespace

TEosDialog::TEosDialog(SimContext& ctx) : DialogModel("eos", "Equation of state"), ctx_(ctx) {
  std::vector<std::string> types(kEqTypeCaptions.begin(), kEqTypeCaptions.end());
  AddChoice("EqType", "EqType", EqType, std::move(types), -1)
      .Help(
          "the model of the equation of state, its parameters below it; the dialog opens with "
          "none chosen, the main window names the model installed (EOS: ...)")
      .OnExit([this] { EqTypeClick(); });
  AddReal("gamma", "&gamma", gamma, 0)
      .Help(
          "adiabatic exponent cp/cv (5/3 for a monatomic gas): the heat capacity is "
          "R/((gamma - 1)*M), R = 1 in reduced units");
  AddReal("AtomMass", "&M atom", AtomMass, 0)
      .Help("mass of an atom: the molar mass in g/mol, in reduced units for the reduced models");
  AddReal("T_0", "Tsl =", T_0, -4.87773L)
      .Help(
          "melting temperature Tsl = T_0 + T_rho*n: its value T_0 at density 0 (reduced units, "
          "n = rho/M)");
  AddReal("T_rho", "+", T_rho, 6.09091L)
      .Help("rise of the melting temperature with the density: Tsl = T_0 + T_rho*n, n = rho/M");
  AddReal("DisT", "* n, DT =", DisT, 0.5L)
      .Help("width DT of the melting: solid and liquid mix smoothly within about DT of Tsl");
  AddChoice("Metal", "Metal:", Metal, {"&Al", "&Cu", "A&u"}, -1)
      .Help("a metal as the gas: sets M atom to its molar mass")
      .OnExit([this] { MetalClick(); });
  AddButton("MetalParam", "Metal parameters", [this] {
    if (OpenMetalParamDialog) OpenMetalParamDialog();
  }).Help("the parameters of the metal, in a dialog of their own");
  AddButton("TabFiles", "TabFiles", [this] {
    if (OpenTableDialog) OpenTableDialog(left_);
  }).Help("choose the files of the EOS table");
  AddLabel("TabLabel", TabLabel);
  AddText("TabFile", "Table set", TabFile, "")
      .Help("description file (.man) of the table set; relative to the run file")
      .OnExit([this] { TabFileExit(); });
  AddReal("TScall", "TabEOS(rho, T*", TScall, 2)
      .Help("temperature scale: the table is read at the temperature T*TScall + TSchift");
  AddReal("TSchift", "+", TSchift, -291.8305827L)
      .Help("temperature shift, K: the table is read at the temperature T*TScall + TSchift");
  AddReal("C2Edit", "C2", C2Edit, 0)
      .Help("square of the sound speed, (km/s)^2: P = C2*(rho - rho0) + G*(E - E0)*rho");
  AddReal("rho0Edit", "rho0", rho0Edit, 0)
      .Help("density at which the cold pressure C2*(rho - rho0) is 0, g/cm3");
  AddReal("GEdit", "G", GEdit, 0).Help("Grueneisen factor: the thermal pressure is G*(E - E0)*rho");
  AddReal("CEdit", "C", CEdit, 0).Help("heat capacity, kJ/g/K: E = C*T");
  AddReal("TrEdit", "Tr", TrEdit, 293).Help("reference temperature, K: E0 = C*Tr");
  AddModelFrames();
  AddCheck("NoElEOS", "&NoElEOS", NoElEOS, false)
      .Help(
          "the model describes the lattice alone; the electrons' energy and pressure are added "
          "from the electron thermal parameters")
      .OnExit([this] { NoElEOSClick(); });
  AddCheck("CheckKappa", "&kappa", CheckKappa, false)
      .Help("heat conduction of the lattice (ions) of this material")
      .OnExit([this] { UpdateControls(); });
  AddReal("kappaEdit", "kappa", kappaEdit, 1.5e-5L).Help("lattice conductivity, kW/K/cm");
  AddCheck("kappaMultChec", "*", kappaMultChec, false)
      .Help("kappa times T0/T: a lattice conductivity falling as 1/T")
      .OnExit([this] { UpdateControls(); });
  AddCheck("kappaFnTCheck", "FnT", kappaFnTCheck, false)
      .Help("lattice conductivity as a function of T, solid below Tm and liquid above")
      .OnExit([this] { UpdateControls(); });
  AddReal("kMultT0Edit", "T0", kMultT0Edit, 300).Help("T0 of the factor T0/T, K");
  AddKappaFrame();
  AddCheck("SpallBtn", "Sp&all", SpallBtn, false)
      .Help(
          "spallation model of the material: accepts the type, then opens the Spallation dialog; "
          "stays down only on its OK (run files: give [spallation] and set this after EqType)")
      .OnExit([this] { SpallBtnClick(); });
  UpdateControls();
}

void TEosDialog::SetLeft(bool flag) {
  left_ = flag;
  Description = {};
  UpdateControls();
}

void TEosDialog::UpdateControls() {
  const int t = EqType;
  Show("gamma", UsesGasParameters(t));
  Show("AtomMass", UsesGasParameters(t));
  for (const char* name : {"T_0", "T_rho", "DisT"}) Show(name, t == eq_type::kCombLS);
  Show("Metal", t == eq_type::kIdealGasOf);
  Show("MetalParam", t == eq_type::kMetal);
  for (const char* name : {"TabFiles", "TabLabel", "TabFile"})
    Show(name, t == eq_type::kTable || t == eq_type::kScaledTab);
  Show("TScall", t == eq_type::kScaledTab);
  Show("TSchift", t == eq_type::kScaledTab);
  for (const char* name : {"C2Edit", "rho0Edit", "GEdit", "CEdit", "TrEdit"})
    Show(name, t == eq_type::kLinEOS);
  Show("NoElEOS", !left_);
  Show("SpallBtn", !left_);
  Show("kappaEdit", CheckKappa);
  Show("kappaMultChec", CheckKappa);
  Show("kappaFnTCheck", CheckKappa);
  Show("kMultT0Edit", CheckKappa && kappaMultChec);
  UpdateFrames();
}

void TEosDialog::EqTypeClick() {
  switch (EqType) {
    case eq_type::kIdealGas: AtomMass = 1; break;
    case eq_type::kLJRee:
    case eq_type::kCombLS:
    case eq_type::kIdealGasOf: gamma = 5.0L / 3.0L; break;
    case eq_type::kSolid: gamma = 4.0L / 3.0L; break;
    default: break;
  }
  UpdateControls();
  if ((EqType == eq_type::kTable || EqType == eq_type::kScaledTab) && OpenTableDialog)
    OpenTableDialog(left_);
  if (EqType == eq_type::kMetal && OpenMetalParamDialog) OpenMetalParamDialog();
}

void TEosDialog::MetalClick() {
  if (Metal >= 0 && Metal < 3) AtomMass = kIdealGasMetalMass[Metal];
}

void TEosDialog::NoElEOSClick() {
  if (!NoElEOS || ctx_.ElEe) return;
  if (ShowElectronDialog) ShowElectronDialog();
  if (!ctx_.ElEe) NoElEOS = false;
}

void TEosDialog::SpallBtnClick() {
  if (!SpallBtn) return;
  if (!OpenSpallDialog) {
    ctx_.Port().Inform(kSpallNotAvailable, MessageKind::Warning);
    SpallBtn = false;
    return;
  }
  if (AcceptEOS() != EosDialogResult::kOk) {
    SpallBtn = false;
    return;
  }
  const bool ok = OpenSpallDialog && OpenSpallDialog();
  SpallBtn = ok;
  ctx_.SpallOn = ok;
}

EosDialogResult TEosDialog::Refuse(const char* control, std::string reason) {
  SetFocus(control, std::move(reason));
  return EosDialogResult::kKeepOpen;
}

std::string TEosDialog::Trimmed(const char* field) {
  return Trim(At(field).Text());
}

bool TEosDialog::CheckType(int type, std::pair<std::string, std::string>& desc, int& material,
                           IdealGasParams& gas, EosParams& params) {
  auto refuse = [this](const char* control, std::string reason = {}) {
    Refuse(control, std::move(reason));
    return false;
  };
  switch (type) {
    case eq_type::kIdealGas:
      if (!(gamma > 1)) return refuse("gamma", "must be greater than 1");
      // CvConst would be infinite, or a negative heat capacity
      if (!(AtomMass > 0)) return refuse("AtomMass", kPositive);
      desc.first = "I, gamma = " + At("gamma").Text();
      SetReducedIdealGas(gas, gamma, AtomMass);
      return true;
    case eq_type::kTable:
      if (!At("TabFiles").Visible()) {
        At("TabFiles").SetVisible(true);
        At("TabFiles").SetEnabled(true);
        return refuse("TabFiles", kChooseTable);
      }
      if (TabLabel.empty() || !TableLoaded()) return refuse("TabFiles", kChooseTable);
      desc.first = "Table: " + TabLabel;
      return true;
    case eq_type::kScaledTab:
      if (TabLabel.empty() || !TableLoaded()) return refuse("TabFiles", kChooseTable);
      if (TScall == 0) return refuse("TScall", "the temperature scale " + std::string(kNonZero));
      desc.first =
          "Table: " + TabLabel + " (rho, T*" + Trimmed("TScall") + "+" + Trimmed("TSchift") + "K)";
      ctx_.TScall = TScall;
      ctx_.TSchift = TSchift;
      return true;
    case eq_type::kLJRee:
      if (!(AtomMass > 0)) return refuse("AtomMass", kPositive);
      if (gamma == 1) return refuse("gamma", kNotOne);  // Cv0 would be infinite
      desc.first = "LJ, Mat = " + At("AtomMass").Text();
      SetLJRee(params.LJRee, gamma, AtomMass);
      return true;
    case eq_type::kSolid:
      if (!(AtomMass > 0)) return refuse("AtomMass", kPositive);
      if (gamma == 1) return refuse("gamma", kNotOne);  // CvS would be infinite
      desc.first = "Sol, Mat = " + At("AtomMass").Text();
      SetSolid(params.Solid, gamma, AtomMass);
      return true;
    case eq_type::kCombLS:
      if (!(AtomMass > 0)) return refuse("AtomMass", kPositive);
      if (gamma == 1) return refuse("gamma", kNotOne);  // Cv0 of the fluid would be infinite
      // The switch divides by DT; a negative width would put the solid above
      // the melting line that the melted test uses.
      if (!(DisT > 0)) return refuse("DisT", kPositive);
      desc.first = "LJ-Sol+Lq, Mat = " + At("AtomMass").Text() + ", Tsl = " + At("T_0").Text() +
                   " + " + At("T_rho").Text() + "n, DT = " + At("DisT").Text();
      SetCombLS(params.CombLS, gamma, AtomMass, T_0, T_rho, DisT);
      return true;
    case eq_type::kMetal:
      // The metal-parameter dialog writes the description when it returns OK.
      if (desc.first.rfind("Metal - ", 0) != 0)
        return refuse("MetalParam", "open Metal parameters and accept them with OK");
      return true;
    case eq_type::kTCond: return true;
    case eq_type::kIdealGasOf: {
      // A chosen metal fixes the molar mass; otherwise "M atom" is the molar mass.
      const bool metal = Metal >= 0 && Metal < 3;
      const Real molarMass = metal ? kIdealGasMetalMass[Metal] : AtomMass;
      if (!(molarMass > 0)) return refuse("AtomMass", kPositive);  // a mass is positive
      if (gamma == 1) return refuse("gamma", kNotOne);             // CvGasM would be infinite
      material = metal ? Metal : -1;
      desc.first =
          metal ? kIdealGasOfMetalText[Metal] : "Ideal gas of AtMass = " + At("AtomMass").Text();
      SetPhysicalIdealGas(gas, gamma, molarMass);
      return true;
    }
    default: return CheckFrame(type, desc, material, params);
  }
}

bool TEosDialog::TableLoaded() const {
  return static_cast<bool>(left_ ? ctx_.TabSetl : ctx_.TabSet);
}

void TEosDialog::TabFileExit() {
  if (TabFile.empty()) return;
  std::filesystem::path path(TabFile);
  if (path.is_relative() && !TableBaseDir.empty())
    path = std::filesystem::path(TableBaseDir) / path;
  try {
    TabLabel = LoadTableFile(ctx_, path.string(), left_);
  } catch (const TableFileError& e) {
    throw FieldError("TabFile", e.what());
  }
}

void TEosDialog::InstallKappa() {
  Real& k = left_ ? ctx_.KappaConstl : ctx_.KappaConst;
  RealFn& slot = left_ ? ctx_.IonKappal : ctx_.IonKappa;
  if (kappaFnTCheck) {
    slot.Install(KappaFnTFunction(EosParamsOf(ctx_).KappaFnT));
    return;
  }
  // The constant goes into the function itself, so that the function a layered
  // target records for a material keeps that material's conductivity.
  if (kappaMultChec) {
    k = kappaEdit * kMultT0Edit;
    slot.Install([c = k](Real T, Real) { return c / T; });  // kappa*T0/T
  } else {
    k = kappaEdit;
    slot.Install([c = k](Real, Real) { return c; });
  }
}

EosDialogResult TEosDialog::AcceptEOS() {
  const int type = EqType;
  if (type < 0 || type >= eq_type::kCount) return Refuse("EqType", "choose a type");
  if (SpallBtn && !left_ && !OpenSpallDialog) {
    // Without the fracture model a material marked for spallation would run
    // as if it could not break; say so instead.
    ctx_.Port().Inform(kSpallNotAvailable, MessageKind::Warning);
    SpallBtn = false;
    return Refuse("SpallBtn", kSpallNotAvailable);
  }

  std::pair<std::string, std::string> desc = Description;
  int material = 0;
  // The checks read the frames into copies of the parameter sets; the sets
  // change only when the model is installed.
  IdealGasParams gas = ctx_.IdealGas;
  EosParams params = EosParamsOf(ctx_);
  if (!CheckType(type, desc, material, gas, params)) return EosDialogResult::kKeepOpen;
  if (CheckKappa && kappaFnTCheck && !CheckKappaFrame(params)) return EosDialogResult::kKeepOpen;

  // Install; a type this build lacks leaves everything as it was.
  const bool noElEOS = NoElEOS && !left_;
  const IdealGasParams previousGas = ctx_.IdealGas;
  const EosParams previous = EosParamsOf(ctx_);
  ctx_.IdealGas = gas;
  EosParamsOf(ctx_) = params;
  try {
    SelectEOS(ctx_, type, material, noElEOS, left_);
  } catch (const EosNotAvailableError& e) {
    ctx_.IdealGas = previousGas;
    EosParamsOf(ctx_) = previous;
    ctx_.Port().Inform(e.what(), MessageKind::Warning);
    return Refuse("EqType", e.what());
  }
  // The accepted type is recorded only now, so that a refused OK never leaves
  // EOSType naming a model that is not installed.
  if (left_) {
    ctx_.EOSTypel = type;
  } else {
    ctx_.EOSType = type;
    ctx_.EOSMaterial = material;
  }
  Description = std::move(desc);

  if (type >= eq_type::kMieGrun) {
    const Button b =
        ctx_.Port().Ask("Save(print) settings?", {Button::Yes, Button::No, Button::Cancel});
    if (b == Button::Yes && PrintDialog) PrintDialog();
  }

  if (noElEOS) {
    if (!ctx_.ElEe && ShowElectronDialog) ShowElectronDialog();
    if (!ctx_.ElEe) {
      // Without electron functions the lattice-only composition would describe
      // a material without electrons; select the model as the total instead.
      NoElEOS = false;
      SelectEOS(ctx_, type, material, false, false);
      return EosDialogResult::kNo;
    }
    Description.first += " - NoEl";
  }

  if (CheckKappa) InstallKappa();

  if (ctx_.NoConduct && ctx_.IonKappa &&
      ctx_.Port().Ask("Use Ion ThermoCond?", {Button::Yes, Button::No}) == Button::Yes)
    ctx_.NoConduct = false;

  if (!left_) ctx_.SpallOn = SpallBtn;  // the toggle belongs to the main material

  EqType = -1;
  UpdateControls();
  return EosDialogResult::kOk;
}

}  // namespace tessmar
