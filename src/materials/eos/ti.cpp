/*
 * Builds the titanium model: each lambda recomputes the cold part at rho through At and then adds,
 * or for T(E) and T(P) removes, the term linear in T.
 */
#include "materials/eos/ti.h"

#include <cmath>

namespace tessmar {

namespace {

struct Cold {
  Real x, E, P;  // compression, cold energy, cold pressure
};
// At x = 1 both powers are 1, so the cold energy is E0*(1/a - 1/b) and the cold pressure is 0.
inline Cold At(const TiParams& p, Real rho) {
  const Real x = rho / p.Rho0;
  const Real l = std::log(x);
  const Real xa = std::exp(p.a * l);
  const Real xb = std::exp(p.b * l);
  return {x, p.E0 * (xa / p.a - xb / p.b), p.p0 * x * (xa - xb)};
}

}  // namespace

EosModelFunctions TiModel(const TiParams& p) {
  EosModelFunctions m;
  m.E = [&p](Real T, Real rho) { return At(p, rho).E + p.cv * T; };
  m.P = [&p](Real T, Real rho) {
    const Cold c = At(p, rho);
    return c.P + p.p1 * p.G0 * c.x * T;
  };
  m.Cv = [&p](Real, Real) { return p.cv; };
  m.TofE = [&p](Real E, Real rho) { return (E - At(p, rho).E) / p.cv; };
  m.TofP = [&p](Real P, Real rho) {
    const Cold c = At(p, rho);
    return (P - c.P) / (p.p1 * p.G0 * c.x);
  };
  return m;
}

}  // namespace tessmar
