/*
 * Installs molybdenum's electron pressure, energy and their exact Te-derivatives as closed forms
 * in t = kSixth*Te/x^(2/3), plus a constant conductivity. The fit constants are copied into the
 * closures at install time. The energy closures instead read ctx.ElRho0 on every call.
 */
#include "materials/electrons/mo.h"

#include <cmath>
#include <memory>
#include <string>

#include "materials/electrons/el_base.h"

namespace tessmar {

namespace {
constexpr Real kSixth = 1.436223822686797e-5L;  // kB/e / 6, eV/K
}

void MoFields::Publish(ElPageFieldSink& sink) {
  const int p = 10;  // el_page::kMo
  const std::string pe =
      "the electron pressure Pe = ap*x^(5/3)*(sqrt(t^2 + bp^2) - bp), t = TeV/(6*x^(2/3)), TeV = "
      "Te "
      "in eV, x = rho/rho00";
  const std::string ee =
      "the electron energy Ee = (ae/rho0)*x^(2/3)*(sqrt(t^2 + be^2) - be), t = "
      "TeV/(6*x^(2/3)), TeV = Te in eV, x = rho/rho00";
  sink.PageReal(p, "rho00Edit", "rho00", rho00Edit, 10.3115927648672L)
      .Help(HelpOf("reference density rho00", "the fits' x = rho/rho00", "g/cm3"));
  sink.PageReal(p, "apEdit", "ap", apEdit, 235.097513092555L).Help(HelpOf("ap", pe, "GPa/eV"));
  sink.PageReal(p, "bpEdit", "bp", bpEdit, 0.0850704444442175L).Help(HelpOf("bp", pe, "eV"));
  sink.PageReal(p, "aeEdit", "ae", aeEdit, 243.704423802702L).Help(HelpOf("ae", ee, "kJ/cm3/eV"));
  sink.PageReal(p, "beEdit", "be", beEdit, 0.13212611962914L).Help(HelpOf("be", ee, "eV"));
  sink.PageReal(p, "kappaEdit", "kappa_e", kappaEdit, 0.007L)
      .Help("electron heat conductivity, constant, kW/K/cm");
}

void InstallMo(SimContext& ctx, const MoFields& f) {
  const Real rho00 = f.rho00Edit, ap = f.apEdit, bp = f.bpEdit, ae = f.aeEdit, be = f.beEdit;
  const Real kappa = f.kappaEdit;
  // sqrt(t^2 + b^2) - b written as t^2/(sqrt(t^2 + b^2) + b).
  auto rise = [](Real t, Real b) { return t * t / (std::sqrt(t * t + b * b) + b); };
  ctx.ElPe.Install([=](Real Te, Real rho) {
    const Real x = rho / rho00, x23 = Pow23(x);
    return ap * x * x23 * rise(kSixth * Te / x23, bp);
  });
  // d/dt of the rise is t/sqrt(t^2 + b^2); times dt/dTe = kSixth/x^(2/3) and ap*x^(5/3), this
  // leaves ap*x*kSixth*t/sqrt(...).
  ctx.ElDPeDTe.Install([=](Real Te, Real rho) {
    const Real x = rho / rho00;
    const Real t = kSixth * Te / Pow23(x);
    return ap * x * kSixth * t / std::sqrt(t * t + bp * bp);
  });
  ctx.ElEe.Install([=, &ctx](Real Te, Real rho) {
    const Real x23 = Pow23(rho / rho00);
    return ae / ctx.ElRho0 * x23 * rise(kSixth * Te / x23, be);
  });
  ctx.ElCe.Install([=, &ctx](Real Te, Real rho) {
    const Real t = kSixth * Te / Pow23(rho / rho00);
    return ae / ctx.ElRho0 * kSixth * t / std::sqrt(t * t + be * be);
  });
  // Ignores Ti, Te and rho.
  ctx.ElKappa.Install([kappa](Real, Real, Real) { return kappa; });
}

}  // namespace tessmar
