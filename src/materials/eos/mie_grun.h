#pragma once
// "MieGrun": Mie-Grueneisen metals in physical units (T in K, rho in g/cm3,
// E in kJ/g, P in GPa). With the compression x = rho/rho0 and the energy unit
// Escale = 2625.6337088880864/Mat kJ/g (one hartree per atom of molar mass
// Mat), the cold energy is a two-power law ec(x) = A0*(x^a/a - x^b/b) and the
// thermal energy et(T, x) is added to it:
//   E = (ec(x) + et)*Escale,  P = rho*Escale*(et*Gr(x) + x*A0*(x^a - x^b)).
// Simple thermal part: et = 3T/Tat (Dulong-Petit, Cv = 3*Escale/Tat).
// Extended thermal part ("et" panel): t = T/(Tat*(ec(x) + en)) and
//   et = a0t*t*(1 + a1t*t)/(1 + a2t*t).
// Grueneisen function: Gr(x) = Gr0 + (al1 + al2c1*x^(a+1))/(2*(1 + c1*x^(a+1)))
// with al1 = 2a + al11, c1 = (a - b)/(b + 1), al2c1 = (a - al21)*c1 and
// Gr0 = Gr1/Gr2 (0 unless both are non-zero); or the constant GrEdit value
// ("GrEdit" panel).
// The cold pressure is x*A0*(x^a - x^b) per unit rho*Escale, a factor x more
// than rho^2 d(ec*Escale)/drho: the presets were fitted to these E and P, so
// both stay as they are. dP/dT is the derivative of this P, rho*Gr(x)*Cv,
// and T(P) its exact inverse. x^a and x^b come from one logarithm of x.

#include <array>
#include <optional>

#include "base/real.h"
#include "materials/eos/eos_model.h"

namespace tessmar {

struct MieGrunParams {
  // The frame's fields (defaults as the frame starts).
  Real Mat = 95.96L;  // molar mass, g/mol
  Real Rho0 = 10.3000142895547L;
  Real A0 = 0.7858406145856518L;
  Real a = 1.9866099L;
  Real b = 0.9243577L;
  Real V01 = 15.61L;  // kept with the fields; P and T(P) do not use them
  Real V02 = 0.148L;
  Real Gr1 = 0, Gr2 = 1;
  Real al11 = 1, al21 = 0;
  Real a0t = 3, a1t = 0, a2t = 0, en = 0;  // extended thermal part
  Real Gr = 0;                             // constant Grueneisen factor
  bool Extended = false;                   // the "et" panel is shown: extended thermal part
  bool ConstGr = false;                    // the "GrEdit" panel is shown: Gr(x) = Gr
  // Derived by Derive() from the fields above.
  Real Escale = 0, Gr0 = 0, al1 = 0, c1 = 0, al2c1 = 0;

  MieGrunParams() { Derive(); }
  void Derive();
};

// A row of the "Metall" list; an empty optional leaves that field unchanged.
struct MieGrunPreset {
  const char* Name;
  Real Mat, Rho0, A0, a, b, V01;
  std::optional<Real> Gr1, Gr2;
  Real al11, al21;
  bool Extended;
  Real a0t, a1t, a2t, en;  // with Extended only
  bool ConstGr;
  Real Gr;  // with ConstGr only
};
inline constexpr Real kMieGrunPresetV02 = 0.148L;           // V02 of every preset
extern const std::array<MieGrunPreset, 5> kMieGrunPresets;  // Mo, Ru, Ta, Sn, Ni

// The Grueneisen function at x = rho/rho0.
Real MieGrunGr(const MieGrunParams& p, Real rho);

// E, P, Cv, T(E), T(P) and dP/dT over the parameter set.
EosModelFunctions MieGrunModel(const MieGrunParams& p);

}  // namespace tessmar
