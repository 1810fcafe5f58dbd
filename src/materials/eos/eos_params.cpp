/*
 * Keeps one parameter-set object per context, created lazily by EosParamsOf and afterwards only
 * overwritten in place. Snapshots are independent copies that also capture ctx.IdealGas, and
 * restoring copies both back.
 */
#include "materials/eos/eos_params.h"

namespace tessmar {

EosParams& EosParamsOf(SimContext& ctx) {
  if (!ctx.EosParamSets) ctx.EosParamSets = std::make_shared<EosParams>();
  return *ctx.EosParamSets;
}

std::shared_ptr<const EosParams> SnapshotEosParams(const SimContext& ctx) {
  auto copy = ctx.EosParamSets ? std::make_shared<EosParams>(*ctx.EosParamSets)
                               : std::make_shared<EosParams>();
  copy->IdealGas = ctx.IdealGas;
  return copy;
}

void RestoreEosParams(SimContext& ctx, const std::shared_ptr<const EosParams>& snapshot) {
  if (!snapshot) return;
  EosParamsOf(ctx) = *snapshot;  // in place: installed functions keep their references
  ctx.IdealGas = snapshot->IdealGas;
}

}  // namespace tessmar
