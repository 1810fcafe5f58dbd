#include "materials/electrons/simple_metall.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

#include "base/fast_math.h"
#include "materials/eos/phase.h"

namespace tessmar {

namespace {

// Weight of the solid collision frequency in a mixed lattice state: the
// table's mixture fraction for a tabulated EOS, else the model's solid
// fraction when it has one, else one minus its liquid fraction, else (a
// mixture without fractions) an even mix.
Real SolidFraction(const SimContext& ctx, Real Ti, Real rho) {
  Real x = 0.5L;
  if (ctx.TabEOS && ctx.TabMixFn)
    x = ctx.TabMixFn(Ti, rho);
  else if (ctx.EosSolFrac)
    x = ctx.EosSolFrac(Ti, rho);
  else if (ctx.EosLiqFrac)
    x = 1 - ctx.EosLiqFrac(Ti, rho);
  return std::clamp(x, Real(0), Real(1));
}

// The free-electron metal of the "Simple metall" page with the constants of the
// OK that installed it. One model is shared by the slot functions of that OK,
// so that the cached rho^(2/3) serves all of them at the same cell.
struct SimpleMetalModel {
  explicit SimpleMetalModel(const SimContext& c)
      : ctx(&c), dense(&c.Thermal.EvalCell), free(&c.Thermal.EvalCell), comp(&c.Thermal.EvalCell) {}
  const SimContext* ctx = nullptr;
  FreeElectronGas gas;
  Real ccl2 = 0;  // c_cl^2
  Real kpl = 0;   // plasma-frequency constant
  Real nu0 = 0, nuT = 0, nuA = 0, nuB = 0, nuC = 0, nus = 0, nui = 0, kz = 0;
  Real tLiqMin = 0;  // lowest temperature of the liquid fit, -2C/A
  Real ki = 0, br = 0;

  // The density terms of a cell, kept per cell in a pass (CellMemo) and only
  // while finite, so that a failure among them is raised at every call. Keys
  // are compared bit for bit (SameBits); an entry answers only while its
  // `answers` holds.
  static constexpr Real kNoKey = std::numeric_limits<Real>::quiet_NaN();
  // rho^(2/3) and gamma(rho).
  struct Dense {
    Real rho = kNoKey, r23 = 0, gamma = 0;
    bool answers = false;
  };
  CellMemo<Dense> dense;
  const Dense& DenseAt(Real rho) {
    Dense& d = dense.At();
    if (!(d.answers && SameBits(rho, d.rho))) {
      const Real r23 = Pow23(rho);
      const Real g = gas.Gamma(r23);
      const bool finite = std::isfinite(g) && std::isfinite(r23);
      d = Dense{finite ? rho : kNoKey, r23, g, finite};
    }
    return d;
  }
  // The share (1 - rho_md/rho) of free electrons and G = gamma(rho - rho_md).
  struct Free {
    Real rho = kNoKey, md = 0, share = 0, G = 0;
    bool answers = false;
  };
  CellMemo<Free> free;
  const Free& FreeAt(Real rho, Real md) {
    Free& f = free.At();
    if (!(f.answers && SameBits(rho, f.rho) && SameBits(md, f.md))) {
      const Real share = 1 - md / rho;
      // Without a threshold gamma(rho - 0) is the dense gamma(rho): its cube
      // root is taken once.
      const Real G = md == 0 ? DenseAt(rho).gamma : gas.Gamma(Pow23(rho - md));
      const bool finite = std::isfinite(share) && std::isfinite(G);
      f = Free{finite ? rho : kNoKey, md, share, G, finite};
    }
    return f;
  }

  // Heat capacity 1/sqrt(1/(Te*gamma)^2 + 1/c_cl^2): the degenerate gas
  // gamma*Te joined to the classical limit c_cl.
  // The last two values are kept: the conductivity, the ion heat capacity
  // and the exchange of a cell ask for it at Te, Ti and Te again.
  Real Ce(Real Te, const Dense& d) {
    for (const CeMemo& k : ce_)
      if (k.Te == Te && k.gamma == d.gamma) return k.ce;
    const Real x = Te * d.gamma;
    const Real ce = x * gas.Ccl / std::sqrt(x * x + ccl2);
    ceNext_ ^= 1;
    ce_[ceNext_] = CeMemo{Te, d.gamma, ce};
    return ce;
  }
  struct CeMemo {
    Real Te = kNoKey, gamma = kNoKey, ce = 0;
  };
  CeMemo ce_[2];
  int ceNext_ = 0;

