#include "materials/electrons/au1.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "materials/electrons/el_base.h"
#include "materials/electrons/free_electron_frame.h"
#include "materials/electrons/noble_metall.h"

namespace tessmar {

void Au1Fields::Publish(ElPageFieldSink& sink) {
  const int p = 7;  // el_page::kAu1
  auto r = [&](const char* name, const char* caption, Real& v, Real def) -> Field& {
    return sink.PageReal(p, name, caption, v, def);
  };
  r("rho0eEdit", "rho0e", rho0eEdit, 19.3L).Help("g/cm3");
  r("tEdit", "2/TF0", tEdit, 1.835e-5L).Help("1/K");
  r("E0FEdit", "EF0", E0FEdit, 88.736L).Help("kJ/cm3");
  r("e2Edit", "e2", e2Edit, 1.13095L);
  r("e4Edit", "e4", e4Edit, 86.7435L);
  r("e1Edit", "e1", e1Edit, 2.33349L);
  r("deltaeEdit", "deltaE", deltaeEdit, 0.730093L);
  r("z0Edit", "z0", z0Edit, 0.880896L);
  r("z2Edit", "z2", z2Edit, -0.0364397L);
  r("m1Edit", "m1", m1Edit, 4.6121L);
  r("m2Edit", "m2", m2Edit, 9.75613L);
  r("GammaeEdit", "Gammae", GammaeEdit, 0.72L);
  r("TeCEdit", "TeC", TeCEdit, 0).Help("K");
  r("VeCEdit", "VeC", VeCEdit, 0).Help("cm3/g; rho_md = 0.5/VeC");
  r("k_scalEdit", "k_scal", k_scalEdit, 1e-5L);
  r("keEdit", "ke", keEdit, 1);
  r("alEdit", "a", alEdit, 0.2L).Help("coupling, 1e8 kW/K/cm3 at rho0e");
  r("KalEdit", "k_al", KalEdit, 4).Help("not 0 with the gold coupling fit");
  r("qTlimEdit", "qTlim", qTlimEdit, 0).Help("flux limit, kW/cm2 (0: none)");
  r("rho0kEdit", "rho0k", rho0kEdit, 19.5L);
  r("kEdit", "k", kEdit, 6);
  r("TF0Edit", "TF0", TF0Edit, 9.2L).Help("eV");
  r("eV_KBEdit", "eV/kB", eV_KBEdit, 11605);
  r("a0Edit", "a0", a0Edit, 0.0009294L);
  r("b0Edit", "b0", b0Edit, -0.2688L);
  r("b1Edit", "b1", b1Edit, 0.03L);
  r("b2Edit", "b2", b2Edit, 0.9722L);
  r("ke1Edit", "ke1", ke1Edit, 318);
  r("ke2Edit", "ke2", ke2Edit, 293);
  r("brm1Edit", "brm1", brm1Edit, 19.3L);
  r("brm2Edit", "brm2", brm2Edit, 19.5L);
  r("aEdit", "a", aEdit, 3.92004L);
  r("bEdit", "b", bEdit, 1.9471L);
  r("k01Edit", "k01", k01Edit, 131.597L);
  r("k02Edit", "k02", k02Edit, 3.06667L);
  r("k03Edit", "k03", k03Edit, 1.07927L);
  r("r0Edit", "r0", r0Edit, 3254);
  r("gEdit", "g", gEdit, 2);
  r("rbl0Edit", "rbl0", rbl0Edit, 148.5L);
  r("rbl1Edit", "rbl1", rbl1Edit, 0.1193L);
  r("TsEdit", "Ts", TsEdit, 14000);
  r("TmEdit", "Tm", TmEdit, 1337);
  r("xbl0Edit", "xbl0", xbl0Edit, 0.887179L);
  r("xbl1Edit", "xbl1", xbl1Edit, -3.28321e-5L);
  r("xbl2Edit", "xbl2", xbl2Edit, -3.0982e-9L);
  r("xbl3Edit", "xbl3", xbl3Edit, -1.64884e-13L);
  r("NewRho0k", "rho0k (new)", NewRho0k, 19.5L);
  r("Te1Edit", "Te1", Te1Edit, 5.61977e-5L);
  r("kee1Edit", "kee1", kee1Edit, 1.1502L);
  r("keeaEdit", "keea", keeaEdit, 462.469L);
  r("keeb2Edit", "keeb2", keeb2Edit, 14.7423L);
  r("keeb4Edit", "keeb4", keeb4Edit, 10.6581L);
  r("ya1Edit", "ya1", ya1Edit, 1.1963L);
  r("yapEdit", "yap", yapEdit, 4.6932L);
  r("yb1Edit", "yb1", yb1Edit, 0.196302L);
  r("ybpEdit", "ybp", ybpEdit, 2.8466L);
  r("ca1Edit", "ca1", ca1Edit, 6.82443L);
  r("capEdit", "cap", capEdit, 2);
  r("cb1Edit", "cb1", cb1Edit, 2.22157L);
  r("cbpEdit", "cbp", cbpEdit, 2.02402L);
  r("ksei1Edit", "ksei1", ksei1Edit, 5923130);
  r("Sb0Edit", "Sb0", Sb0Edit, 0.03L);
  r("Sb1Edit", "Sb1", Sb1Edit, 0.2688L);
  r("Sb2Edit", "Sb2", Sb2Edit, 0.9722L);
  r("TrEdit", "Tr", TrEdit, 300);
  r("cyEdit", "cy", cyEdit, 1.05905L);
  r("cra1Edit", "cra1", cra1Edit, 1.82427L);
  r("cra2Edit", "cra2", cra2Edit, 2.22019L);
  r("crb1Edit", "crb1", crb1Edit, 1.14826L);
  r("crb2Edit", "crb2", crb2Edit, 6.72599L);
  r("at1Edit", "at1", at1Edit, 5060);
  r("at2Edit", "at2", at2Edit, 7050);
  sink.PageCheck(p, "ConstKappaCheck", "Const kappa_e", ConstKappaCheck, false);
  sink.PageCheck(p, "NewKappaCheck", "New kappa_e", NewKappaCheck, false);
  sink.PageCheck(p, "NewExtrCheck", "NewExtr", NewExtrCheck, false).OnExit([this] {
    kee1Edit = NewExtrCheck ? 9.294L : 1.1502L;
    ksei1Edit = NewExtrCheck ? 20638.7L : 5923130;
  });
}

namespace {

struct Fit {
  Au1Fields f;
  Real E0r = 0, twoOverTF0 = 0;

