#include "materials/electrons/trans_metall.h"

#include <cmath>
#include <memory>
#include <string>

#include "materials/electrons/el_base.h"
#include "materials/electrons/free_electron_frame.h"

namespace tessmar {

const char* const kTransMetallFit =
    "the fit Ee = x^0.6*K*S/(K + S)/rho, Pe = 1.1*x^1.1*K*S/(K + S), K = "
    "(gamma/2)*Te^2, S = s0*Te^1.3, x = rho/rho0";
const char* const kTransMetallS1Help =
    "s'0 = 1.3*s0: the slope dS/dTe = s'0*Te^0.3 of S = s0*Te^1.3 (shown)";

void TransMetallFields::Publish(ElPageFieldSink& sink) {
  const int p = 3;  // el_page::kTransMetall
  const std::string speed = "the s-electrons' v^2 = (v0*x^(5/6) + vT*Te^1.25)^0.8 * 1e16 cm2/s2";
  const std::string nuSe =
      "the s-electrons' electron-electron collision rate nu_se = 1/(1/(nd*Te^0.1) + 1/(ns*Te))";
  const std::string solid =
      "the solid's resistivity r_sol = (rl^-10 + rh^-10)^(-0.1), rl = rl0 + rl1*Ti + rl2*Ti^2, "
      "rh = rh0 + rh1*Ti + rh2*Ti^2";
  const std::string liquid =
      "the liquid's resistivity r_liq = (r_ll^-5 + r_hl0^-5)^(-0.2), r_ll = r_ll0 + r_ll1*Ti";
  sink.PageReal(p, "gEdit", "gamma", gEdit, 0)
      .Help(HelpOf("gamma, the d-electrons' Sommerfeld coefficient,", kTransMetallFit,
                   "1e-9 kJ/K^2/cm3"));
  Field& s1 = sink.PageReal(p, "S1Edit", "s'0", S1Edit, 0);
  s1.Help(kTransMetallS1Help);
  s1.SetEnabled(false);
  sink.PageReal(p, "S0Edit", "s0", S0Edit, 0)
      .Help(HelpOf("s0, the s-electrons' coefficient,", kTransMetallFit,
                   "1e-9 kJ/K^1.3/cm3; sets s'0 = 1.3*s0"))
      .OnExit([this] { S1Edit = 1.3L * S0Edit; });
  sink.PageReal(p, "csEdit", "gs", csEdit, 180)
      .Help(HelpOf("gs",
                   "the s-electrons' heat capacity c_s = x^0.6 * d/dTe(Ks*S/(Ks + S)), Ks = "
                   "(gs/2)*Te^2, in the conductivity c_s*v^2/3/(nu_se + nu_sei)",
                   "1e-9 kJ/K^2/cm3"));
  sink.PageReal(p, "v0Edit", "v0", v0Edit, 1.8L).Help(HelpOf("v0", speed));
  sink.PageReal(p, "vTEdit", "vT", vTEdit, 3.86e-6L).Help(HelpOf("vT", speed));
  sink.PageReal(p, "nusEdit", "ns", nusEdit, 1.9e11L).Help(HelpOf("ns", nuSe, "1/s/K"));
  sink.PageReal(p, "nudEdit", "nd", nudEdit, 1.47e15L).Help(HelpOf("nd", nuSe, "1/s/K^0.1"));
  sink.PageReal(p, "nu_rEdit", "nu_r", nu_rEdit, 5.06e21L)
      .Help(
          "nu_r of the s-electrons' collision rate with the lattice nu_sei = nu_r*1e-6*r, r "
          "the solid's or the liquid's resistivity fit (by the EOS table's phase at Ti)");
  sink.PageReal(p, "rl0Edit", "rl0", rl0Edit, -0.042L).Help(HelpOf("rl0", solid));
  sink.PageReal(p, "rl1Edit", "rl1", rl1Edit, 0.000208L).Help(HelpOf("rl1", solid, "1/K"));
  sink.PageReal(p, "rl2Edit", "rl2", rl2Edit, 5.126e-7L).Help(HelpOf("rl2", solid, "1/K^2"));
  sink.PageReal(p, "rh0Edit", "rh0", rh0Edit, 0.094L).Help(HelpOf("rh0", solid));
  sink.PageReal(p, "rh1Edit", "rh1", rh1Edit, 0.0003764L).Help(HelpOf("rh1", solid, "1/K"));
  sink.PageReal(p, "rh2Edit", "rh2", rh2Edit, 5.644e-8L).Help(HelpOf("rh2", solid, "1/K^2"));
  sink.PageReal(p, "r_ll0Edit", "r_ll0", r_ll0Edit, 0.67L).Help(HelpOf("r_ll0", liquid));
  sink.PageReal(p, "r_ll1Edit", "r_ll1", r_ll1Edit, 0.0001L).Help(HelpOf("r_ll1", liquid, "1/K"));
  sink.PageReal(p, "r_hl0Edit", "r_hl0", r_hl0Edit, 2).Help(HelpOf("r_hl0", liquid));
  sink.PageReal(p, "TeCEdit", "TeC", TeCEdit, 0).Help(FrameTeCHelp());
  sink.PageReal(p, "VeCEdit", "VeC", VeCEdit, 0).Help(FrameVeCHelp("1/VeC"));
}

namespace {

// K*S/(K + S) of the fit and its Te-derivative, without the density factors.
struct KS {
  Real value = 0, slope = 0;
};
KS KSOf(Real G, Real S0, Real S1, Real Te, Real t03) {
  if (!(Te > 0)) return {};
  const Real K = 0.5L * G * Te * Te, dK = G * Te;
  const Real S = S0 * Te * t03, dS = S1 * t03;
  const Real sum = K + S;
  if (sum == 0) return {};
  return {K * S / sum, (dK * S * S + dS * K * K) / (sum * sum)};
}
KS KSOf(Real G, Real S0, Real S1, Real Te) {
  return Te > 0 ? KSOf(G, S0, S1, Te, std::exp(0.3L * std::log(Te))) : KS{};
}

struct Fit {
  const SimContext* ctx;
  TransMetallFit k;
  // x^0.6 and x^1.1 of the last density.
  Real rho = -1, rho0 = 0, x06 = 0, x11 = 0;
  void Density(Real r) {
    if (r == rho && ctx->ElRho0 == rho0) return;
    rho = r;
    rho0 = ctx->ElRho0;
    const Real x = r / rho0;
    x06 = std::exp(0.6L * std::log(x));
    x11 = x06 * std::sqrt(x);
  }
};

struct Model {
  explicit Model(const SimContext& c) : ctx(c) {}
  const SimContext& ctx;
  // x^0.6 of the last compression (a cell's density is asked again and again).
  mutable Real lastX = -1, lastX06 = 0;
  Real x06(Real x) const {
    if (x != lastX) {
      lastX = x;
      lastX06 = std::exp(0.6L * std::log(x));
    }
    return lastX06;
  }
  Real G = 0, Gs = 0, S0 = 0, S1 = 0, v0 = 0, vT = 0, invNs = 0, invNd = 0, Nr = 0;
  Real rl0 = 0, rl1 = 0, rl2 = 0, rh0 = 0, rh1 = 0, rh2 = 0, rll0 = 0, rll1 = 0, rhl = 0;

