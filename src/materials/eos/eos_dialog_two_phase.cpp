// The frames of the two-phase models "Water2MG" (type 14) and "LiF" (type 15)
// in the "Equation of state" dialog: their fields with the models' defaults,
// which are shown, and the check, description and parameter reading of the
// OK action. Each field is tied to its parameter, so the defaults, the form
// and the reading come from one table per frame.

#include <iterator>
#include <string>
#include <variant>
#include <vector>

#include "materials/eos/eos_dialog.h"
#include "materials/eos/eos_params.h"
#include "materials/eos/eos_select.h"

namespace tessmar {

namespace {

template <class Frame, class Params>
struct Tie {
  const char* name;
  const char* caption;
  Real Frame::*field;
  Real Params::*param;
  const char* help;
};
using WaterTie = Tie<Water2MGFrame, Water2MGParams>;
using LiFTie = Tie<LiFFrame, LiFParams>;

const std::vector<WaterTie>& WaterTies() {
  using F = Water2MGFrame;
  using P = Water2MGParams;
  static const std::vector<WaterTie> ties = {
      {"Water2MG_rho0Edit", "rho0", &F::rho0Edit, &P::rho0,
       "g/cm3; x = rho/rho0, P0(x) = A*x^-bet*exp(b*(1 - x^-bet)) - K*x^ksi, Pw = x*(P0 + T*G(x))"},
      {"Water2MG_AEdit", "A", &F::AEdit, &P::A, "GPa"},
      {"betEdit", "bet", &F::betEdit, &P::bet, ""},
      {"Water2MG_bEdit", "b", &F::bEdit, &P::b, ""},
      {"KEdit", "K", &F::KEdit, &P::K, "GPa"},
      {"ksiEdit", "ksi", &F::ksiEdit, &P::ksi, ""},
      {"matEdit", "m_at", &F::matEdit, &P::mat, "molar mass, g/mole"},
      {"a0Edit", "a0", &F::a0Edit, &P::a0,
       "G(x) = R0*(a0 + (1 - a0)*exp(-(x/re0)^pe0) + a1*exp(-(x/re1)^pe1) + a2*exp(-(x/re2)^pe2))"},
      {"re0Edit", "re0", &F::re0Edit, &P::re0, ""},
      {"pe0Edit", "pe0", &F::pe0Edit, &P::pe0, ""},
      {"a1Edit", "a1", &F::a1Edit, &P::a1, ""},
      {"re1Edit", "re1", &F::re1Edit, &P::re1, ""},
      {"pe1Edit", "pe1", &F::pe1Edit, &P::pe1, ""},
      {"a2Edit", "a2", &F::a2Edit, &P::a2, ""},
      {"re2Edit", "re2", &F::re2Edit, &P::re2, ""},
      {"pe2Edit", "pe2", &F::pe2Edit, &P::pe2, ""},
      {"CvlEdit", "Cvl", &F::CvlEdit, &P::Cvl, "heat capacity of the liquid, kJ/(g K)"},
      {"CvgEdit", "Cvg", &F::CvgEdit, &P::Cvg, "heat capacity of the gas, kJ/(g K)"},
      {"CvfEdit", "Cvf", &F::CvfEdit, &P::Cvf, "heat capacity above Tc, kJ/(g K)"},
      {"TcEdit", "Tc", &F::TcEdit, &P::Tc, "critical temperature, K"},
      {"rhocEdit", "rhoc", &F::rhocEdit, &P::rhoc, "critical density, g/cm3"},
      {"lwEdit", "pw", &F::lwEdit, &P::pw,
       "liquid binodal rhoc*(1 + (1 - tau^pw)^(1/pw)*S(tau)), tau = T/Tc, "
       "S = bl0*tau^(1/2) + bl1*tau + ... + bl5*tau^5"},
      {"bl0Edit", "bl0", &F::bl0Edit, &P::bl0, ""},
      {"bl1Edit", "bl1", &F::bl1Edit, &P::bl1, ""},
      {"bl2Edit", "bl2", &F::bl2Edit, &P::bl2, ""},
      {"bl3Edit", "bl3", &F::bl3Edit, &P::bl3, ""},
      {"bl4Edit", "bl4", &F::bl4Edit, &P::bl4, "bl5 = 1 - (bl0 + ... + bl4)"},
      {"pgbEdit", "pgb", &F::pgbEdit, &P::pgb,
       "gas binodal rhoc*(1 - (1 - tau^pgb)^(1/pgb))*exp(bz0*t^(1/2) + bz1*t + bz2*t^2)"
       "*exp(-az0*t/tau), t = 1 - tau"},
      {"az0Edit", "az0", &F::az0Edit, &P::az0, ""},
      {"bz0Edit", "bz0", &F::bz0Edit, &P::bz0, ""},
      {"bz1Edit", "bz1", &F::bz1Edit, &P::bz1, ""},
      {"bz2Edit", "bz2", &F::bz2Edit, &P::bz2, ""},
      {"akEdit", "ak", &F::akEdit, &P::ak,
       "liquid conductivity ak*t*exp(-(bk*t + ck*t^2 + dk*t^4 + hk*t^6)), t = T/1000 K"},
      {"bkEdit", "bk", &F::bkEdit, &P::bk, ""},
      {"ckEdit", "ck", &F::ckEdit, &P::ck, ""},
      {"dkEdit", "dk", &F::dkEdit, &P::dk, ""},
      {"hkEdit", "hk", &F::hkEdit, &P::hk, ""},
      {"p0kEdit", "p0k", &F::p0kEdit, &P::p0k,
       "GPa; below it the liquid conductivity falls with the pressure"},
      {"Water2MG_k0Edit", "k0", &F::k0Edit, &P::k0, "gas conductivity k0*sqrt(T/T0k)/(1 + T0k/T)"},
      {"T0kEdit", "T0k", &F::T0kEdit, &P::T0k, "K"},
  };
  return ties;
}

const std::vector<LiFTie>& LiFTies() {
  using F = LiFFrame;
  using P = LiFParams;
  static const std::vector<LiFTie> ties = {
      {"LiF_rho0Edit", "rho0", &F::rho0Edit, &P::rho0, "g/cm3"},
      {"P00sEdit", "P00s", &F::P00sEdit, &P::P00s,
       "GPa; solid: P = P00s*x*(ras*x^as - rbs*x^bs) + T*Gs(x), x = rho/rho0"},
      {"E00sEdit", "E00s", &F::E00sEdit, &P::E00s, "kJ/g; Es = E00s*(ras*x^as/as - rbs*x^bs/bs)"},
      {"rasEdit", "ras", &F::rasEdit, &P::ras, ""},
      {"asEdit", "as", &F::asEdit, &P::as, ""},
      {"rbsEdit", "rbs", &F::rbsEdit, &P::rbs, ""},
      {"bsEdit", "bs", &F::bsEdit, &P::bs, ""},
      {"P0TsEdit", "P0Ts", &F::P0TsEdit, &P::P0Ts,
       "GPa/K; Gs = P0Ts*x*((a0s + a1s*x)/(1 + b2s*x^2) + G0s)"},
      {"a0sEdit", "a0s", &F::a0sEdit, &P::a0s, ""},
      {"a1sEdit", "a1s", &F::a1sEdit, &P::a1s, ""},
      {"b2sEdit", "b2s", &F::b2sEdit, &P::b2s, ""},
      {"G0sEdit", "G0s", &F::G0sEdit, &P::CGs, ""},
      {"P00lEdit", "P00l", &F::P00lEdit, &P::P00l, "GPa; liquid, as the solid"},
      {"E00lEdit", "E00l", &F::E00lEdit, &P::E00l, "kJ/g"},
      {"ralEdit", "ral", &F::ralEdit, &P::ral, ""},
      {"alEdit", "al", &F::alEdit, &P::al, ""},
      {"rblEdit", "rbl", &F::rblEdit, &P::rbl, ""},
      {"blEdit", "bl", &F::blEdit, &P::bl, ""},
      {"P0TlEdit", "P0Tl", &F::P0TlEdit, &P::P0Tl, "GPa/K"},
      {"a0lEdit", "a0l", &F::a0lEdit, &P::a0l, ""},
      {"a1lEdit", "a1l", &F::a1lEdit, &P::a1l, ""},
      {"b2lEdit", "b2l", &F::b2lEdit, &P::b2l, ""},
      {"G0lEdit", "G0l", &F::G0lEdit, &P::CGl, ""},
      {"LiF_CvEdit", "Cl", &F::CvEdit, &P::Cl, "heat capacity, kJ/(g K)"},
      {"x0sEdit", "x0s", &F::x0sEdit, &P::x0s, "solidus x = x0s + x1s*sqrt((T/T0s)^2 + cts)"},
      {"x1sEdit", "x1s", &F::x1sEdit, &P::x1s, ""},
      {"ctsEdit", "cts", &F::ctsEdit, &P::cts, ""},
      {"T0sEdit", "T0s", &F::T0sEdit, &P::T0s, "K"},
      {"x0lEdit", "x0l", &F::x0lEdit, &P::x0l,
       "liquidus x = x0l + x2l*y^2 + x3l*x4l*y^5, y = T/T0l"},
      {"x2lEdit", "x2l", &F::x2lEdit, &P::x2l, ""},
      {"x3lEdit", "x3l", &F::x3lEdit, &P::x3l, ""},
      {"x4lEdit", "x4l", &F::x4lEdit, &P::x4l, ""},
      {"T0lEdit", "T0l", &F::T0lEdit, &P::T0l, "K"},
      {"kappa_TrEdit", "kappa_Tr", &F::kappa_TrEdit, &P::kappaTr,
       "conductivity at Tr, kW/cm/K; kappa = kappa_Tr*Tr/T*(rho/rho0)"},
      {"LiF_TrEdit", "Tr", &F::TrEdit, &P::Tr, "K"},
  };
  return ties;
}

// Parameters that would make every evaluation divide by zero or take the
// logarithm of a non-positive number.
enum class Rule { kPositive, kNonZero };
struct Check {
  const char* name;
  Rule rule;
};
const Check kWaterChecks[] = {
    {"Water2MG_rho0Edit", Rule::kPositive},  // ln(rho/rho0)
    {"betEdit", Rule::kNonZero},             // eA = A/(bet*b*rho0)
    {"Water2MG_bEdit", Rule::kNonZero},
    {"ksiEdit", Rule::kNonZero},   // eK = K/(ksi*rho0)
    {"matEdit", Rule::kPositive},  // R0 = rho0*R/m_at
    {"re0Edit", Rule::kPositive},  // ln(x/re)
    {"re1Edit", Rule::kPositive},
    {"re2Edit", Rule::kPositive},
    {"CvlEdit", Rule::kNonZero},  // T(E) divides by the heat capacities
    {"CvgEdit", Rule::kNonZero},
    {"CvfEdit", Rule::kNonZero},
    {"TcEdit", Rule::kPositive},  // tau = T/Tc
    {"rhocEdit", Rule::kPositive},
    {"lwEdit", Rule::kNonZero},  // ^(1/pw)
    {"pgbEdit", Rule::kNonZero},
    {"p0kEdit", Rule::kNonZero},   // Pk/p0k
    {"T0kEdit", Rule::kPositive},  // sqrt(T/T0k)
};
const Check kLiFChecks[] = {
    {"LiF_rho0Edit", Rule::kPositive},  // ln(rho/rho0)
    {"asEdit", Rule::kNonZero},         // the cold energies divide by the exponents
    {"bsEdit", Rule::kNonZero},        {"alEdit", Rule::kNonZero},
    {"blEdit", Rule::kNonZero},        {"LiF_CvEdit", Rule::kNonZero},  // T(E) divides by Cl
    {"x1sEdit", Rule::kNonZero},  // the solidus temperature of a density
    {"T0sEdit", Rule::kNonZero},       {"T0lEdit", Rule::kNonZero},
};

// The help text of a frame field. A tie's text that holds a formula names
// the group that follows it; a field without text of its own, or with only a
// unit, is a coefficient of the last formula named; any other text stands.
std::string PlainHelp(const char* caption, const std::string& own, std::string& formula) {
  if (own.find('=') != std::string::npos) {
    const std::size_t semi = own.find("; ");
    formula = semi == std::string::npos ? own : own.substr(semi + 2);
    return own;
  }
  const bool unitOnly = own.find(' ') == std::string::npos || own == "kJ/(g K)";
  if (formula.empty() || !unitOnly) return own;
  std::string text = std::string(caption) + " of " + formula;
  if (!own.empty()) text += ", " + own;
  return text;
}

}  // namespace

void TEosDialog::AddTwoPhaseFrames() {
  const Water2MGParams water;
  std::string formula;
  for (const WaterTie& t : WaterTies()) {
    Field& f = AddReal(t.name, t.caption, Water2MG.*t.field, water.*t.param);
    f.Help(PlainHelp(t.caption, t.help, formula));
    if (t.field == &Water2MGFrame::rhocEdit)
      AddCheck("CheckMeta", "&Meta", Water2MG.CheckMeta, false)
          .Help("liquid at every density above rhoc below Tc (metastable states)");
  }
  AddLabel("skEdit", Water2MG.skEdit).Help("exponent sk of kappa = (kL^sk + kG^sk)^(1/sk), fixed");
  Water2MG.skEdit = "11.2322335429862";
  const LiFParams lif;
  formula.clear();
  for (const LiFTie& t : LiFTies()) {
    Field& f = AddReal(t.name, t.caption, LiF.*t.field, lif.*t.param);
    f.Help(PlainHelp(t.caption, t.help, formula));
  }
}

void TEosDialog::UpdateTwoPhaseFrames() {
  const int t = EqType;
  const bool water = t == eq_type::kWater2MG;
  for (const WaterTie& w : WaterTies()) Show(w.name, water);
  Show("CheckMeta", water);
  Show("skEdit", water);
  for (const LiFTie& l : LiFTies()) Show(l.name, t == eq_type::kLiF);
}

bool TEosDialog::CheckTwoPhaseFrame(int type, std::pair<std::string, std::string>& desc,
                                    EosParams& params) {
  const bool water = type == eq_type::kWater2MG;
  const auto checks = water ? std::vector<Check>(std::begin(kWaterChecks), std::end(kWaterChecks))
                            : std::vector<Check>(std::begin(kLiFChecks), std::end(kLiFChecks));
  for (const Check& c : checks) {
    const Real v = std::get<Real>(At(c.name).Get());
    if (c.rule == Rule::kPositive && !(v > 0)) {
      Refuse(c.name, "must be greater than 0");
      return false;
    }
    if (c.rule == Rule::kNonZero && v == 0) {
      Refuse(c.name, "cannot be 0");
      return false;
    }
  }
  if (water) {
    Water2MGParams& p = params.Water2MG;
    for (const WaterTie& t : WaterTies()) p.*t.param = Water2MG.*t.field;
    p.Meta = Water2MG.CheckMeta;
    p.Derive();
    desc.first = "Water MG";
  } else {
    LiFParams& p = params.LiF;
    for (const LiFTie& t : LiFTies()) p.*t.param = LiF.*t.field;
    desc.first = "LiF";
  }
  desc.second.clear();
  // The model installs its own lattice conductivity.
  CheckKappa = false;
  return true;
}

}  // namespace tessmar
