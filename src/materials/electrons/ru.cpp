#include "materials/electrons/ru.h"

#include <cmath>
#include <memory>
#include <string>

#include "materials/electrons/el_base.h"

namespace tessmar {

namespace {
constexpr Real kT = 6.463007202090586e-5L;  // 0.75 kB/e, eV/K
}

void RuFields::Publish(ElPageFieldSink& sink) {
  const int p = 9;  // el_page::kRu
  auto r = [&](const char* name, Real& v, Real def) -> Field& {
    std::string caption(name);
    caption.resize(caption.size() - 4);  // without "Edit"
    return sink.PageReal(p, name, caption, v, def);
  };
  // The rational fits R(t) = t^2*(t^2 - a1*t + a0)/(t^3 + b2*t^2 + b1*t + b0), t in eV.
  auto rational = [](const std::string& a1, const std::string& a0, const std::string& b2,
                     const std::string& b1, const std::string& b0) {
    return "t^2*(t^2 - " + a1 + "*t + " + a0 + ")/(t^3 + " + b2 + "*t^2 + " + b1 + "*t + " + b0 +
           "), F = 2/(1 + x^1.5), x = rho/rho0, t = 0.75*TeV, TeV = Te in eV";
  };
  const std::string pe = "the electron pressure Pe = F*rho*(c0P/rho0)*R_P(t), R_P(t) = " +
                         rational("a1P", "a0P", "b2P", "b1P", "b0P");
  const std::string ee = "the electron energy Ee = F*(c0E/rho0)*R_E(t), R_E(t) = " +
                         rational("a1e", "a0e", "b2E", "b1E", "b0E");
  const std::string ce = "the heat-capacity fit F*(c0c/rho0)*R_c(t), R_c(t) = " +
                         rational("a1c", "a0c", "b2c", "b1c", "b0c") +
                         "; not used: the heat capacity is the energy's own derivative";
  const std::string alpha =
      "the coupling per gram (rho/rho0k)^(2/3)*(alpha - al1*Te/(Te + Tal))/rho0 kW/K/g, alpha "
      "the page's coupling al0";
  const std::string keem =
      "the electron-electron term keem = 1e-3/xk*tk*(a0 + a1*tk)/(1 + b1*tk + b2*tk^2 + "
      "b3*tk^3) of kappa_e = 1e-5/(keem + 1/ksei) kW/cm/K, tk = 0.75*TeV/xk^(2/3), TeV = Te in eV, "
      "xk "
      "= rho/rho0k";
  const std::string ksei =
      "the electron-ion term ksei = krt*(xk/xrt)*y(xk)/y(xrt)*(Trt0/Ti)*cv(tk)/cv(trt), xrt = "
      "rho0/rho0k, trt = tk at Te = Trt0 and rho0";
  const std::string cv = "cv(s) = s*(1 + am2*s^2)/(1 + am*s^bm) in " + ksei;
  r("c0PEdit", c0PEdit, 8991.130238193502L).Help(HelpOf("c0P", pe, "GPa/eV"));
  r("a1PEdit", a1PEdit, 6.979336759481536L).Help(HelpOf("a1P", pe, "eV"));
  r("a0PEdit", a0PEdit, 40.19966255395834L).Help(HelpOf("a0P", pe, "eV^2"));
  r("b2PEdit", b2PEdit, 0.0010140561030524036L).Help(HelpOf("b2P", pe, "eV"));
  r("b1PEdit", b1PEdit, 3431.1962480372663L).Help(HelpOf("b1P", pe, "eV^2"));
  r("b0PEdit", b0PEdit, 2984.8340210165725L).Help(HelpOf("b0P", pe, "eV^3"));
  r("c0EEdit", c0EEdit, 85340.41225568096L).Help(HelpOf("c0E", ee, "kJ/cm3/eV"));
  r("a1eEdit", a1eEdit, 6.828937851402031L).Help(HelpOf("a1e", ee, "eV"));
  r("a0eEdit", a0eEdit, 20.940078095697814L).Help(HelpOf("a0e", ee, "eV^2"));
  r("b2EEdit", b2EEdit, 0.2743821807884884L).Help(HelpOf("b2E", ee, "eV"));
  r("b1EEdit", b1EEdit, 0.7281833220243675L).Help(HelpOf("b1E", ee, "eV^2"));
  r("b0EEdit", b0EEdit, 35303.19610102105L).Help(HelpOf("b0E", ee, "eV^3"));
  r("c0cEdit", c0cEdit, 18.57845620068677L).Help(HelpOf("c0c", ce));
  r("a1cEdit", a1cEdit, 5.124947000669504L).Help(HelpOf("a1c", ce));
  r("a0cEdit", a0cEdit, 10.47593736909107L).Help(HelpOf("a0c", ce));
  r("b2cEdit", b2cEdit, 0.012781385054488083L).Help(HelpOf("b2c", ce));
  r("b1cEdit", b1cEdit, 0.038717898531078286L).Help(HelpOf("b1c", ce));
  r("b0cEdit", b0cEdit, 29744.096666881647L).Help(HelpOf("b0c", ce));
  r("al1Edit", al1Edit, 1.25e10L).Help(HelpOf("al1", alpha, "kW/K/cm3"));
  r("TalEdit", TalEdit, 5e4L).Help(HelpOf("Tal", alpha, "K"));
  r("krtEdit", krtEdit, 117)
      .Help(HelpOf("krt, its value at Ti = Te = Trt0 and rho0,", ksei, "W/m/K"));
  r("Rho0kEdit", Rho0kEdit, 12.4906702661455L)
      .Help(HelpOf("reference density rho0k", "xk = rho/rho0k in the conductivity and the coupling",
                   "g/cm3"));
  r("Trt0Edit", Trt0Edit, 293).Help(HelpOf("room temperature Trt0", ksei, "K"));
  r("aEdit", aEdit, 1.6569036734344376L).Help(DensityShapeHelp("a", ksei));
  r("bEdit", bEdit, 1.1736399604338026L).Help(DensityShapeHelp("b", ksei));
  r("am2Edit", am2Edit, 0.27046824537560393L).Help(HelpOf("am2", cv));
  r("amEdit", amEdit, 0.1991637915011424L).Help(HelpOf("am", cv));
  r("bmEdit", bmEdit, 1.937141548654876L).Help(HelpOf("exponent bm", cv));
  r("a0Edit", a0Edit, 25.123052588773383L).Help(HelpOf("a0", keem));
  r("a1Edit", a1Edit, 0.2524851528775459L).Help(HelpOf("a1", keem));
  r("b1Edit", b1Edit, 0.40172793052485617L).Help(HelpOf("b1", keem));
  r("b2Edit", b2Edit, 1.787755373843094L).Help(HelpOf("b2", keem));
  r("b3Edit", b3Edit, 0.3725238860898682L).Help(HelpOf("b3", keem));
}

namespace {

struct Rational {
  Real a1 = 0, a0 = 0, b2 = 0, b1 = 0, b0 = 0;
  Real operator()(Real t) const {
    return t * t * (t * t - a1 * t + a0) / (((t + b2) * t + b1) * t + b0);
  }
  // dR/dt
  Real Slope(Real t) const {
    const Real D = ((t + b2) * t + b1) * t + b0;
    const Real N = t * t - a1 * t + a0;
    return t * (4 * t * t - 3 * a1 * t + 2 * a0 - t * N * ((3 * t + 2 * b2) * t + b1) / D) / D;
  }
};

struct Model {
  explicit Model(const SimContext& c) : ctx(c) {}
  const SimContext& ctx;
  Rational P, E;
  Real c0P = 0, c0E = 0, al1 = 0, Tal = 0, krt = 0, rho0k = 1, Trt0 = 0;
  Real a = 0, cab = 0, am2 = 0, am = 0, bm = 0, a0 = 0, a1 = 0, b1 = 0, b2 = 0, b3 = 0;

