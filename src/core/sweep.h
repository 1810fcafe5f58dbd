#pragma once
// The tridiagonal sweep (Thomas algorithm) of the implicit heat conduction,
// with replaceable closures for the two ends of the target.
//
// Row i stands for A_i*T[i-1] + B_i*T[i] + C_i*T[i+1] = F_i. The rows built by
// the thermal passes are diagonally dominant for positive heat capacities
// (A, C <= 0, B = Cv - A - C), so the sweep needs no pivoting.
//
// The end closures. "T0 =" holds the end cell at a fixed temperature (a heat
// bath). "k = 0" and "T' = 0" are adiabatic ends: no heat crosses the outer
// face of the end cell, so the rows of the end cells carry no outer face and
// a uniform temperature stays uniform in every geometry. The two adiabatic
// items coincide in this finite-volume form: a zero gradient at the outer face
// carries no flux, exactly as a zero conductivity does.

#include <vector>

#include "base/real.h"

namespace tessmar {

// Items of the "0 Bound" and "End Bound" groups.
enum class HeatBC { kFixedT = 0, kZeroGradient = 1, kNoFlux = 2 };

struct TRow {
  Real A = 0;  // coupling to the cell on the left
  Real B = 0;  // diagonal
  Real C = 0;  // coupling to the cell on the right
  Real F = 0;  // right-hand side
};

// Work of the sweep: one (alpha, beta) per row.
struct TSweepWork {
  std::vector<Real> alpha, beta;
};

// Solve rows[first..last] for T[first..last] with the closure `left` at row
// `first` (temperature TLeft when it is "T0 =") and `right` at row `last`
// (TRight). Rows outside the range are not read.
void SolveTridiagonal(const std::vector<TRow>& rows, std::vector<Real>& T, int first, int last,
                      HeatBC left, Real TLeft, HeatBC right, Real TRight, TSweepWork& work);

}  // namespace tessmar
