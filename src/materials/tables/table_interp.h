#pragma once
// One-dimensional interpolation of tabulated values between grid nodes, with
// a limiter that keeps monotone data monotone, and its inverse on one
// interval.
//
// On the interval [x1, x2] (values y1, y2) with the neighbours (x0, y0) and
// (x3, y3), D = x2 - x1, dy = y2 - y1, u = (x2 - x)/D, w = (x - x1)/D:
//   R = D*(dy - D*(y3 - y2)/(x3 - x2))/(x3 - x1)   (dy when y3 = y2, 0 without x3)
//   L = D*(D*(y1 - y0)/(x1 - x0) - dy)/(x2 - x0)   (-dy when y1 = y0, 0 without x0)
//   q = u*(y1 + w^2*R) + w*(y2 + u^2*L)
// q is the cubic through both nodes whose slopes there are the means of the
// neighbouring chords (zero beside a flat neighbour); on the first and last
// interval the missing side's term is dropped. The limiter: with m the mean
// of y1 and y2, A the line from (x1, y1) to (x2, m) and B the line from
// (x1, m) to (x2, y2), the result is min(B, max(A, q)) for increasing data
// and max(B, min(A, q)) for decreasing data. Before that the two node slopes
// are kept between 0 and 3 times the chord's slope (a cubic with such end
// slopes is monotone), since the band between A and B alone lets a cubic that
// overshoots fall back inside it: on 0, 1, 1.01, 2 the middle interval would
// rise to B and drop again.
//
// Outside the grid, and on grids of two points, the value is the straight
// line through the two nearest nodes.

#include "base/real.h"
#include "materials/tables/table_grid.h"

namespace tessmar {

// The nodes around one interval: 0 = x0 (when hasLeft), 1 = x1, 2 = x2,
// 3 = x3 (when hasRight), with the reciprocals of the spacings the formulas
// divide by: invD = 1/(x2 - x1), invR1 = 1/(x3 - x2), invR2 = 1/(x3 - x1),
// invL1 = 1/(x1 - x0), invL2 = 1/(x2 - x0).
struct TStencil {
  Real x[4] = {0, 0, 0, 0};
  Real y[4] = {0, 0, 0, 0};
  Real invD = 0, invR1 = 0, invR2 = 0, invL1 = 0, invL2 = 0;
  bool hasLeft = false, hasRight = false;
};

// The limited interpolant on [x1, x2] at x; *dydx (when given) its derivative.
Real InterpInterval(const TStencil& s, Real x, Real* dydx);
// The line through (x1, y1) and (x2, y2) at x.
Real InterpLinear(const TStencil& s, Real x, Real* dydx);
// x in [x1, x2] at which InterpInterval gives y (y between y1 and y2):
// Newton steps kept inside the shrinking bracket, halving where a step
// would leave it.
Real InvertInterval(const TStencil& s, Real y);

// The stencil of interval k of grid g (k from TTableGrid::Find) with values
// y(node); `outside` is set when x lies beyond the grid (or the grid has two
// points) and the straight line applies.
template <class Values>
TStencil StencilAt(const TTableGrid& g, int k, Values&& y, bool& outside) {
  const int n = g.Size();
  const int i = k < 0 ? 0 : (k > n - 2 ? n - 2 : k);
  outside = k < 0 || k > n - 2 || n == 2;
  TStencil s;
  s.x[1] = g[i];
  s.x[2] = g[i + 1];
  s.y[1] = y(i);
  s.y[2] = y(i + 1);
  s.invD = g.InvStep(i);
  if (outside) return s;
  if (i > 0) {
    s.hasLeft = true;
    s.x[0] = g[i - 1];
    s.y[0] = y(i - 1);
    s.invL1 = g.InvStep(i - 1);
    s.invL2 = g.InvStep2(i - 1);
  }
  if (i + 2 < n) {
    s.hasRight = true;
    s.x[3] = g[i + 2];
    s.y[3] = y(i + 2);
    s.invR1 = g.InvStep(i + 1);
    s.invR2 = g.InvStep2(i);
  }
  return s;
}

// The interpolated value at x in interval k of grid g (n >= 2 nodes).
template <class Values>
Real InterpOnGrid(const TTableGrid& g, int k, Real x, Values&& y, Real* dydx) {
  bool outside = false;
  const TStencil s = StencilAt(g, k, y, outside);
  return outside ? InterpLinear(s, x, dydx) : InterpInterval(s, x, dydx);
}

}  // namespace tessmar
