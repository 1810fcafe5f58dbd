#pragma once
// Per-cell memory of the density-dependent parts of a material function.
//
// The energy passes evaluate a cell's material functions at its density in
// several sweeps over the target (conductivities and exchange, then the new
// energies and pressures), and on a fixed mesh the density of a cell does not
// change from pass to pass. A memory of the last density alone is lost between
// two visits of the same cell; this one keeps an entry per cell, chosen by the
// index the pass publishes while it evaluates that cell (TThermalScratch::
// EvalCell). An entry only answers for the key it was computed from, so a stale
// or missing index costs a recomputation, never a wrong value. Without an index
// (callers outside the passes) the memory is that of the last key.

#include <algorithm>
#include <cstddef>
#include <vector>

namespace tessmar {

template <class Entry>
class CellMemo {
 public:
  explicit CellMemo(const int* cell = nullptr) : cell_(cell) {}

  // The entry of the cell being evaluated, or the shared one.
  Entry& At() {
    const int k = cell_ != nullptr ? *cell_ : -1;
    if (k < 0 || k >= kMaxCells) return last_;
    const auto n = static_cast<std::size_t>(k);
    if (n >= size_) {
      cells_.resize(std::max(n + 1, 2 * cells_.size()));
      size_ = cells_.size();
    }
    return cells_[n];
  }

 private:
  // Indices beyond any mesh the program builds use the shared entry.
  static constexpr int kMaxCells = 1 << 20;
  const int* cell_;
  std::vector<Entry> cells_;
  std::size_t size_ = 0;  // cells_.size(), kept (the vector's divides by the entry's size)
  Entry last_;
};

}  // namespace tessmar
