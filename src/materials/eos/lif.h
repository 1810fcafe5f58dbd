#pragma once
// "LiF": lithium fluoride with solid, solid-liquid, liquid and gas states,
// physical units (T in K, rho in g/cm3, E in kJ/g, P in GPa). With
// x = rho/rho0, each of the solid (s) and the liquid (l) has a two-power cold
// curve and a thermal pressure with the factor G(x):
//   P(x) = P00*x*(ra*x^a - rb*x^b),  E(x) = E00*(ra*x^a/a - rb*x^b/b)
//   G(x) = P0T*x*((a0 + a1*x)/(1 + b2*x^2) + CG)
// and both share the heat capacity Cl. The solidus and the liquidus are
// curves of x against T:
//   xs(T) = x0s + x1s*sqrt((T/T0s)^2 + cts)
//   xl(T) = x0l + x2l*y^2 + x3l*x4l*y^5,  y = T/T0l,
// the liquidus held at its top value beyond the temperature where it turns
// down (about 12000 K; the quintic alone would reach x = 0 near 16400 K).
// Phase code: 1 solid (x >= xs), 2 solid-liquid (xl < x < xs), 5 gas
// (x < x0l at a positive liquid pressure), 3 liquid otherwise.
//   solid:  P = Ps(x) + T*Gs(x),  E = Es(x) + Cl*T
//   mixture: P = Pl(xl) + T*Gl(xl) (the liquid at the liquidus), and E
//            linear in x between El(xl) at xl and Es(xs) at xs, plus Cl*T
//   liquid, gas: P = Pl(x) + T*Gl(x),  E = El(x) + Cl*T
// The solid is tested first: above about 2050 K the liquidus lies above the
// solidus, and there a state at x >= xs is solid for E as it is for P and
// the phase code. Cv is dE/dT at constant rho: Cl in the single phases, and
// in the mixture also the motion of the two curves and of the fraction
// between them.
//
// The pressure jumps where the solidus is crossed (the mixture's pressure is
// that of the liquid at the liquidus density), and above about 2050 K the
// energy too. T(E) and T(P): the solid's and the liquid's inverses are the
// answer when the state there is of that phase (solid first); otherwise the
// temperature lies above the solidus, in the mixture, and is found by the
// bracketed regula falsi of bracket_root.h (iteration limit, damping, and a
// MathError when it fails). A target inside a jump at the solidus gives the
// temperature of the solidus. A solid's or liquid's inverse below 0 K is
// kept where the density has that phase at 0 K (the phase's linear
// extension); a mixture is sought at T >= 0 only, and a target below its
// value at 0 K is a MathError. Powers of x come from one logarithm.
//
// Conductivity: kappa = kappa_Tr*Tr/T*(rho/rho0), kW/cm/K.

#include "base/color.h"
#include "base/real.h"
#include "materials/eos/eos_model.h"

namespace tessmar {

struct LiFParams {
  Real rho0 = 2.64L;  // g/cm3
  // Solid.
  Real P00s = 60.5065L;  // GPa
  Real E00s = 22.9191L;  // kJ/g
  Real ras = 0.94507L, as = 1.73419L, rbs = 0.983977L, bs = 0.49582L;
  Real P0Ts = 0.00507442L;  // GPa/K
  Real a0s = 0.248464L, a1s = 3.84065L, b2s = 2.55916L, CGs = 0.418203L;
  // Liquid.
  Real P00l = 36.153L, E00l = 13.1622L;
  Real ral = 1.58905L, al = 1.81591L, rbl = 1.1226L, bl = 0.453437L;
  Real P0Tl = 0.00507442L;
  Real a0l = 0.3L, a1l = 0.490835L, b2l = 0.287992L, CGl = 0.366667L;
  Real Cl = 0.0019222L;  // kJ/(g K)
  // Solidus and liquidus.
  Real x0s = 0.000103186L, x1s = 0.525254L, cts = 2.87343L, T0s = 977.639L;
  Real x0l = 0.655402L, x2l = 0.0820433L, x3l = -0.0106093L, x4l = 0.000550099L, T0l = 675.001L;
  // Conductivity kappa_Tr (kW/cm/K) at Tr (K).
  Real kappaTr = 0.00014L, Tr = 300;
};

// The cold curve and thermal factor of one phase at x.
struct LiFBranch {
  Real P = 0, E = 0, G = 0;
  Real dE = 0;  // dE/dx
};
LiFBranch LiFSolidAt(const LiFParams& p, Real x);
LiFBranch LiFLiquidAt(const LiFParams& p, Real x);

Real LiFSolidus(const LiFParams& p, Real T);   // xs(T)
Real LiFLiquidus(const LiFParams& p, Real T);  // xl(T), held at its top

// 1 solid, 2 solid-liquid, 3 liquid, 5 gas.
int LiFPhaseCode(const LiFParams& p, Real T, Real rho);
// The fraction of the way from the liquidus to the solidus: 0 at x <= xl,
// (x - xl)/(xs - xl) between, 1 at x >= xs.
Real LiFMixFraction(const LiFParams& p, Real T, Real rho);

Real LiFE(const LiFParams& p, Real T, Real rho);
Real LiFP(const LiFParams& p, Real T, Real rho);
Real LiFCv(const LiFParams& p, Real T, Real rho);
// Inverses; MathError when no temperature is found.
Real LiFTofE(const LiFParams& p, Real E, Real rho);
Real LiFTofP(const LiFParams& p, Real P, Real rho);
Real LiFKappa(const LiFParams& p, Real T, Real rho);
// Solid red (255, 0, 0), liquid blue, gas purple, other grey.
TColor LiFColor(const LiFParams& p, Real T, Real rho);
// Not purely solid: rho < xs(T)*rho0.
bool LiFMelted(const LiFParams& p, Real T, Real rho);

// E, P, Cv, T(E), T(P); no dP/dT.
EosModelFunctions LiFModel(const LiFParams& p);

}  // namespace tessmar
