/*
 * Builds the Met_kab page: it publishes the editable fit constants with their help texts and keeps
 * the pairs k0s/k0sxrt and k0l/k0lxlm consistent. It loads the four presets and installs the
 * page's slots into the SimContext. InstallMetKab first picks the material description by Mode:
 * the frame's own gas, the transition-metal fit, or the Ti fit. It then always installs
 * Combination over the Mat slots as the El slots, and a shared Kappa functor as the conductivity.
 * Kappa's three normalisations need MetKabDerive's constants and are filled in before that functor
 * is installed.
 */
#include "materials/electrons/met_kab.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "materials/electrons/free_electron_frame.h"
#include "materials/electrons/trans_metall.h"
#include "materials/eos/phase.h"

namespace tessmar {

void MetKabFields::Publish(ElPageFieldSink& sink) {
  const int p = 12;  // el_page::kMetKab
  // Registers one Real on page p, passing the current value both as the value and as its default.
  // The caption is the name minus its last four characters, so "TeCEdit" becomes "TeC". Every name
  // passed must therefore end in "Edit".
  auto r = [&](const char* name, Real& v) -> Field& {
    std::string caption(name);
    caption.resize(caption.size() - 4);  // without "Edit"
    return sink.PageReal(p, name, caption, v, v);
  };
  // The help strings are built once and nested by concatenation, so each constant's help names the
  // formula it sits in (cvr's help, for example, ends with the whole ksei text).
  const std::string kappa =
      "kappa_e = 1e-5/(keem + 1/kei) kW/cm/K, t = 6*Te/TF(rho), xk = rho/rho00";
  const std::string keem =
      "the electron-electron term keem = k0e/xk*t*(1 + a1*t)/(1 + b0*sqrt(t) + b1*t + b2*t^2) of " +
      kappa;
  const std::string ksei =
      "the solid's electron-ion term ksei = k0sxrt*xk*y(xk)*(Tr/Ti)*cvr(t)/cvr(trt), trt = "
      "6*Tr/TF(rho_rt)";
  const std::string cvr = "cvr(t) = t*(1 + am1*t + am2*t^2)/(1 + bm*t^pm) in " + ksei;
  const std::string klei = "the liquid's electron-ion term klei = k0lxlm*xk*cvl(t)*kTi(Ti)/kTi(Tm)";
  const std::string cvl = "cvl(t) = t*(1 + aml1*t + aml2*t^2)/(1 + bml*t^pml) in " + klei;
  const std::string kTi = "kTi(T) = (1 + al1/T)/(1 + al2/T) in " + klei;
  const std::string tiFit = ", xk = rw/rho00, t = 6*Te/TF(rw), rw = rho*w(rho/rho_md) (Ti mode)";
  const std::string pe =
      "the Ti fit's pressure Pe = P0*xk^(5/3)*t^2*q^2*(t^P1p + P1)/(t^P2p + P2), q = 1 - "
      "(rho_md/rho)^2" +
      tiFit;
  const std::string ee =
      "the Ti fit's energy Ee = E0*xk^(2/3)*t^2*(t^E1p + E1)/(t^E2p + E2)" + tiFit;
  const std::string alpha =
      "the Ti coupling per gram (g1*t^h1/(1 + g2*t^h2)*(r/rho00)^(2/3) + g0)*1e8/rho00 kW/K/g, r "
      "= rho*sqrt(w(rho/rho_md)), t = 6*Te/TF(r) (Ti mode)";
  // kTransMetallFit is wrapped in std::string so that operator+ can append the mode note.
  const std::string transition = kTransMetallFit + std::string(" (transition-metal mode)");
  r("TeCEdit", TeCEdit)
      .Help(
          "TeC: below this electron temperature, with an EOS table loaded, the electrons follow "
          "the table's phase; under 2*rho_md the conductivity fades with w(2*max(Ti, Te)/TeC), K");
  r("VeCEdit", VeCEdit)
      .Help(
          "VeC: sets the rho_md field to 1/VeC unless rho_md was edited; a new rho0 keeps rho_md "
          "at least 1/VeC, cm3/g");
  r("rho00Edit", rho00Edit)
      .Help(HelpOf("reference density rho00", "xk = rho/rho00 in the conductivity and the Ti fit",
                   "g/cm3"));
  r("k0eEdit", k0eEdit).Help(HelpOf("k0e", keem));
  r("a1Edit", a1Edit).Help(HelpOf("a1", keem));
  r("b0Edit", b0Edit).Help(HelpOf("b0", keem));
  r("b1Edit", b1Edit).Help(HelpOf("b1", keem));
  r("b2Edit", b2Edit).Help(HelpOf("b2", keem));
  // Leaving k0s recomputes k0sxrt from it through TieSolid(true); the next field does the reverse,
  // so whichever of the pair was edited last wins.
  r("k0sEdit", k0sEdit)
      .Help(
          "k0s: the solid's electron-ion conductivity at Ti = Te = Tr and rho_rt, W/m/K; sets "
          "k0sxrt = k0s/(xrt*y(xrt)), xrt = rho_rt/rho00")
      .OnExit([this] { TieSolid(true); });
  r("k0sxrtEdit", k0sxrtEdit).Help(HelpOf("k0sxrt", ksei, "W/m/K; sets k0s")).OnExit([this] {
    TieSolid(false);
  });
  r("aEdit", aEdit).Help(DensityShapeHelp("a", ksei));
  r("bEdit", bEdit).Help(DensityShapeHelp("b", ksei));
  r("am1Edit", am1Edit).Help(HelpOf("am1", cvr));
  r("am2Edit", am2Edit).Help(HelpOf("am2", cvr));
  r("bmEdit", bmEdit).Help(HelpOf("bm", cvr));
  r("pmEdit", pmEdit).Help(HelpOf("exponent pm", cvr));
  r("rhoRtEdit", rhoRtEdit).Help(HelpOf("rho_rt, the density of k0s,", ksei, "g/cm3"));
  r("TrEdit", TrEdit)
      .Help(HelpOf("Tr, the temperature of k0s,", ksei,
                   "K; also of the transition metals' coupling alpha/rho0/(Te/Tr)^0.25"));
  r("k0lEdit", k0lEdit)
      .Help(
          "k0l: the liquid's electron-ion conductivity at Ti = Te = Tm and rho_lm, W/m/K; sets "
          "k0lxlm = k0l/(xlm*cvl(tlm)), xlm = rho_lm/rho00, tlm = 6*Tm/TF(rho_lm)");
  r("k0lxlmEdit", k0lxlmEdit).Help(HelpOf("k0lxlm", klei, "W/m/K; sets k0l"));
  r("aml1Edit", aml1Edit).Help(HelpOf("aml1", cvl));
  r("aml2Edit", aml2Edit).Help(HelpOf("aml2", cvl));
  r("bmlEdit", bmlEdit).Help(HelpOf("bml", cvl));
  r("pmlEdit", pmlEdit).Help(HelpOf("exponent pml", cvl));
  r("al1Edit", al1Edit).Help(HelpOf("al1", kTi, "K"));
  r("al2Edit", al2Edit).Help(HelpOf("al2", kTi, "K"));
  r("rho_lmEdit", rho_lmEdit)
      .Help(HelpOf("rho_lm, the density of k0l,", "xlm = rho_lm/rho00 and tlm = 6*Tm/TF(rho_lm)",
                   "g/cm3"));
  r("TmEdit", TmEdit).Help(HelpOf("melting temperature Tm, that of k0l,", klei, "K"));
  r("gammaEdit", gammaEdit)
      .Help(
          HelpOf("gamma, the d-electrons' Sommerfeld coefficient,", transition, "1e-9 kJ/K^2/cm3"));
  // Leaving S0 sets S1 = 1.3*S0. S1 is disabled below, so it changes only here or in SetPreset.
  r("S0Edit", S0Edit)
      .Help(HelpOf("S0 = s0, the s-electrons' coefficient,", transition,
                   "1e-9 kJ/K^1.3/cm3; sets s'0 = 1.3*s0"))
      .OnExit([this] { S1Edit = 1.3L * S0Edit; });
  r("S1Edit", S1Edit).Help(std::string("S1 = ") + kTransMetallS1Help).SetEnabled(false);
  r("P0Edit", P0Edit).Help(HelpOf("P0", pe, "GPa"));
  r("P1Edit", P1Edit).Help(HelpOf("P1", pe));
  r("P2Edit", P2Edit).Help(HelpOf("P2", pe));
  r("P1pEdit", P1pEdit).Help(HelpOf("exponent P1p", pe));
  r("P2pEdit", P2pEdit).Help(HelpOf("exponent P2p", pe));
  r("E0Edit", E0Edit).Help(HelpOf("E0", ee, "kJ/g"));
  r("E1Edit", E1Edit).Help(HelpOf("E1", ee));
  r("E2Edit", E2Edit).Help(HelpOf("E2", ee));
  r("E1pEdit", E1pEdit).Help(HelpOf("exponent E1p", ee));
  r("E2pEdit", E2pEdit).Help(HelpOf("exponent E2p", ee));
  r("g0Edit", g0Edit).Help(HelpOf("g0", alpha, "1e8 kW/K/cm3"));
  r("g1Edit", g1Edit).Help(HelpOf("g1", alpha, "1e8 kW/K/cm3"));
  r("h1Edit", h1Edit).Help(HelpOf("exponent h1", alpha));
  r("g2Edit", g2Edit).Help(HelpOf("g2", alpha));
  r("h2Edit", h2Edit).Help(HelpOf("exponent h2", alpha));
}

// Copies the fields and precomputes the constants the conductivity uses. cab = (a - b)/(b + 1):
// for the Al defaults (1.269368 - 0.942559)/1.942559 ≈ 0.168. xrt and xlm are the reference
// densities over rho00, e.g. 2.7/2.75 ≈ 0.982. trt and tlm are the reduced temperatures
// 6*T/(TF1*rho^(2/3)) at Tr and Tm; with TF1 <= 0 (as TieSolid passes) they stay 0 instead of
// dividing by zero.
MetKabConstants MetKabDerive(const MetKabFields& f, Real TF1) {
  MetKabConstants k;
  k.f = f;
  k.TF1 = TF1;
  k.cab = (f.aEdit - f.bEdit) / (f.bEdit + 1);
  k.xrt = f.rhoRtEdit / f.rho00Edit;
  k.trt = TF1 > 0 ? 6 * f.TrEdit / (TF1 * Pow23(f.rhoRtEdit)) : 0;
  k.xlm = f.rho_lmEdit / f.rho00Edit;
  k.tlm = TF1 > 0 ? 6 * f.TmEdit / (TF1 * Pow23(f.rho_lmEdit)) : 0;
  return k;
}

// y(x) = (1 + cab)*x^(2(a+1))/x/(1 + cab*x^(a+1)). At x = 1 the factors cancel to y = 1, so with
// rho_rt = rho00 the product xrt*y(xrt) is 1 and k0sxrt equals k0s.
Real MetKabY(const MetKabConstants& k, Real x) {
  const Real xa1 = PowPos(x, k.f.aEdit + 1);
  return (1 + k.cab) * xa1 * xa1 / x / (1 + k.cab * xa1);
}

// cvl(t) in Horner form, t*(1 + aml1*t + aml2*t^2)/(1 + bml*t^pml). It is 0 at t = 0.
Real MetKabCvl(const MetKabConstants& k, Real t) {
  const MetKabFields& f = k.f;
  return t * (1 + t * (f.aml1Edit + t * f.aml2Edit)) / (1 + f.bmlEdit * PowPos(t, f.pmlEdit));
}

// The scale s = xrt*y(xrt) does not depend on TF1, so the constants are derived with TF1 = 0. When
// s is zero, negative or NaN (the !(s > 0) form also catches NaN), neither field changes.
void MetKabFields::TieSolid(bool fromK0s) {
  const MetKabConstants k = MetKabDerive(*this, 0);
  const Real s = k.xrt * MetKabY(k, k.xrt);
  if (!(s > 0)) return;
  if (fromK0s)
    k0sxrtEdit = k0sEdit / s;
  else
    k0sEdit = k0sxrtEdit * s;
}

// Unlike the solid, this scale needs TF1, because tlm = 6*Tm/(TF1*rho_lm^(2/3)). With TF1 = 0, tlm
// is 0, cvl(0) = 0 and the guard returns with both fields unchanged.
void MetKabFields::TieLiquid(bool fromK0l, Real TF1) {
  const MetKabConstants k = MetKabDerive(*this, TF1);
  const Real s = k.xlm * MetKabCvl(k, k.tlm);
  if (!(s > 0)) return;
  if (fromK0l)
    k0lxlmEdit = k0lEdit / s;
  else
    k0lEdit = k0lxlmEdit * s;
}

// Copies the matching preset row into the fields; an item with no row changes nothing. The
// transition-metal and Ti constants are written only in their own modes. P1p, P2p, E1p, E2p and
// k0lxlm are not written here.
void MetKabFields::SetPreset(int item) {
  // The table rows are positional aggregates, so this member order must match the column order of
  // every row below; reordering members silently shifts values.
  struct P {
    int item, mode;
    Real TeC, VeC, rho00, k0e, a1, b0, b1, b2, Tr, rhoRt, k0s, a, b, am1, am2, bm, pm, Tm, rhoLm,
        k0l, al1, al2, aml1, aml2, bml, pml, gamma, s0;
  };
  static constexpr P kPresets[] = {
      {0,         met_kab_mode::kFreeElectrons,
       6050,      1.14L,
       2.75L,     0.0004771105L,
       0,         -0.509672L,
       0.530706L, 0.0644133L,
       298,       2.7L,
       237.5L,    1.269368L,
       0.942559L, 0,
       0.345296L, 0.36856L,
       2.408902L, 933.6L,
       2.35L,     98.3L,
       4138.536L, 1396.242L,
       1.544367L, 1.376759L,
       2.995889L, 2.163359L,
       0,         0},
      {2,          met_kab_mode::kTransitionMetal,
       6700,       0.574L,
       9.0191L,    0.0421403L,
       0,          0,
       17.321557L, 11.550811L,
       300,        8.9092L,
       96,         2.01969L,
       0.680616L,  0,
       5.269902L,  3.059328L,
       2.094269L,  1726,
       7.81L,      61,
       7656,       2583,
       0,          5.269902L,
       3.059328L,  2.094269L,
       1077,       1.275e5L},
      {4,         met_kab_mode::kTransitionMetal,
       6700,      0.45L,
       7.923L,    0.0135892L,
       0,         0,
       0.817065L, 3.25992L,
       300,       7.874L,
       82,        2.234922L,
       0.624002L, 0,
       1.221772L, 0.979219L,
       2.058057L, 1812,
       7.04L,     41.5L,
       7500,      2500,
       0,         1.221772L,
       0.979219L, 2.058057L,
       1077,      1.7e5L},
      {11,         met_kab_mode::kTi,
       8635,       0.887L,
       4.54L,      0.00131771L,
       0,          0,
       0.895193L,  0.045837L,
       300,        4.54L,
       21.9L,      0.767317L,
       0.529457L,  0,
       0.0796192L, 0.332576L,
       1.59006L,   1943,
       4.11L,      24,
       1.1e4L,     3e3L,
       0,          1.221772L,
       0.979219L,  2.058057L,
       0,          0},
  };
  // The loop has no break, so every row whose item matches is applied in table order.
  for (const P& p : kPresets) {
    if (p.item != item) continue;
    Mode = p.mode;
    TeCEdit = p.TeC;
    VeCEdit = p.VeC;
    rho00Edit = p.rho00;
    k0eEdit = p.k0e;
    a1Edit = p.a1;
    b0Edit = p.b0;
    b1Edit = p.b1;
    b2Edit = p.b2;
    TrEdit = p.Tr;
    rhoRtEdit = p.rhoRt;
    k0sEdit = p.k0s;
    aEdit = p.a;
    bEdit = p.b;
    am1Edit = p.am1;
    am2Edit = p.am2;
    bmEdit = p.bm;
    pmEdit = p.pm;
    TmEdit = p.Tm;
    rho_lmEdit = p.rhoLm;
    k0lEdit = p.k0l;
    al1Edit = p.al1;
    al2Edit = p.al2;
    aml1Edit = p.aml1;
    aml2Edit = p.aml2;
    bmlEdit = p.bml;
    pmlEdit = p.pml;
    // S1 follows the same 1.3*S0 rule as the S0 field's OnExit.
    if (p.mode == met_kab_mode::kTransitionMetal) {
      gammaEdit = p.gamma;
      S0Edit = p.s0;
      S1Edit = 1.3L * p.s0;
    }
    if (p.mode == met_kab_mode::kTi) {
      P0Edit = 12.2837L;
      P1Edit = 0.805728L;
      P2Edit = 0.640835L;
      E0Edit = 3.52637L;
      E1Edit = 1.57607L;
      E2Edit = 0.940415L;
      g0Edit = 3.91607L;
      g1Edit = 0.389498L;
      h1Edit = 2.10814L;
      g2Edit = 0.263153L;
      h2Edit = 1.93247L;
    }
    // Runs last so that k0sxrt is recomputed from the new k0s, rho_rt, rho00, a and b.
    TieSolid(true);
  }
}

namespace {

// rho*w(rho/rho_md), rho itself without rho_md.
Real Rw(Real rho, Real md) {
  // A non-positive md leaves rho as it is.
  return md > 0 ? rho * DensityWeight(rho / md) : rho;
}

// The frame's own gas: gamma at the density passed in, no rho_md test.
struct EFGas {
  const SimContext* ctx;
  // g = GammaCoef/rho^(2/3), with 0 for a non-positive rho.
  Real Gamma(Real rho) const { return rho > 0 ? ctx->ElMetal.GammaCoef / Pow23(rho) : 0; }
  Real Ee(Real Te, Real rho) const {
    const Real g = Gamma(rho);
    if (g == 0) return 0;
    const Real c = ctx->ElCcl, d = Te * g;
    // With d = g*Te, Ee = c*Te*(sqrt(c^2 + d^2) - c)/d, written without the subtraction. For d <<
    // c this is about g*Te^2/2; for d >> c it tends to c*Te. A non-finite result gives 0.
    const Real e = c * Te * d / (std::sqrt(c * c + d * d) + c);
    return std::isfinite(e) ? e : 0;
  }
  Real Ce(Real Te, Real rho) const {
    const Real c = ctx->ElCcl, d = Te * Gamma(rho);
    // Ce = d*c/sqrt(d^2 + c^2) rises as g*Te for small d and saturates at c.
    return d == 0 ? 0 : d * c / std::sqrt(d * d + c * c);
  }
};

// The frame's combination of the material slots.
struct Combination {
  const SimContext* ctx;

