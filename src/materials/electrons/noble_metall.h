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

#include <array>
#include <limits>
#include <memory>

#include "base/real.h"
#include "core/sim_context.h"
#include "materials/cell_memo.h"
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

// The gold fit's functions of the electron temperature with the results of
// the last few temperatures kept: in a pass a cell's energy, heat capacity,
// coupling and conductivity ask for them at the same two or three
// temperatures, and each costs an arctangent or an exponential and a
// logarithm. Every answer is the one the plain functions give.
class GoldFit {
 public:
  // cell: the index of the cell a thermal pass evaluates
  // (TThermalScratch::EvalCell), so that each cell keeps its own temperatures
  // from pass to pass; null keeps the last few of all.
  explicit GoldFit(const int* cell = nullptr) : terms_(cell), alphas_(cell) {}
  Real Ee(Real Te) { return Ee(Te, Term(Te)); }
  Real Ce(Real Te) { return Ce(Te, Term(Te)); }
  Real Alpha(Real kal, Real rho0, Real Te);
  // Ee and Ce from the arctangent term tn = (2/pi) atan((Te - 3500)/700).
  static Real Ee(Real Te, Real tn);
  static Real Ce(Real Te, Real tn);

 private:
  Real Term(Real Te);
  static constexpr Real kNoKey = std::numeric_limits<Real>::quiet_NaN();
  struct Terms {
    struct Entry {
      Real Te = kNoKey, tn = 0;
    };
    std::array<Entry, 4> kept{};
    int next = 0;
  };
  CellMemo<Terms> terms_;
  struct Alphas {
    struct Entry {
      Real Te = kNoKey, kal = 0, rho0 = 0, alpha = 0;
    };
    std::array<Entry, 2> kept{};
    int next = 0;
  };
  CellMemo<Alphas> alphas_;
};

// The gold conductivity with its constants (kept from the OK); the frame's
// gas gives EF and TF.
class GoldKappa {
 public:
  // fit: the gold fit whose kept results the conductivity shares with the
  // page's other functions (one of its own when null).
  GoldKappa(const SimContext& ctx, const GoldKappaFields& f, const FreeElectronGas& gas,
            std::shared_ptr<GoldFit> fit = nullptr);
  Real operator()(Real Ti, Real Te, Real rho) const;

 private:
  const SimContext& ctx_;
  std::shared_ptr<GoldFit> fit_;
  // The terms of the last density: the share w of free electrons, EF, EF of
  // the free electrons, TF and (rho/rho0)^1.3; one entry per cell while a
  // thermal pass evaluates one (cells of one nominal density differ in the
  // last bits).
  struct Dense {
    Real rho = -1, rho0 = 0, md = 0;
    Real w = 1, EF = 0, EFeff = 0, TF = 0, x13 = 0;
  };
  mutable CellMemo<Dense> dense_;
  Real nu0p_ = 0, nudl0_ = 0, nudl1_ = 0, betap_ = 0;
  Real EF1_ = 0, TF1_ = 0;
};

// The page's slots after the frame's OK; k_al must be non-zero.
void InstallNobleMetall(SimContext& ctx, const NobleMetallFields& f, const FreeElectronGas& gas);

}  // namespace tessmar
