#include "materials/eos/lif.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/fp_guard.h"
#include "materials/eos/bracket_root.h"

namespace tessmar {

namespace {

LiFBranch BranchAt(Real x, Real P00, Real E00, Real ra, Real a, Real rb, Real b, Real P0T, Real a0,
                   Real a1, Real b2, Real CG) {
  const Real lx = std::log(x);
  const Real xa = std::exp(a * lx), xb = std::exp(b * lx);
  LiFBranch r;
  r.P = P00 * x * (ra * xa - rb * xb);
  r.E = E00 * (ra * xa / a - rb * xb / b);
  r.dE = E00 * (ra * xa - rb * xb) / x;
  r.G = P0T * x * ((a0 + a1 * x) / (1 + b2 * x * x) + CG);
  return r;
}

// The liquidus rises as x2l*y^2 and, with x3l*x4l < 0, turns down where
// 2*x2l*y + 5*x3l*x4l*y^4 = 0, i.e. at y^3 = -2*x2l/(5*x3l*x4l) (near
// 12000 K with the LiF constants); further on the quintic falls through zero
// near 16400 K, where a liquid density of x <= 0 has no cold curve. The melt
// line is held at its top beyond that point instead.
bool LiquidusHeld(const LiFParams& p, Real y) {
  const Real c = p.x3l * p.x4l;
  return c < 0 && y > 0 && y * y * y > -2 * p.x2l / (5 * c);
}
Real LiquidusTopY(const LiFParams& p) {
  const Real y3 = -2 * p.x2l / (5 * p.x3l * p.x4l);
  return y3 > 0 ? std::cbrt(y3) : Real(0);
}

// dxs/dT and dxl/dT.
Real SolidusSlope(const LiFParams& p, Real T) {
  const Real u = T / p.T0s;
  return p.x1s * u / p.T0s / std::sqrt(u * u + p.cts);
}
Real LiquidusSlope(const LiFParams& p, Real T) {
  const Real y = T / p.T0l;
  if (LiquidusHeld(p, y)) return 0;
  const Real y2 = y * y;
  return (2 * p.x2l * y + 5 * p.x3l * p.x4l * y2 * y2) / p.T0l;
}

// Energy of the mixture: linear in x between the liquid at xl and the solid at xs.
Real MixtureE(const LiFParams& p, Real T, Real x, Real xs, Real xl) {
  const Real f = (x - xl) / (xs - xl);
  const Real El = LiFLiquidAt(p, xl).E;
  return El + f * (LiFSolidAt(p, xs).E - El) + p.Cl * T;
}

// E and P of the states that are not solid (liquid, gas, mixture), as
// functions of T, for the search above the solidus.
Real NonSolidE(const LiFParams& p, Real T, Real x) {
  const Real xl = LiFLiquidus(p, T);
  if (x <= xl) return LiFLiquidAt(p, x).E + p.Cl * T;
  return MixtureE(p, T, x, LiFSolidus(p, T), xl);
}
Real NonSolidP(const LiFParams& p, Real T, Real x) {
  const LiFBranch l = LiFLiquidAt(p, std::min(LiFLiquidus(p, T), x));
  return l.P + T * l.G;
}

// T(E) (energy true) or T(P).
Real Invert(const LiFParams& p, Real Y, Real rho, bool energy) {
  const Real x = rho / p.rho0;
  const LiFBranch s = LiFSolidAt(p, x);
  // A single phase's inverse is the answer when the state there is of that
  // phase. Below 0 K the phase curves mean nothing; there a result stands for
  // the linear extension of the phase the density has at 0 K.
  const Real Ts = energy ? (Y - s.E) / p.Cl : (Y - s.P) / s.G;
  if (x >= LiFSolidus(p, std::max(Ts, Real(0)))) return Ts;
  const LiFBranch l = LiFLiquidAt(p, x);
  const Real Tl = energy ? (Y - l.E) / p.Cl : (Y - l.P) / l.G;
  const Real Tl0 = std::max(Tl, Real(0));
  if (x < LiFSolidus(p, Tl0) && x <= LiFLiquidus(p, Tl0)) return Tl;
  // Above the solidus, in the mixture. The search starts at the solidus
  // temperature of x, or at T = 0 where x is below the solidus at every T.
  const char* what = energy ? "LiF T(E)" : "LiF T(P)";
  const bool solidAt0 = x >= LiFSolidus(p, 0);
  Real Tlo = 0;
  if (solidAt0) {
    const Real g = (x - p.x0s) / p.x1s;
    Tlo = p.T0s * std::sqrt(std::max(Real(0), g * g - p.cts));
  }
  auto F = [&p, x, Y, energy](Real T) {
    return (energy ? NonSolidE(p, T, x) : NonSolidP(p, T, x)) - Y;
  };
  const Real Flo = F(Tlo);
  if (Flo == 0) return Tlo;
  if (Flo > 0) {
    // Above the solid's value at the solidus and below the mixture's there:
    // the target lies in the jump at the solidus.
    if (solidAt0 && Ts > Tlo) return Tlo;
    throw MathError(std::string(what) + ": the value lies below the range of the model");
  }
  return RootNear(F, std::max(Tlo, Tl), 0.05L * p.T0l, Tlo, 1e7L, what);
}

}  // namespace

LiFBranch LiFSolidAt(const LiFParams& p, Real x) {
  return BranchAt(x, p.P00s, p.E00s, p.ras, p.as, p.rbs, p.bs, p.P0Ts, p.a0s, p.a1s, p.b2s, p.CGs);
}

LiFBranch LiFLiquidAt(const LiFParams& p, Real x) {
  return BranchAt(x, p.P00l, p.E00l, p.ral, p.al, p.rbl, p.bl, p.P0Tl, p.a0l, p.a1l, p.b2l, p.CGl);
}

Real LiFSolidus(const LiFParams& p, Real T) {
  const Real u = T / p.T0s;
  return p.x0s + p.x1s * std::sqrt(u * u + p.cts);
}

Real LiFLiquidus(const LiFParams& p, Real T) {
  Real y = T / p.T0l;
  if (LiquidusHeld(p, y)) y = LiquidusTopY(p);
  const Real y2 = y * y;
  return p.x0l + p.x2l * y2 + p.x3l * p.x4l * y2 * y2 * y;
}

int LiFPhaseCode(const LiFParams& p, Real T, Real rho) {
  const Real x = rho / p.rho0;
  if (x >= LiFSolidus(p, T)) return 1;
  if (x > LiFLiquidus(p, T)) return 2;
  if (x < p.x0l) {
    const LiFBranch l = LiFLiquidAt(p, x);
    if (l.P + T * l.G > 0) return 5;
  }
  return 3;
}

Real LiFMixFraction(const LiFParams& p, Real T, Real rho) {
  const Real x = rho / p.rho0;
  const Real xs = LiFSolidus(p, T);
  if (x >= xs) return 1;
  const Real xl = LiFLiquidus(p, T);
  if (x <= xl) return 0;
  return (x - xl) / (xs - xl);
}

Real LiFE(const LiFParams& p, Real T, Real rho) {
  const Real x = rho / p.rho0;
  const Real xs = LiFSolidus(p, T);
  if (x >= xs) return LiFSolidAt(p, x).E + p.Cl * T;
  const Real xl = LiFLiquidus(p, T);
  if (x <= xl) return LiFLiquidAt(p, x).E + p.Cl * T;
  return MixtureE(p, T, x, xs, xl);
}

Real LiFP(const LiFParams& p, Real T, Real rho) {
  const Real x = rho / p.rho0;
  if (x >= LiFSolidus(p, T)) {
    const LiFBranch s = LiFSolidAt(p, x);
    return s.P + T * s.G;
  }
  return NonSolidP(p, T, x);
}

Real LiFCv(const LiFParams& p, Real T, Real rho) {
  const Real x = rho / p.rho0;
  const Real xs = LiFSolidus(p, T);
  const Real xl = LiFLiquidus(p, T);
  if (x >= xs || x <= xl) return p.Cl;
  // E = (1 - f)*El(xl) + f*Es(xs) + Cl*T with xl, xs and f = (x - xl)/(xs - xl)
  // moving with T.
  const LiFBranch s = LiFSolidAt(p, xs);
  const LiFBranch l = LiFLiquidAt(p, xl);
  const Real dxs = SolidusSlope(p, T), dxl = LiquidusSlope(p, T);
  const Real f = (x - xl) / (xs - xl);
  const Real df = (-(1 - f) * dxl - f * dxs) / (xs - xl);
  return (1 - f) * l.dE * dxl + f * s.dE * dxs + df * (s.E - l.E) + p.Cl;
}

Real LiFTofE(const LiFParams& p, Real E, Real rho) {
  return Invert(p, E, rho, true);
}

Real LiFTofP(const LiFParams& p, Real P, Real rho) {
  return Invert(p, P, rho, false);
}

Real LiFKappa(const LiFParams& p, Real T, Real rho) {
  return p.kappaTr * p.Tr / T * (rho / p.rho0);
}

TColor LiFColor(const LiFParams& p, Real T, Real rho) {
  switch (LiFPhaseCode(p, T, rho)) {
    case 1: return TColor{255, 0, 0};
    case 3: return colors::kBlue;
    case 5: return colors::kPurple;
    default: return colors::kGrey;
  }
}

bool LiFMelted(const LiFParams& p, Real T, Real rho) {
  return rho < LiFSolidus(p, T) * p.rho0;
}

EosModelFunctions LiFModel(const LiFParams& p) {
  EosModelFunctions m;
  m.E = [&p](Real T, Real rho) { return LiFE(p, T, rho); };
  m.P = [&p](Real T, Real rho) { return LiFP(p, T, rho); };
  m.Cv = [&p](Real T, Real rho) { return LiFCv(p, T, rho); };
  m.TofE = [&p](Real E, Real rho) { return LiFTofE(p, E, rho); };
  m.TofP = [&p](Real P, Real rho) { return LiFTofP(p, P, rho); };
  return m;
}

}  // namespace tessmar
