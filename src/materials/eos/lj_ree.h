#pragma once
// "LJ - Ree": the Lennard-Jones fluid after Ree's fit, in reduced units
// (energy and temperature in units of the well depth, density as atoms per
// sigma^3 times the reduced atom mass M). With n = rho/M and the scaled
// density x = n/T^(1/4), the excess free energy is a power series in x whose
// five terms carry the coefficients A_i (repulsive, times T), B_i (times
// sqrt(T)) and C_i (attractive, athermal):
//   SA = sum_{i=1..4} A_i x^i + A_5 x^10
//   E  = Cv0*T + [T*SA - sqrt(T)*sum (i+2) B_i x^i + sum ((i+4)/i) C_i x^i] / (4M)
//   P  = n*[sum C_i x^i + T*(1 + SA) - sqrt(T)*sum i B_i x^i]
// Cv = dE/dT and dP/dT follow by differentiation (dx/dT = -x/(4T)); the ideal
// part has Cv0 = 1/((gamma - 1)*M). At low density (x -> 0) the model is the
// ideal gas E = Cv0*T, P = n*T. T(E) and T(P) are Newton inversions from a
// start that solves the series at a capped scaled density, checked and, where
// the iteration circles, finished inside a bracket (InvertIncreasing).

#include "base/real.h"
#include "materials/eos/eos_model.h"

namespace tessmar {

struct LJReeParams {
  Real M = 0;    // reduced atom mass ("M atom")
  Real Cv0 = 0;  // 1/((gamma - 1)*M), heat capacity of the ideal part
};

// Store M and Cv0. Throws std::invalid_argument when gamma = 1 or M = 0.
void SetLJRee(LJReeParams& p, Real gamma, Real atomMass);

// The model's functions at (T, rho); T > 0.
Real LJReeE(const LJReeParams& p, Real T, Real rho);
Real LJReeP(const LJReeParams& p, Real T, Real rho);
Real LJReeCv(const LJReeParams& p, Real T, Real rho);
Real LJReedPdT(const LJReeParams& p, Real T, Real rho);
// Newton starts of T(E) and T(P).
Real LJReeStartTofE(const LJReeParams& p, Real E, Real rho);
Real LJReeStartTofP(const LJReeParams& p, Real P, Real rho);

// All six functions over the parameter set p (by reference, read per call).
EosModelFunctions LJReeModel(const LJReeParams& p);

}  // namespace tessmar
