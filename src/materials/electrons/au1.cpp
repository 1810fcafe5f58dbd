/*
 * Registers the gold electron page and installs its material functions on the simulation context.
 * The page has an energy fit, two electron-ion coupling forms and three conductivity fits, plus a
 * constant conductivity. InstallAu1 first runs InstallAu1Fit (energy, heat capacity, pressure and
 * its derivative from Fit), then InstallMetalCombination. It then sets ElAlphaRho and FluxLimit,
 * installs the coupling that UsesKal selects and finally the conductivity chosen by the three
 * check boxes. Fit and Kappa hold copies of the fields through shared_ptrs, so field edits take
 * effect only at the next install. The coupling lambdas capture ctx by reference and read
 * ElAlphaRho and ElRho0 at every call.
 */
#include "materials/electrons/au1.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "materials/electrons/el_base.h"
#include "materials/electrons/free_electron_frame.h"
#include "materials/electrons/noble_metall.h"

namespace tessmar {

void Au1Fields::Publish(ElPageFieldSink& sink) {
  const int p = 7;  // el_page::kAu1
  // Binds page 7, so each registration below names only the field, its caption, the member and its
  // default.
  auto r = [&](const char* name, const char* caption, Real& v, Real def) -> Field& {
    return sink.PageReal(p, name, caption, v, def);
  };
  // The energy fit
  const std::string energy = "the electrons' energy Ee = f*(EF0/rho0e)/(1/Elow + 1/Ehigh)";
  // The x1 described here matches Fit::At: at or above x = 0.77, x1 = (x + 0.2)/1.2; below it, x1
  // is held at its value at 0.77.
  const std::string reduced =
      ", t = Te*(2/TF0), x1 = (rho/rho0e + 0.2)/1.2 (held below rho/rho0e = 0.77)";
  const std::string low = "Elow = e2*t^2/x1 + e4*t^4/x1^3 in " + energy + reduced;
  const std::string high =
      "Ehigh = e1*t^(1 + deltaE)*(z0 + (1 - z0 - z2)/x1^m1 + z2/x1^m2) in " + energy + reduced;
  const std::string alpha =
      "the coupling per gram (g(Te) + a)*1e8/rho0e*(rho/rho0)^(2/3) kW/K/g, g = "
      "(4.3/k_al)*T^3.6/(1 + T^3.5 + 0.9*T^4.1), T = Te in eV";
  const std::string alphaExtr =
      "the coupling per gram (1 + (Te/at1)^2)*a/(1 + (Te/at2)^5)*1e8/rho0e*(rho/rho0)^(2/3) of "
      "the extrapolated fit (New kappa_e with NewExtr)";
  const std::string kappa = "the conductivity kappa_e = k_scal/(ke/kee + 1/kei)";
  // The old conductivity fit, xk = rho/rho0k
  const std::string tk = "the old fit's tk = k*Te/(TF0*eV/kB)/xk, xk = rho/rho0k";
  const std::string se =
      "Se = a0*tk/(1 + b0*sqrt(tk) + b1*tk + b2*tk^2) in the old fit's electron-electron term "
      "kee = xk^(4/3)/Se";
  const std::string solid =
      "the old fit's solid electron-ion term kei = ke1*(xk/brm)^(4/3)*y1(xk)/y1(brm)*(ke2/Ti)*"
      "k0(Te, xk)/k0(293, brm), brm = brm1/brm2";
  const std::string k0 =
      "k0(T, s) = k01*u*(1 + k02*u^2)/(1 + k03*u^2.07), u = k*T/(TF0*eV/kB)/s, in the old fit's "
      "electron-ion terms kei";
  const std::string liquid =
      "the old fit's liquid electron-ion term kei = k0(Te, xk)*r0/rbl(Ti)*(xk/xbl(Ti))^g*xk (also "
      "without an EOS table)";
  const std::string inLiquid = " in the old fit's liquid electron-ion term kei (see r0)";
  const std::string rbl = "rbl(Ti) = rbl0 + rbl1*Ti*(Ts + Tm)/(Ti + Ts)" + inLiquid;
  const std::string xbl = "xbl(Ti) = xbl0 + xbl1*d + xbl2*d^2 + xbl3*d^3, d = Ti - Tm," + inLiquid;
  // The new fit, xk = rho/rho0k (new), t = Te1*Te/xk
  const std::string see =
      "the new fit's electron-electron term See = 1e-4/xk*kee1*t*(1 + keea*t^2)/(1 + keeb2*t^2 + "
      "keeb4*t^4), t = Te1*Te/xk, in kappa_e = k_scal/(1/ksei + ke*See)";
  const std::string ksei = "the new fit's electron-ion term ksei = ksei1*xk^(4/3)*y(xk)/Ti*cv(t)";
  const std::string y = "y(xk) = ya1*xk^yap/(1 + yb1*xk^ybp) in " + ksei;
  const std::string cv = "cv(t) = t*(1 + ca1*t^cap)/(1 + cb1*t^cbp) in " + ksei;
  // Its extrapolated form (NewExtr)
  const std::string seeExtr =
      "the extrapolated electron-electron term See = 1e-4/xk*kee1*t/(1 + Sb0*sqrt(t) - Sb1*t + "
      "Sb2*t^2)";
  const std::string kseiExtr =
      "the extrapolated electron-ion term ksei = ksei1*xk^(4/3)*y(xk)*cy*(Tr/Ti)*cr(t)";
  const std::string cr = "cr(t) = t*(1 - cra1*t + cra2*t^2)/(1 - crb1*t + crb2*t^2) in " + kseiExtr;

  r("rho0eEdit", "rho0e", rho0eEdit, 19.3L)
      .Help(HelpOf("reference density rho0e", "the energy fit, x = rho/rho0e, and of the coupling",
                   "g/cm3"));
  // The field holds 2/TF0 itself, in 1/K; InstallAu1Fit copies it unchanged into twoOverTF0.
  r("tEdit", "2/TF0", tEdit, 1.835e-5L)
      .Help(HelpOf("2/TF0", "the energy fit's reduced temperature t = Te*(2/TF0)", "1/K"));
  r("E0FEdit", "EF0", E0FEdit, 88.736L)
      .Help(HelpOf("EF0", energy + ", f = 1 at x = rho/rho0e >= 0.77, 1.54/(x + 0.77) below",
                   "kJ/cm3"));
  r("e2Edit", "e2", e2Edit, 1.13095L).Help(HelpOf("e2", low));
  r("e4Edit", "e4", e4Edit, 86.7435L).Help(HelpOf("e4", low));
  r("e1Edit", "e1", e1Edit, 2.33349L).Help(HelpOf("e1", high));
  r("deltaeEdit", "deltaE", deltaeEdit, 0.730093L).Help(HelpOf("exponent deltaE", high));
  r("z0Edit", "z0", z0Edit, 0.880896L).Help(HelpOf("z0", high));
  r("z2Edit", "z2", z2Edit, -0.0364397L).Help(HelpOf("z2", high));
  r("m1Edit", "m1", m1Edit, 4.6121L).Help(HelpOf("exponent m1", high));
  r("m2Edit", "m2", m2Edit, 9.75613L).Help(HelpOf("exponent m2", high));
  r("GammaeEdit", "Gammae", GammaeEdit, 0.72L)
      .Help(HelpOf("Gammae", "the electron pressure Pe = Gammae*rho*Ee/f^2 (f: see EF0)"));
  r("TeCEdit", "TeC", TeCEdit, 0).Help(FrameTeCHelp());
  r("VeCEdit", "VeC", VeCEdit, 0).Help(FrameVeCHelp("0.5/VeC"));
  r("k_scalEdit", "k_scal", k_scalEdit, 1e-5L)
      .Help(HelpOf("k_scal", kappa +
                                 " (1e-5 turns W/m/K into kW/cm/K); with Const kappa_e, kappa_e = "
                                 "k_scal kW/cm/K"));
  r("keEdit", "ke", keEdit, 1)
      .Help(HelpOf("ke, the weight of the electron-electron term,",
                   kappa + " (ke*See in the new fit)"));
  r("alEdit", "a", alEdit, 0.2L).Help(HelpOf("a", alpha, "1e8 kW/K/cm3 (with NewExtr see at1)"));
  r("KalEdit", "k_al", KalEdit, 4).Help(HelpOf("k_al", alpha) + "; not 0 while it is in use");
  r("qTlimEdit", "qTlim", qTlimEdit, 0)
      .Help(
          "limit of the electron heat flux, kW/cm2: the conductivity is cut to keep the flux "
          "below it (0: no limit; entering the field at 0 puts 1e7)");
  r("rho0kEdit", "rho0k", rho0kEdit, 19.5L)
      .Help(HelpOf("reference density rho0k", "the old fit's xk = rho/rho0k", "g/cm3"));
  r("kEdit", "k", kEdit, 6).Help(HelpOf("k", tk));
  r("TF0Edit", "TF0", TF0Edit, 9.2L).Help(HelpOf("Fermi temperature TF0", tk, "eV"));
  r("eV_KBEdit", "eV/kB", eV_KBEdit, 11605).Help(HelpOf("kelvins per eV", tk, "K/eV"));
  r("a0Edit", "a0", a0Edit, 0.0009294L).Help(HelpOf("a0", se));
  r("b0Edit", "b0", b0Edit, -0.2688L).Help(HelpOf("b0", se));
  r("b1Edit", "b1", b1Edit, 0.03L).Help(HelpOf("b1", se));
  r("b2Edit", "b2", b2Edit, 0.9722L).Help(HelpOf("b2", se));
  r("ke1Edit", "ke1", ke1Edit, 318).Help(HelpOf("ke1", solid, "W/m/K"));
  r("ke2Edit", "ke2", ke2Edit, 293).Help(HelpOf("ke2", solid, "K"));
  r("brm1Edit", "brm1", brm1Edit, 19.3L).Help(HelpOf("brm1", solid, "g/cm3"));
  r("brm2Edit", "brm2", brm2Edit, 19.5L).Help(HelpOf("brm2", solid, "g/cm3"));
  r("aEdit", "a", aEdit, 3.92004L)
      .Help(DensityShapeHelp("a", "y1 of the old fit's solid electron-ion term kei (see ke1)"));
  r("bEdit", "b", bEdit, 1.9471L)
      .Help(DensityShapeHelp("b", "y1 of the old fit's solid electron-ion term kei (see ke1)"));
  r("k01Edit", "k01", k01Edit, 131.597L).Help(HelpOf("k01", k0));
  r("k02Edit", "k02", k02Edit, 3.06667L).Help(HelpOf("k02", k0));
  r("k03Edit", "k03", k03Edit, 1.07927L).Help(HelpOf("k03", k0));
  r("r0Edit", "r0", r0Edit, 3254).Help(HelpOf("r0", liquid));
  r("gEdit", "g", gEdit, 2).Help(HelpOf("exponent g", liquid));
  r("rbl0Edit", "rbl0", rbl0Edit, 148.5L).Help(HelpOf("rbl0", rbl));
  r("rbl1Edit", "rbl1", rbl1Edit, 0.1193L).Help(HelpOf("rbl1", rbl));
  r("TsEdit", "Ts", TsEdit, 14000).Help(HelpOf("Ts", rbl, "K"));
  r("TmEdit", "Tm", TmEdit, 1337)
      .Help(HelpOf(
          "melting temperature Tm",
          "rbl(Ti) = rbl0 + rbl1*Ti*(Ts + Tm)/(Ti + Ts) and of xbl(Ti) (see xbl0)" + inLiquid,
          "K"));
  r("xbl0Edit", "xbl0", xbl0Edit, 0.887179L).Help(HelpOf("xbl0", xbl));
  r("xbl1Edit", "xbl1", xbl1Edit, -3.28321e-5L).Help(HelpOf("xbl1", xbl, "1/K"));
  r("xbl2Edit", "xbl2", xbl2Edit, -3.0982e-9L).Help(HelpOf("xbl2", xbl, "1/K^2"));
  r("xbl3Edit", "xbl3", xbl3Edit, -1.64884e-13L).Help(HelpOf("xbl3", xbl, "1/K^3"));
  r("NewRho0k", "rho0k (new)", NewRho0k, 19.5L)
      .Help(HelpOf("reference density rho0k", "the new fit's xk = rho/rho0k", "g/cm3"));
  r("Te1Edit", "Te1", Te1Edit, 5.61977e-5L)
      .Help(HelpOf("Te1", "the new fit's reduced temperature t = Te1*Te/xk", "1/K"));
  r("kee1Edit", "kee1", kee1Edit, 1.1502L)
      .Help(HelpOf("kee1", see) + "; NewExtr sets 9.294 (see Sb0), clearing it 1.1502");
  r("keeaEdit", "keea", keeaEdit, 462.469L).Help(HelpOf("keea", see));
  r("keeb2Edit", "keeb2", keeb2Edit, 14.7423L).Help(HelpOf("keeb2", see));
  r("keeb4Edit", "keeb4", keeb4Edit, 10.6581L).Help(HelpOf("keeb4", see));
  r("ya1Edit", "ya1", ya1Edit, 1.1963L).Help(HelpOf("ya1", y));
  r("yapEdit", "yap", yapEdit, 4.6932L).Help(HelpOf("exponent yap", y));
  r("yb1Edit", "yb1", yb1Edit, 0.196302L).Help(HelpOf("yb1", y));
  r("ybpEdit", "ybp", ybpEdit, 2.8466L).Help(HelpOf("exponent ybp", y));
  r("ca1Edit", "ca1", ca1Edit, 6.82443L).Help(HelpOf("ca1", cv));
  r("capEdit", "cap", capEdit, 2).Help(HelpOf("exponent cap", cv));
  r("cb1Edit", "cb1", cb1Edit, 2.22157L).Help(HelpOf("cb1", cv));
  r("cbpEdit", "cbp", cbpEdit, 2.02402L).Help(HelpOf("exponent cbp", cv));
  r("ksei1Edit", "ksei1", ksei1Edit, 5923130)
      .Help(HelpOf("ksei1", ksei) + "; NewExtr sets 20638.7 (see Tr), clearing it 5923130");
  r("Sb0Edit", "Sb0", Sb0Edit, 0.03L).Help(HelpOf("Sb0", seeExtr));
  r("Sb1Edit", "Sb1", Sb1Edit, 0.2688L).Help(HelpOf("Sb1", seeExtr));
  r("Sb2Edit", "Sb2", Sb2Edit, 0.9722L).Help(HelpOf("Sb2", seeExtr));
  r("TrEdit", "Tr", TrEdit, 300).Help(HelpOf("Tr", kseiExtr, "K"));
  r("cyEdit", "cy", cyEdit, 1.05905L).Help(HelpOf("cy", kseiExtr));
  r("cra1Edit", "cra1", cra1Edit, 1.82427L).Help(HelpOf("cra1", cr));
  r("cra2Edit", "cra2", cra2Edit, 2.22019L).Help(HelpOf("cra2", cr));
  r("crb1Edit", "crb1", crb1Edit, 1.14826L).Help(HelpOf("crb1", cr));
  r("crb2Edit", "crb2", crb2Edit, 6.72599L).Help(HelpOf("crb2", cr));
  r("at1Edit", "at1", at1Edit, 5060).Help(HelpOf("at1", alphaExtr, "K"));
  r("at2Edit", "at2", at2Edit, 7050).Help(HelpOf("at2", alphaExtr, "K"));
  sink.PageCheck(p, "ConstKappaCheck", "Const kappa_e", ConstKappaCheck, false)
      .Help(
          "a constant electron heat conductivity kappa_e = k_scal, kW/cm/K, in place of the "
          "conductivity fits");
  sink.PageCheck(p, "NewKappaCheck", "New kappa_e", NewKappaCheck, false)
      .Help("the new conductivity fit kappa_e = k_scal/(1/ksei + ke*See) in place of the old one");
  // Leaving the check box overwrites kee1 and ksei1 with the defaults of the chosen form,
  // discarding values typed into them. Set NewExtr before tuning those two fields.
  sink.PageCheck(p, "NewExtrCheck", "NewExtr", NewExtrCheck, false)
      .Help(
          "the extrapolated form of the new fit and its coupling (see at1); sets kee1 and ksei1 to "
          "its values")
      .OnExit([this] {
        kee1Edit = NewExtrCheck ? 9.294L : 1.1502L;
        ksei1Edit = NewExtrCheck ? 20638.7L : 5923130;
      });
}

namespace {

// Keeps a full copy of the page fields plus E0r = EF0/rho0e and the temperature factor;
// InstallAu1Fit sets both before installing any function.
struct Fit {
  Au1Fields f;
  Real E0r = 0, twoOverTF0 = 0;

