/*
 * Installs gold's electron energy and pressure, each the harmonic join 1/(1/A + 1/B) of a cold
 * polynomial part A and a hot power-law part B. Their Te-derivatives are installed as Ce and
 * dPe/dTe. One shared Model holds copies of the fields and serves four slots. The coupling and
 * conductivity fields are published by Kappa. They are installed through GoldAlpha and a shared
 * GoldKappa built from those fields and the frame's gas.
 */
#include "materials/electrons/new_au.h"

#include <cmath>
#include <memory>
#include <string>

namespace tessmar {

namespace {
constexpr Real kKelvinToEV = 8.617342936120782e-5L;
// One eV is 1.60217646e-19 J, i.e. 1.60217646e-22 kJ.
constexpr Real kEVtoKJ = 1.60217646e-22L;
}  // namespace

void NewAuFields::Publish(ElPageFieldSink& sink) {
  const int p = 6;  // el_page::kNewAu
  const std::string eA =
      "the cold part EA = (a2E/x)*T^2 + (a4E/x^3)*T^4 of the energy Ee = 1/(1/EA + 1/EB) eV per "
      "atom, T = Te in eV, x = rho/rho0";
  const std::string eB =
      "the hot part EB = akE*(z0E + (1 - z0E - z2E)/x^m1E + z2E/x^m2E)*T^(1 + kE) of the energy "
      "Ee = 1/(1/EA + 1/EB) eV per atom, T = Te in eV";
  const std::string pA =
      "the cold part PA = a2P*T^2 + (a4P/x^2)*T^4 of the pressure Pe = 0.1/(1/PA + 1/PB) GPa, T "
      "= Te in eV, x = rho/rho0";
  const std::string pB =
      "the hot part PB = akP*x*(z0P + (1 - z0P - z2P)*x^m1P + z2P*x^m2P)*T^(1 + kP) of the "
      "pressure Pe = 0.1/(1/PA + 1/PB) GPa, T = Te in eV";
  sink.PageReal(p, "a2EEdit", "a2E", a2EEdit, 0.419L).Help(HelpOf("a2E", eA, "1/eV"));
  sink.PageReal(p, "a4EEdit", "a4E", a4EEdit, 2.34894L).Help(HelpOf("a4E", eA, "1/eV^3"));
  sink.PageReal(p, "akEEdit", "akE", akEEdit, 1.33468L).Help(HelpOf("akE", eB, "eV^(-kE)"));
  sink.PageReal(p, "z0EEdit", "z0E", z0EEdit, 0.8L).Help(HelpOf("z0E", eB));
  sink.PageReal(p, "z2EEdit", "z2E", z2EEdit, 0.01L).Help(HelpOf("z2E", eB));
  sink.PageReal(p, "m1EEdit", "m1E", m1EEdit, 1.6L).Help(HelpOf("exponent m1E", eB));
  sink.PageReal(p, "m2EEdit", "m2E", m2EEdit, 2.6L).Help(HelpOf("exponent m2E", eB));
  sink.PageReal(p, "kEEdit", "kE", kEEdit, 0.795L).Help(HelpOf("exponent kE", eB));
  sink.PageReal(p, "a2PEdit", "a2P", a2PEdit, 36.8L).Help(HelpOf("a2P", pA, "0.1 GPa/eV^2"));
  sink.PageReal(p, "a4PEdit", "a4P", a4PEdit, 96).Help(HelpOf("a4P", pA, "0.1 GPa/eV^4"));
  sink.PageReal(p, "akPEdit", "akP", akPEdit, 152).Help(HelpOf("akP", pB, "0.1 GPa/eV^(1 + kP)"));
  sink.PageReal(p, "z0PEdit", "z0P", z0PEdit, 0.1L).Help(HelpOf("z0P", pB));
  sink.PageReal(p, "z2PEdit", "z2P", z2PEdit, 0.01L).Help(HelpOf("z2P", pB));
  sink.PageReal(p, "m1PEdit", "m1P", m1PEdit, 0.29L).Help(HelpOf("exponent m1P", pB));
  sink.PageReal(p, "m2PEdit", "m2P", m2PEdit, 1.3L).Help(HelpOf("exponent m2P", pB));
  sink.PageReal(p, "kPEdit", "kP", kPEdit, 0.367L).Help(HelpOf("exponent kP", pB));
  // The conductivity and coupling fields share this page number.
  Kappa.Publish(sink, p);
}

namespace {

struct Model {
  explicit Model(const SimContext& c) : ctx(c) {}
  const SimContext& ctx;
  NewAuFields f;
  Real perGram = 0;  // kJ/g per eV per atom

