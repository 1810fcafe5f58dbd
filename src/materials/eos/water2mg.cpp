#include "materials/eos/water2mg.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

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

// The cold part at a density d without G, and G added to it (three more
// exponentials, each with its own power) from ln(x).
Water2MGCold ColdBase(const Water2MGParams& p, Real d, Real& lx) {
  Water2MGCold c;
  const Real x = d / p.rho0;
  if (!(x > 0)) return c;
  lx = std::log(x);
  const Real u = std::exp(-p.bet * lx);  // x^-bet
  const Real ex = std::exp(p.b * (1 - u));
  const Real xk = std::exp(p.ksi * lx);  // x^ksi
  c.P0 = p.A * u * ex - p.K * xk;
  c.dP0 = (-p.A * p.bet * u * (1 - p.b * u) * ex - p.K * p.ksi * xk) / x;
  c.E0 = p.eA * (ex + 1) - p.eK * (xk + 1);
  return c;
}
void AddG(const Water2MGParams& p, Real d, Real lx, Water2MGCold& c) {
  const Real x = d / p.rho0;
  if (!(x > 0)) return;
  const Decay d0 = DecayOf(p.pe0, lx - p.lnre0);
  const Decay d1 = DecayOf(p.pe1, lx - p.lnre1);
  const Decay d2 = DecayOf(p.pe2, lx - p.lnre2);
  c.G = p.R0 * (p.a0 + (1 - p.a0) * d0.e + p.a1 * d1.e + p.a2 * d2.e);
  c.dG = -p.R0 / x * ((1 - p.a0) * p.pe0 * d0.qe + p.a1 * p.pe1 * d1.qe + p.a2 * p.pe2 * d2.qe);
}

Water2MGCold ColdAt(const Water2MGParams& p, Real d, bool withG) {
  Real lx = 0;
  Water2MGCold c = ColdBase(p, d, lx);
  if (withG) AddG(p, d, lx, c);
  return c;
}

// The cold part at the density of the state, computed as far as a caller
// needs it: the energy alone needs no G.
class RhoCold {
 public:
  RhoCold(const Water2MGParams& p, Real rho) : p_(&p), rho_(rho) {}
  void Reset(Real rho) {
    rho_ = rho;
    level_ = 0;
  }
  [[nodiscard]] Real Rho() const { return rho_; }
  const Water2MGCold& Base() {
    if (level_ < 1) {
      c_ = ColdBase(*p_, rho_, lx_);
      level_ = 1;
    }
    return c_;
  }
  const Water2MGCold& Full() {
    Base();
    if (level_ < 2) {
      AddG(*p_, rho_, lx_, c_);
      level_ = 2;
    }
    return c_;
  }

 private:
  const Water2MGParams* p_;
  Real rho_, lx_ = 0;
  Water2MGCold c_;
  int level_ = 0;
};

inline Real ColdE(const Water2MGParams& p, Real d) {
  return ColdAt(p, d, false).E0;
}

// Pw from the cold part at d.
inline Real PwOf(const Water2MGParams& p, Real T, Real d, const Water2MGCold& c) {
  return d / p.rho0 * (c.P0 + T * c.G);
}

