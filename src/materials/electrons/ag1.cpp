/*
 * Registers the silver electron page's editable parameters, with their defaults and help texts,
 * and installs silver's electron heat conductivity and flux limit on the simulation context.
 * Publish ties each Ag1Fields member to the sink on page 8 and builds its help from shared formula
 * fragments, so every field's help names its role in one formula. InstallAg1 copies the field
 * values into a Model held by a shared_ptr, precomputes the derived constants and installs a
 * lambda that captures it, so later field edits reach the simulation only when InstallAg1 runs
 * again. It takes ElDPeDTe from a FermiElectrons object built on the same context.
 */
#include "materials/electrons/ag1.h"

#include <cmath>
#include <memory>
#include <string>

#include "materials/electrons/el_base.h"
#include "materials/electrons/free_electron_frame.h"

namespace tessmar {

void Ag1Fields::Publish(ElPageFieldSink& sink) {
  const int p = 8;  // el_page::kAg1
  const std::string t = "the reduced temperature t = k*Te/(TF0*eV/kB*x^(2/3)), x = rho/rho0k";
  const std::string keem =
      "the electron-electron term keem = 1e-4/x*a0*t/(1 + b0*sqrt(t) + b1*t + b2*t^2) of "
      "kappa_e = 1e-5/(keem + 1/kei) kW/cm/K";
  const std::string kei =
      "the electron-ion term kei = Tksol*(x/xrt)*(y(x)/y(xrt))*(Trt/Ti)*cv(t)/cv(trt), trt = t "
      "at Te = Trt, xrt = xrt1/xrt2";
  const std::string cv = "cv(s) = cv1*s*(1 + cv2*s^2)/(1 + cv3*s^cvp) in " + kei;
  const std::string shown = ", kept with the page (shown; its functions do not use it)";
  // Each default passed to the sink equals the member's initializer in Ag1Fields; changing one
  // without the other makes a reset give a different value from a fresh object.
  sink.PageReal(p, "rho0kEdit", "rho0k", rho0kEdit, 10.6179L)
      .Help(HelpOf("reference density rho0k", "x = rho/rho0k in the conductivity", "g/cm3"));
  sink.PageReal(p, "kEdit", "k", kEdit, 6).Help(HelpOf("k", t));
  sink.PageReal(p, "TF0Edit", "TF0", TF0Edit, 7.3L).Help(HelpOf("Fermi temperature TF0", t, "eV"));
  sink.PageReal(p, "eV_KBEdit", "eV/kB", eV_KBEdit, 11605)
      .Help(HelpOf("kelvins per eV", t, "K/eV"));
  sink.PageReal(p, "a0Edit", "a0", a0Edit, 5.60227L).Help(HelpOf("a0", keem));
  sink.PageReal(p, "b0Edit", "b0", b0Edit, -1.22765L).Help(HelpOf("b0", keem));
  sink.PageReal(p, "b1Edit", "b1", b1Edit, 0.526228L).Help(HelpOf("b1", keem));
  sink.PageReal(p, "b2Edit", "b2", b2Edit, 0.118109L).Help(HelpOf("b2", keem));
  // The cancellation holds because Model::Kappa only uses cv as the ratio cv(t)/cv(trt), so any
  // nonzero cv1 gives the same conductivity.
  sink.PageReal(p, "cv1Edit", "cv1", cv1Edit, 3.45701L)
      .Help(HelpOf("cv1", cv) + "; it cancels in cv(t)/cv(trt)");
  sink.PageReal(p, "cv2Edit", "cv2", cv2Edit, 1.53683L).Help(HelpOf("cv2", cv));
  sink.PageReal(p, "cv3Edit", "cv3", cv3Edit, 0.466642L).Help(HelpOf("cv3", cv));
  sink.PageReal(p, "cvpEdit", "cvp", cvpEdit, 2.09692L).Help(HelpOf("exponent cvp", cv));
  sink.PageReal(p, "aEdit", "a", aEdit, 1.82477L).Help(DensityShapeHelp("a", kei));
  sink.PageReal(p, "bEdit", "b", bEdit, 1.75469L).Help(DensityShapeHelp("b", kei));
  sink.PageReal(p, "TksolEdit", "Tksol", TksolEdit, 429)
      .Help(HelpOf("Tksol, its value at Ti = Te = Trt and x = xrt,", kei, "W/m/K"));
  sink.PageReal(p, "TrtEdit", "Trt", TrtEdit, 293).Help(HelpOf("room temperature Trt", kei, "K"));
  sink.PageReal(p, "xrt1Edit", "xrt1", xrt1Edit, 10.5L)
      .Help(HelpOf("xrt1, the room-temperature density,", kei, "g/cm3"));
  sink.PageReal(p, "xrt2Edit", "xrt2", xrt2Edit, 10.6179L)
      .Help(HelpOf("xrt2, the density xrt1 is divided by (rho0k),", kei, "g/cm3"));
  sink.PageReal(p, "qTlimEdit", "qTlim", qTlimEdit, 1e7L)
      .Help(
          "limit of the electron heat flux, kW/cm2: the conductivity is cut to keep the flux "
          "below it (0: no limit)");
  sink.PageReal(p, "TeCEdit", "TeC", TeCEdit, 0).Help("TeC" + shown + ", K");
  sink.PageReal(p, "VeCEdit", "VeC", VeCEdit, 0).Help("VeC" + shown + ", cm3/g");
}

namespace {

struct Model {
  Real rho0k = 1, k = 0, TF0K = 1, a0 = 0, b0 = 0, b1 = 0, b2 = 0, cv1 = 0, cv2 = 0, cv3 = 0,
       cvp = 0, a = 0, cab = 0, Tksol = 0, Trt = 0, xrt = 1;
  // With cab = (a - b)/(b + 1) this is (1 + cab)*s^(2a+1)/(1 + cab*s^(a+1)), built from one power;
  // y(1) = 1 for any a and b, so y(x)/y(xrt) is 1 only at x = xrt.
  Real y(Real s) const {
    const Real sa1 = PowPos(s, a + 1);
    return (1 + cab) * sa1 * sa1 / s / (1 + cab * sa1);
  }
  Real cv(Real s) const { return cv1 * s * (1 + cv2 * s * s) / (1 + cv3 * PowPos(s, cvp)); }
  // t and trt share the density scale k/(TF0K*x^(2/3)), so cv(t)/cv(trt) compares two temperatures
  // at the same density. At Ti = Te = Trt and x = xrt every ratio in kei is 1, so kei = Tksol (429
  // by default) and kappa_e = 1e-5/(keem + 1/429).
  Real Kappa(Real Ti, Real Te, Real rho) const {
    const Real x = rho / rho0k;
    const Real scale = k / (TF0K * Pow23(x));
    const Real t = scale * Te;
    const Real trt = scale * Trt;
    const Real Se = a0 * t / (1 + b0 * std::sqrt(t) + b1 * t + b2 * t * t);
    const Real keem = 1e-4L / x * Se;
    const Real kei = Tksol * (x / xrt) * (y(x) / y(xrt)) * (Trt / Ti) * cv(t) / cv(trt);
    return 1e-5L / (keem + 1 / kei);
  }
};

}  // namespace

void InstallAg1(SimContext& ctx, const Ag1Fields& f) {
  auto m = std::make_shared<Model>();
  m->rho0k = f.rho0kEdit;
  m->k = f.kEdit;
  m->TF0K = f.TF0Edit * f.eV_KBEdit;
  m->a0 = f.a0Edit;
  m->b0 = f.b0Edit;
  m->b1 = f.b1Edit;
  m->b2 = f.b2Edit;
  m->cv1 = f.cv1Edit;
  m->cv2 = f.cv2Edit;
  m->cv3 = f.cv3Edit;
  m->cvp = f.cvpEdit;
  m->a = f.aEdit;
  // cab is the only place where b enters the model. With the defaults: (1.82477 - 1.75469)/2.75469
  // is about 0.0254.
  m->cab = (f.aEdit - f.bEdit) / (f.bEdit + 1);
  m->Tksol = f.TksolEdit;
  m->Trt = f.TrtEdit;
  // xrt is a ratio of two densities, 10.5/10.6179, about 0.9888 with the defaults, which puts the
  // room-temperature point just below x = 1.
  m->xrt = f.xrt1Edit / f.xrt2Edit;
  // The field value is copied here, so a later edit of qTlimEdit changes nothing until InstallAg1
  // runs again.
  ctx.FluxLimit = f.qTlimEdit;
  ctx.ElKappa.Install([m](Real Ti, Real Te, Real rho) { return m->Kappa(Ti, Te, rho); });
  // Pe is the frame's gas; its derivative with it.
  auto fermi = std::make_shared<FermiElectrons>(ctx);
  // The FermiElectrons object is built once per install and kept alive by the lambda's shared_ptr
  // capture.
  ctx.ElDPeDTe.Install([fermi](Real Te, Real rho) { return fermi->DPeDTe(Te, rho); });
}

}  // namespace tessmar