  struct Value {
    Real E = 0, dE = 0, f = 1;  // E, dE/dTe and the density factor f
  };
  Value At(Real Te, Real rho) const {
    const Real x = rho / f.rho0eEdit;
    Value v;
    Real x1 = 0.80833333333333333333L;
    if (x >= 0.77L)
      x1 = (x + 0.2L) / 1.2L;
    else
      v.f = 1.54L / (x + 0.77L);
    const Real t = Te * twoOverTF0;
    if (!(t > 0)) return v;
    const Real lx1 = std::log(x1);
    const Real tx = t / x1;
    const Real Elow = f.e2Edit * t * tx + f.e4Edit * tx * tx * tx * t;
    const Real shape = f.z0Edit + (1 - f.z0Edit - f.z2Edit) * std::exp(-f.m1Edit * lx1) +
                       f.z2Edit * std::exp(-f.m2Edit * lx1);
    const Real Ehigh = f.e1Edit * t * std::exp(f.deltaeEdit * std::log(t)) * shape;
    const Real s = 1 / Elow + 1 / Ehigh;
    if (!(s > 0)) return v;
    v.E = E0r / s;
    v.dE = E0r *
           ((4 * f.e4Edit * tx * tx * tx + 2 * f.e2Edit * tx) * twoOverTF0 / (Elow * Elow) +
            (1 + f.deltaeEdit) / (Ehigh * Te)) /
           (s * s);
    return v;
  }
};

struct Kappa {
  const SimContext* ctx = nullptr;
  Au1Fields f;
  int variant = 0;  // 0 constant, 1 old fit, 2 new fit, 3 new extrapolated
  Real TF0K = 1, cab = 0, brm = 1, y1brm = 1, k0rt = 1;

  Real y1(Real s) const {
    const Real sa1 = PowPos(s, f.aEdit + 1);
    return (1 + cab) * sa1 * sa1 / s / (1 + cab * sa1);
  }
  Real k0(Real T, Real s) const {
    const Real u = f.kEdit * T / TF0K / s;
    return f.k01Edit * u * (1 + f.k02Edit * u * u) / (1 + f.k03Edit * u * u * PowPos(u, 0.07L));
  }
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
      const Real kei = f.ke1Edit * r * Cbrt(r) * y1(xk) / y1brm * f.ke2Edit / Ti * k0e / k0rt;
      return f.k_scalEdit / (f.keEdit / kee + 1 / kei);
    };
    auto liquid = [&] {
      const Real rbl = f.rbl0Edit + f.rbl1Edit * Ti * (f.TsEdit + f.TmEdit) / (Ti + f.TsEdit);
      const Real d = Ti - f.TmEdit;
      const Real xbl = f.xbl0Edit + d * (f.xbl1Edit + d * (f.xbl2Edit + d * f.xbl3Edit));
      const Real r = xk / xbl;
      const Real rg = f.gEdit == 2 ? r * r : PowPos(r, f.gEdit);
      const Real kei = k0e * f.r0Edit / rbl * rg * xk;
      return f.k_scalEdit / (f.keEdit / kee + 1 / kei);
    };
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
  Real operator()(Real Ti, Real Te, Real rho) const {
    switch (variant) {
      case 0: return f.k_scalEdit;
      case 1: return Old(Ti, Te, rho);
      default: return New(Ti, Te, rho, variant == 3);
    }
  }
};

}  // namespace

void InstallAu1Fit(SimContext& ctx, const Au1Fields& f) {
  auto fit = std::make_shared<Fit>();
  fit->f = f;
  fit->E0r = f.E0FEdit / f.rho0eEdit;
  fit->twoOverTF0 = f.tEdit;
  const Real G = f.GammaeEdit;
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
      const Real u = Te / at1, v = Te / at2, v2 = v * v;
      return (1 + u * u) * ctx.ElAlphaRho / (1 + v2 * v2 * v) * 1e8L / rho0e *
             Pow23(rho / ctx.ElRho0);
    });
  }
  auto k = std::make_shared<Kappa>();
  k->ctx = &ctx;
  k->f = f;
  k->variant = f.ConstKappaCheck ? 0 : (!f.NewKappaCheck ? 1 : (f.NewExtrCheck ? 3 : 2));
  k->TF0K = f.TF0Edit * f.eV_KBEdit;
  k->cab = (f.aEdit - f.bEdit) / (f.bEdit + 1);
  k->brm = f.brm1Edit / f.brm2Edit;
  k->y1brm = k->y1(k->brm);
  k->k0rt = k->k0(293, k->brm);
  ctx.ElKappa.Install([k](Real Ti, Real Te, Real rho) { return (*k)(Ti, Te, rho); });
}

}  // namespace tessmar
