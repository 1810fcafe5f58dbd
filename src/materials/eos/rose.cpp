#include "materials/eos/rose.h"

#include <cmath>

namespace tessmar {

const std::array<RosePreset, 2> kRosePresets = {{
    {"Al", 2.7757670319533582384L, 74.4L, 6.75L, 0.05L, 2.068L, 9.2e-4L},
    {"Au", 19.562551267613050594L, 180.3L, 4.71L, 0.05L, 2.97L, 1.3e-4L},
}};

void RoseParams::Derive() {
  const Real s = 3 / eta;
  E0c = s * s * (-B / Rho0);
}

Real RoseColdE(const RoseParams& p, Real rho) {
  const Real x = std::cbrt(p.Rho0 / rho) - 1;
  const Real y = p.eta * x;
  return p.E0c * (1 + y + p.beta * y * y * y) * std::exp(-y);
}

Real RoseColdP(const RoseParams& p, Real rho) {
  const Real x = std::cbrt(p.Rho0 / rho) - 1;
  const Real y = p.eta * x;
  const Real x1 = x + 1;
  return -3 * p.B * x / (x1 * x1) * (1 + p.beta * y * (y - 3)) * std::exp(-y);
}

EosModelFunctions RoseModel(const RoseParams& p) {
  EosModelFunctions m;
  m.E = [&p](Real T, Real rho) { return RoseColdE(p, rho) + p.Cv * T; };
  m.P = [&p](Real T, Real rho) { return RoseColdP(p, rho) + p.Gr * p.Cv * rho * T; };
  m.Cv = [&p](Real, Real) { return p.Cv; };
  m.TofE = [&p](Real E, Real rho) { return (E - RoseColdE(p, rho)) / p.Cv; };
  m.TofP = [&p](Real P, Real rho) { return (P - RoseColdP(p, rho)) / (rho * p.Gr * p.Cv); };
  m.dPdT = [&p](Real, Real rho) { return p.Gr * p.Cv * rho; };
  return m;
}

}  // namespace tessmar
