#pragma once
// The free-electron metal frame shared by the metal pages "TransMetall",
// "Ta", "Noble Metall", "NewAu", "Ag1" and "Mo" (and used by "Au1"): a
// degenerate electron gas whose free electrons vanish at and below the
// density rho_md, and the combination functions that join a material's own
// fit (the slots MatEe, MatPe, MatCe, MatDPeDTe) with that gas and with the
// phase of a tabulated EOS.
//
// The density weight w(y) is 0 for y < 1, 1 - (2 - y)^2 for 1 <= y < 2 and 1
// above; the effective density is rho_eff = rho * w(rho/rho_md) (rho itself
// when rho_md is 0). The gas has gamma(rho) = GammaCoef / rho_eff^(2/3), the
// heat capacity Ce = d*c_cl/sqrt(d^2 + c_cl^2) with d = gamma*Te, its exact
// integral Ee = (c_cl/gamma)*(sqrt(c_cl^2 + d^2) - c_cl), written without
// the cancellation, and Pe = rho*Ee/1.5.
//
// Every function reads the shared constants (ElRhoMd, ElCcl and ElMetal of
// the context) when it is called, so a later OK of another metal page, or
// the layer switch of a layered target, changes functions still installed.
// Units: K, g/cm3, kJ/g, kJ/g/K, GPa.

#include <memory>
#include <string>
#include <string_view>

#include "base/real.h"
#include "core/sim_context.h"
#include "materials/electrons/el_base.h"

namespace tessmar {

// w(y): the share of the free electrons at rho = y * rho_md.
Real DensityWeight(Real y);
// dw/dy.
Real DensityWeightSlope(Real y);
// rho * w(rho/rho_md), or rho when rho_md is 0.
Real EffectiveDensity(Real rho, Real rhoMd);

// The tabulated EOS's phase code (absolute value) and mixture fraction at
// (T, rho); 0 for both without a table.
int TablePhase(const SimContext& ctx, Real T, Real rho);
Real TableMix(const SimContext& ctx, Real T, Real rho);

// The free-electron gas of the frame, read from the context at call time.
class FermiElectrons {
 public:
  explicit FermiElectrons(const SimContext& ctx) : ctx_(ctx), r23_(&ctx.Thermal.EvalCell) {}
  // gamma at rho: 0 at and below rho_md.
  Real Gamma(Real rho);
  Real Ee(Real Te, Real rho);
  Real Ce(Real Te, Real rho);
  Real Pe(Real Te, Real rho) { return rho * Ee(Te, rho) / 1.5L; }
  Real DPeDTe(Real Te, Real rho) { return rho * Ce(Te, rho) / 1.5L; }

 private:
  const SimContext& ctx_;
  Rho23Cache r23_;
};

// Sets the gas for n free electrons per gram: ElRho0 := rho0, ElRhoMd :=
// rho_md, ElMetal.RhoMd2 := 2 rho_md, ElCcl := 1.5 kB n, ElMetal.GammaCoef;
// returns gamma0, the Sommerfeld coefficient at the effective reference
// density (kJ/g/K^2; 0 when rho0 is at or below rho_md).
Real FreeElectronSetup(SimContext& ctx, Real n, Real rhoMd, Real rho0);
// gamma0 as FreeElectronSetup finds it, without changing anything.
Real FrameGamma0(Real n, Real rhoMd, Real rho0);
// Kp of the plasma conductivity Kp * Te^(5/2) for Z free electrons per atom.
Real PlasmaKappaCoef(Real Z);

// The help texts of the TeC and VeC fields of a page on this frame whose
// rho_md follows from VeC as `rhoMd` ("1/VeC", "0.5/VeC").
std::string FrameTeCHelp();
std::string FrameVeCHelp(std::string_view rhoMd);

// ElEe, ElCe, ElPe := the gas above.
void InstallFermiElectrons(SimContext& ctx);

// The combination functions (MetalEe, MetalPe, MetalCe, MetalDPeDTe): below
// TeC with a table loaded they follow the table's phase at Te (mixture code 4
// weighed by the mixture fraction, gas codes 5 and 6 give 0); otherwise with
// VeC > 0 they follow y = rho*VeC: the fit at y >= 2, nothing at y <= 1, and
// in between the fit at rho_eff blended with the gas (Ee and Ce linearly in
// y - 1, Pe as the smaller of the fit and the weighted harmonic mean). The
// derivative of Pe is the exact Te-derivative of that Pe.
class MetalCombination {
 public:
  explicit MetalCombination(const SimContext& ctx) : ctx_(ctx), gas_(ctx) {}
  Real Ee(Real Te, Real rho);
  Real Ce(Real Te, Real rho);
  Real Pe(Real Te, Real rho);
  Real DPeDTe(Real Te, Real rho);
  FermiElectrons& Gas() { return gas_; }

 private:
  bool TableRegime(Real Te) const { return ctx_.TabEOS && Te < ctx_.ElMetal.TeC; }
  // min(Pm, H) with H the weighted harmonic mean of Pm and Pf, and its
  // Te-derivative from those of Pm and Pf.
  static Real Blend(Real Pm, Real Pf, Real s);
  static Real BlendSlope(Real Pm, Real dPm, Real Pf, Real dPf, Real s);
  // The energy (fit MatEe, gas Ee) or the heat capacity (MatCe, Ce), which
  // join the fit and the gas the same way.
  template <class FitFn, class GasFn>
  Real Joined(Real Te, Real rho, const FitFn& fit, const GasFn& gas);
  const SimContext& ctx_;
  FermiElectrons gas_;
};

// Installs the combination functions in the electron slots: ElEe, ElCe,
// ElPe and ElDPeDTe, each when its flag is set.
void InstallMetalCombination(SimContext& ctx, bool ee, bool ce, bool pe, bool dpe);

}  // namespace tessmar
