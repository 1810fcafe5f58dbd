/*
 * Builds the PGlass set of E, P and Cv only; the lambdas hold p by reference, so p must outlive
 * them.
 */
#include "materials/eos/p_glass.h"

#include <cmath>

namespace tessmar {

EosModelFunctions PGlassModel(const PGlassParams& p) {
  EosModelFunctions m;
  m.E = [&p](Real T, Real) { return p.CvConst * T; };
  m.P = [&p](Real, Real rho) {
    const Real d = rho - p.RhoM;
    return (rho - p.Rho0) * (p.A + p.B * d * d) * std::exp(p.E * rho);
  };
  m.Cv = [&p](Real, Real) { return p.CvConst; };
  return m;
}

}  // namespace tessmar
