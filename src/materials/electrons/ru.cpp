#include "materials/electrons/ru.h"

#include <cmath>
#include <memory>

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
  r("c0PEdit", c0PEdit, 8991.130238193502L);
  r("a1PEdit", a1PEdit, 6.979336759481536L);
  r("a0PEdit", a0PEdit, 40.19966255395834L);
  r("b2PEdit", b2PEdit, 0.0010140561030524036L);
  r("b1PEdit", b1PEdit, 3431.1962480372663L);
  r("b0PEdit", b0PEdit, 2984.8340210165725L);
  r("c0EEdit", c0EEdit, 85340.41225568096L);
  r("a1eEdit", a1eEdit, 6.828937851402031L);
  r("a0eEdit", a0eEdit, 20.940078095697814L);
  r("b2EEdit", b2EEdit, 0.2743821807884884L);
  r("b1EEdit", b1EEdit, 0.7281833220243675L);
  r("b0EEdit", b0EEdit, 35303.19610102105L);
  r("c0cEdit", c0cEdit, 18.57845620068677L);
  r("a1cEdit", a1cEdit, 5.124947000669504L);
  r("a0cEdit", a0cEdit, 10.47593736909107L);
  r("b2cEdit", b2cEdit, 0.012781385054488083L);
  r("b1cEdit", b1cEdit, 0.038717898531078286L);
  r("b0cEdit", b0cEdit, 29744.096666881647L);
  r("al1Edit", al1Edit, 1.25e10L);
  r("TalEdit", TalEdit, 5e4L).Help("K");
  r("krtEdit", krtEdit, 117);
  r("Rho0kEdit", Rho0kEdit, 12.4906702661455L).Help("g/cm3");
  r("Trt0Edit", Trt0Edit, 293).Help("K");
  r("aEdit", aEdit, 1.6569036734344376L);
  r("bEdit", bEdit, 1.1736399604338026L);
  r("am2Edit", am2Edit, 0.27046824537560393L);
  r("amEdit", amEdit, 0.1991637915011424L);
  r("bmEdit", bmEdit, 1.937141548654876L);
  r("a0Edit", a0Edit, 25.123052588773383L);
  r("a1Edit", a1Edit, 0.2524851528775459L);
  r("b1Edit", b1Edit, 0.40172793052485617L);
  r("b2Edit", b2Edit, 1.787755373843094L);
  r("b3Edit", b3Edit, 0.3725238860898682L);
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
