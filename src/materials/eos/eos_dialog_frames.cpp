// The model frames of the "Equation of state" dialog (types 9 to 17) and its
// conductivity frame "FnT": their fields with defaults, the preset lists, which
// fields are shown, and the checks, descriptions and parameter reading of the
// OK action. The models themselves are in their own files.

#include <cmath>
#include <string>
#include <vector>

#include "format/num_string_format.h"
#include "materials/eos/eos_dialog.h"
#include "materials/eos/eos_params.h"
#include "materials/eos/eos_select.h"

namespace tessmar {

namespace {

// Field names of each frame, in descriptor order.
const std::vector<const char*> kMieGrunFields = {
    "Metall",  "MatEdit", "Rho0Edit", "A0Edit",  "aEdit",    "bEdit",
    "V01Edit", "V02Edit", "Gr1Edit",  "Gr2Edit", "al11Edit", "al21Edit",
    "a0tEdit", "a1tEdit", "a2tEdit",  "enEdit",  "GrEdit"};
const std::vector<const char*> kMieGrunEtPanel = {"a0tEdit", "a1tEdit", "a2tEdit", "enEdit"};
const std::vector<const char*> kRoseFields = {"Metalls", "CvEdit",   "Rose_Rho0Edit", "BEdit",
                                              "etaEdit", "betaEdit", "Rose_GrEdit"};
const std::vector<const char*> kSilGlassFields = {
    "Materials", "EsubEdit", "B0cEdit",    "V0Edit",  "V0cEdit", "mEdit",   "nEdit",
    "RaEdit",    "TaEdit",   "Teta0aEdit", "yiaEdit", "y0aEdit", "BsaEdit", "DsaEdit"};
const std::vector<const char*> kPGlassFields = {"PGlass_Rho0Edit", "AEdit", "PGlass_BEdit",
                                                "RhoMEdit",        "EEdit", "PGlass_CEdit"};
const std::vector<const char*> kWaterFields = {
    "Water-a_Rho0Edit", "Water-a_AEdit", "Water-a_BEdit",
    "Water-a_CEdit",    "DEdit",         "Water-a_CvEdit"};
const std::vector<const char*> kTiFields = {"Ti_Rho0Edit", "E0Edit", "Ti_aEdit", "Ti_bEdit",
                                            "cvEdit",      "p0Edit", "G0Edit",   "p1Edit"};
const std::vector<const char*> kFnTFields = {"k0Edit", "kTEdit", "FnT_TrEdit", "TmEdit",
                                             "TdEdit", "k1Edit", "k2Edit"};

// Water-a pressure constants as the model starts, and as the fields show them.
constexpr std::array<Real, 5> kWaterConstants = {1, 2.25L, 7.072826918L, 25.08229325L,
                                                 -7.042079289L};
constexpr std::array<Real, 5> kWaterShown = {1, 2.25L, 7.0728L, 25.0823L, -7.0421L};

std::vector<std::string> PresetNames() {
  std::vector<std::string> names;
  for (const auto& p : kMieGrunPresets) names.emplace_back(p.Name);
  return names;
}

std::string ItemName(const Field& list) {
  return list.Text();  // the chosen item without access keys, empty for none
}

std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

}  // namespace

void TEosDialog::AddModelFrames() {
  // --- MieGrun (9) ---
  MieGrunFrame& g = MieGrun;
  AddChoice("Metall", "Metall", g.Metall, PresetNames(), -1)
      .Help("the metal: its preset fills the fields")
      .OnExit([this] { MetallClick(); });
  AddReal("MatEdit", "Mat", g.MatEdit, 95.96L).Help("molar mass, g/mol");
  AddReal("Rho0Edit", "rho0", g.Rho0Edit, 10.3000142895547L)
      .Help("density at the minimum of the cold energy (no cold pressure), g/cm3");
  AddReal("A0Edit", "A0", g.A0Edit, 0.7858406145856518L)
      .Help("cold energy ec(x) = A0*(x^a/a - x^b/b), x = rho/rho0, in units of 2625.63/Mat kJ/g");
  AddReal("aEdit", "a", g.aEdit, 1.9866099L)
      .Help("exponent a of the cold energy ec(x) = A0*(x^a/a - x^b/b), x = rho/rho0");
  AddReal("bEdit", "b", g.bEdit, 0.9243577L)
      .Help("exponent b of the cold energy ec(x) = A0*(x^a/a - x^b/b), x = rho/rho0");
  AddReal("V01Edit", "V01", g.V01Edit, 15.61L).Help("kept with the presets; no effect on E and P");
  AddReal("V02Edit", "V02", g.V02Edit, 0.148L).Help("kept with the presets; no effect on E and P");
  AddReal("Gr1Edit", "Gr1", g.Gr1Edit, 0)
      .Help("Gr0 = Gr1/Gr2 of Gr(x) = Gr0 + (al1 + al2c1*x^(a+1))/(2*(1 + c1*x^(a+1)))")
      .OnExit([this] { UpdateControls(); });
  AddReal("Gr2Edit", "/ Gr2", g.Gr2Edit, 1)
      .Help("Gr0 = Gr1/Gr2: the constant part of the Grueneisen function");
  AddReal("al11Edit", "al11", g.al11Edit, 1).Help("al1 = 2a + al11");
  AddReal("al21Edit", "al21", g.al21Edit, 0).Help("al2c1 = (a - al21)*(a - b)/(b + 1)");
  AddReal("a0tEdit", "a0t", g.a0tEdit, 3)
      .Help("et = a0t*t*(1 + a1t*t)/(1 + a2t*t), t = T/(Tat*(ec(x) + en))");
  AddReal("a1tEdit", "a1t", g.a1tEdit, 0)
      .Help("a1t of the thermal energy et = a0t*t*(1 + a1t*t)/(1 + a2t*t)");
  AddReal("a2tEdit", "a2t", g.a2tEdit, 0)
      .Help("a2t of the thermal energy et = a0t*t*(1 + a1t*t)/(1 + a2t*t)");
  AddReal("enEdit", "en", g.enEdit, 0)
      .Help("energy added to the cold energy in the temperature scale t = T/(Tat*(ec(x) + en))");
  AddReal("GrEdit", "Gr", g.GrEdit, 0).Help("constant Grueneisen factor");

  // --- Rose (10) ---
  RoseFrame& r = Rose;
  AddChoice("Metalls", "Metalls", r.Metalls, {"A&l", "A&u"}, -1)
      .Help("the metal: its preset fills the fields")
      .OnExit([this] { MetallsClick(); });
  AddReal("CvEdit", "Cv", r.CvEdit, 0).Help("heat capacity of the lattice, kJ/g/K");
  AddReal("Rose_Rho0Edit", "rho0", r.Rho0Edit, 0)
      .Help("density at which the cold pressure is 0, g/cm3");
  AddReal("BEdit", "B", r.BEdit, 0).Help("bulk modulus, GPa");
  AddReal("etaEdit", "eta", r.etaEdit, 0)
      .Help("steepness of the binding curve: y = eta*((rho0/rho)^(1/3) - 1)");
  AddReal("betaEdit", "beta", r.betaEdit, 0)
      .Help("beta of the cold energy E0c*(1 + y + beta*y^3)*exp(-y)");
  AddReal("Rose_GrEdit", "Gr", r.GrEdit, 0).Help("Grueneisen factor");

  // --- SilGlass (11) ---
  SilGlassFrame& sg = SilGlass;
  AddChoice("Materials", "Materials", sg.Materials, {"Si", "Glass"}, 1)
      .Help("silicon or glass: sets V0, V0c and Esub")
      .OnExit([this] { MaterialsClick(); });
  AddReal("EsubEdit", "Esub", sg.EsubEdit, 729.858470656635L)
      .Help("sublimation energy: the cold energy at density 0, kJ/g");
  AddReal("B0cEdit", "B0c", sg.B0cEdit, 39.506972675108L)
      .Help("bulk modulus of the cold curve, GPa");
  AddReal("V0Edit", "V0", sg.V0Edit, 0.455097655458377L)
      .Help("specific volume of the thermal part, cm3/g (sigma = V0*rho)");
  AddReal("V0cEdit", "V0c", sg.V0cEdit, 0.444893619338715L)
      .Help("specific volume at zero cold pressure, cm3/g (sigma_c = V0c*rho)");
  AddReal("mEdit", "m", sg.mEdit, 0.23592586L)
      .Help("exponent m of the cold energy B0c*V0c*(sigma_c^m/m - sigma_c^n/n)/(m - n)");
  AddReal("nEdit", "n", sg.nEdit, 0.10207414L)
      .Help("exponent n of the cold energy B0c*V0c*(sigma_c^m/m - sigma_c^n/n)/(m - n)");
  AddReal("RaEdit", "Ra", sg.RaEdit, 0.000415417258751L)
      .Help("gas constant per gram, kJ/g/K: the heat capacity lies between 1.5*Ra and 3*Ra");
  AddReal("TaEdit", "Ta", sg.TaEdit, 100)
      .Help("temperature scale of the anharmonic term u = Ta*sigma^(2/3), K");
  AddReal("Teta0aEdit", "Teta0a", sg.Teta0aEdit, 1000)
      .Help("characteristic temperature at sigma = 1, K");
  AddReal("yiaEdit", "yia", sg.yiaEdit, 0.5L)
      .Help(
          "Grueneisen-like ya(s) = yia + K/((s + Dsa)^2 + Bsa^2), s = ln(V0*rho): its limit far "
          "from s = -Dsa");
  AddReal("y0aEdit", "y0a", sg.y0aEdit, 1.05L).Help("ya(s) at s = 0, that is at rho = 1/V0");
  AddReal("BsaEdit", "Bsa", sg.BsaEdit, 1).Help("width of the bump of ya(s) in s = ln(V0*rho)");
  AddReal("DsaEdit", "Dsa", sg.DsaEdit, 0.223143551314L)
      .Help("place of the bump of ya(s): s = -Dsa");

  // --- PGlass (12) ---
  PGlassFrame& pg = PGlass;
  AddReal("PGlass_Rho0Edit", "rho0", pg.Rho0Edit, 2.23L)
      .Help("P = (rho - rho0)*(A + B*(rho - rhoM)^2)*exp(E*rho), GPa");
  AddReal("AEdit", "A", pg.AEdit, 10.3L)
      .Help("A of P = (rho - rho0)*(A + B*(rho - rhoM)^2)*exp(E*rho), GPa");
  AddReal("PGlass_BEdit", "B", pg.BEdit, 5.047L)
      .Help("B of P = (rho - rho0)*(A + B*(rho - rhoM)^2)*exp(E*rho), GPa");
  AddReal("RhoMEdit", "rhoM", pg.RhoMEdit, 3.52L)
      .Help("rhoM of P = (rho - rho0)*(A + B*(rho - rhoM)^2)*exp(E*rho), g/cm3");
  AddReal("EEdit", "E", pg.EEdit, 0.13L)
      .Help("E of P = (rho - rho0)*(A + B*(rho - rhoM)^2)*exp(E*rho), cm3/g");
  AddReal("PGlass_CEdit", "C", pg.CEdit, 0.83L).Help("heat capacity, J/K/g");

  // --- Water-a (13) ---
  WaterAFrame& w = WaterA;
  w.Constants = kWaterConstants;
  w.Shown = kWaterShown;
  Real* waterFields[5] = {&w.Rho0Edit, &w.AEdit, &w.BEdit, &w.CEdit, &w.DEdit};
  const char* waterCaptions[5] = {"rho0", "A", "B", "C", "D"};
  for (int i = 0; i < 5; ++i) {
    Field& f = AddReal(kWaterFields[static_cast<std::size_t>(i)], waterCaptions[i], *waterFields[i],
                       kWaterShown[static_cast<std::size_t>(i)]);
    f.OnExit([this, i] { WaterFieldExit(i); });
    if (i == 0)
      f.Help("density at P = 0: P = x*(A + B x + C x^2 + D x^3), x = rho - rho0, GPa");
    else
      f.Help(std::string(waterCaptions[i]) +
             " of P = x*(A + B x + C x^2 + D x^3), x = rho - rho0, GPa");
  }
  AddReal("Water-a_CvEdit", "Cv", w.CvEdit, 4.2L).Help("heat capacity, J/K/g");

  // --- Ti (16) ---
  TiFrame& t = Ti;
  AddReal("Ti_Rho0Edit", "rho0", t.Rho0Edit, 4.55709636L)
      .Help("density at which the cold pressure is 0, g/cm3");
  AddReal("E0Edit", "E0", t.E0Edit, 102.871L)
      .Help("scale of the cold energy Es = E0*(x^a/a - x^b/b), x = rho/rho0, kJ/g");
  AddReal("Ti_aEdit", "a", t.aEdit, 0.767317L)
      .Help("exponent a of the cold energy Es = E0*(x^a/a - x^b/b)");
  AddReal("Ti_bEdit", "b", t.bEdit, 0.529457L)
      .Help("exponent b of the cold energy Es = E0*(x^a/a - x^b/b)");
  AddReal("cvEdit", "cv", t.cvEdit, 0.000524L).Help("heat capacity, kJ/(g K)");
  AddReal("p0Edit", "p0", t.p0Edit, 467.086L)
      .Help("scale of the cold pressure ps = p0*x*(x^a - x^b), GPa");
  AddReal("G0Edit", "G0", t.G0Edit, 0.6L).Help("Grueneisen factor: P = ps + p1*G0*x*T");
  AddReal("p1Edit", "p1", t.p1Edit, 0.00236451L)
      .Help("thermal pressure per kelvin: P = ps + p1*G0*x*T, GPa/K");

  AddTwoPhaseFrames();
}

void TEosDialog::AddKappaFrame() {
  KappaFnTFrame& k = FnT;
  AddReal("k0Edit", "k0", k.k0Edit, 402.4L)
      .Help(
          "conductivity of the solid at Tr: kappa = (k0 - kT*(T - Tr))/(1 + exp((T - Tm)/Td)) + "
          "(k1 + k2*(T - Tm))/(1 + exp(-(T - Tm)/Td)), W/m/K");
  AddReal("kTEdit", "kT", k.kTEdit, 0.07L)
      .Help("fall of the solid's conductivity per kelvin above Tr, W/m/K^2");
  AddReal("FnT_TrEdit", "Tr", k.TrEdit, 273).Help("temperature at which the solid has k0, K");
  AddReal("TmEdit", "Tm", k.TmEdit, 1357.77L)
      .Help("melting temperature: the conductivity turns from the solid's to the liquid's, K");
  AddReal("TdEdit", "Td", k.TdEdit, 50).Help("width of that turn around Tm, K");
  AddReal("k1Edit", "k1", k.k1Edit, 150.49L).Help("conductivity of the liquid at Tm, W/m/K");
  AddReal("k2Edit", "k2", k.k2Edit, 0.07041L)
      .Help("rise of the liquid's conductivity per kelvin above Tm, W/m/K^2");
}

void TEosDialog::UpdateFrames() {
  const int t = EqType;
  const auto showAll = [this](const std::vector<const char*>& names, bool on) {
    for (const char* n : names) Show(n, on);
  };
  const bool mieGrun = t == eq_type::kMieGrun;
  showAll(kMieGrunFields, mieGrun);
  showAll(kMieGrunEtPanel, mieGrun && MieGrun.EtPanel);
  Show("GrEdit", mieGrun && MieGrun.GrPanel);
  Show("Gr2Edit", mieGrun && MieGrun.Gr1Edit != 0);
  showAll(kRoseFields, t == eq_type::kRose);
  showAll(kSilGlassFields, t == eq_type::kSilGlass);
  showAll(kPGlassFields, t == eq_type::kPGlass);
  showAll(kWaterFields, t == eq_type::kWaterA);
  showAll(kTiFields, t == eq_type::kTi);
  UpdateTwoPhaseFrames();
  showAll(kFnTFields, CheckKappa && kappaFnTCheck);
}

void TEosDialog::MetallClick() {
  const int i = MieGrun.Metall;
  if (i < 0 || i >= static_cast<int>(kMieGrunPresets.size())) return;
  const MieGrunPreset& p = kMieGrunPresets[static_cast<std::size_t>(i)];
  auto type = [this](const char* name, Real v) { At(name).Set(v); };
  type("MatEdit", p.Mat);
  type("Rho0Edit", p.Rho0);
  type("A0Edit", p.A0);
  type("aEdit", p.a);
  type("bEdit", p.b);
  type("V01Edit", p.V01);
  type("V02Edit", kMieGrunPresetV02);
  if (p.Gr1) type("Gr1Edit", *p.Gr1);
  if (p.Gr2) type("Gr2Edit", *p.Gr2);
  type("al11Edit", p.al11);
  type("al21Edit", p.al21);
  MieGrun.EtPanel = p.Extended;
  if (p.Extended) {
    type("a0tEdit", p.a0t);
    type("a1tEdit", p.a1t);
    type("a2tEdit", p.a2t);
    type("enEdit", p.en);
  }
  MieGrun.GrPanel = p.ConstGr;
  if (p.ConstGr) type("GrEdit", p.Gr);
  UpdateControls();
}

void TEosDialog::MetallsClick() {
  const int i = Rose.Metalls;
  if (i < 0 || i >= static_cast<int>(kRosePresets.size())) return;
  const RosePreset& p = kRosePresets[static_cast<std::size_t>(i)];
  At("Rose_Rho0Edit").Set(p.Rho0);
  At("BEdit").Set(p.B);
  At("etaEdit").Set(p.eta);
  At("betaEdit").Set(p.beta);
  At("Rose_GrEdit").Set(p.Gr);
  At("CvEdit").Set(p.Cv);
}

void TEosDialog::MaterialsClick() {
  const int i = SilGlass.Materials;
  if (i < 0 || i >= static_cast<int>(kSilGlassPresets.size())) return;
  const SilGlassPreset& p = kSilGlassPresets[static_cast<std::size_t>(i)];
  At("V0Edit").Set(p.V0);
  At("V0cEdit").Set(p.V0c);
  const SilGlassFrame& f = SilGlass;
  // Esub = B0c*V0c/(m*n) puts the zero of the cold energy at sigma_c = 1; left
  // as it is while m*n is 0.
  if (f.mEdit * f.nEdit != 0) At("EsubEdit").Set(f.B0cEdit * f.V0cEdit / (f.mEdit * f.nEdit));
}

void TEosDialog::WaterFieldExit(int i) {
  Real* fields[5] = {&WaterA.Rho0Edit, &WaterA.AEdit, &WaterA.BEdit, &WaterA.CEdit, &WaterA.DEdit};
  const auto k = static_cast<std::size_t>(i);
  const Real v = *fields[i];
  if (v != WaterA.Shown[k]) WaterA.Constants[k] = v;  // the text changed
  WaterA.Shown[k] = v;
}

std::string TEosDialog::PGlassFormula() {
  const Field& c = At("PGlass_CEdit");
  const TNumStringFormat fallback;
  const std::string cv = Trim((c.Format() ? *c.Format() : fallback).ToText(PGlass.CEdit * 0.001L));
  return "P=(rho-" + Trimmed("PGlass_Rho0Edit") + ")*(" + Trimmed("AEdit") + "+" +
         Trimmed("PGlass_BEdit") + "*(rho-" + Trimmed("RhoMEdit") + ")^2)*exp(" + Trimmed("EEdit") +
         "*rho), E=" + cv + "*T";
}

std::string TEosDialog::WaterFormula() {
  // The field's text, with a "+" in front when its value is not negative.
  auto signed_ = [this](const char* name, Real v) {
    std::string t;
    if (v >= 0) t += '+';
    t += Trimmed(name);
    return t;
  };
  const Field& c = At("Water-a_CvEdit");
  const TNumStringFormat fallback;
  const std::string cv = Trim((c.Format() ? *c.Format() : fallback).ToText(WaterA.CvEdit * 0.001L));
  return "P=x*(" + Trimmed("Water-a_AEdit") + " " + signed_("Water-a_BEdit", WaterA.BEdit) + "*x" +
         signed_("Water-a_CEdit", WaterA.CEdit) + "*x^2" + signed_("DEdit", WaterA.DEdit) +
         "*x^3), x=rho-(rho0=" + Trimmed("Water-a_Rho0Edit") + "), E=" + cv + "*T";
}

bool TEosDialog::CheckFrame(int type, std::pair<std::string, std::string>& desc, int& material,
                            EosParams& params) {
  auto refuse = [this](const char* control, std::string reason) {
    Refuse(control, std::move(reason));
    return false;
  };
  const std::string kNonZero = "cannot be 0";
  const std::string kPositive = "must be greater than 0";
  switch (type) {
    case eq_type::kMieGrun: {
      const MieGrunFrame& f = MieGrun;
      if (f.Metall < 0 || f.Metall >= static_cast<int>(kMieGrunPresets.size()))
        return refuse("Metall", "choose a metal");
      // Parameters that make every evaluation divide by zero or take the
      // logarithm of a non-positive compression.
      if (f.MatEdit == 0) return refuse("MatEdit", kNonZero);
      if (!(f.Rho0Edit > 0)) return refuse("Rho0Edit", kPositive);
      if (f.aEdit == 0) return refuse("aEdit", kNonZero);
      if (f.bEdit == 0 || (!f.GrPanel && f.bEdit == -1))
        return refuse("bEdit", f.GrPanel ? kNonZero : "cannot be 0 or -1");
      if (f.GrPanel && f.GrEdit == 0) return refuse("GrEdit", kNonZero);  // T(P) divides by Gr
      if (f.EtPanel) {
        if (f.a0tEdit == 0) return refuse("a0tEdit", kNonZero);  // E would not depend on T
        // t divides by ec(x) + en, which is ec(1) + en at rho0.
        if (!(f.A0Edit * (1 / f.aEdit - 1 / f.bEdit) + f.enEdit > 0))
          return refuse("enEdit", "A0*(1/a - 1/b) + en must be greater than 0");
      }
      MieGrunParams& p = params.MieGrun;
      p.Mat = f.MatEdit;
      p.Rho0 = f.Rho0Edit;
      p.A0 = f.A0Edit;
      p.a = f.aEdit;
      p.b = f.bEdit;
      p.V01 = f.V01Edit;
      p.V02 = f.V02Edit;
      p.Gr1 = f.Gr1Edit;
      p.Gr2 = f.Gr2Edit;
      p.al11 = f.al11Edit;
      p.al21 = f.al21Edit;
      p.a0t = f.a0tEdit;
      p.a1t = f.a1tEdit;
      p.a2t = f.a2tEdit;
      p.en = f.enEdit;
      p.Gr = f.GrEdit;
      p.Extended = f.EtPanel;
      p.ConstGr = f.GrPanel;
      p.Derive();
      material = f.Metall;
      desc.first = "MieGrun " + ItemName(At("Metall"));
      desc.second.clear();
      return true;
    }
    case eq_type::kRose: {
      const RoseFrame& f = Rose;
      if (f.Rho0Edit == 0 || f.BEdit == 0 || f.etaEdit == 0) {
        if (f.Metalls < 0) return refuse("Metalls", "choose a metal, or give rho0, B and eta");
        if (f.Rho0Edit == 0) return refuse("Rose_Rho0Edit", kNonZero);
        return refuse(f.BEdit != 0 ? "etaEdit" : "BEdit", kNonZero);
      }
      if (f.CvEdit == 0) return refuse("CvEdit", kNonZero);       // T(E) divides by Cv
      if (f.GrEdit == 0) return refuse("Rose_GrEdit", kNonZero);  // T(P) divides by Gr*Cv
      RoseParams& p = params.Rose;
      p.Cv = f.CvEdit;
      p.Rho0 = f.Rho0Edit;
      p.B = f.BEdit;
      p.eta = f.etaEdit;
      p.beta = f.betaEdit;
      p.Gr = f.GrEdit;
      p.Derive();
      material = f.Metalls;
      desc.first = "Rose " + ItemName(At("Metalls"));
      desc.second.clear();
      return true;
    }
    case eq_type::kSilGlass: {
      const SilGlassFrame& f = SilGlass;
      if (!(f.V0Edit > 0)) return refuse("V0Edit", kPositive);  // ln(V0*rho)
      if (!(f.V0cEdit > 0)) return refuse("V0cEdit", kPositive);
      if (f.mEdit == 0) return refuse("mEdit", kNonZero);  // sigma_c^m/m
      if (f.nEdit == 0 || f.nEdit == f.mEdit)
        return refuse("nEdit", "cannot be 0 or equal to m");            // .../n, /(m - n)
      if (f.RaEdit == 0) return refuse("RaEdit", kNonZero);             // T(E), T(P) divide by Ra
      if (!(f.Teta0aEdit > 0)) return refuse("Teta0aEdit", kPositive);  // ln(Teta)
      if (f.BsaEdit == 0) return refuse("BsaEdit", kNonZero);           // K/Bsa^2
      SilGlassParams& p = params.SilGlass;
      p.Esub = f.EsubEdit;
      p.B0c = f.B0cEdit;
      p.V0 = f.V0Edit;
      p.V0c = f.V0cEdit;
      p.m = f.mEdit;
      p.n = f.nEdit;
      p.Ra = f.RaEdit;
      p.Ta = f.TaEdit;
      p.Teta0a = f.Teta0aEdit;
      p.yia = f.yiaEdit;
      p.y0a = f.y0aEdit;
      p.Bsa = f.BsaEdit;
      p.Dsa = f.DsaEdit;
      p.Derive();
      material = f.Materials;
      desc.first = "SilGlass " + ItemName(At("Materials"));
      desc.second.clear();
      return true;
    }
    case eq_type::kPGlass: {
      const PGlassFrame& f = PGlass;
      PGlassParams& p = params.PGlass;
      p.Rho0 = f.Rho0Edit;
      p.A = f.AEdit;
      p.B = f.BEdit;
      p.RhoM = f.RhoMEdit;
      p.E = f.EEdit;
      p.C = f.CEdit;
      p.Derive();
      desc.second = PGlassFormula();
      desc.first = left_ ? "PGlass" : "PGlass " + desc.second;
      return true;
    }
    case eq_type::kWaterA: {
      WaterAParams& p = params.WaterA;
      const auto& c = WaterA.Constants;
      p.Rho0 = c[0];
      p.A = c[1];
      p.B = c[2];
      p.C = c[3];
      p.D = c[4];
      p.Cv = WaterA.CvEdit;
      p.Derive();
      desc.second = WaterFormula();
      desc.first = left_ ? "Water" : "Water " + desc.second;
      return true;
    }
    case eq_type::kTi: {
      const TiFrame& f = Ti;
      if (!(f.Rho0Edit > 0)) return refuse("Ti_Rho0Edit", kPositive);  // ln(rho/rho0)
      if (f.aEdit == 0) return refuse("Ti_aEdit", kNonZero);
      if (f.bEdit == 0) return refuse("Ti_bEdit", kNonZero);
      if (f.cvEdit == 0) return refuse("cvEdit", kNonZero);  // T(E) divides by cv
      if (f.p1Edit == 0) return refuse("p1Edit", kNonZero);  // T(P) divides by p1*G0
      if (f.G0Edit == 0) return refuse("G0Edit", kNonZero);
      TiParams& p = params.Ti;
      p.Rho0 = f.Rho0Edit;
      p.E0 = f.E0Edit;
      p.a = f.aEdit;
      p.b = f.bEdit;
      p.cv = f.cvEdit;
      p.p0 = f.p0Edit;
      p.G0 = f.G0Edit;
      p.p1 = f.p1Edit;
      desc.first = "Ti";
      desc.second.clear();
      return true;
    }
    case eq_type::kLinEOS: {
      if (!(C2Edit != 0 || (GEdit != 0 && CEdit != 0)))
        return refuse("LinEOSPanel", "give C2, or both G and C");
      if (CEdit == 0) return refuse("CEdit", kNonZero);  // T(E) divides by C
      if (GEdit == 0) return refuse("GEdit", kNonZero);  // T(P) divides by G*C
      LinEOSParams& p = params.LinEOS;
      p.C2 = C2Edit;
      p.Rho0 = rho0Edit;
      p.G = GEdit;
      p.C = CEdit;
      p.Tr = TrEdit;
      desc.first = "P=" + Trimmed("C2Edit") + "*(rho-" + Trimmed("rho0Edit") + ")+" +
                   Trimmed("GEdit") + "*(E-E0)*rho, E=" + Trimmed("CEdit") +
                   "*T, T0=" + Trimmed("TrEdit");
      desc.second.clear();
      return true;
    }
    case eq_type::kWater2MG:
    case eq_type::kLiF: return CheckTwoPhaseFrame(type, desc, params);
    default:
      // Types whose models this build lacks; SelectEOS reports them.
      return true;
  }
}

bool TEosDialog::CheckKappaFrame(EosParams& params) {
  const KappaFnTFrame& f = FnT;
  if (f.TdEdit == 0) {  // the switch divides by Td
    Refuse("TdEdit", "cannot be 0");
    return false;
  }
  KappaFnTParams& p = params.KappaFnT;
  p.k0 = f.k0Edit;
  p.kT = f.kTEdit;
  p.Tr = f.TrEdit;
  p.Tm = f.TmEdit;
  p.Td = f.TdEdit;
  p.k1 = f.k1Edit;
  p.k2 = f.k2Edit;
  return true;
}

Real TEosDialog::ReferenceDensity() const {
  switch (EqType) {
    case 9: return MieGrun.Rho0Edit;
    case 10: return Rose.Rho0Edit;
    case 11: {
      const SilGlassFrame& f = SilGlass;
      if (left_ && f.Materials >= 0 && f.Materials < static_cast<int>(kSilGlassPresets.size())) {
        const SilGlassPreset& p = kSilGlassPresets[static_cast<std::size_t>(f.Materials)];
        // The tabulated densities of silicon and of the glass while the
        // volumes are those of the preset.
        if (f.V0Edit == p.V0 && f.V0cEdit == p.V0c) return f.Materials == 0 ? 2.33L : 2.2L;
      }
      return f.V0Edit + f.V0cEdit != 0 ? 2 / (f.V0Edit + f.V0cEdit) : 0;
    }
    case 12: return PGlass.Rho0Edit;
    case 13: return WaterA.Rho0Edit;
    case 14: return Water2MG.rho0Edit;
    case 15: return LiF.rho0Edit;
    case 16: return Ti.Rho0Edit;
    case 17: return rho0Edit;
    default: return 0;
  }
}

void TEosDialog::SetReferenceDensity(Real rho) {
  auto set = [this](const char* name, Real v) {
    if (Field* f = Find(name)) f->Set(v);
  };
  switch (EqType) {
    case 9: set("Rho0Edit", rho); break;
    case 10: set("Rose_Rho0Edit", rho); break;
    case 11:
      if (rho > 0 && SilGlass.V0Edit + SilGlass.V0cEdit != 0) {
        const Real k = 2 / (rho * (SilGlass.V0Edit + SilGlass.V0cEdit));
        set("V0Edit", SilGlass.V0Edit * k);
        set("V0cEdit", SilGlass.V0cEdit * k);
      }
      break;
    case 12: set("PGlass_Rho0Edit", rho); break;
    case 13: set("Water-a_Rho0Edit", rho); break;
    case 14: set("Water2MG_rho0Edit", rho); break;
    case 15: set("LiF_rho0Edit", rho); break;
    case 16: set("Ti_Rho0Edit", rho); break;
    case 17: set("rho0Edit", rho); break;
    default: break;
  }
}

}  // namespace tessmar
