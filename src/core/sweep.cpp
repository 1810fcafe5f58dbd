/*
 * Solves rows first..last of a tridiagonal system into T by the Thomas algorithm: a forward pass
 * fills alpha and beta in the caller's reused work, then back substitution from the right end
 * fills T, with each end either held at its temperature or closed by its own row.
 */
#include "core/sweep.h"

namespace tessmar {

void SolveTridiagonal(const std::vector<TRow>& rows, std::vector<Real>& T, int first, int last,
                      HeatBC left, Real TLeft, HeatBC right, Real TRight, TSweepWork& work) {
  if (last < first) return;
  const auto n = static_cast<std::size_t>(last + 1);
  // The work is indexed by absolute row, so it needs last+1 entries even when first is above zero;
  // it never shrinks.
  if (work.alpha.size() < n) {
    work.alpha.resize(n);
    work.beta.resize(n);
  }
  auto& al = work.alpha;
  auto& be = work.beta;
  const auto f0 = static_cast<std::size_t>(first);
  const auto l = static_cast<std::size_t>(last);
  if (first == last) {
    // One cell: either held or alone with its own energy balance.
    T[f0] = (left == HeatBC::kFixedT)    ? TLeft
            : (right == HeatBC::kFixedT) ? TRight
                                         : rows[f0].F / rows[f0].B;
    return;
  }
  // With alpha 0 and beta TLeft, back substitution yields exactly TLeft at the first row.
  if (left == HeatBC::kFixedT) {
    al[f0] = 0;
    be[f0] = TLeft;
  } else {
    al[f0] = -rows[f0].C / rows[f0].B;
    be[f0] = rows[f0].F / rows[f0].B;
  }
  for (std::size_t j = f0 + 1; j < l; ++j) {
    const TRow& r = rows[j];
    const Real d = r.A * al[j - 1] + r.B;
    al[j] = -r.C / d;
    be[j] = (r.F - r.A * be[j - 1]) / d;
  }
  if (right == HeatBC::kFixedT) {
    T[l] = TRight;
  } else {
    const TRow& r = rows[l];
    T[l] = (r.F - r.A * be[l - 1]) / (r.B + r.A * al[l - 1]);
  }
  // The test-then-decrement runs j from last-1 down to first without unsigned wrap when first is
  // 0.
  for (std::size_t j = l; j-- > f0;) T[j] = al[j] * T[j + 1] + be[j];
}

}  // namespace tessmar
