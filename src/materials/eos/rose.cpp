#include "materials/eos/rose.h"

#include <cmath>
#include <memory>

#include "base/fast_math.h"
#include "materials/cell_memo.h"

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
  const Real x = Cbrt(p.Rho0 / rho) - 1;
  const Real y = p.eta * x;
  return p.E0c * (1 + y + p.beta * y * y * y) * std::exp(-y);
}

Real RoseColdP(const RoseParams& p, Real rho) {
  const Real x = Cbrt(p.Rho0 / rho) - 1;
  const Real y = p.eta * x;
  const Real x1 = x + 1;
  return -3 * p.B * x / (x1 * x1) * (1 + p.beta * y * (y - 3)) * std::exp(-y);
}

namespace {

// The cold energy and pressure of the last density asked for, per cell while
// an energy pass evaluates one (CellMemo). A cell's energy, pressure and their
// inverses are evaluated at one density several times in a pass, and on a
// fixed mesh at the same density in every pass; the cube root and the
// exponential are then taken once. The parameters are part of the key, so a
// new selection or a restored layer material is never answered from another
// curve. The key is compared bit for bit (SameBits), and an entry whose
// energy came out undefined never answers, so that its failure is raised at
// every call.
class RoseColdCache {
 public:
  RoseColdCache(const RoseParams& p, const int* cell) : p_(p), memo_(cell) {}
  struct Cold {
    Real rho = -1, rho0 = 0, B = 0, eta = 0, beta = 0;
    Real e = 0, p = 0;
    bool answers = false;  // e is not a NaN
  };
  Real E(Real rho) { return Update(rho).e; }
  Real P(Real rho) { return Update(rho).p; }
  // Both from one lookup.
  const Cold& EP(Real rho) { return Update(rho); }

 private:
  const Cold& Update(Real rho) {
    Cold& c = memo_.At();
    if (c.answers && SameBits(rho, c.rho) && SameBits(p_.Rho0, c.rho0) && SameBits(p_.B, c.B) &&
        SameBits(p_.eta, c.eta) && SameBits(p_.beta, c.beta))
      return c;
    const Real x = Cbrt(p_.Rho0 / rho) - 1;
    const Real y = p_.eta * x;
    const Real ey = std::exp(-y);
    const Real x1 = x + 1;
    c = Cold{rho,
             p_.Rho0,
             p_.B,
             p_.eta,
             p_.beta,
             p_.E0c * (1 + y + p_.beta * y * y * y) * ey,
             -3 * p_.B * x / (x1 * x1) * (1 + p_.beta * y * (y - 3)) * ey};
    c.answers = !std::isnan(c.e);
    return c;
  }
  const RoseParams& p_;
  CellMemo<Cold> memo_;
};

}  // namespace

EosModelFunctions RoseModel(const RoseParams& p, const int* cell) {
  EosModelFunctions m;
  auto cold = std::make_shared<RoseColdCache>(p, cell);
  m.E = [&p, cold](const Real& T, const Real& rho) { return cold->E(rho) + p.Cv * T; };
  m.P = [&p, cold](const Real& T, const Real& rho) { return cold->P(rho) + p.Gr * p.Cv * rho * T; };
  m.EP = [&p, cold](const Real& T, const Real& rho) {
    const auto& k = cold->EP(rho);
    return TEosPair{k.e + p.Cv * T, k.p + p.Gr * p.Cv * rho * T, p.Cv};
  };
  m.Cv = [&p](Real, Real) { return p.Cv; };
  m.TofE = [&p, cold](const Real& E, const Real& rho) { return (E - cold->E(rho)) / p.Cv; };
  m.TofP = [&p, cold](const Real& P, const Real& rho) {
    return (P - cold->P(rho)) / (rho * p.Gr * p.Cv);
  };
  m.dPdT = [&p](Real, const Real& rho) { return p.Gr * p.Cv * rho; };
  m.tag = cold.get();
  return m;
}

}  // namespace tessmar
