/*
 * Checks an EqType and builds its EosModelFunctions from a table set, from the context, or from
 * the shared parameter sets. Only after that does it reset and fill slots: for the left material
 * its three functions and phase slots, and for the main material the model slots, phase slots and
 * UnitScale, followed by the electron composition. The model is built before any reset, so a throw
 * from TableModel or ModelOf leaves the context as it was. The composed functions are lambdas
 * holding &ctx that read the Model* and El* slots on every call, so later changes to the electron
 * slots take effect without a new selection.
 */
#include "materials/eos/eos_select.h"

#include <cmath>
#include <string>

#include "dialog/dialog_model.h"
#include "materials/eos/eos_params.h"
#include "materials/eos/ideal_gas.h"
#include "materials/eos/newton.h"
#include "materials/eos/phase.h"
#include "materials/eos/tcond.h"
#include "materials/tables/table_select.h"

namespace tessmar {

namespace {

// Valid indices are 0..kCount-1, that is 0..17; negative values and 18 or more fail.
bool InRange(int type) {
  return type >= 0 && type < eq_type::kCount;
}

// The text starts from the caption passed through StripAmpersands. Metal gets its own reason. A
// left request for a type the main material supports says so: LinEOS on the left gives "LinEOS:
// this equation of state is not available for the second material". Any other case ends in " yet".
std::string NotAvailableText(int type, bool left) {
  std::string text = StripAmpersands(kEqTypeCaptions.at(static_cast<std::size_t>(type))) +
                     ": this equation of state is not available";
  if (type == eq_type::kMetal)
    return text +
           ": the metal parameters (PA, SB, alpha, beta, rho_c) do not define its energy, "
           "pressure and heat capacity";
  if (left && EosTypeAvailable(type, false)) return text + " for the second material";
  return text + " yet";
}

// Types whose models this build provides for the main material, and the part
// of them that can also describe the left material.
bool MainModelBuilt(int type) {
  switch (type) {
    case eq_type::kIdealGas:
    case eq_type::kTable:
    case eq_type::kScaledTab:
    case eq_type::kLJRee:
    case eq_type::kSolid:
    case eq_type::kCombLS:
    case eq_type::kTCond:
    case eq_type::kIdealGasOf:
    case eq_type::kMieGrun:
    case eq_type::kRose:
    case eq_type::kSilGlass:
    case eq_type::kPGlass:
    case eq_type::kWaterA:
    case eq_type::kWater2MG:
    case eq_type::kLiF:
    case eq_type::kTi:
    case eq_type::kLinEOS: return true;
    // Metal (6) is the only in-range index that falls through to false here.
    default: return false;
  }
}
// Compared with MainModelBuilt, this leaves out 3, 4, 5, 7 and 17 (LJ - Ree, Solid, Comb L+S,
// TCond, LinEOS) as well as Metal.
bool LeftModelBuilt(int type) {
  switch (type) {
    case eq_type::kIdealGas:
    case eq_type::kTable:
    case eq_type::kScaledTab:
    case eq_type::kIdealGasOf:
    case eq_type::kMieGrun:
    case eq_type::kRose:
    case eq_type::kSilGlass:
    case eq_type::kPGlass:
    case eq_type::kWaterA:
    case eq_type::kWater2MG:
    case eq_type::kLiF:
    case eq_type::kTi: return true;
    default: return false;
  }
}

// Types whose model inverses serve as EosTofE/EosTofP when the model is the total.
bool CopiesModelInverses(int type) {
  // Covers 0..5, 8..11 and 14..17, so Metal, TCond, PGlass and Water-a do not have their model
  // inverses copied in the total mode.
  return (type >= 0 && type <= 5) || (type >= 8 && type <= 11) || (type >= 14 && type <= 17);
}

// Types that get Newton inversions and TotaldPdT in the lattice-only mode.
bool HasElectronInverses(int type) {
  // The same set as CopiesModelInverses minus LinEOS (17). For the types outside it, the
  // lattice-only mode stops after the sums and the Ion copies, with TotaldPdT, EosTofE and EosTofP
  // left empty.
  return (type >= 0 && type <= 5) || (type >= 8 && type <= 11) || (type >= 14 && type <= 16);
}

// An electron slot evaluated at call time; empty counts as zero.
Real ElectronPart(const RealFn& slot, Real Te, Real rho) {
  return slot ? slot(Te, rho) : 0;
}

// dPe/dTe with the ideal-electron-gas fallback rho*Ce/1.5.
Real ElectronDPDT(const SimContext& ctx, Real Te, Real rho) {
  // Example: rho = 2 and Ce = 3 give 2*3/1.5 = 4. That equals (2/3)*rho*Ce, the derivative of Pe =
  // (2/3)*rho*Ee at fixed rho.
  if (ctx.ElDPeDTe) return ctx.ElDPeDTe(Te, rho);
  return rho * ElectronPart(ctx.ElCe, Te, rho) / 1.5L;
}

// dP/dT of the model; a central difference of ModelP when the model has none.
Real ModelDPDT(const SimContext& ctx, Real T, Real rho) {
  if (ctx.ModeldPdT) return ctx.ModeldPdT(T, rho);
  // The step grows with |T| but never drops below 1e-6: T = 1000 gives h = 1e-3, and T = 0.5 gives
  // h = 1e-6. This fallback calls ModelP, so ModelP must be installed.
  const Real h = 1e-6L * std::fmax(std::fabs(T), 1.0L);
  return (ctx.ModelP(T + h, rho) - ctx.ModelP(T - h, rho)) / (2 * h);
}

// Clears the phase, predicate, sound, inverse and table slots and TabEOS, so InstallMainPhase only
// needs to set what the new type provides; a slot the new type does not install stays empty.
void ResetMain(SimContext& ctx) {
  ctx.PhaseColor.Clear();
  ctx.PhaseCodeFn.Clear();
  ctx.EosIsMelted.Clear();
  ctx.EosIsGas.Clear();
  ctx.EosIsVapour.Clear();
  ctx.EosLiqFrac.Clear();
  ctx.EosSolFrac.Clear();
  ctx.EosSound.Clear();
  ctx.EosTofE.Clear();
  ctx.EosTofP.Clear();
  ctx.TabEOS = false;
  ctx.TabPhaseFn.Clear();
  ctx.TabMixFn.Clear();
  // The model level belongs to the previous type as a whole: a type that lacks an
  // inverse or dP/dT must not inherit the one of the type before.
  ctx.ModelE.Clear();
  ctx.ModelP.Clear();
  ctx.ModelEP.Clear();
  ctx.ModelCv.Clear();
  ctx.ModelTofE.Clear();
  ctx.ModelTofP.Clear();
  ctx.ModeldPdT.Clear();
  ctx.TotaldPdT.Clear();
}

// EosEl, EosPl and EosCvl are not cleared here because InstallLeft overwrites all three right
// after.
void ResetLeft(SimContext& ctx) {
  ctx.PhaseColorl.Clear();
  ctx.PhaseCodeFnl.Clear();
  ctx.TabEOSl = false;
  ctx.TabPhaseFnl.Clear();
}

// E, P and Cv are installed even when the model leaves them empty, replacing the old ones. The
// optional members are installed only when present, relying on ResetMain having already cleared
// those slots.
void InstallModel(SimContext& ctx, const EosModelFunctions& m) {
  ctx.ModelE.InstallTagged(m.E, m.tag);
  ctx.ModelP.InstallTagged(m.P, m.tag);
  if (m.EP) ctx.ModelEP.InstallTagged(m.EP, m.tag);
  ctx.ModelCv.InstallTagged(m.Cv, m.tag);
  if (m.TofE) ctx.ModelTofE.Install(m.TofE);
  if (m.TofP) ctx.ModelTofP.Install(m.TofP);
  if (m.dPdT) ctx.ModeldPdT.Install(m.dPdT);
}

void InstallLeft(SimContext& ctx, const EosModelFunctions& m) {
  ctx.EosEl.Install(m.E);
  ctx.EosPl.Install(m.P);
  ctx.EosCvl.Install(m.Cv);
}

// The ideal gases and TCond are built from the context itself. The analytic models get a reference
// into the set returned by EosParamsOf, and their closures read it at call time, so a later
// RestoreEosParams changes their results without a new selection. Rose also receives the address
// of ctx.Thermal.EvalCell.
EosModelFunctions ModelOf(SimContext& ctx, int type) {
  switch (type) {
    case eq_type::kIdealGas: return ReducedIdealGas(ctx);
    case eq_type::kIdealGasOf: return PhysicalIdealGas(ctx);
    case eq_type::kTCond: return TCondModel(ctx);
    default: break;
  }
  const EosParams& p = EosParamsOf(ctx);
  switch (type) {
    case eq_type::kLJRee: return LJReeModel(p.LJRee);
    case eq_type::kSolid: return SolidModel(p.Solid);
    case eq_type::kCombLS: return CombLSModel(p.CombLS);
    case eq_type::kMieGrun: return MieGrunModel(p.MieGrun);
    case eq_type::kRose: return RoseModel(p.Rose, &ctx.Thermal.EvalCell);
    case eq_type::kSilGlass: return SilGlassModel(p.SilGlass);
    case eq_type::kPGlass: return PGlassModel(p.PGlass);
    case eq_type::kWaterA: return WaterAModel(p.WaterA);
    case eq_type::kWater2MG: return Water2MGModel(p.Water2MG);
    case eq_type::kLiF: return LiFModel(p.LiF);
    case eq_type::kTi: return TiModel(p.Ti);
    case eq_type::kLinEOS: return LinEOSModel(p.LinEOS);
    // Through SelectEOS this throw is reached only for types already rejected by the availability
    // check; the table types go to TableModel instead.
    default: throw EosNotAvailableError(type);
  }
}

// The phase slots of the main material that a type provides besides its model.
void InstallMainPhase(SimContext& ctx, int type) {
  // Shared by Comb L+S and MieGrun; it holds &ctx, so the context must outlive PhaseColor.
  auto predicateColor = [&ctx](Real T, Real rho) { return PredicateColor(ctx, T, rho); };
  switch (type) {
    case eq_type::kCombLS: {
      const CombLSParams& p = EosParamsOf(ctx).CombLS;
      ctx.PhaseColor.Install(predicateColor);
      // The lambda keeps a reference into the parameter set, which is never replaced, so
      // parameters restored later are seen here.
      ctx.EosIsMelted.Install([&p](Real T, Real rho) { return CombLSMelted(p, T, rho); });
      InstallNever(ctx.EosIsGas);
      InstallNever(ctx.EosIsVapour);
      break;
    }
    case eq_type::kMieGrun:  // always solid
      ctx.PhaseColor.Install(predicateColor);
      InstallNever(ctx.EosIsMelted);
      InstallNever(ctx.EosIsGas);
      InstallNever(ctx.EosIsVapour);
      break;
    case eq_type::kRose:
      ctx.PhaseColor.Install(ConstantViolet);
      InstallNever(ctx.EosIsMelted);
      InstallNever(ctx.EosIsGas);
      InstallNever(ctx.EosIsVapour);
      break;
    case eq_type::kSilGlass:
    case eq_type::kPGlass:
    case eq_type::kWaterA:
    case eq_type::kLinEOS:
      ctx.PhaseColor.Install(ConstantViolet);
      InstallNever(ctx.EosIsMelted);
      InstallNever(ctx.EosIsVapour);
      break;
    // Ti installs only its colour; its predicate slots stay as ResetMain cleared them.
    case eq_type::kTi: ctx.PhaseColor.Install(ConstantViolet); break;
    case eq_type::kWater2MG: {
      // Water2MGSlotsOf is evaluated once, at selection time. Gas and vapour share the single
      // function w.gas, and melted is true at every (T, rho).
      const Water2MGSlots w = Water2MGSlotsOf(EosParamsOf(ctx).Water2MG);
      ctx.PhaseColor.Install(w.color);
      ctx.PhaseCodeFn.Install(w.code);
      ctx.EosIsMelted.Install([](Real, Real) { return true; });
      ctx.EosIsGas.Install(w.gas);
      ctx.EosIsVapour.Install(w.gas);
      ctx.IonKappa.Install(w.kappa);
      break;
    }
    case eq_type::kLiF: {
      const LiFParams& p = EosParamsOf(ctx).LiF;
      ctx.PhaseColor.Install([&p](Real T, Real rho) { return LiFColor(p, T, rho); });
      ctx.PhaseCodeFn.Install([&p](Real T, Real rho) { return LiFPhaseCode(p, T, rho); });
      ctx.EosIsMelted.Install([&p](Real T, Real rho) { return LiFMelted(p, T, rho); });
      InstallNever(ctx.EosIsGas);
      InstallNever(ctx.EosIsVapour);
      ctx.IonKappa.Install([&p](Real T, Real rho) { return LiFKappa(p, T, rho); });
      break;
    }
    case eq_type::kTable:
    // The table phase slots come from the table set; the flag selects the scaled variant.
    case eq_type::kScaledTab: InstallTablePhase(ctx, type == eq_type::kScaledTab); break;
    default: break;
  }
}

// The left material gets at most a colour, a phase code and IonKappal, with no melted, gas or
// vapour predicates. The ideal gases fall to default and keep the colour and code that ResetLeft
// cleared.
void InstallLeftPhase(SimContext& ctx, int type) {
  switch (type) {
    case eq_type::kMieGrun:
      ctx.PhaseColorl.Install([](Real, Real) { return colors::kDarkRed; });
      break;
    case eq_type::kRose:
    case eq_type::kSilGlass:
    case eq_type::kPGlass:
    case eq_type::kWaterA:
    case eq_type::kTi: ctx.PhaseColorl.Install(ConstantViolet); break;
    case eq_type::kWater2MG: {
      const Water2MGSlots w = Water2MGSlotsOf(EosParamsOf(ctx).Water2MG);
      ctx.PhaseColorl.Install(w.color);
      ctx.PhaseCodeFnl.Install(w.code);
      ctx.IonKappal.Install(w.kappa);
      break;
    }
    case eq_type::kLiF: {
      const LiFParams& p = EosParamsOf(ctx).LiF;
      ctx.PhaseColorl.Install([&p](Real T, Real rho) { return LiFColor(p, T, rho); });
      ctx.PhaseCodeFnl.Install([&p](Real T, Real rho) { return LiFPhaseCode(p, T, rho); });
      ctx.IonKappal.Install([&p](Real T, Real rho) { return LiFKappa(p, T, rho); });
      break;
    }
    case eq_type::kTable:
    case eq_type::kScaledTab: InstallTablePhaseLeft(ctx, type == eq_type::kScaledTab); break;
    default: break;
  }
}

}  // namespace

// A type outside 0..17 cannot index kEqTypeCaptions, so it gets a plain message: 20 gives "EqType
// 20 does not exist". type_ keeps the raw value in both cases.
EosNotAvailableError::EosNotAvailableError(int type, bool left)
    : std::runtime_error(InRange(type) ? NotAvailableText(type, left)
                                       : "EqType " + std::to_string(type) + " does not exist"),
      type_(type) {}

bool EosTypeAvailable(int type, bool left) {
  return left ? LeftModelBuilt(type) : MainModelBuilt(type);
}

// Any index not listed returns 1e5, including indices out of range. For example, MieGrun gives 1e5
// cm/s = 1 km/s.
Real UnitScaleOfType(int type) {
  switch (type) {
    case eq_type::kIdealGas:
    case eq_type::kLJRee:
    case eq_type::kSolid:
    case eq_type::kCombLS:
    case eq_type::kTCond: return 1;
    default: return 1e5L;
  }
}

// The order is: range check, availability check, model construction, and only then reset. Anything
// that throws does so before a slot changes.
void SelectEOS(SimContext& ctx, int type, int /*material*/, bool noElEOS, bool left) {
  if (!InRange(type))
    throw std::out_of_range("EqType index " + std::to_string(type) + " is outside 0..17");
  if (!EosTypeAvailable(type, left)) throw EosNotAvailableError(type, left);
  const bool table = type == eq_type::kTable || type == eq_type::kScaledTab;
  const EosModelFunctions model =
      table ? TableModel(ctx, type == eq_type::kScaledTab, left) : ModelOf(ctx, type);

  // A left selection returns here, leaving UnitScale and every main-material slot untouched.
  if (left) {
    ResetLeft(ctx);
    InstallLeft(ctx, model);
    InstallLeftPhase(ctx, type);
    return;
  }
  ResetMain(ctx);
  InstallModel(ctx, model);
  InstallMainPhase(ctx, type);
  ctx.UnitScale = UnitScaleOfType(type);
  ComposeWithElectrons(ctx, type, noElEOS);
}

void ComposeWithElectrons(SimContext& ctx, int type, bool noElEOS) {
  if (!noElEOS) {
    ctx.EosE.CopyFrom(ctx.ModelE);
    ctx.EosP.CopyFrom(ctx.ModelP);
    ctx.EosCv.CopyFrom(ctx.ModelCv);
    // EosTofE and EosTofP are copied only for these types. For the others they keep their current
    // contents, which after SelectEOS is empty.
    if (CopiesModelInverses(type)) {
      ctx.EosTofE.CopyFrom(ctx.ModelTofE);
      ctx.EosTofP.CopyFrom(ctx.ModelTofP);
    }
    // Tagged with the electron slot they subtract: a caller that has the
    // electron part at hand may form ModelE - ElEe (ModelCv - ElCe) itself.
    ctx.IonEi.InstallTagged(
        [&ctx](const Real& T, const Real& rho) {
          return ctx.ModelE(T, rho) - ElectronPart(ctx.ElEe, T, rho);
        },
        &ctx.ElEe);
    ctx.IonPi.InstallTagged(
        [&ctx](const Real& T, const Real& rho) {
          return ctx.ModelP(T, rho) - ElectronPart(ctx.ElPe, T, rho);
        },
        &ctx.ElPe);
    ctx.IonCi.InstallTagged(
        [&ctx](const Real& T, const Real& rho) {
          return ctx.ModelCv(T, rho) - ElectronPart(ctx.ElCe, T, rho);
        },
        &ctx.ElCe);
    ctx.TotaldPdT.Clear();
    return;
  }

  // The sums read ModelE and ElEe on each call, so electron functions installed later change EosE
  // with no new composition.
  ctx.EosE.Install([&ctx](const Real& T, const Real& rho) {
    return ctx.ModelE(T, rho) + ElectronPart(ctx.ElEe, T, rho);
  });
  ctx.EosP.Install([&ctx](const Real& T, const Real& rho) {
    return ctx.ModelP(T, rho) + ElectronPart(ctx.ElPe, T, rho);
  });
  ctx.EosCv.Install([&ctx](const Real& T, const Real& rho) {
    return ctx.ModelCv(T, rho) + ElectronPart(ctx.ElCe, T, rho);
  });
  ctx.IonEi.CopyFrom(ctx.ModelE);
  ctx.IonPi.CopyFrom(ctx.ModelP);
  ctx.IonCi.CopyFrom(ctx.ModelCv);
  ctx.TotaldPdT.Clear();
  // The inverses are cleared before the type check, so types without electron inverses keep no
  // stale inverse from an earlier composition.
  ctx.EosTofE.Clear();
  ctx.EosTofP.Clear();
  if (!HasElectronInverses(type)) return;

  // The fallback is installed into the context itself and stays after this call, so later
  // ElectronDPDT calls use this slot rather than their own fallback.
  if (!ctx.ElDPeDTe)
    ctx.ElDPeDTe.Install(
        [&ctx](Real Te, Real rho) { return rho * ElectronPart(ctx.ElCe, Te, rho) / 1.5L; });
  ctx.TotaldPdT.Install(
      [&ctx](Real T, Real rho) { return ModelDPDT(ctx, T, rho) + ElectronDPDT(ctx, T, rho); });
  // Newton starts from the model's own inverse, which ignores the electron part, and corrects
  // using EosCv as dEosE/dT. Without ModelTofE no EosTofE is installed, and the solver inverts
  // EosE itself.
  if (ctx.ModelTofE)
    ctx.EosTofE.Install([&ctx](Real E, Real rho) {
      return NewtonInvert([&ctx](Real T, Real r) { return ctx.EosE(T, r); },
                          [&ctx](Real T, Real r) { return ctx.EosCv(T, r); }, E, rho,
                          ctx.ModelTofE(E, rho));
    });
  // Pressure is inverted the same way, using the TotaldPdT installed above as the derivative, so
  // models without dP/dT rely on ModelDPDT's central difference.
  if (ctx.ModelTofP)
    ctx.EosTofP.Install([&ctx](Real P, Real rho) {
      return NewtonInvert([&ctx](Real T, Real r) { return ctx.EosP(T, r); },
                          [&ctx](Real T, Real r) { return ctx.TotaldPdT(T, r); }, P, rho,
                          ctx.ModelTofP(P, rho));
    });
}

}  // namespace tessmar
