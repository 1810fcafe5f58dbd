#pragma once
// The "Simple metall" electrons: a free-electron metal whose electrons vanish
// below the density rho_md. The heat capacity joins the degenerate gas
// gamma(rho)*Te to the classical c_cl; the energy is its integral, scaled by
// the share (1 - rho_md/rho) of free electrons; the pressure is that of the
// ideal electron gas, Pe = (2/3)*rho*Ee; the conductivity is
// kappa_e = c_eV <v^2> / (nu_ei + nu_ee) with the electron-ion and
// electron-electron collision frequencies each limited by the plasma term,
// nu_ei following the lattice's phase at Ti (solid and liquid fits, their
// mixture weighted by the solid fraction). The lattice conductivity is
// (k_i/Ti) * (b_r*rho^(2/3) + Ti/Tat)^(7/2).
//
// Units: K, g/cm3, kJ/g, kJ/g/K, GPa, kW/cm/K.

#include "base/real.h"
#include "core/sim_context.h"
#include "materials/electrons/el_base.h"

namespace tessmar {

// The constants of one acceptance of the page; the installed functions keep
// them. ElRho0 and ElRhoMd are read from the context at call time.
struct SimpleMetallConstants {
  FreeElectronGas gas;  // of Z free electrons per atom
  Real Z = 1;
  Real nu0 = 0, nuT = 0, nuA = 0, nuB = 0, nuC = 0;  // solid and liquid collision fits
  Real nus = 0, nui = 0, kz = 0;                     // electron-electron terms
  Real ki = 0, br = 0;                               // lattice conductivity
};

// Install ElAlpha (the constant ElAlphaRho), ElEe, ElCe, ElPe, ElKappa and
// IonKappa. The functions refer to the context, which must outlive them.
void InstallSimpleMetall(SimContext& ctx, const SimpleMetallConstants& k);

}  // namespace tessmar
