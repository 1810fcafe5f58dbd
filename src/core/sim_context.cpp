/*
 * Routes the context's questions to a given port or to its own scripted one, and derives the
 * heat-boundary closures and geometry scalars from their settings.
 */
#include "core/sim_context.h"

#include "core/hydr_stat.h"

namespace tessmar {

SimContext::SimContext(QuestionPort* port) { SetPort(port); }

SimContext::~SimContext() = default;

void SimContext::SetPort(QuestionPort* port) {
  if (port) {
    port_ = port;
    return;
  }
  // The own scripted port is created on the first null call and reused on later ones.
  if (!ownPort_) ownPort_ = std::make_unique<ScriptedQuestionPort>();
  port_ = ownPort_.get();
}

void SimContext::SetHeatBoundaries(bool leftIsT0, bool rightIsT0, Real TRight, Real TLeft) {
  HeatBCLeft = leftIsT0 ? HeatBC::kFixedT : HeatBC::kNoFlux;
  HeatBCRight = rightIsT0 ? HeatBC::kFixedT : HeatBC::kNoFlux;
  // An end left at no flux keeps its previous fixed temperature.
  if (leftIsT0) T0Left = TLeft;
  if (rightIsT0) T0Right = TRight;
}

void SimContext::SetGeometry(int dspc) {
  Dspc = dspc;
  // Dspc 0 and 1 both give the plane values: exponent 0, factor 1. Dspc 3 gives exponent 2 and
  // factor 4*pi.
  SpaceDim = dspc > 1 ? dspc : 1;
  GeomExp = SpaceDim - 1;
  GeomFactor = SpaceDim == 1 ? 1 : (SpaceDim == 2 ? 2 * kPi : 4 * kPi);
}

}  // namespace tessmar
