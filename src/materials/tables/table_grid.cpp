#include "materials/tables/table_grid.h"

#include <cmath>

namespace tessmar {

std::vector<Real> GenerateGrid(Real a, Real b, int n, bool logarithmic) {
  std::vector<Real> x(static_cast<std::size_t>(n));
  if (n == 1) {
    x[0] = a;
    return x;
  }
  const Real steps = static_cast<Real>(n - 1);
  if (logarithmic) {
    const Real q = std::log(b / a) / steps;
    for (int i = 0; i < n; ++i) x[static_cast<std::size_t>(i)] = a * std::exp(i * q);
  } else {
    const Real h = (b - a) / steps;
    for (int i = 0; i < n; ++i) x[static_cast<std::size_t>(i)] = a + i * h;
  }
  // The last node is the value given, not a sum that rounded near it.
  x.back() = b;
  return x;
}

std::string GridProblem(const std::vector<Real>& nodes) {
  if (nodes.size() < 2) return "a grid needs at least 2 points";
  for (Real v : nodes)
    if (!std::isfinite(v)) return "a grid point is not a finite number";
  const bool up = nodes[1] > nodes[0];
  for (std::size_t i = 1; i < nodes.size(); ++i) {
    if (nodes[i] == nodes[i - 1]) return "two neighbouring grid points are equal";
    if ((nodes[i] > nodes[i - 1]) != up)
      return "the grid points are neither ascending nor descending";
    // The interpolation divides by the steps (and by two steps together).
    const Real step = nodes[i] - nodes[i - 1];
    if (!std::isfinite(step) || !std::isfinite(1 / step) ||
        (i >= 2 && !std::isfinite(1 / (nodes[i] - nodes[i - 2]))))
      return "the grid points are too far apart or too close together for a grid";
  }
  return {};
}

void TTableGrid::Assign(std::vector<Real> nodes) {
  x_ = std::move(nodes);
  ascending_ = x_.size() < 2 || x_[1] > x_[0];
  inv1_.assign(x_.size(), 0);
  inv2_.assign(x_.size(), 0);
  for (std::size_t i = 0; i + 1 < x_.size(); ++i) inv1_[i] = 1 / (x_[i + 1] - x_[i]);
  for (std::size_t i = 0; i + 2 < x_.size(); ++i) inv2_[i] = 1 / (x_[i + 2] - x_[i]);
}

int TTableGrid::Find(Real x, int& cache) const {
  const int n = Size();
  if (n == 0) return -1;
  // Outside: before the first node, or at or beyond the last one.
  if (!AtOrBeyond(x, 0)) return cache = -1;
  if (AtOrBeyond(x, n - 1)) return cache = n - 1;
  // Inside: the interval k with node k <= x < node k+1 (in the grid's
  // direction), 0 <= k <= n-2. Hunt from the cached interval.
  int lo = cache < 0 ? 0 : (cache > n - 2 ? n - 2 : cache);
  int hi;
  if (AtOrBeyond(x, lo)) {
    if (!AtOrBeyond(x, lo + 1)) return cache = lo;
    // Step up with growing strides until x lies before node hi.
    int step = 1;
    hi = lo + 1;
    while (hi < n - 1 && AtOrBeyond(x, hi)) {
      lo = hi;
      step *= 2;
      hi = hi + step < n - 1 ? hi + step : n - 1;
    }
  } else {
    hi = lo;
    int step = 1;
    lo = hi - 1;
    while (lo > 0 && !AtOrBeyond(x, lo)) {
      hi = lo;
      step *= 2;
      lo = lo - step > 0 ? lo - step : 0;
    }
  }
  // Now node lo <= x < node hi: bisect.
  while (hi - lo > 1) {
    const int mid = lo + (hi - lo) / 2;
    if (AtOrBeyond(x, mid))
      lo = mid;
    else
      hi = mid;
  }
  return cache = lo;
}

int TTableGrid::NodeAt(Real x, int interval) const {
  const int n = Size();
  if (interval >= 0 && interval < n && x_[static_cast<std::size_t>(interval)] == x) return interval;
  if (interval + 1 >= 0 && interval + 1 < n && x_[static_cast<std::size_t>(interval + 1)] == x)
    return interval + 1;
  return -1;
}

}  // namespace tessmar
