/*
 * Publishes the fields of the Ta electron page and installs a fitted electron model into the
 * simulation context. InstallTa copies the fields into one shared Model that every installed
 * lambda except ElAlpha captures by pointer, so the fit lives as long as any of them. Pressure,
 * energy, heat capacity and conductivity all come from that Model. The ElAlpha lambda instead
 * captures the context by reference and reads ElAlphaRho and ElRho0 at each call.
 */
#include "materials/electrons/ta.h"

#include <cmath>
#include <memory>
#include <string>

#include "materials/electrons/el_base.h"
#include "materials/electrons/free_electron_frame.h"

namespace tessmar {

void TaFields::Publish(ElPageFieldSink& sink) {
  const int p = 5;  // el_page::kTa
  const std::string pe =
      "the electron pressure Pe = (Ap*Te^2 + Bp*Te^4.7)/(Cp + Te^2) * 2/(1 + x^1.5), x = "
      "rho/rho0 (Ee = Pe/rho)";
  const std::string kse =
      "the electron-electron conductivity kappa_se = xk*(am/t + aq/sqrt(t) + a0 + a1*t) W/m/K, t = "
      "TeV/(8*xk^(2/3)), TeV = Te in eV, xk = rho/rho0k";
  const std::string ksi =
      "the electron-ion conductivity kappa_si = ksi*xk*y(xk)*Fe(t)*T0/Ti (kappa_e = "
      "1e-5/(1/kappa_se + 1/kappa_si) kW/cm/K)";
  const std::string fe = "Fe(t) = c0*t*(1 + c1*t)/(1 + c2*t) in " + ksi;
  sink.PageReal(p, "ApEdit", "Ap", ApEdit, 180).Help(HelpOf("Ap", pe, "GPa"));
  sink.PageReal(p, "BpEdit", "Bp", BpEdit, 2.145e-11L).Help(HelpOf("Bp", pe, "GPa/K^2.7"));
  sink.PageReal(p, "CpEdit", "Cp", CpEdit, 2e9L).Help(HelpOf("Cp", pe, "K^2"));
  sink.PageReal(p, "amEdit", "am", amEdit, 22.3948L).Help(HelpOf("am", kse));
  sink.PageReal(p, "aqEdit", "aq", aqEdit, 72.1959L).Help(HelpOf("aq", kse));
  sink.PageReal(p, "a0Edit", "a0", a0Edit, -248.719L).Help(HelpOf("a0", kse));
  sink.PageReal(p, "a1Edit", "a1", a1Edit, 1479.3L).Help(HelpOf("a1", kse));
  sink.PageReal(p, "rho0kEdit", "rho0k", rho0kEdit, 16.67L)
      .Help(HelpOf("reference density rho0k", "the conductivity's xk = rho/rho0k", "g/cm3"));
  sink.PageReal(p, "ksiEdit", "ksi", ksiEdit, 58).Help(HelpOf("ksi", ksi, "W/m/K"));
  sink.PageReal(p, "T0Edit", "T0", T0Edit, 293).Help(HelpOf("T0", ksi, "K"));
  sink.PageReal(p, "c0Edit", "c0", c0Edit, 317.977L).Help(HelpOf("c0", fe, "1/eV"));
  sink.PageReal(p, "c1Edit", "c1", c1Edit, 0.334861L).Help(HelpOf("c1", fe, "1/eV"));
  sink.PageReal(p, "c2Edit", "c2", c2Edit, 1.00525L).Help(HelpOf("c2", fe, "1/eV"));
  sink.PageReal(p, "aEdit", "a", aEdit, 1.06925L).Help(DensityShapeHelp("a", ksi));
  sink.PageReal(p, "bEdit", "b", bEdit, 0.559359L).Help(DensityShapeHelp("b", ksi));
  sink.PageReal(p, "TeCEdit", "TeC", TeCEdit, 15000).Help(FrameTeCHelp());
  sink.PageReal(p, "VeCEdit", "VeC", VeCEdit, 0.25L).Help(FrameVeCHelp("0.5/VeC"));
}

namespace {

struct Model {
  explicit Model(const SimContext& c) : ctx(c) {}
  const SimContext& ctx;
  // rho0k starts at 1 so that xk never divides by zero before InstallTa sets it.
  Real Ap = 0, Bp = 0, Cp = 0, am = 0, aq = 0, a0 = 0, a1 = 0, rho0k = 1, ksi = 0, T0 = 0;
  Real c0 = 0, c1 = 0, c2 = 0, a = 0, cab = 0;

  // 2/(1 + x^1.5)
  Real F(Real rho) const {
    // ElRho0 is read at each call, so a later change to it takes effect; x = 1 gives F = 1.
    const Real x = rho / ctx.ElRho0;
    return 2 / (1 + x * std::sqrt(x));
  }
  Real Pe(Real Te, Real rho) const {
    const Real t2 = Te * Te;
    // Te^4.7 is Te^4 times Te^0.7, which is taken through exp and log.
    const Real t47 = t2 * t2 * std::exp(0.7L * std::log(Te));
    return (Ap * t2 + Bp * t47) / (Cp + t2) * F(rho);
  }
  Real DPeDTe(Real Te, Real rho) const {
    const Real t2 = Te * Te;
    const Real t37 = t2 * Te * std::exp(0.7L * std::log(Te));
    const Real den = Cp + t2;
    // The quotient rule applied to Pe. The Ap*Te^3 terms cancel, leaving 2*Ap*Cp*Te +
    // 4.7*Bp*Cp*Te^3.7 + 2.7*Bp*Te^5.7 over (Cp + Te^2)^2.
    return (2 * Ap * Cp * Te + 4.7L * Bp * Cp * t37 + 2.7L * Bp * t37 * t2) / (den * den) * F(rho);
  }
  Real Kappa(Real Ti, Real Te, Real rho) const {
    const Real xk = rho / rho0k;
    const Real lnx = std::log(xk);
    // Te scaled by a fixed factor and divided by Pow23(xk), giving the t used in the help text's
    // fits.
    const Real t = 1.0771678670150977e-5L * Te / Pow23(xk);
    const Real kse = xk * (am / t + aq / std::sqrt(t) + a0 + a1 * t);
    const Real fe = c0 * t * (1 + c1 * t) / (1 + c2 * t);
    const Real xa1 = std::exp((a + 1) * lnx);
    const Real y = (1 + cab) * xa1 * xa1 / xk / (1 + cab * xa1);  // x^(2a+1) = (x^(a+1))^2/x
    const Real ksi_ = ksi * xk * y * fe * T0 / Ti;
    // A harmonic combination, so the smaller of the two conductivities dominates. The factor 1e-5
    // turns W/m/K into kW/cm/K, as the help text states.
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
  // With the defaults a = 1.06925 and b = 0.559359, cab = 0.509891/1.559359, about 0.327.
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
  // Captures ctx by reference, so the context must outlive this lambda; ElAlphaRho and ElRho0 are
  // read anew at each call.
  ctx.ElAlpha.Install([&ctx](Real, Real rho) { return ctx.ElAlphaRho * Pow23(rho / ctx.ElRho0); });
  ctx.ElKappa.Install([m](Real Ti, Real Te, Real rho) { return m->Kappa(Ti, Te, rho); });
}

}  // namespace tessmar