  // Energy whose derivative is Ce: (sqrt(c_cl^2 + m^2) - c_cl)*c_cl/G with
  // G = gamma(rho - rho_md), m = G*Te, scaled by the share (1 - rho_md/rho) of
  // free electrons. The difference is written as m^2/(sqrt(c_cl^2 + m^2) + c_cl),
  // which has no cancellation at small m and tends to G*Te^2/2. A math error
  // gives 0 and leaves no failure flag behind.
  Real Ee(Real Te, Real rho) {
    const Real md = ctx->ElRhoMd;
    if (rho <= md) return 0;
    // Temperatures whose square would overflow (and infinite or undefined
    // ones) are a math error: 0, and no failure flag is raised on the way.
    if (!(std::fabs(Te) < 1e1000L)) return 0;
    // The energy, the pressure and the ion energy and pressure of a cell ask
    // for the same (Te, rho) one after the other: the last two are kept.
    for (const EeMemo& k : ee_)
      if (k.Te == Te && k.rho == rho && k.md == md) return k.e;
    const Real e0 = EeOf(Te, rho, md);
    const Real e = std::isfinite(e0) ? e0 : 0;
    eeNext_ ^= 1;
    ee_[eeNext_] = EeMemo{Te, rho, md, e};
    return e;
  }
  // The same value at two temperatures of one density, without the memory of
  // the last two (for ElPair and ElCell, whose callers ask for each (Te, rho)
  // once), the free-electron terms looked up once.
  void EeTwice(Real T, Real Te, Real rho, Real& eT, Real& eTe) {
    const Real md = ctx->ElRhoMd;
    eT = eTe = 0;
    if (rho <= md) return;
    const Free& f = FreeAt(rho, md);
    auto ee = [&](Real t) {
      if (!(std::fabs(t) < 1e1000L)) return Real{0};
      const Real e0 = EeOfFree(f, t);
      return std::isfinite(e0) ? e0 : 0;
    };
    eTe = ee(Te);
    eT = ee(T);
  }
  struct EeMemo {
    Real Te = 0, rho = std::numeric_limits<Real>::quiet_NaN(), md = 0, e = 0;
  };
  EeMemo ee_[2];
  int eeNext_ = 0;
  Real EeOf(Real Te, Real rho, Real md) { return EeOfFree(FreeAt(rho, md), Te); }
  Real EeOfFree(const Free& f, Real Te) const {
    const Real m = f.G * Te;
    const Real c = gas.Ccl;
    return f.share * Te * m * c / (std::sqrt(ccl2 + m * m) + c);
  }

  // (rho/rho0)^(1/3) and 0.48 ln(rho/rho0) of the last density asked for
  // (per cell in a pass).
  struct Compressed {
    Real rho = -1, rho0 = 0, r13 = 0, lnr048 = 0;
    bool answers = false;  // neither key is a NaN
  };
  CellMemo<Compressed> comp;
  const Compressed& Compression(Real rho) {
    const Real& rho0 = ctx->ElRho0;
    Compressed& c = comp.At();
    if (!(c.answers && SameBits(rho, c.rho) && SameBits(rho0, c.rho0)))
      c = Compressed{rho, rho0, Cbrt(rho / rho0), 0.48L * std::log(rho / rho0),
                     !std::isnan(rho) && !std::isnan(rho0)};
    return c;
  }

  // Electron-ion collision frequency of the lattice at the ion temperature:
  // proportional to Ti in the solid, the liquid fit above the melt, the
  // fraction-weighted mean in solid-liquid and solid-gas mixtures.
  Real NuEi(Real Ti, Real rho) const {
    const int k = std::abs(PhaseCode(*ctx, Ti, rho)) % 7;
    const Real solid = Ti * nu0 / 933;
    if (k == 0 || k == 1) return solid;
    const Real tp = std::max(Ti, tLiqMin);
    const Real liquid = nuT * tp / (tp * nuB + nuA + nuC / tp);
    if (k == 2 || k == 6) {
      const Real x = SolidFraction(*ctx, Ti, rho);
      return x * solid + (1 - x) * liquid;
    }
    return liquid;
  }

  // kappa_e = c_eV * <v^2> / (nu_ei + nu_ee), each frequency limited by the
  // plasma-frequency term.
  Real Kappa(Real Ti, Real Te, Real rho) {
    const Dense& d = DenseAt(rho);
    return KappaOf(Ti, Te, rho, d.r23, Ce(Te, d));
  }
  // The same with rho^(2/3) and Ce(Te) at hand.
  [[gnu::always_inline]] Real KappaOf(Real Ti, Real Te, Real rho, Real r23, Real ceTe) {
    const Real ceV = rho * ceTe;         // kJ/K/cm3
    const Real kT = el::kBoltzErg * Te;  // erg
    const Real ef = gas.EF(r23) * (0.4L * el::kKJtoErg);
    const Real vsq = std::sqrt(kT * kT + ef * ef) / el::kElectronMass;  // cm2/s2
    const Real nuPl = ceV * vsq / (kpl * Te * Te * std::sqrt(Te));
    const Compressed& cr = Compression(rho);
    const Real r13 = cr.r13;
    const Real a = r13 / NuEi(Ti, rho);
    const Real nuEiWD = 1 / std::sqrt(1 / (nuPl * nuPl) + a * a);
    const Real TeV = Te * el::kKelvinToEV;
    // nui * TeV^0.28 * r^0.48 with one exponential (the density's share kept)
    const Real nuiTerm = nui * std::exp(0.28L * std::log(TeV) + cr.lnr048);
    const Real s = r13 * r13 / (nus * TeV * TeV) + 1 / nuiTerm;
    const Real b = kz / ((1 - kz) * nuPl);
    const Real nuEeWD = 1 / std::sqrt(b * b + s * s);
    return ceV * vsq / (nuEiWD + nuEeWD);
  }

