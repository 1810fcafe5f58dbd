#include "materials/eos/kappa_fnt.h"

#include "materials/eos/smooth_switch.h"

namespace tessmar {

Real KappaFnT(const KappaFnTParams& p, Real T) {
  const SwitchWeights w = SmoothSwitch((T - p.Tm) / p.Td);
  return ((p.k0 - p.kT * (T - p.Tr)) * w.low + (p.k1 + p.k2 * (T - p.Tm)) * w.high) * 1e-5L;
}

std::function<Real(Real, Real)> KappaFnTFunction(const KappaFnTParams& p) {
  return [&p](Real T, Real) { return KappaFnT(p, T); };
}

}  // namespace tessmar
