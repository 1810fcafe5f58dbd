#include "materials/tables/table_interp.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tessmar {

Real InterpLinear(const TStencil& s, Real x, Real* dydx) {
  const Real slope = (s.y[2] - s.y[1]) * s.invD;
  if (dydx) *dydx = slope;
  if (x == s.x[2]) return s.y[2];
  return s.y[1] + slope * (x - s.x[1]);
}

Real InterpInterval(const TStencil& s, Real x, Real* dydx) {
  const Real y1 = s.y[1], y2 = s.y[2];
  const Real dy = y2 - y1;
  if (dy == 0) {
    if (dydx) *dydx = 0;
    return y1;
  }
  const Real D = s.x[2] - s.x[1];
  const Real w = (x - s.x[1]) * s.invD;
  const Real u = 1 - w;
  Real R = 0, L = 0;
  if (s.hasRight) {
    const Real y3 = s.y[3];
    R = y3 == y2 ? dy : D * (dy - D * (y3 - y2) * s.invR1) * s.invR2;
  }
  if (s.hasLeft) {
    const Real y0 = s.y[0];
    L = y1 == y0 ? -dy : D * (D * (y1 - y0) * s.invL1 - dy) * s.invL2;
  }
  // The node slopes relative to the chord, (dy + L)/dy at x1 and (dy - R)/dy
  // at x2, kept between 0 and 3: L between -dy and 2 dy, R between -2 dy and
  // dy (in the direction of dy).
  if (dy > 0) {
    L = std::clamp(L, -dy, 2 * dy);
    R = std::clamp(R, -2 * dy, dy);
  } else {
    L = std::clamp(L, 2 * dy, -dy);
    R = std::clamp(R, dy, -2 * dy);
  }
  const Real q = u * (y1 + w * w * R) + w * (y2 + u * u * L);
  const Real m = (y1 + y2) / 2;
  const Real A = y1 + w * (m - y1);
  const Real B = m + w * (y2 - m);
  Real r = q;
  int piece = 0;  // 0 the cubic, 1 the line A, 2 the line B
  if (dy > 0) {
    if (r < A) r = A, piece = 1;
    if (r > B) r = B, piece = 2;
  } else {
    if (r > A) r = A, piece = 1;
    if (r < B) r = B, piece = 2;
  }
  if (dydx) {
    switch (piece) {
      case 1: *dydx = (m - y1) * s.invD; break;
      case 2: *dydx = (y2 - m) * s.invD; break;
      default: *dydx = (dy + R * (2 * w * u - w * w) + L * (u * u - 2 * w * u)) * s.invD; break;
    }
  }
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
