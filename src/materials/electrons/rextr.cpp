#include "materials/electrons/rextr.h"

#include <cmath>
#include <memory>
#include <string>

namespace tessmar {

void RextrFields::Publish(ElPageFieldSink& sink) {
  const int p = 11;  // el_page::kRextr
  auto r = [&](const char* name, Real& v) -> Field& {
    std::string caption(name);
    caption.resize(caption.size() - 4);  // without "Edit"
    return sink.PageReal(p, name, caption, v, v);
  };
  const std::string pe =
      "the electron pressure Pe = x^(5/3)*a0*t^2*(1 + a1*t + a2*t^2)/(1 + b1*t + b2*t^2 + "
      "b3*t^3), t = 6*Te/TF(rho), x = rho/rho0";
  const std::string kappa = "the conductivity kappa_e = k_scall/(1/k_ee + 1/k_ei)";
  const std::string kee =
      "the electron-electron term k_ee = Aee*x*(1 + b1k*t + b2k*t^2 + b3k*t^3)/(b0k + b4k*t^2), "
      "t = 6*Te/TF(rho), x = rho/rho0, of " +
      kappa;
  const std::string kei =
      "the electron-ion term k_ei = Aei/(1 + gam)*x*(y(rho/rho00)/y(rho0/rho00)*Trm/Ti + "
      "gam)*c(t)/c(trm), trm = t at Te = Trm and rho0";
  const std::string y =
      "y(s) = (a + 1)*s^(2a+1)/((b + 1) + (a - b)*s^(a+1)) in the electron-ion term k_ei (see Aei)";
  const std::string c =
      "c(s) = c0k*s*(1 + c1k*s)/(1 + c2k*s^c3k) in the electron-ion term k_ei (see Aei)";
  const std::string alpha =
      "the coupling per gram (rho/rho00)^(2/3)*(alpha*al0/rho00)*(1 + al1*t + al2*t^2)/(1 + "
      "al3*t + al4*t^2) kW/K/g, alpha the page's coupling, t = 6*Te/TF(rho)";
  r("a0Edit", a0Edit).Help(HelpOf("a0", pe, "GPa"));
  r("a1Edit", a1Edit).Help(HelpOf("a1", pe));
  r("a2Edit", a2Edit).Help(HelpOf("a2", pe));
  r("b1Edit", b1Edit).Help(HelpOf("b1", pe));
  r("b2Edit", b2Edit).Help(HelpOf("b2", pe));
  r("b3Edit", b3Edit).Help(HelpOf("b3", pe));
  r("IGr_eEdit", IGr_eEdit).Help(HelpOf("IGr_e", "the electron energy Ee = IGr_e*Pe/rho"));
  r("k_scallEdit", k_scallEdit).Help(HelpOf("k_scall", kappa + " (1e-5 turns W/m/K into kW/cm/K)"));
  r("AeeEdit", AeeEdit).Help(HelpOf("Aee", kee, "W/m/K"));
  r("b1kEdit", b1kEdit).Help(HelpOf("b1k", kee));
  r("b2kEdit", b2kEdit).Help(HelpOf("b2k", kee));
  r("b3kEdit", b3kEdit).Help(HelpOf("b3k", kee));
  r("b0kEdit", b0kEdit).Help(HelpOf("b0k", kee));
  r("b4kEdit", b4kEdit).Help(HelpOf("b4k", kee));
  r("bEdit", bEdit).Help(HelpOf("b", y));
  r("aEdit", aEdit).Help(HelpOf("exponent a", y));
  r("c0kEdit", c0kEdit).Help(HelpOf("c0k", c) + "; it cancels in c(t)/c(trm)");
  r("c1kEdit", c1kEdit).Help(HelpOf("c1k", c));
  r("c2kEdit", c2kEdit).Help(HelpOf("c2k", c));
  r("c3kEdit", c3kEdit).Help(HelpOf("exponent c3k", c));
  r("AeiEdit", AeiEdit).Help(HelpOf("Aei, its value at Ti = Te = Trm and rho0,", kei, "W/m/K"));
  r("gamEdit", gamEdit).Help(HelpOf("gam", kei));
  r("TrmEdit", TrmEdit).Help(HelpOf("Trm", kei, "K"));
  r("rho00Edit", rho00Edit)
      .Help(HelpOf("reference density rho00", "the coupling and of y in k_ei", "g/cm3"));
  r("al0Edit", al0Edit).Help(HelpOf("al0", alpha));
  r("al1Edit", al1Edit).Help(HelpOf("al1", alpha));
  r("al2Edit", al2Edit).Help(HelpOf("al2", alpha));
  r("al3Edit", al3Edit).Help(HelpOf("al3", alpha));
  r("al4Edit", al4Edit).Help(HelpOf("al4", alpha));
}

void RextrFields::SetTinPreset() {
  a0Edit = 11.859274404210810466L;
  a1Edit = 0.7289172962531099L;
  a2Edit = 1.1947645224014498L;
  b1Edit = 0.9391853674611821L;
  b2Edit = 0.8903469202608709L;
  b3Edit = 0.3406860230701975L;
  IGr_eEdit = 1.5L;
  k_scallEdit = 1e-5L;
  AeeEdit = 1e3L;
  b1kEdit = 102.59392398522215L;
  b2kEdit = 33.244947138095256L;
  b3kEdit = 11.079393208863747L;
  b0kEdit = 0.0011L;
  b4kEdit = 77.11174294489554L;
  bEdit = 1.0154194974919315L;
  aEdit = bEdit + 0.3L;
  c0kEdit = 9.5997910145443L;
  c1kEdit = 0.5689468063848107L;
  c2kEdit = 0.4724208387158974L;
  c3kEdit = 1.6116303185654834L;
  AeiEdit = 34.1L;
  gamEdit = 0.5L;
  TrmEdit = 505;
  rho00Edit = 7.2L;
  al0Edit = 0.5382735076099557L;
  al1Edit = 0.029995691822374864L;
  al2Edit = 0.23669113327315816L;
  al3Edit = 0.03244687639492274L;
  al4Edit = 0.188143136039558L;
}

namespace {

struct Model {
  explicit Model(const SimContext& c) : ctx(c) {}
  const SimContext& ctx;
  RextrFields f;
  Real TF1 = 0, alpha = 0;

