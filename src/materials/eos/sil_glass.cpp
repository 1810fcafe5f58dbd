#include "materials/eos/sil_glass.h"

#include <cmath>

namespace tessmar {

const std::array<SilGlassPreset, 2> kSilGlassPresets = {{
    {"Si", 0.460011643751580914L, 0.449697419617272127L},
    {"Glass", 0.455097655458377147L, 0.444893619338714716L},
}};

void SilGlassParams::Derive() {
  LnV0cOverV0 = std::log(V0c / V0);
  ColdScale = B0c * V0c / (m - n);
  K = (Dsa * Dsa + Bsa * Bsa) * (y0a - yia);
  KOverBsa2 = K / (Bsa * Bsa);
  Atan0 = std::atan(Dsa / Bsa);
  LnTeta0a = std::log(Teta0a);
}

namespace {

// ln(Teta) at s = ln(sigma).
inline Real LnTeta(const SilGlassParams& p, Real s) {
  return p.LnTeta0a + p.yia * s + (std::atan((s + p.Dsa) / p.Bsa) - p.Atan0) * p.KOverBsa2;
}
// The thermal part needs Teta and u only as e = u/Teta^2 (c = 1/(1 + e*T)):
// e = Ta*exp(2 s/3 - 2 ln Teta), one exponential for both powers.
struct Thermal {
  Real s;  // ln(sigma)
  Real e;  // u/Teta^2, 1/K
};
inline Thermal ThermalAt(const SilGlassParams& p, Real rho) {
  const Real s = std::log(p.V0 * rho);
  return {s, p.Ta * std::exp(2 * (s / 3 - LnTeta(p, s)))};
}
// The cold part: sigma_c^m and sigma_c^n from the same logarithm.
struct Cold {
  Real sm, sn;
};
inline Cold ColdAt(const SilGlassParams& p, Real s) {
  const Real sc = s + p.LnV0cOverV0;
  return {std::exp(p.m * sc), std::exp(p.n * sc)};
}
inline Real ColdE(const SilGlassParams& p, const Cold& c) {
  return p.ColdScale * (c.sm / p.m - c.sn / p.n) + p.Esub;
}
inline Real ColdP(const SilGlassParams& p, const Cold& c) {
  return p.ColdScale * (c.sm - c.sn);
}
inline Real Ya(const SilGlassParams& p, Real s) {
  const Real q = s + p.Dsa;
  return p.yia + p.K / (q * q + p.Bsa * p.Bsa);
}
// Share of the fading half: c = Teta^2/(Teta^2 + u*T) = 1/(1 + e*T).
inline Real Share(const Thermal& t, Real T) {
  return 1 / (1 + t.e * T);
}

}  // namespace

Real SilGlassTeta(const SilGlassParams& p, Real rho) {
  return std::exp(LnTeta(p, std::log(p.V0 * rho)));
}

Real SilGlassYa(const SilGlassParams& p, Real rho) {
  return Ya(p, std::log(p.V0 * rho));
}

EosModelFunctions SilGlassModel(const SilGlassParams& p) {
  EosModelFunctions m;
  m.E = [&p](Real T, Real rho) {
    const Thermal t = ThermalAt(p, rho);
    return ColdE(p, ColdAt(p, t.s)) + 1.5L * p.Ra * T * (1 + Share(t, T));
  };
  m.Cv = [&p](Real T, Real rho) {
    const Real c = Share(ThermalAt(p, rho), T);
    return 1.5L * p.Ra * (1 + c * c);
  };
  m.P = [&p](Real T, Real rho) {
    const Thermal t = ThermalAt(p, rho);
    return rho * (ColdP(p, ColdAt(p, t.s)) + p.Ra * T * (1 + (3 * Ya(p, t.s) - 1) * Share(t, T)));
  };
  // y = T*(1 + 1/(1 + e*T)): e*T^2 + (2 - y*e)*T - y = 0, whose root
  // T = y/2 + (sqrt((y*e/2)^2 + 1) - 1)/e is written as
  // y/2 + (y/2)*z/(sqrt(z^2 + 1) + 1), z = y*e/2.
  m.TofE = [&p](Real E, Real rho) {
    const Thermal t = ThermalAt(p, rho);
    const Real hy = (E - ColdE(p, ColdAt(p, t.s))) / (3 * p.Ra);
    const Real z = hy * t.e;
    return hy + hy * z / (std::sqrt(z * z + 1) + 1);
  };
  // y = T*(1 + (3 ya - 1)*c): e*T^2 + (3 ya - k)*T - y = 0 with k = y*e;
  // h = (k - 3 ya)/2 and T = (h + sqrt(h^2 + k))/e, or y/(sqrt(...) - h)
  // where h is not positive (the same root without cancellation; it also
  // holds for e = 0).
  m.TofP = [&p](Real P, Real rho) {
    const Thermal t = ThermalAt(p, rho);
    const Real y = (P / rho - ColdP(p, ColdAt(p, t.s))) / p.Ra;
    const Real k = y * t.e;
    const Real h = (k - 3 * Ya(p, t.s)) / 2;
    const Real root = std::sqrt(h * h + k);
    return h > 0 ? (h + root) / t.e : y / (root - h);
  };
  return m;
}

}  // namespace tessmar
