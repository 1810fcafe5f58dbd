#pragma once
// "FnT": the lattice thermal conductivity as a function of the temperature,
// for the "kappa" option of the EOS dialog. Two linear laws, one below and
// one above the melting temperature Tm, joined by a smooth switch of width Td:
//   kappa(T) = [ (k0 - kT*(T - Tr))/(1 + exp((T - Tm)/Td))
//              + (k1 + k2*(T - Tm))/(1 + exp(-(T - Tm)/Td)) ] * 1e-5
// The parameters are in W/m/K (and K); the factor 1e-5 gives kW/cm/K. The
// switch is written without an overflowing exponential, so far from Tm each
// law holds exactly. The conductivity does not depend on the density.

#include <functional>

#include "base/real.h"

namespace tessmar {

struct KappaFnTParams {
  Real k0 = 402.4L;    // W/m/K at Tr
  Real kT = 0.07L;     // W/m/K per K, decrease below Tm
  Real Tr = 273;       // K
  Real Tm = 1357.77L;  // K
  Real Td = 50;        // K, width of the switch, not 0
  Real k1 = 150.49L;   // W/m/K at Tm
  Real k2 = 0.07041L;  // W/m/K per K, increase above Tm
};

// kappa in kW/cm/K at the ion temperature T.
Real KappaFnT(const KappaFnTParams& p, Real T);

// The slot function (T, rho) -> kappa over the parameter set (by reference).
std::function<Real(Real, Real)> KappaFnTFunction(const KappaFnTParams& p);

}  // namespace tessmar
