#pragma once
// "Water2MG": water with liquid, gas, liquid-gas and supercritical states, a
// Mie-Grueneisen form in each phase, physical units (T in K, rho in g/cm3,
// E in kJ/g, P in GPa). With x = rho/rho0 (x = d/rho0 for a density d):
//   cold pressure    P0(x) = A*x^-bet*exp(b*(1 - x^-bet)) - K*x^ksi
//   thermal factor   G(x)  = R0*(a0 + (1 - a0)*exp(-(x/re0)^pe0)
//                                + a1*exp(-(x/re1)^pe1) + a2*exp(-(x/re2)^pe2))
//   pressure         Pw(T, d) = x*(P0(x) + T*G(x))
//   cold energy      E0(x) = eA*(exp(b*(1 - x^-bet)) + 1) - eK*(x^ksi + 1)
// (all 0 for x <= 0), with R0 = rho0*0.008318377240488/m_at,
// eA = A/(bet*b*rho0), eK = K/(ksi*rho0): x*P0 is rho^2 dE0/drho. The phases
// differ in their constant heat capacities, and the energy offsets
// e0l = (Cvg - Cvl)*Tc, e0f = (Cvg - Cvf)*Tc make the energy continuous at Tc:
//   liquid El = E0 + Cvl*T + e0l, gas Eg = E0 + Cvg*T,
//   supercritical Ef = E0 + Cvf*T + e0f.
// Below Tc the liquid and gas binodals, tau = T/Tc, t = 1 - tau,
//   rbl(T) = rhoc*(1 + (1 - tau^pw)^(1/pw)*S(tau)),
//     S = bl0*tau^(1/2) + bl1*tau + ... + bl5*tau^5, bl5 = 1 - (bl0 + ... + bl4),
//   rbg(T) = rhoc*(1 - (1 - tau^pgb)^(1/pgb))*exp(bz0*t^(1/2) + bz1*t + bz2*t^2 - az0*t/tau),
// enclose the liquid-gas states: a mixture of gas at rbg and liquid at rbl
// with the liquid mass fraction y = (1 - rbg/rho)/(1 - rbg/rbl) (the specific
// volumes add), at the saturation pressure Pw(T, rbg(T)). Both binodals equal
// rhoc at and above Tc; rbg is 0 at T <= 0 and rbl is rhoc there (its limit).
// The binodal fits describe water above its melting point; below about 250 K
// the liquid binodal rises far above any liquid density.
//
// Phase code W(T, rho): 0 supercritical (T >= Tc); below Tc and rho < rhoc:
// 5 gas (rho <= rbg), else 4 (-5 when rbg >= rbl); rho >= rhoc: 3 liquid
// with "Meta" (metastable liquid allowed), at rho >= 1.01*rbl, or at rho >= rbl
// where Pw(T, rho) is at least the saturation pressure; else 4 with y at most
// 1 (-3 when rbg >= rbl). E and P follow the code: 3 liquid, 4 mixture (P the
// saturation pressure), 5 gas, any other the supercritical branch.
//
// Cv and dP/dT are the derivatives of E and P at constant rho. In the mixture
// they include the motion of the binodals: with the logarithmic slopes
// dl = d ln(rbl)/dT and dg = d ln(rbg)/dT,
//   dy/dT = -(dg*(1 - y)*rbl + dl*y*rbg)/(rbl - rbg)   (0 where y is capped at 1)
//   Cv = (1 - y)*(Cvg + P0(xg)*dg/rho0) + y*(Cvl + P0(xl)*dl/rho0)
//        + (El(T, rbl) - Eg(T, rbg))*dy/dT
//   dP/dT = xg*G(xg) + xg*dg*dPw/dx(T, xg),  xg = rbg/rho0, xl = rbl/rho0.
//
// T(P): the single-phase inverse (P/x - P0)/G is the answer unless the state
// there is a mixture; T(E): the single-phase inverses (E - E0 - e0)/Cv of the
// three branches are tried, and one is the answer when the state at it
// belongs to its branch. Otherwise the temperature of the mixture is found by
// the bracketed regula falsi of bracket_root.h, the bracket grown from an
// estimate of the mixture's temperature, within Tfloor <= T <= Tc (see
// Tfloor below: under it the fits admit spurious roots far from water). A temperature that cannot
// be found (no root below Tc, the iteration limit, an energy below the material's energy at T = 0)
// is a MathError, so that the pass fails and is retried.
//
// Conductivity (kW/cm/K): a liquid part kL, scaled down by Pk/p0k where the
// pressure Pk is below p0k (never below 0), and a gas part kG, joined as
// (kL^sk + kG^sk)^(1/sk) with the fixed exponent sk.
//
// Powers of x and tau come from one logarithm each (exp-log pairs), never
// from powl.

#include <functional>

#include "base/color.h"
#include "base/real.h"
#include "materials/eos/eos_model.h"

