#pragma once
// One axis of a table set: the nodes of the temperature grid (K) or of the
// specific-volume grid (cm3/g), ascending or descending, and the search for
// the interval that holds a point, continued from the interval found last.
//
// Interval convention: Find returns k with x between node k (included) and
// node k+1 (excluded) in the order of the grid; -1 before the first node and
// n-1 at or beyond the last one. For an ascending grid that is the largest k
// with g_k <= x, for a descending one the largest k with g_k >= x.

#include <string>
#include <vector>

#include "base/real.h"

namespace tessmar {

// A grid of n points from a to b: linear x_i = a + i*(b - a)/(n - 1), or
// logarithmic x_i = a*exp(i*ln(b/a)/(n - 1)). The caller checks n >= 2, a != b
// and, for the logarithmic grid, a*b > 0.
std::vector<Real> GenerateGrid(Real a, Real b, int n, bool logarithmic);

// "" when the nodes can serve as a grid (at least two, finite, strictly
// ascending or strictly descending); otherwise what is wrong with them.
std::string GridProblem(const std::vector<Real>& nodes);

class TTableGrid {
 public:
  TTableGrid() = default;
  explicit TTableGrid(std::vector<Real> nodes) { Assign(std::move(nodes)); }
  void Assign(std::vector<Real> nodes);

  [[nodiscard]] const std::vector<Real>& Nodes() const { return x_; }
  [[nodiscard]] int Size() const { return static_cast<int>(x_.size()); }
  [[nodiscard]] Real operator[](int i) const { return x_[static_cast<std::size_t>(i)]; }
  [[nodiscard]] bool Ascending() const { return ascending_; }

  // The interval holding x (see above); `cache` holds the interval found
  // last and is updated. The search hunts outwards from it, so neighbouring
  // cells evaluated one after another cost a comparison or two.
  int Find(Real x, int& cache) const;
  // Index of the node equal to x, or -1.
  [[nodiscard]] int NodeAt(Real x, int interval) const;
  // 1/(x_{i+1} - x_i) and 1/(x_{i+2} - x_i), kept so that the interpolation
  // multiplies instead of dividing.
  [[nodiscard]] Real InvStep(int i) const { return inv1_[static_cast<std::size_t>(i)]; }
  [[nodiscard]] Real InvStep2(int i) const { return inv2_[static_cast<std::size_t>(i)]; }

 private:
  // x lies at or beyond node k in the grid's direction.
  [[nodiscard]] bool AtOrBeyond(Real x, int k) const {
    return ascending_ ? x >= x_[static_cast<std::size_t>(k)] : x <= x_[static_cast<std::size_t>(k)];
  }
  std::vector<Real> x_, inv1_, inv2_;
  bool ascending_ = true;
};

}  // namespace tessmar
