#pragma once
// The parameter sets of the analytic EOS models, one per model, held by the
// context (ctx.EosParamSets) and shared by the main and the left material:
// when both use one model, the parameters accepted last apply to both. The
// EOS dialog writes a model's set when its OK installs that model; the
// installed functions refer to the set and read it each time they are called.
//
// The set object is created once, on first use, and never replaced: restoring
// a snapshot copies into it, so the references held by installed functions
// stay valid.
//
// Snapshots serve layered targets: the record of each material keeps a copy of
// all sets as they were when it was recorded, and the layer switch restores it
// before it re-selects that material's model, so that two layers of one model
// with different parameters (Rose Al and Rose Au, two LinEOS) each compute with
// their own. A snapshot also carries a copy of the ideal-gas parameters, which
// live in the context itself (ctx.IdealGas).

#include <memory>

#include "core/sim_context.h"
#include "materials/eos/comb_ls.h"
#include "materials/eos/kappa_fnt.h"
#include "materials/eos/lif.h"
#include "materials/eos/lin_eos.h"
#include "materials/eos/lj_ree.h"
#include "materials/eos/mie_grun.h"
#include "materials/eos/p_glass.h"
#include "materials/eos/rose.h"
#include "materials/eos/sil_glass.h"
#include "materials/eos/solid.h"
#include "materials/eos/ti.h"
#include "materials/eos/water2mg.h"
#include "materials/eos/water_a.h"

namespace tessmar {

struct EosParams {
  LJReeParams LJRee;        // type 3
  SolidParams Solid;        // type 4
  CombLSParams CombLS;      // type 5
  MieGrunParams MieGrun;    // type 9
  RoseParams Rose;          // type 10
  SilGlassParams SilGlass;  // type 11
  PGlassParams PGlass;      // type 12
  WaterAParams WaterA;      // type 13
  Water2MGParams Water2MG;  // type 14
  LiFParams LiF;            // type 15
  TiParams Ti;              // type 16
  LinEOSParams LinEOS;      // type 17
  KappaFnTParams KappaFnT;  // the "kappa" option's conductivity as a function of T
  // In a snapshot: the ideal-gas parameters of the context at that time. In the
  // context's own set this copy is not used (ctx.IdealGas is the live one).
  IdealGasParams IdealGas;
};

// The context's parameter sets, created with the models' defaults on first use.
EosParams& EosParamsOf(SimContext& ctx);

// A copy of the current parameter sets and of ctx.IdealGas (the defaults when
// no set was created yet).
std::shared_ptr<const EosParams> SnapshotEosParams(const SimContext& ctx);

// Copy a snapshot back into the context's sets and ctx.IdealGas. A null
// snapshot changes nothing.
void RestoreEosParams(SimContext& ctx, const std::shared_ptr<const EosParams>& snapshot);

}  // namespace tessmar
