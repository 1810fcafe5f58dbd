#pragma once
// The "Met_kab" page: the kappa-alpha-beta metals Al, Ni, Fe and Ti. Its
// frame has a free-electron gas of its own (gamma at the density passed in,
// g = GammaCoef/rho^(2/3)) and combination functions that evaluate the
// material at rw = rho*w(rho/rho_md) and follow the table's phase below TeC;
// in the mixture code 4 under 2 rho_md they fade with w(Te/(TeC/2)).
//
// Three ways to describe the electrons' energy and pressure (Mode):
//   - free electrons (Al): the frame's gas, constant coupling;
//   - transition metal (Ni, Fe): the TransMetall fit, coupling alpha/rho0/(Te/Tr)^0.25;
//   - Ti: Pe = P0*xk^(5/3)*t^2*q^2*(t^P1p + P1)/(t^P2p + P2),
//         Ee = E0*xk^(2/3)*t^2*(t^E1p + E1)/(t^E2p + E2),
//     xk = rw/rho00, t = 6*Te/TF(rw), q = 1 - (rho_md/rho)^2, with its own coupling fit.
// The conductivity is 1e-5/(keem + 1/kei): the electron-electron term keem and
// the electron-ion term of the solid (ksei) or the liquid (klei), by the
// EOS's phase at Ti, damped near rho_md.

#include "base/real.h"
#include "core/sim_context.h"
#include "materials/electrons/el_base.h"
#include "materials/electrons/el_page_fields.h"

namespace tessmar {

namespace met_kab_mode {
inline constexpr int kFreeElectrons = 0;
inline constexpr int kTransitionMetal = 1;
inline constexpr int kTi = 2;
}  // namespace met_kab_mode

struct MetKabFields {
  int Mode = met_kab_mode::kFreeElectrons;
  Real TeCEdit = 0, VeCEdit = 0;
  Real rho00Edit = 2.75L, k0eEdit = 0.0004771105L, a1Edit = 0, b0Edit = -0.509672L,
       b1Edit = 0.530706L, b2Edit = 0.0644133L;
  Real k0sEdit = 237.5L, k0sxrtEdit = 0, aEdit = 1.269368L, bEdit = 0.942559L;
  Real am1Edit = 0, am2Edit = 0.345296L, bmEdit = 0.36856L, pmEdit = 2.408902L;
  Real rhoRtEdit = 2.7L, TrEdit = 298;
  Real k0lEdit = 98.3L, k0lxlmEdit = 0, aml1Edit = 1.544367L, aml2Edit = 1.376759L,
       bmlEdit = 2.995889L, pmlEdit = 2.163359L;
  Real al1Edit = 4138.536L, al2Edit = 1396.242L, rho_lmEdit = 2.35L, TmEdit = 933.6L;
  // The transition-metal fit, 1e-9 units as on "TransMetall"
  Real gammaEdit = 0, S0Edit = 0, S1Edit = 0;
  // The Ti fit and its coupling
  Real P0Edit = 5.2644L, P1Edit = 10.6345L, P2Edit = 3.75573L, P1pEdit = 2.18182L,
       P2pEdit = 2.72098L;
  Real E0Edit = 1.41754L, E1Edit = 14.6469L, E2Edit = 4.01304L, E1pEdit = 2.13453L,
       E2pEdit = 2.62742L;
  Real g0Edit = 3.91607L, g1Edit = 0.389498L, h1Edit = 2.10814L, g2Edit = 0.263153L,
       h2Edit = 1.93247L;

  void Publish(ElPageFieldSink& sink);
  // k0sxrt from k0s and back, k0lxlm from k0l and back, for the Fermi
  // temperature coefficient TF1 of the frame's gas.
  void TieSolid(bool fromK0s);
  void TieLiquid(bool fromK0l, Real TF1);
  // The presets of the base list's "&Al", "&Ni", "&Fe", "T&i" (items 0, 2, 4, 11).
  void SetPreset(int item);
};

// The derived constants and the conductivity of the page (kept from the OK).
struct MetKabConstants {
  MetKabFields f;
  Real TF1 = 0;  // the frame gas's Fermi-temperature coefficient
  Real cab = 0, xrt = 1, trt = 0, xlm = 1, tlm = 0;
};
MetKabConstants MetKabDerive(const MetKabFields& f, Real TF1);
// y(x) and the liquid heat-capacity shape cvl(t) of the fit.
Real MetKabY(const MetKabConstants& k, Real x);
Real MetKabCvl(const MetKabConstants& k, Real t);

// The page's slots after its frame's OK (base OK, gas of rho_md, TeC, VeC).
void InstallMetKab(SimContext& ctx, const MetKabFields& f, const FreeElectronGas& gas);

}  // namespace tessmar