  Real Kappa(Real Ti, Real Te, Real rho) const {
    if (!(Te > 0)) return 0;
    const Real x = rho / ctx.ElRho0;
    const Real sx = std::sqrt(x);
    // Te^0.1 by one exponential; Te^0.3 is its cube.
    const Real t01 = std::exp(0.1L * std::log(Te));
    const KS ks = KSOf(Gs, S0, S1, Te, t01 * t01 * t01);
    const Real csV = ks.slope * x06(x);
    // (v0*x^(5/6) + vT*Te^1.25)^0.8
    const Real v = v0 * sx * Cbrt(x) + vT * Te * std::sqrt(std::sqrt(Te));
    const Real vs2 = std::exp(0.8L * std::log(v)) * 1e16L;
    const Real nuSe = 1 / (invNd / t01 + invNs / Te);
    // Resistivity fits of the lattice at Ti.
    const Real rl = rl0 + Ti * (rl1 + Ti * rl2);
    const Real rh = rh0 + Ti * (rh1 + Ti * rh2);
    auto p10 = [](Real a) {
      const Real a2 = a * a, a4 = a2 * a2;
      return a4 * a4 * a2;
    };
    auto p5 = [](Real a) {
      const Real a2 = a * a;
      return a2 * a2 * a;
    };
    auto rSol = [&] { return Nr * std::exp(-0.1L * std::log(1 / p10(rl) + 1 / p10(rh))); };
    auto rLiq = [&] {
      const Real rll = rll0 + rll1 * Ti;
      return Nr * std::exp(-0.2L * std::log(1 / p5(rll) + 1 / p5(rhl)));
    };
    Real nuSei = 0;
    switch (TablePhase(ctx, Ti, rho)) {
      case 0:
      case 1: nuSei = rSol(); break;
      case 2:
      case 6: {
        const Real m = TableMix(ctx, Ti, rho);
        nuSei = m * rSol() + (1 - m) * rLiq();
        break;
      }
      default: nuSei = rLiq(); break;
    }
    const Real kS = csV * vs2 / 3 / (nuSe + nuSei);
    const Real kPl = ctx.ElMetal.KplCoef * Te * Te * std::sqrt(Te);
    return 1 / std::sqrt(1 / (kPl * kPl) + 1 / (kS * kS));
  }
};

}  // namespace

void InstallTransMetallFit(SimContext& ctx, const TransMetallFit& k) {
  auto fit = std::make_shared<Fit>(Fit{&ctx, k});
  ctx.MatEe.Install([fit](Real Te, Real rho) {
    fit->Density(rho);
    return fit->x06 * KSOf(fit->k.G, fit->k.S0, fit->k.S1, Te).value / rho;
  });
  ctx.MatCe.Install([fit](Real Te, Real rho) {
    fit->Density(rho);
    return fit->x06 * KSOf(fit->k.G, fit->k.S0, fit->k.S1, Te).slope / rho;
  });
  ctx.MatPe.Install([fit](Real Te, Real rho) {
    fit->Density(rho);
    return 1.1L * fit->x11 * KSOf(fit->k.G, fit->k.S0, fit->k.S1, Te).value;
  });
  ctx.MatDPeDTe.Install([fit](Real Te, Real rho) {
    fit->Density(rho);
    return 1.1L * fit->x11 * KSOf(fit->k.G, fit->k.S0, fit->k.S1, Te).slope;
  });
}

void InstallTransMetall(SimContext& ctx, const TransMetallFields& f) {
  TransMetallFit fit{f.gEdit * 1e-9L, f.S0Edit * 1e-9L, f.S1Edit * 1e-9L};
  InstallTransMetallFit(ctx, fit);
  InstallMetalCombination(ctx, true, true, true, true);
  ctx.ElAlpha.Install([&ctx](Real Te, Real) { return ctx.ElAlphaRho / std::sqrt(std::sqrt(Te)); });
  auto m = std::make_shared<Model>(ctx);
  m->G = fit.G;
  m->S0 = fit.S0;
  m->S1 = fit.S1;
  m->Gs = f.csEdit * 1e-9L;
  m->v0 = f.v0Edit;
  m->vT = f.vTEdit;
  m->invNs = 1 / f.nusEdit;
  m->invNd = 1 / f.nudEdit;
  m->Nr = f.nu_rEdit * 1e-6L;
  m->rl0 = f.rl0Edit;
  m->rl1 = f.rl1Edit;
  m->rl2 = f.rl2Edit;
  m->rh0 = f.rh0Edit;
  m->rh1 = f.rh1Edit;
  m->rh2 = f.rh2Edit;
  m->rll0 = f.r_ll0Edit;
  m->rll1 = f.r_ll1Edit;
  m->rhl = f.r_hl0Edit;
  ctx.ElKappa.Install([m](Real Ti, Real Te, Real rho) { return m->Kappa(Ti, Te, rho); });
}

}  // namespace tessmar