  struct Pair {
    Real value = 0, slope = 0;  // 1/(1/A + 1/B) and its Te-derivative
  };
  // The smaller part dominates: A = 1 and B = 100 give about 0.990. The slope is -d(1/s)/dTe with
  // ds = -dA/A^2 - dB/B^2. Either part being non-positive or NaN gives {0, 0}.
  static Pair Join(Real A, Real dA, Real B, Real dB) {
    if (!(A > 0) || !(B > 0)) return {};
    const Real s = 1 / A + 1 / B;
    return {1 / s, (dA / (A * A) + dB / (B * B)) / (s * s)};
  }
  Pair E(Real Te, Real rho) const {
    // A non-positive ElRho0 makes x = 1. A non-positive T returns zeros, which keeps log(T) finite
    // below.
    const Real x = ctx.ElRho0 > 0 ? rho / ctx.ElRho0 : 1;
    const Real T = Te * kKelvinToEV;
    if (!(T > 0)) return {};
    const Real lnx = std::log(x);
    const Real a2 = f.a2EEdit / x, a4 = f.a4EEdit / (x * x * x);
    const Real A = a2 * T * T + a4 * T * T * T * T;
    // dA is taken per kelvin, so the eV-based derivative is multiplied by kKelvinToEV.
    const Real dA = (2 * a2 * T + 4 * a4 * T * T * T) * kKelvinToEV;
    const Real shape = f.z0EEdit + (1 - f.z0EEdit - f.z2EEdit) * std::exp(-f.m1EEdit * lnx) +
                       f.z2EEdit * std::exp(-f.m2EEdit * lnx);
    const Real B = f.akEEdit * shape * T * std::exp(f.kEEdit * std::log(T));
    // B is proportional to T^(1 + kE), so dB/dTe = (1 + kE)*B/Te, with no unit factor needed.
    const Real dB = (1 + f.kEEdit) * B / Te;
    const Pair j = Join(A, dA, B, dB);
    // Converts eV per atom to kJ/g.
    return {j.value * perGram, j.slope * perGram};
  }
  Pair P(Real Te, Real rho) const {
    const Real x = ctx.ElRho0 > 0 ? rho / ctx.ElRho0 : 1;
    const Real T = Te * kKelvinToEV;
    if (!(T > 0)) return {};
    const Real lnx = std::log(x);
    const Real a2 = f.a2PEdit, a4 = f.a4PEdit / (x * x);
    const Real A = a2 * T * T + a4 * T * T * T * T;
    const Real dA = (2 * a2 * T + 4 * a4 * T * T * T) * kKelvinToEV;
    // The pressure's shape uses positive powers of x, where the energy's used negative ones.
    const Real shape = f.z0PEdit + (1 - f.z0PEdit - f.z2PEdit) * std::exp(f.m1PEdit * lnx) +
                       f.z2PEdit * std::exp(f.m2PEdit * lnx);
    const Real B = f.akPEdit * x * shape * T * std::exp(f.kPEdit * std::log(T));
    const Real dB = (1 + f.kPEdit) * B / Te;
    const Pair j = Join(A, dA, B, dB);
    // The fit is in 0.1 GPa, hence the 0.1 factor on both value and slope.
    return {0.1L * j.value, 0.1L * j.slope};
  }
};

}  // namespace

void InstallNewAu(SimContext& ctx, const NewAuFields& f, const FreeElectronGas& gas) {
  // The Model keeps a reference to ctx, which must outlive the slots.
  auto m = std::make_shared<Model>(ctx);
  m->f = f;
  m->perGram = kEVtoKJ / ctx.ElMAt;
  ctx.ElEe.Install([m](Real Te, Real rho) { return m->E(Te, rho).value; });
  ctx.ElCe.Install([m](Real Te, Real rho) { return m->E(Te, rho).slope; });
  ctx.ElPe.Install([m](Real Te, Real rho) { return m->P(Te, rho).value; });
  ctx.ElDPeDTe.Install([m](Real Te, Real rho) { return m->P(Te, rho).slope; });
  ctx.ElAlphaRho = f.Kappa.alEdit;
  // Reads ElAlphaRho and ElRho0 from ctx on every call, so a later change to either takes effect.
  ctx.ElAlpha.Install([&ctx](Real Te, Real) { return GoldAlpha(ctx.ElAlphaRho, ctx.ElRho0, Te); });
  auto kappa = std::make_shared<GoldKappa>(ctx, f.Kappa, gas);
  ctx.ElKappa.Install([kappa](Real Ti, Real Te, Real rho) { return (*kappa)(Ti, Te, rho); });
}

}  // namespace tessmar
