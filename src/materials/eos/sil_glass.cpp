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

// What E, P and their inverses need of the density.
struct Density {
  Real s;      // ln(sigma)
  Real sm;     // sigma_c^m
  Real sn;     // sigma_c^n
  Real teta2;  // Teta^2
  Real u;      // Ta*sigma^(2/3)
};

inline Density At(const SilGlassParams& p, Real rho) {
  const Real sigma = p.V0 * rho;
  const Real s = std::log(sigma);
  const Real sc = s + p.LnV0cOverV0;
  const Real lnTeta =
      p.LnTeta0a + p.yia * s + (std::atan((s + p.Dsa) / p.Bsa) - p.Atan0) * p.KOverBsa2;
  const Real cr = std::cbrt(sigma);
  return {s, std::exp(p.m * sc), std::exp(p.n * sc), std::exp(2 * lnTeta), p.Ta * cr * cr};
}
inline Real ColdE(const SilGlassParams& p, const Density& d) {
  return p.ColdScale * (d.sm / p.m - d.sn / p.n) + p.Esub;
}
inline Real ColdP(const SilGlassParams& p, const Density& d) {
  return p.ColdScale * (d.sm - d.sn);
}
inline Real Ya(const SilGlassParams& p, Real s) {
  const Real q = s + p.Dsa;
  return p.yia + p.K / (q * q + p.Bsa * p.Bsa);
}
// Share of the fading half: c = Teta^2/(Teta^2 + u*T).
inline Real Share(const Density& d, Real T) {
  return d.teta2 / (d.teta2 + d.u * T);
}

}  // namespace

Real SilGlassTeta(const SilGlassParams& p, Real rho) {
  return std::sqrt(At(p, rho).teta2);
}

Real SilGlassYa(const SilGlassParams& p, Real rho) {
  return Ya(p, std::log(p.V0 * rho));
}

EosModelFunctions SilGlassModel(const SilGlassParams& p) {
  EosModelFunctions m;
  m.E = [&p](Real T, Real rho) {
    const Density d = At(p, rho);
    return ColdE(p, d) + 1.5L * p.Ra * T * (1 + Share(d, T));
  };
  m.Cv = [&p](Real T, Real rho) {
    const Density d = At(p, rho);
    const Real c = Share(d, T);
    return 1.5L * p.Ra * (1 + c * c);
  };
  m.P = [&p](Real T, Real rho) {
    const Density d = At(p, rho);
    return rho * (ColdP(p, d) + p.Ra * T * (1 + (3 * Ya(p, d.s) - 1) * Share(d, T)));
  };
  // y = T*(1 + 1/(1 + e*T)) with e = u/Teta^2: e*T^2 + (2 - y*e)*T - y = 0, whose
  // root T = y/2 + (sqrt((y*e/2)^2 + 1) - 1)/e is written as
  // y/2 + (y/2)*z/(sqrt(z^2 + 1) + 1), z = y*e/2.
  m.TofE = [&p](Real E, Real rho) {
    const Density d = At(p, rho);
    const Real hy = (E - ColdE(p, d)) / (3 * p.Ra);
    const Real z = hy * d.u / d.teta2;
    return hy + hy * z / (std::sqrt(z * z + 1) + 1);
  };
  // y = T*(1 + (3 ya - 1)*c): u*T^2 + (3 ya Teta^2 - k)*T - y*Teta^2 = 0 with
  // k = y*u; h = (k - 3 ya Teta^2)/2 and T = (h + sqrt(h^2 + k Teta^2))/u, or
  // y*Teta^2/(sqrt(...) - h) where h is not positive.
  m.TofP = [&p](Real P, Real rho) {
    const Density d = At(p, rho);
    const Real y = (P / rho - ColdP(p, d)) / p.Ra;
    const Real k = y * d.u;
    const Real h = (k - 3 * Ya(p, d.s) * d.teta2) / 2;
    const Real root = std::sqrt(h * h + k * d.teta2);
    return h > 0 ? (h + root) / d.u : y * d.teta2 / (root - h);
  };
  return m;
}

}  // namespace tessmar
