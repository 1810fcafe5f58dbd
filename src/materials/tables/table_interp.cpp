#include "materials/tables/table_interp.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tessmar {

Real InterpLinear(const TStencil& s, Real x, Real* dydx) {
  const Real slope = (s.y[2] - s.y[1]) / (s.x[2] - s.x[1]);
  if (dydx) *dydx = slope;
  return s.y[1] + slope * (x - s.x[1]);
}

Real InterpInterval(const TStencil& s, Real x, Real* dydx) {
  const Real x1 = s.x[1], x2 = s.x[2], y1 = s.y[1], y2 = s.y[2];
  const Real D = x2 - x1;
  const Real dy = y2 - y1;
  if (dy == 0) {
    if (dydx) *dydx = 0;
    return y1;
  }
  const Real u = (x2 - x) / D;
  const Real w = (x - x1) / D;
  Real R = 0, L = 0;
  if (s.hasRight) {
    const Real y3 = s.y[3];
    R = y3 == y2 ? dy : D * (dy - D * (y3 - y2) / (s.x[3] - x2)) / (s.x[3] - x1);
  }
  if (s.hasLeft) {
    const Real y0 = s.y[0];
    L = y1 == y0 ? -dy : D * (D * (y1 - y0) / (x1 - s.x[0]) - dy) / (x2 - s.x[0]);
  }
  // Node slopes relative to the chord: (dy + L)/dy at x1, (dy - R)/dy at x2.
  // Between 0 and 3 the cubic is monotone on the interval.
  const Real a1 = std::clamp((dy + L) / dy, Real(0), Real(3));
  const Real a2 = std::clamp((dy - R) / dy, Real(0), Real(3));
  L = (a1 - 1) * dy;
  R = (1 - a2) * dy;
  const Real q = u * (y1 + w * w * R) + w * (y2 + u * u * L);
  const Real dq = (dy + R * (2 * w * u - w * w) + L * (u * u - 2 * w * u)) / D;
  const Real m = (y1 + y2) / 2;
  const Real A = y1 + w * (m - y1);
  const Real B = m + w * (y2 - m);
  Real r = q, dr = dq;
  if (dy > 0) {
    if (r < A) r = A, dr = (m - y1) / D;
    if (r > B) r = B, dr = (y2 - m) / D;
  } else {
    if (r > A) r = A, dr = (m - y1) / D;
    if (r < B) r = B, dr = (y2 - m) / D;
  }
  if (dydx) *dydx = dr;
  return r;
}

Real InvertInterval(const TStencil& s, Real y) {
  const Real x1 = s.x[1], x2 = s.x[2], y1 = s.y[1], y2 = s.y[2];
  if (y == y1) return x1;
  if (y == y2) return x2;
  // Bracket [a, b] with the interpolant - y of the sign of (y1 - y) at a.
  Real a = x1, b = x2;
  const bool lowAtA = y1 < y;
  Real x = x1 + (y - y1) / (y2 - y1) * (x2 - x1);
  if (!(x > std::min(a, b) && x < std::max(a, b))) x = (a + b) / 2;
  constexpr Real kEps = std::numeric_limits<Real>::epsilon();
  for (int it = 0; it < 200; ++it) {
    Real d = 0;
    const Real f = InterpInterval(s, x, &d) - y;
    if (f == 0) return x;
    if ((f < 0) == lowAtA)
      a = x;
    else
      b = x;
    // A zero slope would raise the division-by-zero flag the passes test.
    Real next = d != 0 ? x - f / d : a;
    if (!(next > std::min(a, b) && next < std::max(a, b))) next = (a + b) / 2;
    if (std::fabs(next - x) <= 2 * kEps * std::fabs(next) || next == a || next == b) return next;
    x = next;
  }
  return x;
}

}  // namespace tessmar