  struct Value {
    Real E = 0, dE = 0, f = 1;  // E, dE/dTe and the density factor f
  };
  // Both density pieces are continuous at x = 0.77. (0.77 + 0.2)/1.2 = 0.808333…, which is the
  // constant held below, and 1.54/(0.77 + 0.77) = 1, which is the factor f above.
  Value At(Real Te, Real rho) const {
    const Real x = rho / f.rho0eEdit;
    Value v;
    Real x1 = 0.80833333333333333333L;
    if (x >= 0.77L)
      x1 = (x + 0.2L) / 1.2L;
    else
      v.f = 1.54L / (x + 0.77L);
    const Real t = Te * twoOverTF0;
    // A zero, negative or NaN temperature returns E = dE = 0 with f still set, so energy, heat
    // capacity and pressure all come out 0.
    if (!(t > 0)) return v;
    // One logarithm serves both x1^-m1 and x1^-m2 through exp(-m*log x1).
    const Real lx1 = std::log(x1);
    const Real tx = t / x1;
    // With tx = t/x1 this is e2*t^2/x1 + e4*t^4/x1^3, the form the help text gives.
    const Real Elow = f.e2Edit * t * tx + f.e4Edit * tx * tx * tx * t;
    const Real shape = f.z0Edit + (1 - f.z0Edit - f.z2Edit) * std::exp(-f.m1Edit * lx1) +
                       f.z2Edit * std::exp(-f.m2Edit * lx1);
    const Real Ehigh = f.e1Edit * t * std::exp(f.deltaeEdit * std::log(t)) * shape;
    // E = E0r/(1/Elow + 1/Ehigh), so the smaller term dominates. With Elow = Ehigh = 2, s = 1 and
    // E = E0r.
    const Real s = 1 / Elow + 1 / Ehigh;
    // A non-positive or NaN sum returns zero energy instead of dividing by it.
    if (!(s > 0)) return v;
    v.E = E0r / s;
    // This is the derivative of E0r/s: E0r*(Elow'/Elow^2 + Ehigh'/Ehigh^2)/s^2. Here Elow' =
    // (2*e2*tx + 4*e4*tx^3)*twoOverTF0, and Ehigh'/Ehigh^2 reduces to (1 + deltaE)/(Ehigh*Te)
    // because Ehigh grows as Te^(1+deltaE).
    v.dE = E0r *
           ((4 * f.e4Edit * tx * tx * tx + 2 * f.e2Edit * tx) * twoOverTF0 / (Elow * Elow) +
            (1 + f.deltaeEdit) / (Ehigh * Te)) /
           (s * s);
    return v;
  }
};

// variant and the four constants after it are set by InstallAu1. y1brm and k0rt normalize the old
// fit's solid term, and any change to a, b, k or TF0 needs them recomputed.
struct Kappa {
  const SimContext* ctx = nullptr;
  Au1Fields f;
  int variant = 0;  // 0 constant, 1 old fit, 2 new fit, 3 new extrapolated
  Real TF0K = 1, cab = 0, brm = 1, y1brm = 1, k0rt = 1;

