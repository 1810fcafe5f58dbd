#include "materials/eos/mie_grun.h"

#include <cmath>

namespace tessmar {

const std::array<MieGrunPreset, 5> kMieGrunPresets = {{
    {"Mo", 95.96L, 10.3099212935452609L, 4.647275L, 0.638768L, 0.538768L, 31.22L, 5.0L, 6.0L, 0, 1,
     false, 0, 0, 0, 0, false, 0},
    {"Ru", 101.07L, 12.480171729676L, 2.024682220294127L, 1.6569036734344376L, 1.1736399604338026L,
     26.832841786296512L, 0.0L, std::nullopt, 1, 0, false, 0, 0, 0, 0, false, 0},
    {"Ta", 180.95L, 16.8070997018240788L, 2.16151L, 2.17983L, 1.81877L, 35.9432L, 0.0L,
     std::nullopt, 1, 0, false, 0, 0, 0, 0, false, 0},
    {"Sn", 118.71L, 7.2L, 1, 1.315419L, 1.015419L, 54.7516528L, 5.0L, 6.0L, 0, 1, true,
     1.4796475365333677L, 2.1330467353630067L, 9.094688323710425L, 0.7427L, false, 0},
    {"Ni", 58.6934L, 9.015923046858549L, 3.9084568164L, 1.64403665L, 1.53346795L, 35.9432L,
     std::nullopt, std::nullopt, 1, 0, false, 0, 0, 0, 0, true, 1.820765L},
}};

void MieGrunParams::Derive() {
  Escale = 2625.6337088880864L / Mat;
  Gr0 = Gr1 != 0 && Gr2 != 0 ? Gr1 / Gr2 : 0;
  al1 = 2 * a + al11;
  c1 = (a - b) / (b + 1);
  al2c1 = (a - al21) * c1;
}

namespace {

// x = rho/rho0 with x^a and x^b from one logarithm.
struct Compression {
  Real x, xa, xb;
};
inline Compression At(const MieGrunParams& p, Real rho) {
  const Real x = rho / p.Rho0;
  const Real l = std::log(x);
  return {x, std::exp(p.a * l), std::exp(p.b * l)};
}
inline Real ColdE(const MieGrunParams& p, const Compression& c) {
  return p.A0 * (c.xa / p.a - c.xb / p.b);
}
// Cold pressure over rho*Escale.
inline Real ColdP(const MieGrunParams& p, const Compression& c) {
  return c.x * p.A0 * (c.xa - c.xb);
}
inline Real Gruen(const MieGrunParams& p, const Compression& c) {
  if (p.ConstGr) return p.Gr;
  const Real xb1 = c.xa * c.x;  // x^(a+1)
  return p.Gr0 + (p.al1 + p.al2c1 * xb1) / (2 * (1 + p.c1 * xb1));
}

// Thermal energy over Escale at T, for the cold energy ec at this density.
inline Real ThermalE(const MieGrunParams& p, Real T, Real ec) {
  if (!p.Extended) return 3 * T / kTat;
  const Real t = T / (kTat * (ec + p.en));
  return p.a0t * t * (1 + p.a1t * t) / (1 + p.a2t * t);
}
inline Real HeatCapacity(const MieGrunParams& p, Real T, Real ec) {
  if (!p.Extended) return 3 * p.Escale / kTat;
  const Real den = ec + p.en;
  const Real t = T / (kTat * den);
  const Real q = 1 + p.a2t * t;
  return p.a0t * p.Escale / kTat * (1 + 2 * p.a1t * t + p.a1t * p.a2t * t * t) / (q * q) / den;
}
// T for the thermal energy y (over Escale). The extended part solves
// a0t*a1t t^2 + (a0t - y*a2t) t - y = 0 for its positive root, in the form
// that loses no digits to cancellation and stays right for a1t = 0.
inline Real TemperatureOf(const MieGrunParams& p, Real y, Real ec) {
  if (!p.Extended) return y * kTat / 3;
  const Real qa = p.a0t * p.a1t;
  const Real qb = p.a0t - y * p.a2t;
  const Real root = std::sqrt(qb * qb + 4 * qa * y);
  const Real t = qb >= 0 ? 2 * y / (qb + root) : (root - qb) / (2 * qa);
  return t * kTat * (ec + p.en);
}

}  // namespace

Real MieGrunGr(const MieGrunParams& p, Real rho) {
  return Gruen(p, At(p, rho));
}

EosModelFunctions MieGrunModel(const MieGrunParams& p) {
  EosModelFunctions m;
  m.E = [&p](Real T, Real rho) {
    const Real ec = ColdE(p, At(p, rho));
    return (ec + ThermalE(p, T, ec)) * p.Escale;
  };
  m.P = [&p](Real T, Real rho) {
    const Compression c = At(p, rho);
    const Real et = ThermalE(p, T, ColdE(p, c));
    return rho * p.Escale * (et * Gruen(p, c) + ColdP(p, c));
  };
  m.Cv = [&p](Real T, Real rho) {
    const Real ec = p.Extended ? ColdE(p, At(p, rho)) : 0;
    return HeatCapacity(p, T, ec);
  };
  m.dPdT = [&p](Real T, Real rho) {
    const Compression c = At(p, rho);
    return rho * Gruen(p, c) * HeatCapacity(p, T, ColdE(p, c));
  };
  m.TofE = [&p](Real E, Real rho) {
    const Real ec = ColdE(p, At(p, rho));
    return TemperatureOf(p, E / p.Escale - ec, ec);
  };
  m.TofP = [&p](Real P, Real rho) {
    const Compression c = At(p, rho);
    const Real et = (P / (rho * p.Escale) - ColdP(p, c)) / Gruen(p, c);
    return TemperatureOf(p, et, ColdE(p, c));
  };
  return m;
}

}  // namespace tessmar
