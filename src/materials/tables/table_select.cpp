/*
 * Builds the EOS functions and phase slots of the tabulated material, and loads table sets into
 * the context. Every installed function captures only the context's address and fetches the set
 * through SetOf at each call, so the context must outlive what is installed. SetOf throws
 * TableUnavailableError while the main or left set is absent or incomplete. For the scaled type,
 * Scaled maps T to T* = TScall*T + TSchift, and derivatives and inverses are converted back to the
 * caller's T.
 */
#include "materials/tables/table_select.h"

#include "materials/eos/phase.h"
#include "materials/tables/stat_eq_tables.h"
#include "materials/tables/table_files.h"

namespace tessmar {

namespace {

// A set that is present but not Complete() is refused the same way as a missing one.
const TStatEqTables& SetOf(const SimContext& ctx, bool left) {
  const auto& p = left ? ctx.TabSetl : ctx.TabSet;
  if (!p || !p->Complete())
    throw TableUnavailableError(std::string(left ? "the second material's" : "the") +
                                " table set is not loaded");
  return *p;
}

Real Scaled(const SimContext& ctx, Real T) {
  return ctx.TScall * T + ctx.TSchift;
}

}  // namespace

EosModelFunctions TableModel(SimContext& ctx, bool scaled, bool left) {
  (void)SetOf(ctx, left);  // refused before anything is installed
  EosModelFunctions m;
  const SimContext* c = &ctx;
  if (!scaled) {
    m.E = [c, left](Real T, Real rho) { return SetOf(*c, left).E(T, rho); };
    m.P = [c, left](Real T, Real rho) { return SetOf(*c, left).P(T, rho); };
    m.Cv = [c, left](Real T, Real rho) { return SetOf(*c, left).Cv(T, rho); };
    m.TofE = [c, left](Real E, Real rho) { return SetOf(*c, left).TofE(E, rho); };
    m.TofP = [c, left](Real P, Real rho) { return SetOf(*c, left).TofP(P, rho); };
    m.dPdT = [c, left](Real T, Real rho) { return SetOf(*c, left).dPdT(T, rho); };
    return m;
  }
  m.E = [c, left](Real T, Real rho) { return SetOf(*c, left).E(Scaled(*c, T), rho); };
  m.P = [c, left](Real T, Real rho) { return SetOf(*c, left).P(Scaled(*c, T), rho); };
  // By the chain rule, d/dT of f(TScall*T + TSchift) is f'(T*)*TScall. The inverses undo the map:
  // with TScall 2 and TSchift 100, a table temperature of 700 is returned as 300.
  m.Cv = [c, left](Real T, Real rho) { return SetOf(*c, left).Cv(Scaled(*c, T), rho) * c->TScall; };
  m.TofE = [c, left](Real E, Real rho) {
    return (SetOf(*c, left).TofE(E, rho) - c->TSchift) / c->TScall;
  };
  m.TofP = [c, left](Real P, Real rho) {
    return (SetOf(*c, left).TofP(P, rho) - c->TSchift) / c->TScall;
  };
  m.dPdT = [c, left](Real T, Real rho) {
    return SetOf(*c, left).dPdT(Scaled(*c, T), rho) * c->TScall;
  };
  return m;
}

void InstallTablePhase(SimContext& ctx, bool scaled) {
  const SimContext* c = &ctx;
  // The temperature the table is read at.
  auto at = [c, scaled](Real T) { return scaled ? Scaled(*c, T) : T; };
  auto code = [c, at](Real T, Real rho) { return SetOf(*c, false).PhaseCode(at(T), rho); };
  auto mix = [c, at](Real T, Real rho) { return SetOf(*c, false).MixFraction(at(T), rho); };
  ctx.TabPhaseFn.Install(code);
  ctx.TabMixFn.Install(mix);
  ctx.PhaseColor.Install([code](Real T, Real rho) { return TableColor(code(T, rho)); });
  ctx.EosIsMelted.Install([code](Real T, Real rho) { return TableCodeIsMelted(code(T, rho)); });
  ctx.EosIsGas.Install([code](Real T, Real rho) { return TableCodeIsGas(code(T, rho)); });
  if (scaled) {
    ctx.EosIsVapour.Install([code](Real T, Real rho) { return TableCodeIsGas(code(T, rho)); });
    ctx.EosSound.Install(
        [c, at](Real T, Real rho) { return SetOf(*c, false).ComputedSound(at(T), rho); });
  } else {
    ctx.EosIsVapour.Install([code](Real T, Real rho) { return TableCodeIsVapour(code(T, rho)); });
    ctx.EosSound.Install([c](Real T, Real rho) { return SetOf(*c, false).Sound(T, rho); });
    ctx.EosLiqFrac.Install(
        [code, mix](Real T, Real rho) { return TableCodeLiqFrac(code(T, rho), mix(T, rho)); });
    ctx.EosSolFrac.Install(
        [code, mix](Real T, Real rho) { return TableCodeSolFrac(code(T, rho), mix(T, rho)); });
  }
  ctx.TabEOS = true;
}

void InstallTablePhaseLeft(SimContext& ctx, bool scaled) {
  const SimContext* c = &ctx;
  auto code = [c, scaled](Real T, Real rho) {
    // The left material uses the cell-corner code, and a scaled left table installs no colour.
    return SetOf(*c, true).CornerCode(scaled ? Scaled(*c, T) : T, rho);
  };
  ctx.TabPhaseFnl.Install(code);
  if (!scaled)
    ctx.PhaseColorl.Install([code](Real T, Real rho) { return TableColorl(code(T, rho)); });
  ctx.TabEOSl = true;
}

std::string LoadTableFile(SimContext& ctx, const std::string& path, bool left) {
  // The slot is assigned only after the load returns, so a throw leaves the set in use unchanged.
  // Notes from the load reach the user through the port.
  std::shared_ptr<TStatEqTables> set = LoadTableSet(path, ctx.Port());
  for (const std::string& note : set->Notes) ctx.Port().Inform(note);
  std::string name = set->Name;
  (left ? ctx.TabSetl : ctx.TabSet) = std::move(set);
  return name;
}

}  // namespace tessmar