  // Same shape as the silver page's y: (1 + cab)*s^(2a+1)/(1 + cab*s^(a+1)), equal to 1 at s = 1.
  Real y1(Real s) const {
    const Real sa1 = PowPos(s, f.aEdit + 1);
    return (1 + cab) * sa1 * sa1 / s / (1 + cab * sa1);
  }
  // u*u*PowPos(u, 0.07) is u^2.07, the exponent in the help text.
  Real k0(Real T, Real s) const {
    const Real u = f.kEdit * T / TF0K / s;
    return f.k01Edit * u * (1 + f.k02Edit * u * u) / (1 + f.k03Edit * u * u * PowPos(u, 0.07L));
  }
  // k0e is computed once and shared by the solid and liquid terms. xk*Cbrt(xk) is xk^(4/3).
  Real Old(Real Ti, Real Te, Real rho) const {
    const Real xk = rho / f.rho0kEdit;
    const Real xk43 = xk * Cbrt(xk);
    const Real tk = f.kEdit * Te / TF0K / xk;
    const Real Se =
        f.a0Edit * tk / (1 + f.b0Edit * std::sqrt(tk) + f.b1Edit * tk + f.b2Edit * tk * tk);
    const Real kee = xk43 / Se;
    const Real k0e = k0(Te, xk);
    auto solid = [&] {
      const Real r = xk / brm;
      // At xk = brm, Te = 293 K and Ti = ke2, every ratio is 1, so kei = ke1 (318 W/m/K by
      // default). k0rt always uses 293, not ke2.
      const Real kei = f.ke1Edit * r * Cbrt(r) * y1(xk) / y1brm * f.ke2Edit / Ti * k0e / k0rt;
      return f.k_scalEdit / (f.keEdit / kee + 1 / kei);
    };
    auto liquid = [&] {
      // xbl is the cubic in d = Ti - Tm in Horner form. rg is r^g, computed as a plain product
      // when g is exactly 2.
      const Real rbl = f.rbl0Edit + f.rbl1Edit * Ti * (f.TsEdit + f.TmEdit) / (Ti + f.TsEdit);
      const Real d = Ti - f.TmEdit;
      const Real xbl = f.xbl0Edit + d * (f.xbl1Edit + d * (f.xbl2Edit + d * f.xbl3Edit));
      const Real r = xk / xbl;
      const Real rg = f.gEdit == 2 ? r * r : PowPos(r, f.gEdit);
      const Real kei = k0e * f.r0Edit / rbl * rg * xk;
      return f.k_scalEdit / (f.keEdit / kee + 1 / kei);
    };
    // Code 1 uses the solid term, codes 2 and 6 blend them with TableMix weight m on the solid
    // term, and every other code uses the liquid term.
    switch (TablePhase(*ctx, Ti, rho)) {
      case 1: return solid();
      case 2:
      case 6: {
        const Real m = TableMix(*ctx, Ti, rho);
        return m * solid() + (1 - m) * liquid();
      }
      default: return liquid();
    }
  }
  // Both forms share xk, t and y; extr selects the See and ksei expressions, which are combined as
  // k_scal/(1/ksei + ke*See).
  Real New(Real Ti, Real Te, Real rho, bool extr) const {
    const Real xk = rho / f.NewRho0k;
    const Real t = f.Te1Edit * Te / xk;
    const Real y = f.ya1Edit * PowPos(xk, f.yapEdit) / (1 + f.yb1Edit * PowPos(xk, f.ybpEdit));
    const Real xk43 = xk * Cbrt(xk);
    Real See = 0, ksei = 0;
    if (!extr) {
      const Real t2 = t * t;
      See = 1e-4L / xk * f.kee1Edit * t * (1 + f.keeaEdit * t2) /
            (1 + f.keeb2Edit * t2 + f.keeb4Edit * t2 * t2);
      const Real cv = t * (1 + f.ca1Edit * (f.capEdit == 2 ? t2 : PowPos(t, f.capEdit))) /
                      (1 + f.cb1Edit * PowPos(t, f.cbpEdit));
      ksei = f.ksei1Edit * xk43 * y / Ti * cv;
    } else {
      See = 1e-4L / xk * f.kee1Edit * t /
            (1 + f.Sb0Edit * std::sqrt(t) - f.Sb1Edit * t + f.Sb2Edit * t * t);
      const Real cr =
          t * (1 - f.cra1Edit * t + f.cra2Edit * t * t) / (1 - f.crb1Edit * t + f.crb2Edit * t * t);
      ksei = f.ksei1Edit * xk43 * y * f.cyEdit * (f.TrEdit / Ti) * cr;
    }
    return f.k_scalEdit / (1 / ksei + f.keEdit * See);
  }
  // Variant 0 returns k_scal whatever the temperatures and density.
  Real operator()(Real Ti, Real Te, Real rho) const {
    switch (variant) {
      case 0: return f.k_scalEdit;
      case 1: return Old(Ti, Te, rho);
      default: return New(Ti, Te, rho, variant == 3);
    }
  }
};

}  // namespace

// E0r with the defaults is 88.736/19.3, about 4.598. Each installed function calls At on its own,
// so the fit is evaluated anew for each quantity.
void InstallAu1Fit(SimContext& ctx, const Au1Fields& f) {
  auto fit = std::make_shared<Fit>();
  fit->f = f;
  fit->E0r = f.E0FEdit / f.rho0eEdit;
  fit->twoOverTF0 = f.tEdit;
  const Real G = f.GammaeEdit;
  // Energy and pressure are clamped at 0, but their derivatives below are not.
  ctx.MatEe.Install([fit](Real Te, Real rho) {
    const auto v = fit->At(Te, rho);
    return std::max(Real(0), v.E * v.f);
  });
  ctx.MatCe.Install([fit](Real Te, Real rho) {
    const auto v = fit->At(Te, rho);
    return v.dE * v.f;
  });
  ctx.MatPe.Install([fit, G](Real Te, Real rho) {
    const auto v = fit->At(Te, rho);
    return G * rho * std::max(Real(0), v.E / v.f);
  });
  // The derivative of MatPe itself (E/f, not E*f, below x = 0.77).
  ctx.MatDPeDTe.Install([fit, G](Real Te, Real rho) {
    const auto v = fit->At(Te, rho);
    return G * rho * v.dE / v.f;
  });
}

// ElAlphaRho is set before the coupling is installed, and the lambdas read it from ctx at each
// call, so a later change to ctx.ElAlphaRho changes the coupling without reinstalling it.
void InstallAu1(SimContext& ctx, const Au1Fields& f) {
  InstallAu1Fit(ctx, f);
  InstallMetalCombination(ctx, true, true, true, true);
  ctx.ElAlphaRho = f.alEdit;
  ctx.FluxLimit = f.qTlimEdit;
  const Real rho0e = f.rho0eEdit;
  if (f.UsesKal()) {
    const Real kal = f.KalEdit;
    ctx.ElAlpha.Install([&ctx, kal, rho0e](Real Te, Real rho) {
      // The gold fit with a = ElAlphaRho in place of its 0.2.
      const Real gold = GoldAlpha(kal, 1, Te) * 1e-8L - 0.2L;
      return (gold + ctx.ElAlphaRho) * 1e8L / rho0e * Pow23(rho / ctx.ElRho0);
    });
  } else {
    const Real at1 = f.at1Edit, at2 = f.at2Edit;
    ctx.ElAlpha.Install([&ctx, at1, at2, rho0e](Real Te, Real rho) {
      // v2*v2*v is (Te/at2)^5. The factor (1 + u^2)/(1 + v^5) is 1 at Te = 0; at Te = at1 = 5060 K
      // with the defaults it is 2/(1 + 0.7177^5), about 1.68.
      const Real u = Te / at1, v = Te / at2, v2 = v * v;
      return (1 + u * u) * ctx.ElAlphaRho / (1 + v2 * v2 * v) * 1e8L / rho0e *
             Pow23(rho / ctx.ElRho0);
    });
  }
  auto k = std::make_shared<Kappa>();
  k->ctx = &ctx;
  k->f = f;
  // Const kappa_e overrides both other boxes. With New kappa_e clear, the old fit is used whatever
  // NewExtr says.
  k->variant = f.ConstKappaCheck ? 0 : (!f.NewKappaCheck ? 1 : (f.NewExtrCheck ? 3 : 2));
  k->TF0K = f.TF0Edit * f.eV_KBEdit;
  k->cab = (f.aEdit - f.bEdit) / (f.bEdit + 1);
  k->brm = f.brm1Edit / f.brm2Edit;
  // These two calls must come after f, cab and TF0K are assigned: y1 reads cab and f.aEdit, and k0
  // reads TF0K and the copied fields. With the defaults brm = 19.3/19.5, about 0.9897.
  k->y1brm = k->y1(k->brm);
  k->k0rt = k->k0(293, k->brm);
  ctx.ElKappa.Install([k](Real Ti, Real Te, Real rho) { return (*k)(Ti, Te, rho); });
}

}  // namespace tessmar
