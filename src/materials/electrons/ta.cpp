#include "materials/electrons/ta.h"

#include <cmath>
#include <memory>

#include "materials/electrons/el_base.h"
#include "materials/electrons/free_electron_frame.h"

namespace tessmar {

void TaFields::Publish(ElPageFieldSink& sink) {
  const int p = 5;  // el_page::kTa
  sink.PageReal(p, "ApEdit", "Ap", ApEdit, 180);
  sink.PageReal(p, "BpEdit", "Bp", BpEdit, 2.145e-11L);
  sink.PageReal(p, "CpEdit", "Cp", CpEdit, 2e9L);
  sink.PageReal(p, "amEdit", "am", amEdit, 22.3948L);
  sink.PageReal(p, "aqEdit", "aq", aqEdit, 72.1959L);
  sink.PageReal(p, "a0Edit", "a0", a0Edit, -248.719L);
  sink.PageReal(p, "a1Edit", "a1", a1Edit, 1479.3L);
  sink.PageReal(p, "rho0kEdit", "rho0k", rho0kEdit, 16.67L).Help("g/cm3");
  sink.PageReal(p, "ksiEdit", "ksi", ksiEdit, 58);
  sink.PageReal(p, "T0Edit", "T0", T0Edit, 293).Help("K");
  sink.PageReal(p, "c0Edit", "c0", c0Edit, 317.977L);
  sink.PageReal(p, "c1Edit", "c1", c1Edit, 0.334861L);
  sink.PageReal(p, "c2Edit", "c2", c2Edit, 1.00525L);
  sink.PageReal(p, "aEdit", "a", aEdit, 1.06925L);
  sink.PageReal(p, "bEdit", "b", bEdit, 0.559359L);
  sink.PageReal(p, "TeCEdit", "TeC", TeCEdit, 15000).Help("K");
  sink.PageReal(p, "VeCEdit", "VeC", VeCEdit, 0.25L).Help("cm3/g; rho_md = 0.5/VeC");
}

namespace {

struct Model {
  explicit Model(const SimContext& c) : ctx(c) {}
  const SimContext& ctx;
  Real Ap = 0, Bp = 0, Cp = 0, am = 0, aq = 0, a0 = 0, a1 = 0, rho0k = 1, ksi = 0, T0 = 0;
  Real c0 = 0, c1 = 0, c2 = 0, a = 0, cab = 0;

  // 2/(1 + x^1.5)
  Real F(Real rho) const {
    const Real x = rho / ctx.ElRho0;
    return 2 / (1 + x * std::sqrt(x));
  }
  Real Pe(Real Te, Real rho) const {
    const Real t2 = Te * Te;
    const Real t47 = t2 * t2 * std::exp(0.7L * std::log(Te));
    return (Ap * t2 + Bp * t47) / (Cp + t2) * F(rho);
  }
  Real DPeDTe(Real Te, Real rho) const {
    const Real t2 = Te * Te;
    const Real t37 = t2 * Te * std::exp(0.7L * std::log(Te));
    const Real den = Cp + t2;
    return (2 * Ap * Cp * Te + 4.7L * Bp * Cp * t37 + 2.7L * Bp * t37 * t2) / (den * den) * F(rho);
  }
  Real Kappa(Real Ti, Real Te, Real rho) const {
    const Real xk = rho / rho0k;
    const Real lnx = std::log(xk);
    const Real t = 1.0771678670150977e-5L * Te / Pow23(xk);
    const Real kse = xk * (am / t + aq / std::sqrt(t) + a0 + a1 * t);
    const Real fe = c0 * t * (1 + c1 * t) / (1 + c2 * t);
    const Real xa1 = std::exp((a + 1) * lnx);
    const Real y = (1 + cab) * xa1 * xa1 / xk / (1 + cab * xa1);  // x^(2a+1) = (x^(a+1))^2/x
    const Real ksi_ = ksi * xk * y * fe * T0 / Ti;
    return 1e-5L / (1 / kse + 1 / ksi_);
  }
};

}  // namespace

void InstallTa(SimContext& ctx, const TaFields& f) {
  auto m = std::make_shared<Model>(ctx);
  m->Ap = f.ApEdit;
  m->Bp = f.BpEdit;
  m->Cp = f.CpEdit;
  m->am = f.amEdit;
  m->aq = f.aqEdit;
  m->a0 = f.a0Edit;
  m->a1 = f.a1Edit;
  m->rho0k = f.rho0kEdit;
  m->ksi = f.ksiEdit;
  m->T0 = f.T0Edit;
  m->c0 = f.c0Edit;
  m->c1 = f.c1Edit;
  m->c2 = f.c2Edit;
  m->a = f.aEdit;
  m->cab = (f.aEdit - f.bEdit) / (f.bEdit + 1);
  ctx.MatPe.Install([m](Real Te, Real rho) { return m->Pe(Te, rho); });
  ctx.MatEe.Install([m](Real Te, Real rho) { return m->Pe(Te, rho) / rho; });
  ctx.MatDPeDTe.Install([m](Real Te, Real rho) { return m->DPeDTe(Te, rho); });
  // The energy is the fit's own Pe/rho, and the heat capacity its
  // derivative, so that the energy the solver stores is the integral of the
  // heat capacity it uses.
  ctx.ElEe.Install([m](Real Te, Real rho) { return m->Pe(Te, rho) / rho; });
  ctx.ElCe.Install([m](Real Te, Real rho) { return m->DPeDTe(Te, rho) / rho; });
  InstallMetalCombination(ctx, false, false, true, true);
  ctx.ElAlpha.Install([&ctx](Real, Real rho) { return ctx.ElAlphaRho * Pow23(rho / ctx.ElRho0); });
  ctx.ElKappa.Install([m](Real Ti, Real Te, Real rho) { return m->Kappa(Ti, Te, rho); });
}

}  // namespace tessmar
