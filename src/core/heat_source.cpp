// The cell integrals of the heat source's space shape and its time factor per
// step. Each main-material entry is the trapezoidal integral of the shape over
// the cell (the cell width times the mean of the shape at its two faces),
// multiplied by the outer radius of the heated material to the power GeomExp
// (1 in plane geometry).
#include "core/heat_source.h"

#include <algorithm>
#include <cstdlib>

#include "core/hydr_stat.h"
#include "core/sim_context.h"

namespace tessmar {

namespace {

Real IntPow(Real x, int n) {
  Real p = 1;
  for (int j = 0; j < n; ++j) p *= x;
  return p;
}

}  // namespace

void SetupSource(SimContext& ctx, int first, int count, Real ratio) {
  if (!ctx.State) return;
  const THydrStat& s = *ctx.State;
  auto zero = [](Real) { return Real{0}; };
  if (ctx.QextTimeFn.Empty()) ctx.QextTimeFn.Install(zero);
  if (ctx.QextSpaceFn.Empty()) ctx.QextSpaceFn.Install(zero);
  if (ctx.PreHtSpaceFn.Empty()) ctx.PreHtSpaceFn.Install(zero);
  const auto& f = ctx.QextSpaceFn.Fn();
  const auto& p = ctx.PreHtSpaceFn.Fn();
  const int N = s.CellCount();
  const int G = ctx.GeomExp;
  const Real h0 = ctx.h0;
  const Real r = ratio != 0 ? ratio : 1;
  const Real b = h0 / r;  // cell width of the second or the new material, equal-mass plane
  const int sd = ctx.ShiftDiv;
  auto& q = ctx.QextCell;
  q.resize(static_cast<std::size_t>(std::max(N, 0)), 0);

  if (first != 0) {
    // A layer of `count` cells appended at `first`; x runs along the new layer.
    const int n = std::min(count, N - first);
    for (int i = 0; i < n; ++i) q[static_cast<std::size_t>(first + i)] = 0;
    if (ratio == 0) return;
    const Real R = IntPow(b * (std::min(sd, 0) + N), G);
    const Real c = ctx.Dspc == 1 ? R * h0 / 2 / r : R * h0 / 2;
    for (int i = 0; i < n; ++i)
      q[static_cast<std::size_t>(first + i)] = c * (f(b * i) + f(b * (i + 1)));
    return;
  }

  if (sd >= 0) {
    // Second material first: y is the distance of a face from the interface.
    for (int i = 0; i < sd; ++i) {
      const Real y = b * (sd - i);
      q[static_cast<std::size_t>(i)] =
          ctx.Dspc == 1 ? b / 2 * (p(y) + p(y - b))
                        : p(y) * s.HalfVolume(2 * i) + p(y - b) * s.HalfVolume(2 * i + 1);
    }
    const Real R = IntPow(N * h0, G);
    for (int j = sd; j < N; ++j)
      q[static_cast<std::size_t>(j)] = R * h0 / 2 * (f((j - sd) * h0) + f((j - sd + 1) * h0));
    return;
  }

  // Second material last.
  const int last = N - 1 + sd;  // last cell of the main material
  const Real R = IntPow((N + sd) * h0, G);
  for (int j = 0; j <= last; ++j)
    q[static_cast<std::size_t>(j)] = R * h0 / 2 * (f(j * h0) + f((j + 1) * h0));
  Real pPrev = p(0);
  for (int i = last + 1; i < N; ++i) {
    const Real pNext =
        p((i - last) * b);  // the cell's far face, (i - last) widths from the interface
    q[static_cast<std::size_t>(i)] =
        ctx.Dspc == 1 ? b / 2 * (pPrev + pNext)
                      : pPrev * s.HalfVolume(2 * i) + pNext * s.HalfVolume(2 * i + 1);
    pPrev = pNext;
  }
}

void StepSource(SimContext& ctx, Real t, Real t2) {
  const int N = ctx.State ? ctx.State->CellCount() : 0;
  // A mesh whose cell count changed since the last set-up (regridding, a
  // loaded profile) gets its integrals anew, so the heating stays on its cells.
  // The second material's cells are narrower by rho0/rho0l only in the
  // equal-mass plane mesh; elsewhere all cells start h0 wide.
  if (static_cast<int>(ctx.QextCell.size()) != N) {
    const bool narrow = ctx.Dspc == 1 && ctx.ShiftDiv != 0 && ctx.rho0 != 0;
    SetupSource(ctx, 0, 0, narrow ? ctx.rho0l / ctx.rho0 : 0);
  }
  // The mean of the time shape over the step: exact from its antiderivative,
  // so that a pulse deposits its fluence whatever steps cover it; the mean of
  // the two ends where no antiderivative is known.
  if (ctx.QextTimeIntegral && t2 != t)
    ctx.QextTime = (ctx.QextTimeIntegral(t2) - ctx.QextTimeIntegral(t)) / (t2 - t);
  else
    ctx.QextTime = ctx.QextTimeFn ? (ctx.QextTimeFn(t) + ctx.QextTimeFn(t2)) * 0.5L : 0;
}

void RemoveSource(SimContext& ctx) {
  ctx.QextTimeFn.Clear();
  ctx.QextTimeIntegral.Clear();
  ctx.QextSpaceFn.Clear();
  ctx.PreHtSpaceFn.Clear();
  ctx.QextAmp = 0;
  ctx.PreHtAmp = 0;
  ctx.QextTime = 0;
  std::fill(ctx.QextCell.begin(), ctx.QextCell.end(), Real{0});
}

bool HasSource(const SimContext& ctx) {
  return std::any_of(ctx.QextCell.begin(), ctx.QextCell.end(), [](Real q) { return q != 0; });
}

}  // namespace tessmar
