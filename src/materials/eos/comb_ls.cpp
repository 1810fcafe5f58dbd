#include "materials/eos/comb_ls.h"

#include <stdexcept>

#include "materials/eos/newton.h"
#include "materials/eos/smooth_switch.h"

namespace tessmar {

namespace {

inline Real HalfWidth(const CombLSParams& p) {
  return p.DisT / 2;
}
inline SwitchWeights Weights(const CombLSParams& p, Real T, Real rho) {
  return SmoothSwitch((T - CombLSTsl(p, rho)) / HalfWidth(p));
}

Real StartTofE(const CombLSParams& p, Real E, Real rho) {
  const Real solid = SolidTofE(p.Solid, E, rho);
  if (!(E > 0)) return solid;
  const Real fluid = LJReeStartTofE(p.LJ, E, rho);
  return fluid > CombLSTsl(p, rho) ? fluid : (fluid + solid) / 2;
}

Real StartTofP(const CombLSParams& p, Real P, Real rho) {
  const Real solid = SolidTofP(p.Solid, P, rho);
  if (!(P > 0)) return solid;
  const Real fluid = LJReeStartTofP(p.LJ, P, rho);
  return fluid > CombLSTsl(p, rho) ? fluid : (fluid + solid) / 2;
}

}  // namespace

void SetCombLS(CombLSParams& p, Real gamma, Real atomMass, Real T0, Real Trho, Real disT) {
  if (!(disT > 0)) throw std::invalid_argument("Comb L+S: DT must be positive");
  SetLJRee(p.LJ, gamma, atomMass);
  p.Solid.M = atomMass;
  p.Solid.CvS = 3 / atomMass;
  p.T0 = T0;
  p.Trho = Trho;
  p.DisT = disT;
}

Real CombLSTsl(const CombLSParams& p, Real rho) {
  return p.T0 + p.Trho * rho / p.LJ.M;
}

Real CombLSE(const CombLSParams& p, Real T, Real rho) {
  const SwitchWeights w = Weights(p, T, rho);
  return w.low * SolidE(p.Solid, T, rho) + w.high * LJReeE(p.LJ, T, rho);
}

Real CombLSP(const CombLSParams& p, Real T, Real rho) {
  const SwitchWeights w = Weights(p, T, rho);
  return w.low * SolidP(p.Solid, T, rho) + w.high * LJReeP(p.LJ, T, rho);
}

Real CombLSCv(const CombLSParams& p, Real T, Real rho) {
  const SwitchWeights w = Weights(p, T, rho);
  const Real eSol = SolidE(p.Solid, T, rho);
  const Real eLJ = LJReeE(p.LJ, T, rho);
  return w.low * p.Solid.CvS + w.high * LJReeCv(p.LJ, T, rho) +
         w.product * (eLJ - eSol) / HalfWidth(p);
}

Real CombLSdPdT(const CombLSParams& p, Real T, Real rho) {
  const SwitchWeights w = Weights(p, T, rho);
  const Real pSol = SolidP(p.Solid, T, rho);
  const Real pLJ = LJReeP(p.LJ, T, rho);
  return w.low * SoliddPdT(p.Solid, T, rho) + w.high * LJReedPdT(p.LJ, T, rho) +
         w.product * (pLJ - pSol) / HalfWidth(p);
}

bool CombLSMelted(const CombLSParams& p, Real T, Real rho) {
  return T >= CombLSTsl(p, rho);
}

EosModelFunctions CombLSModel(const CombLSParams& p) {
  EosModelFunctions m;
  m.E = [&p](Real T, Real rho) { return CombLSE(p, T, rho); };
  m.P = [&p](Real T, Real rho) { return CombLSP(p, T, rho); };
  m.Cv = [&p](Real T, Real rho) { return CombLSCv(p, T, rho); };
  m.dPdT = [&p](Real T, Real rho) { return CombLSdPdT(p, T, rho); };
  m.TofE = [&p](Real E, Real rho) {
    return InvertIncreasing([&p](Real T, Real r) { return CombLSE(p, T, r); },
                            [&p](Real T, Real r) { return CombLSCv(p, T, r); }, E, rho,
                            StartTofE(p, E, rho));
  };
  m.TofP = [&p](Real P, Real rho) {
    return InvertIncreasing([&p](Real T, Real r) { return CombLSP(p, T, r); },
                            [&p](Real T, Real r) { return CombLSdPdT(p, T, r); }, P, rho,
                            StartTofP(p, P, rho));
  };
  return m;
}

}  // namespace tessmar
