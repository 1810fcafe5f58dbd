// Rules of the initial-state dialog that read the present state: the right
// end's velocity ("Keep &vL", "(P_Pout)"), the fields preset when the dialog
// is shown over an existing state, and the boundary and motion choices that
// show or fill other fields. Each rule reads a state only when one exists
// and divides by UnitScale only when it is not 0.
#include <algorithm>

#include "core/heat_source.h"
#include "setup/init_dialog.h"

namespace tessmar {

void TInitional::KeepVLClick() {
  ctx_.KeepVL = CheckKeepVL;
  const bool show = CheckKeepVL && At("CheckKeepVL").Visible();
  At("VL").SetVisible(show);
  At("V_PPoutCheck").SetVisible(show);
  if (!CheckKeepVL) return;
  // The velocity of the right end of the present state: in units of
  // UnitScale for a built state, as read for a state from a file.
  const THydrStat* s = ctx_.State.get();
  if (!s || s->v.empty()) return;
  const Real v = s->v.back();
  if (!NewInit)
    VL = v;
  else if (ctx_.UnitScale != 0)
    VL = v / ctx_.UnitScale;
}

void TInitional::VPPoutClick() {
  if (V_PPoutCheck) {
    // The right end moves with VL per unit of the pressure excess of the
    // last cell over P_out; without a state or with an excess of the wrong
    // sign there is nothing to scale by.
    const THydrStat* s = ctx_.State.get();
    const Real dP =
        s && s->CellCount() > 0 ? s->P[static_cast<std::size_t>(s->LastCell)] - Pout : 0;
    if (VL * dP <= 0) {
      V_PPoutCheck = false;
    } else {
      VL = VL / dP;
      ctx_.VRightByP = true;
      ctx_.VRightCoef = VL * ctx_.UnitScale;
    }
  } else {
    KeepVLClick();
  }
  ctx_.VRightByP = V_PPoutCheck;
}

void TInitional::MoveTypeChange() {
  if (DspcEdit > 1 && MoveType < kV0Zero) MoveType = kV0Zero;
  const bool keep = MoveType <= kV0Zero;
  At("CheckKeepVL").SetVisible(keep);
  At("VL").SetVisible(keep && CheckKeepVL);
  At("V_PPoutCheck").SetVisible(keep && CheckKeepVL);
}

void TInitional::BoundClick() {
  if (Bound0 == kBoundT0 && T0 == 0) T0 = Tini;
  if (BoundQ == kBoundT0 && Tq == 0) Tq = Tgr;
}

void TInitional::PresetFromState() {
  const THydrStat* s = ctx_.State.get();
  if (!s || AddLayerMode) return;
  const auto* th = dynamic_cast<const TThermState*>(s);
  const bool moving2T = dynamic_cast<const THydro2T*>(s) != nullptr;
  if (moving2T) {
    if (s->x[0] != 0)
      MoveType = kP0Pout;
    else if (ctx_.LeftNonNeg)
      MoveType = kXNonNeg;
    else if (ctx_.LeftFixed)
      MoveType = kV0Zero;
  } else if (th) {
    // The two-temperature state on a fixed mesh.
    MoveType = kNoMove;
    ctx_.NoMove = true;
    ctx_.LeftFixed = true;
  } else {
    InitProfile = k1T;
  }
  MoveTypeChange();
  // A state that carries stress (built elastic, or read from an elastic
  // profile) goes on with the elastic step.
  if (s->Class() == SolverClass::Hydro2Telast) CheckElast = true;
  const int N = Dimension;
  if (N < 1 || s->CellCount() < N) return;
  const auto last = static_cast<std::size_t>(N - 1);
  Pini = s->P[static_cast<std::size_t>(N)];
  if (FileHadTemp) Tini = s->T[last];
  T0 = Tini;
  Pgr = s->P[last];
  Tgr = th ? std::max(s->T[last], th->Te[last]) : s->T[last];
  if (ctx_.UnitScale != 0) VL = s->v[static_cast<std::size_t>(N)] / ctx_.UnitScale;
  auto bound = [](HeatBC b) {
    return b == HeatBC::kFixedT ? kBoundT0
                                : (b == HeatBC::kZeroGradient ? kBoundFlat : kBoundNoFlux);
  };
  Bound0 = bound(ctx_.HeatBCLeft);
  BoundQ = bound(ctx_.HeatBCRight);
  if (ctx_.SpaceDim > 1) Bound0 = kBoundNoFlux;
  QextShow();
}

}  // namespace tessmar