// The binodals at 0 < T < Tc: the liquid one, the gas one, or both, with or
// without their slopes; tau and its logarithm are shared.
enum : unsigned { kLiquid = 1, kGas = 2, kSlopes = 4 };
Water2MGBinodals BinodalsBelowTc(const Water2MGParams& p, Real T, unsigned parts) {
  Water2MGBinodals B;
  const Real tau = T / p.Tc;
  const Real t = (p.Tc - T) / p.Tc;
  const Real lt = std::log(tau);
  if (parts & kLiquid) {
    // rhoc*(1 + f*S), f = (1 - tau^pw)^(1/pw).
    const Real omtp = -std::expm1(p.pw * lt);  // 1 - tau^pw
    const Real f = std::exp(std::log(omtp) / p.pw);
    const Real st = std::sqrt(tau);
    const Real S =
        p.bl0 * st + tau * (p.bl1 + tau * (p.bl2 + tau * (p.bl3 + tau * (p.bl4 + tau * p.bl5))));
    B.rbl = p.rhoc * (1 + f * S);
    if (parts & kSlopes) {
      // d ln(rbl)/dtau = f*(S' - S*tau^(pw-1)/(1 - tau^pw))/(1 + f*S).
      const Real Sp = 0.5L * p.bl0 / st + p.bl1 +
                      tau * (2 * p.bl2 + tau * (3 * p.bl3 + tau * (4 * p.bl4 + tau * 5 * p.bl5)));
      const Real tp = 1 - omtp;
      B.dl = f * (Sp - S * tp / (tau * omtp)) / (1 + f * S) / p.Tc;
    }
  }
  if (parts & kGas) {
    // rhoc*(1 - h)*exp(Z), h = (1 - tau^pgb)^(1/pgb).
    const Real omtg = -std::expm1(p.pgb * lt);  // 1 - tau^pgb
    const Real lh = std::log(omtg) / p.pgb;
    const Real omh = -std::expm1(lh);  // 1 - h
    const Real sqt = std::sqrt(t);
    B.rbg = p.rhoc * omh * std::exp(p.bz0 * sqt + p.bz1 * t + p.bz2 * t * t - p.az0 * t / tau);
    if (parts & kSlopes) {
      // d ln(rbg)/dtau = h*tau^(pgb-1)/((1 - tau^pgb)*(1 - h)) + az0/tau^2 - dZ/dt.
      const Real h = 1 - omh;
      const Real tg = 1 - omtg;
      B.dg = (h / omh * tg / (tau * omtg) + p.az0 / (tau * tau) - 0.5L * p.bz0 / sqt - p.bz1 -
              2 * p.bz2 * t) /
             p.Tc;
    }
  }
  return B;
}

Water2MGBinodals Binodals(const Water2MGParams& p, Real T, unsigned parts) {
  Water2MGBinodals B;
  if (T >= p.Tc) {
    B.rbl = B.rbg = p.rhoc;
    return B;
  }
  if (!(T > 0)) {
    B.rbl = p.rhoc;
    return B;
  }
  return BinodalsBelowTc(p, T, parts);
}