  // Lattice conductivity (k_i/Ti) * (b_r*rho^(2/3) + Ti/Tat)^(7/2).
  Real IonKappa(Real Ti, Real rho) { return IonKappaOf(Ti, DenseAt(rho).r23); }
  Real IonKappaOf(Real Ti, Real r23) const { return ki / Ti * Pow72(br * r23 + Ti / el::kTat); }

  // Heat capacity without the memory of the last two.
  Real CeOnce(Real Te, const Dense& d) const {
    const Real x = Te * d.gamma;
    return x * gas.Ccl / std::sqrt(x * x + ccl2);
  }

  // Everything the exchange and the faces of one cell ask for, from one
  // lookup of the density terms.
  TElectronCell Cell(Real Ti, Real Te, Real rho, bool energies) {
    const Dense d = DenseAt(rho);
    const Real kapI = IonKappaOf(Ti, d.r23);
    const Real ceTe = CeOnce(Te, d);
    const Real kapE = KappaOf(Ti, Te, rho, d.r23, ceTe);
    const Real ceT = CeOnce(Ti, d);
    Real eT = 0, eTe = 0;
    if (energies) EeTwice(Ti, Te, rho, eT, eTe);
    return TElectronCell{kapE, kapI, ceT, ceTe, ctx->ElAlphaRho, eT, eTe};
  }
};

// The electron energy of one model, as its slot function.
struct ModelEe {
  std::shared_ptr<SimpleMetalModel> model;
  Real operator()(const Real& Te, const Real& rho) const { return model->Ee(Te, rho); }
};

}  // namespace

void InstallSimpleMetall(SimContext& ctx, const SimpleMetallConstants& k) {
  auto model = std::make_shared<SimpleMetalModel>(ctx);
  model->gas = k.gas;
  model->ccl2 = k.gas.Ccl * k.gas.Ccl;
  const Real kOverE2 = el::kBoltzErg / (el::kElectronCharge * el::kElectronCharge);
  model->kpl = el::k16OverPi / k.Z * el::kBoltzKJ * kOverE2 * kOverE2 * 96499823607.83133L;
  model->nu0 = k.nu0;
  model->nuT = k.nuT;
  model->nuA = k.nuA;
  model->nuB = k.nuB;
  model->nuC = k.nuC;
  model->nus = k.nus;
  model->nui = k.nui;
  model->kz = k.kz;
  model->tLiqMin = k.nuA != 0 ? -2 * k.nuC / k.nuA : -std::numeric_limits<Real>::infinity();
  model->ki = k.ki;
  model->br = k.br;

  // ElEe, ElPe and ElPair carry the model as their tag: the pressure knows
  // whether ElEe is still its own, a caller whether ElPair answers for both;
  // ElCell likewise for the conductivities, heat capacity and coupling.
  const void* tag = model.get();
  ctx.ElAlpha.InstallTagged([&ctx](Real, Real) { return ctx.ElAlphaRho; }, tag);
  ctx.ElEe.InstallTagged(ModelEe{model}, tag);
  ctx.ElCe.InstallTagged(
      [model](const Real& Te, const Real& rho) { return model->Ce(Te, model->DenseAt(rho)); }, tag);
  // The ideal electron gas, Pe = (2/3)*rho*Ee, with Ee of whatever ElEe holds
  // (this model's own is called directly, without a second slot call).
  ctx.ElPe.InstallTagged(
      [&ctx, model](const Real& Te, const Real& rho) {
        const Real ee = ctx.ElEe.Tag() == model.get() ? model->Ee(Te, rho) : ctx.ElEe(Te, rho);
        return rho * ee / 1.5L;
      },
      tag);
  ctx.ElPair.InstallTagged(
      [model](const Real& T, const Real& Te, const Real& rho) {
        Real eT = 0, eTe = 0;
        model->EeTwice(T, Te, rho, eT, eTe);
        return TElectronPair{eT, rho * eT / 1.5L, eTe, rho * eTe / 1.5L};
      },
      tag);
  ctx.ElKappa.InstallTagged([model](const Real& Ti, const Real& Te,
                                    const Real& rho) { return model->Kappa(Ti, Te, rho); },
                            tag);
  ctx.IonKappa.InstallTagged(
      [model](const Real& Ti, const Real& rho) { return model->IonKappa(Ti, rho); }, tag);
  ctx.ElCell.InstallTagged([model](const Real& Ti, const Real& Te, const Real& rho,
                                   bool energies) { return model->Cell(Ti, Te, rho, energies); },
                           tag);
}

}  // namespace tessmar
