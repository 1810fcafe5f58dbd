/*
 * Implements the density weight, the table lookups, the free-electron gas and the combination that
 * joins a material's fit slots with that gas. FermiElectrons gets gamma from the effective density
 * through a per-cell rho^(2/3) cache, and its Pe and DPeDTe only rescale Ee and Ce.
 * MetalCombination chooses a regime on every call: the table phase below TeC, the density band set
 * by VeC, or the fit alone. The gas reads the constants that FreeElectronSetup writes, so its
 * values follow the most recent setup. The install functions hand out shared_ptr-owned objects
 * whose lambdas keep them alive as long as the slots.
 */
#include "materials/electrons/free_electron_frame.h"

#include <cmath>
#include <cstdlib>

namespace tessmar {

// Example: y = 1.5 gives d = 0.5 and w = 0.75. The band meets 0 at y = 1 and 1 at y = 2, so w is
// continuous. The negated test also sends NaN to 0.
Real DensityWeight(Real y) {
  if (!(y >= 1)) return 0;
  if (y >= 2) return 1;
  const Real d = 2 - y;
  return 1 - d * d;
}

// For y from 1 up to 2 the slope falls linearly from 2 to 0; outside the band it is 0.
Real DensityWeightSlope(Real y) {
  return y >= 1 && y < 2 ? 2 * (2 - y) : 0;
}

Real EffectiveDensity(Real rho, Real rhoMd) {
  return rhoMd != 0 ? rho * DensityWeight(rho / rhoMd) : rho;
}

// The absolute value maps signed codes of the same phase to one number; without the table flag or
// its phase function the result is 0.
int TablePhase(const SimContext& ctx, Real T, Real rho) {
  if (!ctx.TabEOS || !ctx.TabPhaseFn) return 0;
  return std::abs(ctx.TabPhaseFn(T, rho));
}

Real TableMix(const SimContext& ctx, Real T, Real rho) {
  if (!ctx.TabEOS || !ctx.TabMixFn) return 0;
  return ctx.TabMixFn(T, rho);
}

// --- The gas ---

Real FermiElectrons::Gamma(Real rho) {
  const Real md = ctx_.ElRhoMd;
  // With md = 0 every positive rho passes, and reff is then rho.
  if (rho <= md) return 0;
  const Real reff = EffectiveDensity(rho, md);
  // This also catches rho <= 0 when md is 0, and NaN.
  if (!(reff > 0)) return 0;
  return ctx_.ElMetal.GammaCoef / r23_(reff);
}

Real FermiElectrons::Ee(Real Te, Real rho) {
  const Real g = Gamma(rho);
  if (g == 0) return 0;
  // (c/g)*(sqrt(c^2 + d^2) - c) = c*Te*d/(sqrt(c^2 + d^2) + c): exact and
  // smooth from the degenerate g*Te^2/2 to the classical c*Te.
  const Real c = ctx_.ElCcl;
  const Real d = Te * g;
  const Real e = c * Te * d / (std::sqrt(c * c + d * d) + c);
  // A non-finite value, such as NaN from an infinite Te, is returned as 0.
  return std::isfinite(e) ? e : 0;
}

Real FermiElectrons::Ce(Real Te, Real rho) {
  const Real d = Te * Gamma(rho);
  // The early return keeps d = 0 and c = 0 from giving 0/0.
  if (d == 0) return 0;
  const Real c = ctx_.ElCcl;
  return d * c / std::sqrt(d * d + c * c);
}

Real FrameGamma0(Real n, Real rhoMd, Real rho0) {
  // An atomic mass of 1 g makes n the count per gram.
  const FreeElectronGas gas = FreeElectronGas::Of(n, 1);
  const Real reff = EffectiveDensity(rho0, rhoMd);
  if (!(reff > 0) || rho0 <= rhoMd) return 0;
  return gas.Gamma(Pow23(reff));
}

Real FreeElectronSetup(SimContext& ctx, Real n, Real rhoMd, Real rho0) {
  // n electrons per gram: the gas of n "electrons per atom" of mass 1 g.
  const FreeElectronGas gas = FreeElectronGas::Of(n, 1);
  ctx.ElRho0 = rho0;
  ctx.ElRhoMd = rhoMd;
  ctx.ElMetal.RhoMd2 = 2 * rhoMd;
  ctx.ElCcl = gas.Ccl;
  // gamma0 * rho0_eff^(2/3) is the gas's own coefficient, whatever rho_eff.
  ctx.ElMetal.GammaCoef = gas.Gamma1;
  return FrameGamma0(n, rhoMd, rho0);
}

Real PlasmaKappaCoef(Real Z) {
  return el::k16OverPi / Z * el::kBoltzKJ * 358270.5747817448499L * 310644.20742681060457L * 0.5L;
}

std::string FrameTeCHelp() {
  return "TeC: below this electron temperature, with an EOS table loaded, the electrons follow "
         "the table's phase (none in its gas states), K";
}

std::string FrameVeCHelp(std::string_view rhoMd) {
  std::string text = "VeC: rho_md = ";
  text.append(rhoMd).append(
      "; above TeC or without a table the metal's fit holds at rho*VeC >= 2, blends into the "
      "free-electron gas for 1 < rho*VeC < 2 and is 0 below (VeC = 0: the fit alone), cm3/g");
  return text;
}

void InstallFermiElectrons(SimContext& ctx) {
  // The three slots share one object, which keeps a reference to ctx.
  auto gas = std::make_shared<FermiElectrons>(ctx);
  ctx.ElEe.Install([gas](Real Te, Real rho) { return gas->Ee(Te, rho); });
  ctx.ElCe.Install([gas](Real Te, Real rho) { return gas->Ce(Te, rho); });
  ctx.ElPe.Install([gas](Real Te, Real rho) { return gas->Pe(Te, rho); });
}

// --- Combination with the material fit ---

// In the table's condensed phases and at full density the fit, in its gas
// (codes 5, 6) nothing, in its liquid-gas mixture (code 4) the fit and the
// gas by the mixture fraction; without a table the fit and the gas by the
// share s = y - 1 of the band 1 < y = rho*VeC < 2, nothing at y <= 1.
template <class FitFn, class GasFn>
Real MetalCombination::Joined(Real Te, Real rho, const FitFn& fit, const GasFn& gas) {
  const Real md = ctx_.ElRhoMd;
  if (rho <= md) return 0;
  const Real reff = EffectiveDensity(rho, md);
  // Example without a table: VeC = 0.1 and rho = 15 give y = 1.5 and s = 0.5, an even mix of the
  // fit at reff and the gas at rho.
  if (TableRegime(Te)) {
    const int k = TablePhase(ctx_, Te, rho);
    if (k == 5 || k == 6) return 0;
    if (k == 4) {
      const Real x = TableMix(ctx_, Te, rho);
      return x * fit(Te, reff) + (1 - x) * gas(Te, rho);
    }
    return fit(Te, reff);
  }
  const Real vec = ctx_.ElMetal.VeC;
  if (vec <= 0) return fit(Te, reff);
  const Real y = rho * vec;
  if (y >= 2) return fit(Te, rho);
  if (y <= 1) return 0;
  const Real s = y - 1;  // exact, and so is 1 - s = 2 - y
  return s * fit(Te, reff) + (1 - s) * gas(Te, rho);
}

Real MetalCombination::Ee(Real Te, Real rho) {
  return Joined(Te, rho, ctx_.MatEe, [this](Real T, Real r) { return gas_.Ee(T, r); });
}

Real MetalCombination::Ce(Real Te, Real rho) {
  return Joined(Te, rho, ctx_.MatCe, [this](Real T, Real r) { return gas_.Ce(T, r); });
}

// Example: Pm = 4, Pf = 2, s = 0.5 give den = 3 and H = 8/3, which is returned. With Pm = 2, Pf =
// 4, s = 0.5, H is again 8/3 and Pm = 2 is returned, so the result never exceeds Pm.
Real MetalCombination::Blend(Real Pm, Real Pf, Real s) {
  const Real den = Pf * s + Pm * (1 - s);
  // Both pressures 0 (Te = 0): the mean is 0 as well.
  const Real H = den != 0 ? Pm * Pf / den : 0;
  return std::fmin(Pm, H);
}

Real MetalCombination::BlendSlope(Real Pm, Real dPm, Real Pf, Real dPf, Real s) {
  const Real den = Pf * s + Pm * (1 - s);
  // A zero denominator gives a slope of 0, as Blend gives a value of 0.
  if (den == 0) return 0;
  const Real H = Pm * Pf / den;
  // Where the minimum picks Pm, its slope is dPm alone.
  if (Pm <= H) return dPm;
  // H = 1/A with A = s/Pm + (1 - s)/Pf.
  return (s * dPm * Pf * Pf + (1 - s) * dPf * Pm * Pm) / (den * den);
}

Real MetalCombination::Pe(Real Te, Real rho) {
  const Real md = ctx_.ElRhoMd;
  if (rho <= md) return 0;
  const Real reff = EffectiveDensity(rho, md);
  if (TableRegime(Te)) {
    const int k = TablePhase(ctx_, Te, rho);
    if (k == 5 || k == 6) return 0;
    const Real Pm = ctx_.MatPe(Te, reff);
    if (k != 4) return Pm;
    Real Pf = gas_.Pe(Te, rho);
    // Below 2 rho_md the gas pressure is weighted by temperature: nothing for Te <= TeCHalf, the
    // full value from 2*TeCHalf.
    if (rho < ctx_.ElMetal.RhoMd2) Pf *= DensityWeight(Te / ctx_.ElMetal.TeCHalf);
    return Blend(Pm, Pf, TableMix(ctx_, Te, rho));
  }
  const Real vec = ctx_.ElMetal.VeC;
  if (vec <= 0) return ctx_.MatPe(Te, reff);
  const Real y = rho * vec;
  if (y >= 2) return ctx_.MatPe(Te, reff);
  if (y <= 1) return 0;
  return Blend(ctx_.MatPe(Te, reff), gas_.Pe(Te, rho), y - 1);
}

Real MetalCombination::DPeDTe(Real Te, Real rho) {
  // Without a fit derivative, the installed ElCe is used in the gas relation, before any density
  // or phase check.
  if (!ctx_.MatDPeDTe) return rho * ctx_.ElCe(Te, rho) / 1.5L;
  const Real md = ctx_.ElRhoMd;
  if (rho <= md) return 0;
  const Real reff = EffectiveDensity(rho, md);
  if (TableRegime(Te)) {
    const int k = TablePhase(ctx_, Te, rho);
    if (k == 5 || k == 6) return 0;
    const Real dPm = ctx_.MatDPeDTe(Te, reff);
    if (k != 4) return dPm;
    Real Pf = gas_.Pe(Te, rho);
    Real dPf = gas_.DPeDTe(Te, rho);
    if (rho < ctx_.ElMetal.RhoMd2) {
      const Real half = ctx_.ElMetal.TeCHalf;
      const Real u = Te / half;
      // Product rule for Pf*w(Te/half), with dw/dTe = w'(u)/half.
      dPf = dPf * DensityWeight(u) + Pf * DensityWeightSlope(u) / half;
      Pf *= DensityWeight(u);
    }
    return BlendSlope(ctx_.MatPe(Te, reff), dPm, Pf, dPf, TableMix(ctx_, Te, rho));
  }
  const Real vec = ctx_.ElMetal.VeC;
  if (vec <= 0) return ctx_.MatDPeDTe(Te, reff);
  const Real y = rho * vec;
  if (y >= 2) return ctx_.MatDPeDTe(Te, reff);
  if (y <= 1) return 0;
  return BlendSlope(ctx_.MatPe(Te, reff), ctx_.MatDPeDTe(Te, reff), gas_.Pe(Te, rho),
                    gas_.DPeDTe(Te, rho), y - 1);
}

// A cleared flag leaves that slot's current function in place.
void InstallMetalCombination(SimContext& ctx, bool ee, bool ce, bool pe, bool dpe) {
  auto m = std::make_shared<MetalCombination>(ctx);
  if (ee) ctx.ElEe.Install([m](Real Te, Real rho) { return m->Ee(Te, rho); });
  if (ce) ctx.ElCe.Install([m](Real Te, Real rho) { return m->Ce(Te, rho); });
  if (pe) ctx.ElPe.Install([m](Real Te, Real rho) { return m->Pe(Te, rho); });
  if (dpe) ctx.ElDPeDTe.Install([m](Real Te, Real rho) { return m->DPeDTe(Te, rho); });
}

}  // namespace tessmar