namespace tessmar {

// The exponent of the conductivity's smooth maximum (its field is shown but
// not read).
inline constexpr Real kWater2MGsk = 11.2322335429862L;

struct Water2MGParams {
  // Cold and thermal parts.
  Real rho0 = 0.9982L;  // g/cm3
  Real A = 0.6726L;     // GPa
  Real bet = 0.3333L;
  Real b = 11.55L;
  Real K = 1.15L;  // GPa
  Real ksi = 0.85L;
  Real mat = 18.01528L;  // g/mole
  Real a0 = 2.95L, re0 = 0.5273L, pe0 = 1.7L;
  Real a1 = 2.408L, re1 = 1.0904L, pe1 = -3.5L;
  Real a2 = 12.151L, re2 = 1.3927L, pe2 = -5.0L;
  // Heat capacities of liquid, gas and supercritical fluid, kJ/(g K).
  Real Cvl = 0.00415L, Cvg = 0.00143L, Cvf = 0.00244L;
  Real Tc = 647.27L;    // K
  Real rhoc = 0.3178L;  // g/cm3
  bool Meta = false;    // liquid at any rho >= rhoc below Tc (metastable states)
  // Binodals.
  Real pw = 3.87435386293515L;
  Real bl0 = 77.5286012901242L, bl1 = -224.338791288592L, bl2 = 463.694546493624L,
       bl3 = -663.000909095326L, bl4 = 497.736478516289L;
  Real pgb = 1.68629860119783L;
  Real az0 = 8.38861286608115L;
  Real bz0 = -3.80691366510148L, bz1 = 7.57753915729423L, bz2 = 2.4342926080669L;
  // Conductivity.
  Real ak = 2993.05303385956L, bk = 1.17944727140307L, ck = 3.42892394038596e-7L,
       dk = 2.73382680883969e-7L, hk = 13.0155961023242L;
  Real p0k = 0.025L;  // GPa
  Real k0 = 2373.96055272624L;
  Real T0k = 7842.2141452454L;  // K
  // Derived by Derive().
  Real R0 = 0, eA = 0, eK = 0, e0l = 0, e0f = 0, bl5 = 0;
  Real lnre0 = 0, lnre1 = 0, lnre2 = 0;
  // The lowest temperature of the liquid-gas states the inverses search:
  // below it the liquid binodal's energy E0(rbl(T)) + Cvl*T falls with T
  // (the fit rises to unphysical densities there), and a mixture's energy
  // at a fixed density is no longer monotonic in T.
  Real Tfloor = 0;

  Water2MGParams() { Derive(); }
  void Derive();
};

// The density-only parts at x = d/rho0 and their x-derivatives.
struct Water2MGCold {
  Real P0 = 0, G = 0, E0 = 0;
  Real dP0 = 0, dG = 0;  // dP0/dx, dG/dx
};
Water2MGCold Water2MGColdAt(const Water2MGParams& p, Real d);

// Pw(T, d).
Real Water2MGPw(const Water2MGParams& p, Real T, Real d);

// The binodal densities at T and their logarithmic slopes (0 at T >= Tc and
// at T <= 0).
struct Water2MGBinodals {
  Real rbl = 0, rbg = 0;
  Real dl = 0, dg = 0;  // d ln(rbl)/dT, d ln(rbg)/dT, 1/K
};
Water2MGBinodals Water2MGBinodalsAt(const Water2MGParams& p, Real T, bool slopes = false);

// The phase code with what the callers need of it: the binodal densities at T
// and the liquid mass fraction y of a mixture (code 4; y is 0 otherwise).
struct Water2MGPhase {
  int code = 0;
  Real rbl = 0, rbg = 0, y = 0;
  bool capped = false;  // code 4 with y held at 1
};
Water2MGPhase Water2MGPhaseOf(const Water2MGParams& p, Real T, Real rho);

Real Water2MGE(const Water2MGParams& p, Real T, Real rho);
Real Water2MGP(const Water2MGParams& p, Real T, Real rho);
Real Water2MGCv(const Water2MGParams& p, Real T, Real rho);
Real Water2MGdPdT(const Water2MGParams& p, Real T, Real rho);
// Inverses; MathError when no temperature is found.
Real Water2MGTofE(const Water2MGParams& p, Real E, Real rho);
Real Water2MGTofP(const Water2MGParams& p, Real P, Real rho);
// Lattice conductivity, kW/cm/K (0 at T <= 0, its limit).
Real Water2MGKappa(const Water2MGParams& p, Real T, Real rho);
// Colour of the phase: liquid violet, mixture (128, 128, 192), gas
// (0, 192, 255), supercritical (192, 192, 255).
TColor Water2MGColor(const Water2MGParams& p, Real T, Real rho);
// Gas present: the phase code is not 3.
bool Water2MGIsGas(const Water2MGParams& p, Real T, Real rho);

// E, P, Cv, T(E), T(P) and dP/dT over the parameter set.
EosModelFunctions Water2MGModel(const Water2MGParams& p);

// Everything the selection installs: the model's functions and the phase
// functions, sharing one memory of the cold part at the last density.
struct Water2MGSlots {
  EosModelFunctions model;
  std::function<int(Real, Real)> code;
  std::function<TColor(Real, Real)> color;
  std::function<bool(Real, Real)> gas;
  std::function<Real(Real, Real)> kappa;
};
Water2MGSlots Water2MGSlotsOf(const Water2MGParams& p);

}  // namespace tessmar