  Real F(Real rho) const {
    const Real x = rho / ctx.ElRho0;
    return 2 / (1 + x * std::sqrt(x));
  }
  Real y(Real s) const {
    const Real sa1 = PowPos(s, a + 1);
    return (1 + cab) * sa1 * sa1 / s / (1 + cab * sa1);
  }
  Real cv(Real s) const { return s * (1 + am2 * s * s) / (1 + am * PowPos(s, bm)); }
  Real Kappa(Real Ti, Real Te, Real rho) const {
    const Real xk = rho / rho0k;
    const Real tk = kT * Te / Pow23(xk);
    const Real keem = 1e-3L / xk * tk * (a0 + a1 * tk) / (1 + tk * (b1 + tk * (b2 + tk * b3)));
    const Real xrt = ctx.ElRho0 / rho0k;
    const Real trt = Trt0 * kT / Pow23(xrt);
    const Real ksei = krt * (xk / xrt) * y(xk) / y(xrt) * (Trt0 / Ti) * cv(tk) / cv(trt);
    return 1e-5L / (keem + 1 / ksei);
  }
};

}  // namespace

void InstallRu(SimContext& ctx, const RuFields& f) {
  auto m = std::make_shared<Model>(ctx);
  m->P = {f.a1PEdit, f.a0PEdit, f.b2PEdit, f.b1PEdit, f.b0PEdit};
  m->E = {f.a1eEdit, f.a0eEdit, f.b2EEdit, f.b1EEdit, f.b0EEdit};
  m->c0P = f.c0PEdit;
  m->c0E = f.c0EEdit;
  m->al1 = f.al1Edit;
  m->Tal = f.TalEdit;
  m->krt = f.krtEdit;
  m->rho0k = f.Rho0kEdit;
  m->Trt0 = f.Trt0Edit;
  m->a = f.aEdit;
  m->cab = (f.aEdit - f.bEdit) / (f.bEdit + 1);
  m->am2 = f.am2Edit;
  m->am = f.amEdit;
  m->bm = f.bmEdit;
  m->a0 = f.a0Edit;
  m->a1 = f.a1Edit;
  m->b1 = f.b1Edit;
  m->b2 = f.b2Edit;
  m->b3 = f.b3Edit;
  ctx.ElPe.Install([m](Real Te, Real rho) {
    return m->F(rho) * rho * (m->c0P / m->ctx.ElRho0) * m->P(kT * Te);
  });
  ctx.ElDPeDTe.Install([m](Real Te, Real rho) {
    return m->F(rho) * rho * (m->c0P / m->ctx.ElRho0) * kT * m->P.Slope(kT * Te);
  });
  ctx.ElEe.Install(
      [m](Real Te, Real rho) { return m->F(rho) * (m->c0E / m->ctx.ElRho0) * m->E(kT * Te); });
  // The heat capacity is the energy's own derivative: the separate fit R_c
  // of the page's c-fields lies a factor 50 below it at room temperature and
  // 6 above it at 1e5 K, so that the energy stored would not be the integral
  // of the heat capacity used.
  ctx.ElCe.Install([m](Real Te, Real rho) {
    return m->F(rho) * (m->c0E / m->ctx.ElRho0) * kT * m->E.Slope(kT * Te);
  });
  ctx.ElAlpha.Install([m](Real Te, Real rho) {
    const SimContext& c = m->ctx;
    return Pow23(rho / m->rho0k) * (c.ElAlphaRho - (m->al1 / c.ElRho0) * Te / (Te + m->Tal));
  });
  ctx.ElKappa.Install([m](Real Ti, Real Te, Real rho) { return m->Kappa(Ti, Te, rho); });
}

}  // namespace tessmar
