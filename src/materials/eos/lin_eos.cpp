#include "materials/eos/lin_eos.h"

namespace tessmar {

EosModelFunctions LinEOSModel(const LinEOSParams& p) {
  EosModelFunctions m;
  m.E = [&p](Real T, Real) { return p.C * T; };
  m.P = [&p](Real T, Real rho) { return p.C2 * (rho - p.Rho0) + p.G * p.C * rho * (T - p.Tr); };
  m.Cv = [&p](Real, Real) { return p.C; };
  m.TofE = [&p](Real E, Real) { return E / p.C; };
  m.TofP = [&p](Real P, Real rho) {
    return (P - p.C2 * (rho - p.Rho0)) / (rho * p.G * p.C) + p.Tr;
  };
  return m;
}

}  // namespace tessmar