  enum class Q { E, P, C, D };
  Real Mat(Q q, Real Te, Real rho) const {
    switch (q) {
      case Q::E: return ctx->MatEe(Te, rho);
      case Q::P: return ctx->MatPe(Te, rho);
      case Q::C: return ctx->MatCe(Te, rho);
      default: return ctx->MatDPeDTe(Te, rho);
    }
  }
  // Evaluates the material slot for q as seen by the El slots. With no rho_md (md == 0) the
  // material is used at rho. At or below md the result is 0. Above md the material is read at rw,
  // except that below TeC with a table loaded the phase code decides. Codes 2 and 3 use rw; code 4
  // under RhoMd2 fades; codes 5 and 6 give 0; any other code uses rho itself.
  Real Eval(Q q, Real Te, Real rho) const {
    const SimContext& c = *ctx;
    // Without a dPe/dTe slot, the derivative is taken as rho*Ce/1.5, matching Pe = rho*Ee/1.5.
    if (q == Q::D && !c.MatDPeDTe) return rho * c.ElCe(Te, rho) / 1.5L;
    const Real md = c.ElRhoMd;
    if (md == 0) return Mat(q, Te, rho);
    if (rho <= md) return 0;
    const Real rw = Rw(rho, md);
    if (!(c.TabEOS && Te < c.ElMetal.TeC)) return Mat(q, Te, rw);
    const int k = TablePhase(c, Te, rho);
    switch (k) {
      case 2:
      case 3: return Mat(q, Te, rw);
      case 4: {
        if (rho >= c.ElMetal.RhoMd2) return Mat(q, Te, rw);
        // The material fades with w(u), u = Te/(TeC/2): its Te-derivative
        // carries w'(u)/(TeC/2) = 2 z(u)/(TeC/2).
        const Real half = c.ElMetal.EFTeCHalf;
        const Real u = Te / half;
        const Real w = DensityWeight(u), dw = DensityWeightSlope(u) / half;
        switch (q) {
          // Product rule on the faded E*w and P*w: the heat capacity becomes E*dw + C*w, and
          // dPe/dTe becomes D*w + P*dw.
          case Q::C: return Mat(Q::E, Te, rw) * dw + Mat(Q::C, Te, rw) * w;
          case Q::D: return Mat(Q::D, Te, rw) * w + Mat(Q::P, Te, rw) * dw;
          default: return Mat(q, Te, rw) * w;
        }
      }
      case 5:
      case 6: return 0;
      default: return Mat(q, Te, rho);
    }
  }
};

// The Ti fit of the energy and the pressure, with their Te-derivatives.
struct TiFit {
  const SimContext* ctx;
  MetKabFields f;
  Real TF1 = 0;
  // h(t) = t^2*(t^p + A)/(t^q + B) and dh/dt.
  static void Shape(Real t, Real A, Real p, Real B, Real q, Real& h, Real& dh) {
    const Real tp = PowPos(t, p), tq = PowPos(t, q);
    const Real num = t * t * (tp + A), den = tq + B;
    h = num / den;
    const Real dnum = 2 * t * (tp + A) + p * t * tp;
    const Real dden = t > 0 ? q * tq / t : 0;
    dh = (dnum * den - num * dden) / (den * den);
  }
  struct Out {
    Real v = 0, dv = 0;
  };
  // t = Te*dt with dt = 6/(TF1*rw^(2/3)), so the chain rule gives dEe/dTe = s*dh*dt. At or below
  // rho_md, or for a non-positive rw, both outputs are 0.
  Out E(Real Te, Real rho) const {
    const Real md = ctx->ElRhoMd;
    if (rho <= md) return {};
    const Real rw = Rw(rho, md);
    if (!(rw > 0)) return {};
    const Real xk = rw / f.rho00Edit;
    const Real dt = 6 / (TF1 * Pow23(rw));
    Real h = 0, dh = 0;
    Shape(Te * dt, f.E1Edit, f.E1pEdit, f.E2Edit, f.E2pEdit, h, dh);
    const Real s = f.E0Edit * Pow23(xk);
    return {s * h, s * dh * dt};
  }
  Out P(Real Te, Real rho) const {
    const Real md = ctx->ElRhoMd;
    if (rho <= md) return {};
    const Real rw = Rw(rho, md);
    if (!(rw > 0)) return {};
    const Real xk = rw / f.rho00Edit;
    const Real dt = 6 / (TF1 * Pow23(rw));
    // q = 1 - (md/rho)^2 drives the pressure to 0 as rho falls to rho_md; at rho = 2*md, q = 0.75
    // and q^2 = 0.5625.
    const Real r = md / rho, q = 1 - r * r;
    Real h = 0, dh = 0;
    Shape(Te * dt, f.P1Edit, f.P1pEdit, f.P2Edit, f.P2pEdit, h, dh);
    const Real s = f.P0Edit * xk * Pow23(xk) * q * q;
    return {s * h, s * dh * dt};
  }
  // Uses rho*sqrt(w) as its density, not rw. The sum is divided by rho00 to make it per gram and
  // scaled by 1e8.
  Real Alpha(Real Te, Real rho) const {
    const Real md = ctx->ElRhoMd;
    if (rho <= md) return 0;
    const Real r = md > 0 ? rho * std::sqrt(DensityWeight(rho / md)) : rho;
    const Real r23 = Pow23(r);
    const Real t = 6 * Te / (TF1 * r23);
    return (f.g1Edit * PowPos(t, f.h1Edit) / (1 + f.g2Edit * PowPos(t, f.h2Edit)) * r23 /
                Pow23(f.rho00Edit) +
            f.g0Edit) /
           f.rho00Edit * 1e8L;
  }
};

// The conductivity. cvrTrt, cvlTlm and kTiTm divide the solid and liquid terms so that ksei = k0s
// at rho_rt and Ti = Te = Tr, and klei = k0l at rho_lm and Ti = Te = Tm. They default to 1 until
// InstallMetKab sets them.
struct Kappa {
  const SimContext* ctx;
  MetKabConstants k;
  Real cvrTrt = 1, cvlTlm = 1, kTiTm = 1;

