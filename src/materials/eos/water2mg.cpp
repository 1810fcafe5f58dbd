#include "materials/eos/water2mg.h"

#include <algorithm>
#include <cmath>

#include "base/fp_guard.h"
#include "materials/eos/bracket_root.h"

namespace tessmar {

void Water2MGParams::Derive() {
  R0 = rho0 * 0.008318377240488L / mat;
  eA = A / (bet * b * rho0);
  eK = K / (ksi * rho0);
  e0l = (Cvg - Cvl) * Tc;
  e0f = (Cvg - Cvf) * Tc;
  bl5 = 1 - (bl0 + bl1 + bl2 + bl3 + bl4);
  lnre0 = std::log(re0);
  lnre1 = std::log(re1);
  lnre2 = std::log(re2);
  // Tfloor: scan down from Tc for the first temperature where the liquid
  // binodal's energy stops rising.
  Tfloor = 0;
  constexpr int kSteps = 400;
  for (int i = 1; i < kSteps; ++i) {
    const Real T = Tc * (1 - static_cast<Real>(i) / kSteps);
    const Water2MGBinodals B = Water2MGBinodalsAt(*this, T, true);
    if (!(Cvl + Water2MGColdAt(*this, B.rbl).P0 * B.dl / rho0 > 0)) {
      Tfloor = T + Tc / kSteps;
      break;
    }
  }
}

namespace {

// exp(-(x/re)^pe) and (x/re)^pe*exp(-(x/re)^pe) from ln(x) - ln(re). Where
// (x/re)^pe would exceed 2e4 both are 0 in extended precision; they are set
// so without forming the power, which could overflow at the tiny densities
// of the gas binodal at low temperatures.
struct Decay {
  Real e = 0, qe = 0;
};
inline Decay DecayOf(Real pe, Real lnRatio) {
  const Real arg = pe * lnRatio;
  if (arg > 10) return {};
  const Real q = std::exp(arg);
  const Real e = std::exp(-q);
  return {e, q * e};
}

// E0 alone: one logarithm and two exponentials.
Real ColdE(const Water2MGParams& p, Real d) {
  const Real x = d / p.rho0;
  if (!(x > 0)) return 0;
  const Real lx = std::log(x);
  const Real u = std::exp(-p.bet * lx);  // x^-bet
  const Real xk = std::exp(p.ksi * lx);  // x^ksi
  return p.eA * (std::exp(p.b * (1 - u)) + 1) - p.eK * (xk + 1);
}

inline int Branch(int code) {
  switch (code) {
    case 3:
    case 4:
    case 5: return code;
    default: return 0;
  }
}

// Into the temperatures of the liquid-gas states.
inline Real Clamp(const Water2MGParams& p, Real T) {
  return std::max(p.Tfloor, std::min(p.Tc, T));
}

// Energy of the mixture at T from its phase record.
Real MixtureE(const Water2MGParams& p, const Water2MGPhase& ph, Real T) {
  const Real El = ColdE(p, ph.rbl) + p.Cvl * T + p.e0l;
  if (ph.y >= 1) return El;
  return (1 - ph.y) * (ColdE(p, ph.rbg) + p.Cvg * T) + ph.y * El;
}

}  // namespace

Water2MGCold Water2MGColdAt(const Water2MGParams& p, Real d) {
  Water2MGCold c;
  const Real x = d / p.rho0;
  if (!(x > 0)) return c;
  const Real lx = std::log(x);
  const Real u = std::exp(-p.bet * lx);  // x^-bet
  const Real ex = std::exp(p.b * (1 - u));
  const Real xk = std::exp(p.ksi * lx);  // x^ksi
  c.P0 = p.A * u * ex - p.K * xk;
  c.dP0 = (-p.A * p.bet * u * (1 - p.b * u) * ex - p.K * p.ksi * xk) / x;
  c.E0 = p.eA * (ex + 1) - p.eK * (xk + 1);
  const Decay d0 = DecayOf(p.pe0, lx - p.lnre0);
  const Decay d1 = DecayOf(p.pe1, lx - p.lnre1);
  const Decay d2 = DecayOf(p.pe2, lx - p.lnre2);
  c.G = p.R0 * (p.a0 + (1 - p.a0) * d0.e + p.a1 * d1.e + p.a2 * d2.e);
  c.dG = -p.R0 / x * ((1 - p.a0) * p.pe0 * d0.qe + p.a1 * p.pe1 * d1.qe + p.a2 * p.pe2 * d2.qe);
  return c;
}

Real Water2MGPw(const Water2MGParams& p, Real T, Real d) {
  const Water2MGCold c = Water2MGColdAt(p, d);
  return d / p.rho0 * (c.P0 + T * c.G);
}

Water2MGBinodals Water2MGBinodalsAt(const Water2MGParams& p, Real T, bool slopes) {
  Water2MGBinodals B;
  if (T >= p.Tc) {
    B.rbl = B.rbg = p.rhoc;
    return B;
  }
  if (!(T > 0)) {
    B.rbl = p.rhoc;
    return B;
  }
  const Real tau = T / p.Tc;
  const Real t = (p.Tc - T) / p.Tc;
  const Real lt = std::log(tau);
  // Liquid: rhoc*(1 + f*S), f = (1 - tau^pw)^(1/pw).
  const Real omtp = -std::expm1(p.pw * lt);  // 1 - tau^pw
  const Real f = std::exp(std::log(omtp) / p.pw);
  const Real st = std::sqrt(tau);
  const Real S =
      p.bl0 * st + tau * (p.bl1 + tau * (p.bl2 + tau * (p.bl3 + tau * (p.bl4 + tau * p.bl5))));
  B.rbl = p.rhoc * (1 + f * S);
  // Gas: rhoc*(1 - h)*exp(Z), h = (1 - tau^pgb)^(1/pgb).
  const Real omtg = -std::expm1(p.pgb * lt);  // 1 - tau^pgb
  const Real lh = std::log(omtg) / p.pgb;
  const Real omh = -std::expm1(lh);  // 1 - h
  const Real sqt = std::sqrt(t);
  B.rbg = p.rhoc * omh * std::exp(p.bz0 * sqt + p.bz1 * t + p.bz2 * t * t - p.az0 * t / tau);
  if (!slopes) return B;
  // d ln(rbl)/dtau = (f*S' + S*df/dtau)/(1 + f*S), df/dtau = -f*tau^(pw-1)/(1 - tau^pw).
  const Real Sp = 0.5L * p.bl0 / st + p.bl1 +
                  tau * (2 * p.bl2 + tau * (3 * p.bl3 + tau * (4 * p.bl4 + tau * 5 * p.bl5)));
  const Real tp = 1 - omtp;
  B.dl = f * (Sp - S * tp / (tau * omtp)) / (1 + f * S) / p.Tc;
  // d ln(rbg)/dtau = -dh/dtau/(1 - h) + az0/tau^2 - dZ/dt,
  // -dh/dtau = h*tau^(pgb-1)/(1 - tau^pgb).
  const Real h = 1 - omh;
  const Real tg = 1 - omtg;
  B.dg = (h / omh * tg / (tau * omtg) + p.az0 / (tau * tau) - 0.5L * p.bz0 / sqt - p.bz1 -
          2 * p.bz2 * t) /
         p.Tc;
  return B;
}

Water2MGPhase Water2MGPhaseOf(const Water2MGParams& p, Real T, Real rho) {
  Water2MGPhase ph;
  if (T >= p.Tc) {
    ph.rbl = ph.rbg = p.rhoc;
    ph.code = 0;
    return ph;
  }
  const Water2MGBinodals B = Water2MGBinodalsAt(p, T);
  ph.rbl = B.rbl;
  ph.rbg = B.rbg;
  const Real k = 1 - B.rbg / B.rbl;
  if (rho < p.rhoc) {
    if (rho <= B.rbg) {
      ph.code = 5;
    } else if (k <= 0) {
      ph.code = -5;
    } else {
      ph.code = 4;
      ph.y = (1 - B.rbg / rho) / k;
    }
    return ph;
  }
  if (p.Meta || rho >= 1.01L * B.rbl ||
      (rho >= B.rbl && Water2MGPw(p, T, rho) >= Water2MGPw(p, T, B.rbg))) {
    ph.code = 3;
    return ph;
  }
  if (k <= 0) {
    ph.code = -3;
    return ph;
  }
  ph.code = 4;
  ph.y = (1 - B.rbg / rho) / k;
  if (ph.y >= 1) {
    ph.y = 1;
    ph.capped = true;
  }
  return ph;
}

Real Water2MGE(const Water2MGParams& p, Real T, Real rho) {
  const Water2MGPhase ph = Water2MGPhaseOf(p, T, rho);
  switch (ph.code) {
    case 3: return ColdE(p, rho) + p.Cvl * T + p.e0l;
    case 4: return MixtureE(p, ph, T);
    case 5: return ColdE(p, rho) + p.Cvg * T;
    default: return ColdE(p, rho) + p.Cvf * T + p.e0f;
  }
}

Real Water2MGP(const Water2MGParams& p, Real T, Real rho) {
  const Water2MGPhase ph = Water2MGPhaseOf(p, T, rho);
  return Water2MGPw(p, T, ph.code == 4 ? ph.rbg : rho);
}

Real Water2MGCv(const Water2MGParams& p, Real T, Real rho) {
  const Water2MGPhase ph = Water2MGPhaseOf(p, T, rho);
  switch (ph.code) {
    case 3: return p.Cvl;
    case 5: return p.Cvg;
    case 4: break;
    default: return p.Cvf;
  }
  const Water2MGBinodals B = Water2MGBinodalsAt(p, T, true);
  const Water2MGCold cl = Water2MGColdAt(p, B.rbl);
  const Water2MGCold cg = Water2MGColdAt(p, B.rbg);
  const Real y = ph.y;
  const Real El = cl.E0 + p.Cvl * T + p.e0l;
  const Real Eg = cg.E0 + p.Cvg * T;
  const Real dy = ph.capped ? 0 : -(B.dg * (1 - y) * B.rbl + B.dl * y * B.rbg) / (B.rbl - B.rbg);
  return (1 - y) * (p.Cvg + cg.P0 * B.dg / p.rho0) + y * (p.Cvl + cl.P0 * B.dl / p.rho0) +
         (El - Eg) * dy;
}

Real Water2MGdPdT(const Water2MGParams& p, Real T, Real rho) {
  const Water2MGPhase ph = Water2MGPhaseOf(p, T, rho);
  if (ph.code != 4) return rho / p.rho0 * Water2MGColdAt(p, rho).G;
  // The saturation pressure Pw(T, rbg(T)) moves with the gas binodal.
  const Water2MGBinodals B = Water2MGBinodalsAt(p, T, true);
  const Water2MGCold c = Water2MGColdAt(p, B.rbg);
  const Real xg = B.rbg / p.rho0;
  const Real dPdx = c.P0 + T * c.G + xg * (c.dP0 + T * c.dG);
  return xg * c.G + dPdx * xg * B.dg;
}

Real Water2MGTofP(const Water2MGParams& p, Real P, Real rho) {
  const Water2MGCold c = Water2MGColdAt(p, rho);
  const Real x = rho / p.rho0;
  const Real T1 = (P / x - c.P0) / c.G;
  if (Water2MGPhaseOf(p, T1, rho).code != 4) return T1;
  // A mixture: the saturation pressure is P. Start from the single-phase
  // inverse at the gas binodal density of the first estimate.
  Real start = Clamp(p, T1);
  const Real rbg = Water2MGBinodalsAt(p, start).rbg;
  if (rbg > 0) {
    const Water2MGCold cg = Water2MGColdAt(p, rbg);
    start = Clamp(p, (P / (rbg / p.rho0) - cg.P0) / cg.G);
  }
  return RootNear([&p, P, rho](Real T) { return Water2MGP(p, T, rho) - P; }, start, 0.01L * p.Tc,
                  p.Tfloor, p.Tc, "Water2MG T(P)");
}

Real Water2MGTofE(const Water2MGParams& p, Real E, Real rho) {
  const Real c = E - ColdE(p, rho);
  // The single-phase inverses, the branch of the first guess first.
  const Real TF = (c - p.e0f) / p.Cvf, TG = c / p.Cvg, TL = (c - p.e0l) / p.Cvl;
  struct Candidate {
    int branch;
    Real T;
  };
  Candidate order[3];
  if (c > p.e0f)
    order[0] = {0, TF}, order[1] = {5, TG}, order[2] = {3, TL};
  else if (rho <= p.rhoc)
    order[0] = {5, TG}, order[1] = {0, TF}, order[2] = {3, TL};
  else
    order[0] = {3, TL}, order[1] = {5, TG}, order[2] = {0, TF};
  for (const Candidate& k : order)
    if (k.T > 0 && Branch(Water2MGPhaseOf(p, k.T, rho).code) == k.branch) return k.T;
  // A mixture, mostly liquid unless near the gas binodal. From the liquid's
  // guess, two steps of the mixture's energy at the binodals of the guess.
  Real start = Clamp(p, TL);
  for (int i = 0; i < 2; ++i) {
    const Water2MGPhase ph = Water2MGPhaseOf(p, start, rho);
    if (ph.code != 4) break;
    const Real y = ph.y;
    const Real e0g = y < 1 ? ColdE(p, ph.rbg) : 0;
    start = Clamp(
        p, (E - e0g * (1 - y) - (ColdE(p, ph.rbl) + p.e0l) * y) / ((1 - y) * p.Cvg + y * p.Cvl));
  }
  return RootNear([&p, E, rho](Real T) { return Water2MGE(p, T, rho) - E; }, start, 0.01L * p.Tc,
                  p.Tfloor, p.Tc, "Water2MG T(E)");
}

Real Water2MGKappa(const Water2MGParams& p, Real T, Real rho) {
  if (!(T > 0)) return 0;
  const Water2MGPhase ph = Water2MGPhaseOf(p, T, rho);
  Real Pk = 0;
  if (ph.code == 4)
    Pk = Water2MGPw(p, T, ph.rbg);
  else if (ph.code != 3)
    Pk = Water2MGPw(p, T, rho);
  else if (p.Meta && T < p.Tc && rho < ph.rbl)
    Pk = Water2MGPw(p, T, ph.rbg);
  else
    Pk = p.p0k;
  // Stretched liquid: no conduction through the liquid part, rather than a
  // negative one (whose power sk would be undefined).
  Pk = std::max(Pk, Real(0));
  const Real t = T / 1000;
  const Real t2 = t * t;
  Real kL = p.ak * t * std::exp(-(p.bk * t + p.ck * t2 + p.dk * t2 * t2 + p.hk * t2 * t2 * t2));
  if (Pk < p.p0k) kL *= Pk / p.p0k;
  const Real kG = p.k0 * std::sqrt(T / p.T0k) / (1 + p.T0k / T);
  // (kL^sk + kG^sk)^(1/sk) = m*(1 + r^sk)^(1/sk), m the larger, r = smaller/m.
  const Real m = std::max(kL, kG);
  if (!(m > 0)) return 0;
  const Real r = std::min(kL, kG) / m;
  const Real joined =
      r > 0 ? m * std::exp(std::log1p(std::exp(kWater2MGsk * std::log(r))) / kWater2MGsk) : m;
  return joined * 1e-8L;
}

TColor Water2MGColor(const Water2MGParams& p, Real T, Real rho) {
  switch (std::abs(Water2MGPhaseOf(p, T, rho).code)) {
    case 3: return colors::kViolet;
    case 4: return TColor{128, 128, 192};
    case 5: return TColor{0, 192, 255};
    default: return TColor{192, 192, 255};
  }
}

bool Water2MGIsGas(const Water2MGParams& p, Real T, Real rho) {
  return Water2MGPhaseOf(p, T, rho).code != 3;
}

EosModelFunctions Water2MGModel(const Water2MGParams& p) {
  EosModelFunctions m;
  m.E = [&p](Real T, Real rho) { return Water2MGE(p, T, rho); };
  m.P = [&p](Real T, Real rho) { return Water2MGP(p, T, rho); };
  m.Cv = [&p](Real T, Real rho) { return Water2MGCv(p, T, rho); };
  m.TofE = [&p](Real E, Real rho) { return Water2MGTofE(p, E, rho); };
  m.TofP = [&p](Real P, Real rho) { return Water2MGTofP(p, P, rho); };
  m.dPdT = [&p](Real T, Real rho) { return Water2MGdPdT(p, T, rho); };
  return m;
}

}  // namespace tessmar
