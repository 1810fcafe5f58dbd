#pragma once
// The "Noble Metall" page: a gold fit on the free-electron metal frame.
//   Ee = 1.7512953367875647e-9 * Te^2 * f(tn),  f = 1.2 + 0.2*tn,
//   tn = (2/pi)*atan((Te - 3500)/700),
// so that Ce rises from the degenerate 2*1.2*a*Te to 1.4/1.2 times it once
// the d-band is reached; Ce is its exact derivative; Pe is the frame's gas.
// The coupling per density is (0.2 + (4.3/k_al)*TeV^3.6/(1 + TeV^3.5 +
// 0.9*TeV^4.1))*1e8/rho0 (k_al held in ElAlphaRho). The conductivity is
// rho*Ce*<v^2>/nu with the electron-phonon rate (proportional to the
// coupling and Ti), the electron-electron rate beta*EF*(Te/TF)^2, the
// liquid's extra rate by the table's phase at Ti, all limited by the plasma
// rate EF/hbar*(TF/Te)^1.5.
//
// "NewAu" (new_au.h) uses the same conductivity with its own constants.

#include "base/real.h"
#include "core/sim_context.h"
#include "materials/electrons/el_base.h"
#include "materials/electrons/el_page_fields.h"

namespace tessmar {

// The conductivity fields of the gold pages (their captions and defaults).
struct GoldKappaFields {
  Real alEdit = 4;  // k_al, the coupling constant
  Real nu_dsolEdit = 3.7e13L;
  Real nu_dl0Edit = 1.1e14L;
  Real un_dl1Edit = 1.5e11L;
  Real dbetaEdit = 1;
  Real EFhEdit = 1.14e6L;  // shown: EF/hbar
  Real nuP1Edit = 0;       // shown: (EF/hbar)/TF^1.5

  void Publish(ElPageFieldSink& sink, int page);
};

struct NobleMetallFields {
  GoldKappaFields Kappa;
  void Publish(ElPageFieldSink& sink);
};

// The gold fit of the page, per gram.
Real GoldEe(Real Te);
Real GoldCe(Real Te);
// The coupling per density at Te for k_al and rho0.
Real GoldAlpha(Real kal, Real rho0, Real Te);

// The gold conductivity with its constants (kept from the OK); the frame's
// gas gives EF and TF.
class GoldKappa {
 public:
  GoldKappa(const SimContext& ctx, const GoldKappaFields& f, const FreeElectronGas& gas);
  Real operator()(Real Ti, Real Te, Real rho) const;

 private:
  const SimContext& ctx_;
  Real nu0p_ = 0, nudl0_ = 0, nudl1_ = 0, betap_ = 0;
  Real EF1_ = 0, TF1_ = 0;
};

// The page's slots after the frame's OK; k_al must be non-zero.
void InstallNobleMetall(SimContext& ctx, const NobleMetallFields& f, const FreeElectronGas& gas);

}  // namespace tessmar
