#pragma once
// "SilGlass": silicate glasses (and silicon) in physical units. The density
// enters through sigma = V0*rho and sigma_c = V0c*rho (V0, V0c reference
// specific volumes, cm3/g) and s = ln(sigma).
// Cold part, a two-power law with the sublimation energy Esub:
//   Ec = B0c*V0c*(sigma_c^m/m - sigma_c^n/n)/(m - n) + Esub
//   Pc = B0c*V0c*(sigma_c^m - sigma_c^n)/(m - n)          (per unit rho)
// Thermal part: two oscillator halves, one classical (1.5*Ra*T) and one whose
// share c = Teta^2/(Teta^2 + u*T) fades with T, u = Ta*sigma^(2/3), and a
// characteristic temperature Teta(rho) whose logarithmic slope is
//   ya(s) = yia + K/((s + Dsa)^2 + Bsa^2), K = (Dsa^2 + Bsa^2)*(y0a - yia):
//   Teta = Teta0a*sigma^yia*exp((atan((s + Dsa)/Bsa) - atan(Dsa/Bsa))*K/Bsa^2)
//   E = Ec + 1.5*Ra*T*(1 + c),  Cv = 1.5*Ra*(1 + c^2)
//   P = rho*(Pc + Ra*T*(1 + (3 ya - 1)*c))
// T(E) and T(P) solve quadratics in T exactly (written without cancellation,
// so they also hold for u = 0). No dP/dT. The powers of sigma_c come from the
// one logarithm s, and Teta and u enter only as e = u/Teta^2 (c = 1/(1 + e*T)),
// which is Ta*exp(2 s/3 - 2 ln Teta): one exponential for both.

#include <array>

#include "base/real.h"
#include "materials/eos/eos_model.h"

namespace tessmar {

struct SilGlassParams {
  Real Esub = 729.858470656635L;  // kJ/g
  Real B0c = 39.506972675108L;    // GPa
  Real V0 = 0.455097655458377L;   // cm3/g
  Real V0c = 0.444893619338715L;  // cm3/g
  Real m = 0.23592586L;
  Real n = 0.10207414L;
  Real Ra = 0.000415417258751L;  // kJ/g/K
  Real Ta = 100;
  Real Teta0a = 1000;  // K
  Real yia = 0.5L;
  Real y0a = 1.05L;
  Real Bsa = 1;
  Real Dsa = 0.223143551314L;
  // Derived by Derive().
  Real LnV0cOverV0 = 0;  // ln(V0c/V0): s_c = s + this
  Real ColdScale = 0;    // B0c*V0c/(m - n)
  Real K = 0;            // (Dsa^2 + Bsa^2)*(y0a - yia)
  Real KOverBsa2 = 0;    // K/Bsa^2
  Real Atan0 = 0;        // atan(Dsa/Bsa)
  Real LnTeta0a = 0;     // ln(Teta0a)

  SilGlassParams() { Derive(); }
  void Derive();
};

// A row of the "Materials" list: the reference volumes it sets.
struct SilGlassPreset {
  const char* Name;
  Real V0, V0c;
};
extern const std::array<SilGlassPreset, 2> kSilGlassPresets;  // Si, Glass

// The density functions: the characteristic temperature and the slope ya.
Real SilGlassTeta(const SilGlassParams& p, Real rho);
Real SilGlassYa(const SilGlassParams& p, Real rho);

// E, P, Cv, T(E), T(P); no dP/dT.
EosModelFunctions SilGlassModel(const SilGlassParams& p);

}  // namespace tessmar