// The phase at (T, rho) with cr the cold part at rho. Only the binodals the
// decision needs are computed: a liquid well above its binodal, a gas below
// its binodal, and any state with "Meta" above rhoc leave the other one 0.
Water2MGPhase Phase(const Water2MGParams& p, Real T, Real rho, RhoCold& cr, Real* psat = nullptr) {
  Water2MGPhase ph;
  if (T >= p.Tc) {
    ph.rbl = ph.rbg = p.rhoc;
    return ph;  // code 0
  }
  auto mixture = [&ph](Real rho, bool cap) {
    const Real k = 1 - ph.rbg / ph.rbl;
    if (k <= 0) {
      ph.code = cap ? -3 : -5;
      return;
    }
    ph.code = 4;
    ph.y = (1 - ph.rbg / rho) / k;
    if (cap && ph.y >= 1) {
      ph.y = 1;
      ph.capped = true;
    }
  };
  if (rho < p.rhoc) {
    ph.rbg = Binodals(p, T, kGas).rbg;
    if (rho <= ph.rbg) {
      ph.code = 5;
      return ph;
    }
    ph.rbl = Binodals(p, T, kLiquid).rbl;
    mixture(rho, false);
    return ph;
  }
  if (p.Meta) {
    ph.code = 3;
    return ph;
  }
  ph.rbl = Binodals(p, T, kLiquid).rbl;
  if (rho >= 1.01L * ph.rbl) {
    ph.code = 3;
    return ph;
  }
  ph.rbg = Binodals(p, T, kGas).rbg;
  if (rho >= ph.rbl) {
    const Real ps = PwOf(p, T, ph.rbg, ColdAt(p, ph.rbg, true));
    if (psat) *psat = ps;
    if (PwOf(p, T, rho, cr.Full()) >= ps) {
      ph.code = 3;
      return ph;
    }
  }
  mixture(rho, true);
  return ph;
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

Real EnergyOf(const Water2MGParams& p, Real T, Real rho, RhoCold& cr) {
  const Water2MGPhase ph = Phase(p, T, rho, cr);
  switch (ph.code) {
    case 3: return cr.Base().E0 + p.Cvl * T + p.e0l;
    case 4: return MixtureE(p, ph, T);
    case 5: return cr.Base().E0 + p.Cvg * T;
    default: return cr.Base().E0 + p.Cvf * T + p.e0f;
  }
}

Real PressureOf(const Water2MGParams& p, Real T, Real rho, RhoCold& cr) {
  Real psat = -1;
  const Water2MGPhase ph = Phase(p, T, rho, cr, &psat);
  if (ph.code == 4) return psat >= 0 ? psat : PwOf(p, T, ph.rbg, ColdAt(p, ph.rbg, true));
  return PwOf(p, T, rho, cr.Full());
}

Real HeatCapacityOf(const Water2MGParams& p, Real T, Real rho, RhoCold& cr) {
  const Water2MGPhase ph = Phase(p, T, rho, cr);
  switch (ph.code) {
    case 3: return p.Cvl;
    case 5: return p.Cvg;
    case 4: break;
    default: return p.Cvf;
  }
  const Water2MGBinodals B = Binodals(p, T, kLiquid | kGas | kSlopes);
  const Water2MGCold cl = ColdAt(p, B.rbl, false);
  const Water2MGCold cg = ColdAt(p, B.rbg, false);
  const Real y = ph.y;
  const Real El = cl.E0 + p.Cvl * T + p.e0l;
  const Real Eg = cg.E0 + p.Cvg * T;
  const Real dy = ph.capped ? 0 : -(B.dg * (1 - y) * B.rbl + B.dl * y * B.rbg) / (B.rbl - B.rbg);
  return (1 - y) * (p.Cvg + cg.P0 * B.dg / p.rho0) + y * (p.Cvl + cl.P0 * B.dl / p.rho0) +
         (El - Eg) * dy;
}

Real DPDTOf(const Water2MGParams& p, Real T, Real rho, RhoCold& cr) {
  const Water2MGPhase ph = Phase(p, T, rho, cr);
  if (ph.code != 4) return rho / p.rho0 * cr.Full().G;
  // The saturation pressure Pw(T, rbg(T)) moves with the gas binodal.
  const Water2MGBinodals B = Binodals(p, T, kGas | kSlopes);
  const Water2MGCold c = ColdAt(p, B.rbg, true);
  const Real xg = B.rbg / p.rho0;
  const Real dPdx = c.P0 + T * c.G + xg * (c.dP0 + T * c.dG);
  return xg * c.G + dPdx * xg * B.dg;
}

Real TofPOf(const Water2MGParams& p, Real P, Real rho, RhoCold& cr) {
  const Real x = rho / p.rho0;
  const Water2MGCold& c = cr.Full();
  const Real T1 = (P / x - c.P0) / c.G;
  if (Phase(p, T1, rho, cr).code != 4) return T1;
  // A mixture: the saturation pressure is P. Start from the single-phase
  // inverse at the gas binodal density of the first estimate.
  Real start = Clamp(p, T1);
  const Real rbg = Binodals(p, start, kGas).rbg;
  if (rbg > 0) {
    const Water2MGCold cg = ColdAt(p, rbg, true);
    start = Clamp(p, (P / (rbg / p.rho0) - cg.P0) / cg.G);
  }
  return RootNear([&p, P, rho, &cr](Real T) { return PressureOf(p, T, rho, cr) - P; }, start,
                  0.01L * p.Tc, p.Tfloor, p.Tc, "Water2MG T(P)");
}

Real TofEOf(const Water2MGParams& p, Real E, Real rho, RhoCold& cr) {
  const Real c = E - cr.Base().E0;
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
  for (const Candidate& k : order) {
    if (!(k.T > 0)) continue;
    if (k.branch == 5 && rho >= p.rhoc) continue;  // no gas above rhoc
    if (Branch(Phase(p, k.T, rho, cr).code) == k.branch) return k.T;
  }
  // A mixture, mostly liquid unless near the gas binodal. From the liquid's
  // guess, two steps of the mixture's energy at the binodals of the guess.
  Real start = Clamp(p, TL);
  for (int i = 0; i < 2; ++i) {
    const Water2MGPhase ph = Phase(p, start, rho, cr);
    if (ph.code != 4) break;
    const Real y = ph.y;
    const Real e0g = y < 1 ? ColdE(p, ph.rbg) : 0;
    start = Clamp(
        p, (E - e0g * (1 - y) - (ColdE(p, ph.rbl) + p.e0l) * y) / ((1 - y) * p.Cvg + y * p.Cvl));
  }
  return RootNear([&p, E, rho, &cr](Real T) { return EnergyOf(p, T, rho, cr) - E; }, start,
                  0.01L * p.Tc, p.Tfloor, p.Tc, "Water2MG T(E)");
}

Real KappaOf(const Water2MGParams& p, Real T, Real rho, RhoCold& cr) {
  if (!(T > 0)) return 0;
  const Water2MGPhase ph = Phase(p, T, rho, cr);
  Real Pk = 0;
  if (ph.code == 4) {
    Pk = PwOf(p, T, ph.rbg, ColdAt(p, ph.rbg, true));
  } else if (ph.code != 3) {
    Pk = PwOf(p, T, rho, cr.Full());
  } else if (p.Meta && T < p.Tc && rho < Binodals(p, T, kLiquid).rbl) {
    const Real rbg = Binodals(p, T, kGas).rbg;
    Pk = PwOf(p, T, rbg, ColdAt(p, rbg, true));
  } else {
    Pk = p.p0k;
  }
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

TColor ColorOf(int code) {
  switch (std::abs(code)) {
    case 3: return colors::kViolet;
    case 4: return TColor{128, 128, 192};
    case 5: return TColor{0, 192, 255};
    default: return TColor{192, 192, 255};
  }
}

// The cold part at the density of the last call, for the model's functions:
// a cell's energy, pressure, heat capacity and conductivity are asked for at
// one density one after another. The parameters of the cold part are part
// of the key, so a new selection or a restored layer never reuses another's.
class ColdMemo {
 public:
  explicit ColdMemo(const Water2MGParams& p) : p_(p), cold_(p, 0) {}
  RhoCold& At(Real rho) {
    const Real key[kN] = {rho,    p_.rho0, p_.A,  p_.bet, p_.b,   p_.K,  p_.ksi, p_.R0, p_.a0,
                          p_.re0, p_.pe0,  p_.a1, p_.re1, p_.pe1, p_.a2, p_.re2, p_.pe2};
    if (!valid_ || !std::equal(key, key + kN, key_)) {
      std::copy(key, key + kN, key_);
      cold_.Reset(rho);
      valid_ = true;
    }
    return cold_;
  }

 private:
  static constexpr int kN = 17;
  const Water2MGParams& p_;
  Real key_[kN] = {};
  RhoCold cold_;
  bool valid_ = false;
};

}  // namespace

Water2MGCold Water2MGColdAt(const Water2MGParams& p, Real d) {
  return ColdAt(p, d, true);
}

Real Water2MGPw(const Water2MGParams& p, Real T, Real d) {
  return PwOf(p, T, d, ColdAt(p, d, true));
}

Water2MGBinodals Water2MGBinodalsAt(const Water2MGParams& p, Real T, bool slopes) {
  return Binodals(p, T, kLiquid | kGas | (slopes ? kSlopes : 0u));
}

Water2MGPhase Water2MGPhaseOf(const Water2MGParams& p, Real T, Real rho) {
  RhoCold cr(p, rho);
  Water2MGPhase ph = Phase(p, T, rho, cr);
  const Water2MGBinodals B = Binodals(p, T, kLiquid | kGas);
  ph.rbl = B.rbl;
  ph.rbg = B.rbg;
  return ph;
}

Real Water2MGE(const Water2MGParams& p, Real T, Real rho) {
  RhoCold cr(p, rho);
  return EnergyOf(p, T, rho, cr);
}
Real Water2MGP(const Water2MGParams& p, Real T, Real rho) {
  RhoCold cr(p, rho);
  return PressureOf(p, T, rho, cr);
}
Real Water2MGCv(const Water2MGParams& p, Real T, Real rho) {
  RhoCold cr(p, rho);
  return HeatCapacityOf(p, T, rho, cr);
}
Real Water2MGdPdT(const Water2MGParams& p, Real T, Real rho) {
  RhoCold cr(p, rho);
  return DPDTOf(p, T, rho, cr);
}
Real Water2MGTofP(const Water2MGParams& p, Real P, Real rho) {
  RhoCold cr(p, rho);
  return TofPOf(p, P, rho, cr);
}
Real Water2MGTofE(const Water2MGParams& p, Real E, Real rho) {
  RhoCold cr(p, rho);
  return TofEOf(p, E, rho, cr);
}
Real Water2MGKappa(const Water2MGParams& p, Real T, Real rho) {
  RhoCold cr(p, rho);
  return KappaOf(p, T, rho, cr);
}
TColor Water2MGColor(const Water2MGParams& p, Real T, Real rho) {
  RhoCold cr(p, rho);
  return ColorOf(Phase(p, T, rho, cr).code);
}
bool Water2MGIsGas(const Water2MGParams& p, Real T, Real rho) {
  RhoCold cr(p, rho);
  return Phase(p, T, rho, cr).code != 3;
}

Water2MGSlots Water2MGSlotsOf(const Water2MGParams& p) {
  auto memo = std::make_shared<ColdMemo>(p);
  Water2MGSlots s;
  s.model.E = [&p, memo](Real T, Real rho) { return EnergyOf(p, T, rho, memo->At(rho)); };
  s.model.P = [&p, memo](Real T, Real rho) { return PressureOf(p, T, rho, memo->At(rho)); };
  s.model.Cv = [&p, memo](Real T, Real rho) { return HeatCapacityOf(p, T, rho, memo->At(rho)); };
  s.model.TofE = [&p, memo](Real E, Real rho) { return TofEOf(p, E, rho, memo->At(rho)); };
  s.model.TofP = [&p, memo](Real P, Real rho) { return TofPOf(p, P, rho, memo->At(rho)); };
  s.model.dPdT = [&p, memo](Real T, Real rho) { return DPDTOf(p, T, rho, memo->At(rho)); };
  s.code = [&p, memo](Real T, Real rho) { return Phase(p, T, rho, memo->At(rho)).code; };
  s.color = [&p, memo](Real T, Real rho) { return ColorOf(Phase(p, T, rho, memo->At(rho)).code); };
  s.gas = [&p, memo](Real T, Real rho) { return Phase(p, T, rho, memo->At(rho)).code != 3; };
  s.kappa = [&p, memo](Real T, Real rho) { return KappaOf(p, T, rho, memo->At(rho)); };
  return s;
}

EosModelFunctions Water2MGModel(const Water2MGParams& p) {
  return Water2MGSlotsOf(p).model;
}

}  // namespace tessmar