  Real Cvr(Real t) const {
    const MetKabFields& f = k.f;
    return t * (1 + t * (f.am1Edit + t * f.am2Edit)) / (1 + f.bmEdit * PowPos(t, f.pmEdit));
  }
  Real KTi(Real T) const { return (1 + k.f.al1Edit / T) / (1 + k.f.al2Edit / T); }
  Real operator()(Real Ti, Real Te, Real rho) const {
    // Returns 0 at Te = 0.
    if (Te == 0) return 0;
    const SimContext& c = *ctx;
    const MetKabFields& f = k.f;
    const Real md = c.ElRhoMd, md2 = c.ElMetal.RhoMd2, TeC = c.ElMetal.TeC;
    const Real r23 = Pow23(rho);
    const Real xk = rho / f.rho00Edit;
    // Here t is taken at rho itself, unlike the Ti fit's rw.
    const Real t = 6 * Te / (k.TF1 * r23);
    const Real keem = f.k0eEdit / xk * t * (1 + f.a1Edit * t) /
                      (1 + f.b0Edit * std::sqrt(t) + f.b1Edit * t + f.b2Edit * t * t);
    auto ksei = [&] {
      return f.k0sxrtEdit * xk * MetKabY(k, xk) * (f.TrEdit / Ti) * Cvr(t) / cvrTrt;
    };
    auto klei = [&] { return f.k0lxlmEdit * xk * MetKabCvl(k, t) * KTi(Ti) / kTiTm; };
    // Below RhoMd2 the conductivity is multiplied by w(rho/md) and by w(2*max(Ti, Te)/TeC).
    auto damp = [&](Real K) {
      if (rho < md2) K *= DensityWeight(rho / md) * DensityWeight(2 * std::max(Ti, Te) / TeC);
      return K;
    };
    // The phase is taken at Ti, and its sign is dropped.
    const int code = std::abs(PhaseCode(c, Ti, rho));
    switch (code) {
      case 2: {
        if (rho <= md && md > 0) return 0;
        const Real m = TableMix(c, Ti, rho);
        // A mixture: the table weight m blends the solid and liquid resistivities 1/ksei and
        // 1/klei. The factor 1e-5 converts W/m/K to kW/cm/K.
        return damp(1e-5L / (keem + m / ksei() + (1 - m) / klei()));
      }
      case 3: {
        Real K = 1e-5L / (keem + 1 / klei());
        // Code 3 keeps only the density fade, with no temperature fade.
        if (rho < md2) K *= DensityWeight(rho / md);
        return K;
      }
      case 4:
        if (rho <= md) return 0;
        return damp(1e-5L / (keem + 1 / klei()));
      case 5:
      case 6: return 0;
      default:
        // The solid branch is zeroed at or below rho_md only while both temperatures stay under
        // TeC/2.
        if (rho <= md && md > 0 && std::max(Te, Ti) < TeC / 2) return 0;
        return 1e-5L / (keem + 1 / ksei());
    }
  }
};

}  // namespace

// Call after the frame's OK. The closures hold &ctx, so the context must outlive its slots. Values
// read through ctx, such as ElAlphaRho and ElRhoMd, are fetched on every call.
void InstallMetKab(SimContext& ctx, const MetKabFields& f, const FreeElectronGas& gas) {
  switch (f.Mode) {
    case met_kab_mode::kTransitionMetal: {
      // The page keeps the fit in 1e-9 units; they are scaled back here.
      InstallTransMetallFit(ctx, {f.gammaEdit * 1e-9L, f.S0Edit * 1e-9L, f.S1Edit * 1e-9L});
      const Real Tr = f.TrEdit;
      ctx.ElAlpha.Install(
          [&ctx, Tr](Real Te, Real) { return ctx.ElAlphaRho / std::sqrt(std::sqrt(Te / Tr)); });
      break;
    }
    case met_kab_mode::kTi: {
      // One TiFit, holding copies of f and TF1, is shared by the five slots.
      auto fit = std::make_shared<TiFit>(TiFit{&ctx, f, gas.TF1});
      ctx.MatEe.Install([fit](Real Te, Real rho) { return fit->E(Te, rho).v; });
      ctx.MatCe.Install([fit](Real Te, Real rho) { return fit->E(Te, rho).dv; });
      ctx.MatPe.Install([fit](Real Te, Real rho) { return fit->P(Te, rho).v; });
      ctx.MatDPeDTe.Install([fit](Real Te, Real rho) { return fit->P(Te, rho).dv; });
      ctx.ElAlpha.Install([fit](Real Te, Real rho) { return fit->Alpha(Te, rho); });
      break;
    }
    default: {
      // The frame's gas as the material; its pressure's derivative with it
      // (a derivative left by another page belongs to another pressure).
      const EFGas g{&ctx};
      ctx.MatEe.Install([g](Real Te, Real rho) { return g.Ee(Te, rho); });
      ctx.MatCe.Install([g](Real Te, Real rho) { return g.Ce(Te, rho); });
      // Pe = rho*Ee/1.5; its Te-derivative follows from Ce in the same way.
      ctx.MatPe.Install([g](Real Te, Real rho) { return rho * g.Ee(Te, rho) / 1.5L; });
      ctx.MatDPeDTe.Install([g](Real Te, Real rho) { return rho * g.Ce(Te, rho) / 1.5L; });
      break;
    }
  }
  // Installed in every mode, so the El slots always route through the Mat slots, the rho_md cut
  // and the table phase.
  const Combination comb{&ctx};
  ctx.ElEe.Install([comb](Real Te, Real rho) { return comb.Eval(Combination::Q::E, Te, rho); });
  ctx.ElPe.Install([comb](Real Te, Real rho) { return comb.Eval(Combination::Q::P, Te, rho); });
  ctx.ElCe.Install([comb](Real Te, Real rho) { return comb.Eval(Combination::Q::C, Te, rho); });
  ctx.ElDPeDTe.Install([comb](Real Te, Real rho) { return comb.Eval(Combination::Q::D, Te, rho); });
  // The normalisations need the derived trt and tlm, so they are set after construction and before
  // the functor is installed.
  auto kappa = std::make_shared<Kappa>(Kappa{&ctx, MetKabDerive(f, gas.TF1)});
  kappa->cvrTrt = kappa->Cvr(kappa->k.trt);
  kappa->cvlTlm = MetKabCvl(kappa->k, kappa->k.tlm);
  kappa->kTiTm = kappa->KTi(f.TmEdit);
  ctx.ElKappa.Install([kappa](Real Ti, Real Te, Real rho) { return (*kappa)(Ti, Te, rho); });
}

}  // namespace tessmar