  Real T(Real Te, Real rho) const { return 6 * Te / (TF1 * Pow23(rho)); }
  Real Pe(Real Te, Real rho) const {
    const Real x = rho / ctx.ElRho0;
    const Real t = T(Te, rho);
    return x * Pow23(x) * f.a0Edit * t * t * (1 + t * (f.a1Edit + t * f.a2Edit)) /
           (1 + t * (f.b1Edit + t * (f.b2Edit + t * f.b3Edit)));
  }
  // Ce = C*t*Q(t)/D(t)^2 with C = 6*IGr_e*a0/(TF(rho0)*rho0): the derivative
  // of Ee, since x^(5/3)/(rho*TF(rho)) is 1/(rho0*TF(rho0)) at every density.
  Real Ce(Real Te, Real rho) const {
    const Real t = T(Te, rho);
    const Real a1 = f.a1Edit, a2 = f.a2Edit, b1 = f.b1Edit, b2 = f.b2Edit, b3 = f.b3Edit;
    const Real D = 1 + t * (b1 + t * (b2 + t * b3));
    const Real Q = 2 + t * ((3 * a1 + b1) +
                            t * ((2 * a1 * b1 + 4 * a2) + t * ((a1 * b2 + 3 * a2 * b1 - b3) +
                                                               t * (2 * a2 * b2 + t * a2 * b3))));
    const Real rho0 = ctx.ElRho0;
    const Real C = 6 * f.IGr_eEdit * f.a0Edit / (TF1 * Pow23(rho0) * rho0);
    return C * t * Q / (D * D);
  }
  Real y(Real s) const {
    const Real sa1 = PowPos(s, f.aEdit + 1);
    return (f.aEdit + 1) * sa1 * sa1 / s / ((f.bEdit + 1) + (f.aEdit - f.bEdit) * sa1);
  }
  Real c(Real s) const {
    return f.c0kEdit * s * (1 + f.c1kEdit * s) / (1 + f.c2kEdit * PowPos(s, f.c3kEdit));
  }
  Real Kappa(Real Ti, Real Te, Real rho) const {
    const Real x = rho / ctx.ElRho0;
    const Real t = T(Te, rho);
    const Real kee = f.AeeEdit * x * (1 + t * (f.b1kEdit + t * (f.b2kEdit + t * f.b3kEdit))) /
                     (f.b0kEdit + f.b4kEdit * t * t);
    const Real rho00 = f.rho00Edit;
    const Real x00 = rho / rho00, xr = ctx.ElRho0 / rho00;
    const Real trm = f.TrmEdit * (6 / (TF1 * Pow23(rho00))) / Pow23(xr);
    const Real kei = f.AeiEdit / (1 + f.gamEdit) * x *
                     (y(x00) / y(xr) * f.TrmEdit / Ti + f.gamEdit) * c(t) / c(trm);
    return f.k_scallEdit / (1 / kee + 1 / kei);
  }
  Real Alpha(Real Te, Real rho) const {
    const Real rho00 = f.rho00Edit;
    const Real t = T(Te, rho);
    return Pow23(rho / rho00) * (alpha * f.al0Edit / rho00) *
           (1 + t * (f.al1Edit + t * f.al2Edit)) / (1 + t * (f.al3Edit + t * f.al4Edit));
  }
};

}  // namespace

void InstallRextr(SimContext& ctx, const RextrFields& f, const FreeElectronGas& gas) {
  auto m = std::make_shared<Model>(ctx);
  m->f = f;
  m->TF1 = gas.TF1;
  m->alpha = ctx.ElAlphaRho * ctx.ElRho0;  // the frame's alpha
  const Real IGr = f.IGr_eEdit;
  ctx.ElPe.Install([m](Real Te, Real rho) { return m->Pe(Te, rho); });
  ctx.ElEe.Install([m, IGr](Real Te, Real rho) { return IGr * m->Pe(Te, rho) / rho; });
  ctx.ElCe.Install([m](Real Te, Real rho) { return m->Ce(Te, rho); });
  ctx.ElDPeDTe.Install([m, IGr](Real Te, Real rho) { return rho * m->Ce(Te, rho) / IGr; });
  ctx.ElAlpha.Install([m](Real Te, Real rho) { return m->Alpha(Te, rho); });
  ctx.ElKappa.Install([m](Real Ti, Real Te, Real rho) { return m->Kappa(Ti, Te, rho); });
}

}  // namespace tessmar
