/*
 * Equation of state of the Solid model in terms of n = rho/M and c = n^2: a cold part polynomial
 * in c plus a thermal part linear in T, so T(E) and T(P) are exact closed forms. SetSolid sets M
 * and CvS from gamma and the atom mass. The lambdas of SolidModel hold the parameters by
 * reference.
 */
#include "materials/eos/solid.h"

#include <stdexcept>

namespace tessmar {

namespace {

constexpr Real kFiveElevenths = 0.45454545454545454547L;          // 5/11
constexpr Real kTwentySeventySevenths = 0.25974025974025974025L;  // 20/77

// n*c*(24.26372 c - 28.9032) divided by n: the cold pressure over n
inline Real ColdPOverN(Real c) {
  return c * (24.26372L * c - 28.9032L);
}
// 7 (c + 5/11)/(c + 20/77): the thermal pressure over n*T
inline Real ThermalFactor(Real c) {
  return 7 * (c + kFiveElevenths) / (c + kTwentySeventySevenths);
}
// The cold energy carries an extra 1/M that the pressure does not.
inline Real ColdE(const SolidParams& p, Real n) {
  const Real c = n * n;
  return c * (6.06593L * c - 14.4516L) / p.M;
}

}  // namespace

// CvS = 1/((gamma - 1)M): gamma 5/3 and M 2 give 0.75. Both checks keep this division finite.
void SetSolid(SolidParams& p, Real gamma, Real atomMass) {
  if (gamma == 1) throw std::invalid_argument("Solid: gamma must differ from 1");
  if (atomMass == 0) throw std::invalid_argument("Solid: M atom must not be 0");
  p.M = atomMass;
  p.CvS = 1 / ((gamma - 1) * atomMass);
}

Real SolidE(const SolidParams& p, Real T, Real rho) {
  return ColdE(p, rho / p.M) + p.CvS * T;
}

Real SolidP(const SolidParams& p, Real T, Real rho) {
  const Real n = rho / p.M;
  const Real c = n * n;
  return n * (ColdPOverN(c) + T * ThermalFactor(c));
}

Real SolidTofE(const SolidParams& p, Real E, Real rho) {
  return (E - ColdE(p, rho / p.M)) / p.CvS;
}

// Solves P = n*(cold + T*ThermalFactor) for T, with the factor's fraction inverted in place.
Real SolidTofP(const SolidParams& p, Real P, Real rho) {
  const Real n = rho / p.M;
  const Real c = n * n;
  return (P / n - ColdPOverN(c)) * (c + kTwentySeventySevenths) / (7 * (c + kFiveElevenths));
}

// T drops out because P is linear in T.
Real SoliddPdT(const SolidParams& p, Real, Real rho) {
  const Real n = rho / p.M;
  return n * ThermalFactor(n * n);
}

EosModelFunctions SolidModel(const SolidParams& p) {
  EosModelFunctions m;
  m.E = [&p](Real T, Real rho) { return SolidE(p, T, rho); };
  m.P = [&p](Real T, Real rho) { return SolidP(p, T, rho); };
  m.Cv = [&p](Real, Real) { return p.CvS; };
  m.TofE = [&p](Real E, Real rho) { return SolidTofE(p, E, rho); };
  m.TofP = [&p](Real P, Real rho) { return SolidTofP(p, P, rho); };
  m.dPdT = [&p](Real T, Real rho) { return SoliddPdT(p, T, rho); };
  return m;
}

}  // namespace tessmar
