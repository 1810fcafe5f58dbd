/*
 * Builds the Water-a model: E = CvConst*T, where Derive must refresh CvConst after Cv changes, and
 * P is a T-independent degree-four polynomial in rho - Rho0 that is zero at Rho0.
 */
#include "materials/eos/water_a.h"

namespace tessmar {

EosModelFunctions WaterAModel(const WaterAParams& p) {
  EosModelFunctions m;
  m.E = [&p](Real T, Real) { return p.CvConst * T; };
  m.P = [&p](Real, Real rho) {
    const Real x = rho - p.Rho0;
    return x * (p.A + x * (p.B + x * (p.C + x * p.D)));
  };
  m.Cv = [&p](Real, Real) { return p.CvConst; };
  return m;
}

}  // namespace tessmar
