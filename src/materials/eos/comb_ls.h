#pragma once
// "Comb L+S": a smooth switch from the solid to the Lennard-Jones fluid at the
// melting temperature, reduced units. The melting line is linear in the
// number density, Tsl(rho) = T_0 + T_rho*rho/M, and the switch has the width
// DisT: with h = DisT/2 and z = (T - Tsl)/h the solid weight is
// l = 1/(1 + e^z) and the liquid weight s = 1/(1 + e^-z). Then
//   E = l*E_sol + s*E_LJ,  P = l*P_sol + s*P_LJ,
//   Cv = l*Cv_sol + s*Cv_LJ + l*s*(E_LJ - E_sol)/h,
//   dP/dT = l*dPdT_sol + s*dPdT_LJ + l*s*(P_LJ - P_sol)/h.
// The solid part is "Solid" with CvS = 3/M (the Dulong-Petit value, whatever
// gamma is); the fluid part is "LJ - Ree" with Cv0 = 1/((gamma - 1)*M). Far
// below Tsl the model is the solid, far above it the fluid. T(E) and T(P) are
// Newton inversions started from the fluid's start or the solid's inverse;
// across a sharp switch the plain iteration can circle, so its answer is
// checked and otherwise found inside a bracket (InvertIncreasing).

#include "base/real.h"
#include "materials/eos/eos_model.h"
#include "materials/eos/lj_ree.h"
#include "materials/eos/solid.h"

namespace tessmar {

struct CombLSParams {
  LJReeParams LJ;       // fluid part: M and Cv0 from gamma
  SolidParams Solid;    // solid part: M and CvS = 3/M
  Real T0 = -4.87773L;  // melting line Tsl = T0 + Trho*rho/M
  Real Trho = 6.09091L;
  Real DisT = 0.5L;  // width of the switch, > 0
};

// Store the parameters. Throws std::invalid_argument when gamma = 1, M = 0 or
// DisT <= 0 (the weights divide by DisT, and a negative width would put the
// solid above the melting line).
void SetCombLS(CombLSParams& p, Real gamma, Real atomMass, Real T0, Real Trho, Real disT);

Real CombLSTsl(const CombLSParams& p, Real rho);
Real CombLSE(const CombLSParams& p, Real T, Real rho);
Real CombLSP(const CombLSParams& p, Real T, Real rho);
Real CombLSCv(const CombLSParams& p, Real T, Real rho);
Real CombLSdPdT(const CombLSParams& p, Real T, Real rho);
// The melted test: T >= Tsl(rho).
bool CombLSMelted(const CombLSParams& p, Real T, Real rho);

EosModelFunctions CombLSModel(const CombLSParams& p);

}  // namespace tessmar
