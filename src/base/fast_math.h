#pragma once
// Elementary functions of extended reals where the library's long double
// version is much slower than the physics needs. Each keeps the full
// precision of the 64-bit mantissa.

#include <cmath>
#include <cstdint>
#include <cstring>

#include "base/real.h"

namespace tessmar {

// Cube root without a library call: a first guess from the exponent bits of
// the double (the exponent divided by three, within about 5 %), two Halley
// steps in double precision (each cubes the relative error: 1e-4, then 1e-12)
// and one in extended precision (below the 64-bit mantissa). About a third
// of the cost of cbrtl. Arguments outside the range of double, zero and
// non-finite values go to cbrtl.
inline Real Cbrt(Real x) {
  const Real ax = std::fabs(x);
  if (!(ax > 1e-300L && ax < 1e300L)) return std::cbrt(x);
  const double d = static_cast<double>(x);
  std::uint64_t bits = 0;
  std::memcpy(&bits, &d, sizeof bits);
  const std::uint64_t sign = bits & 0x8000000000000000ull;
  bits = ((bits & ~0x8000000000000000ull) / 3 + 0x2A9F7893782DA1CEull) | sign;
  double y = 0;
  std::memcpy(&y, &bits, sizeof y);
  for (int k = 0; k < 2; ++k) {
    const double y3 = y * y * y;
    y *= (y3 + 2 * d) / (2 * y3 + d);
  }
  const Real Y = y;
  const Real Y3 = Y * Y * Y;
  return Y * (Y3 + 2 * x) / (2 * Y3 + x);
}

// Whether two extended reals have the same 80 bits (sign, exponent and
// mantissa; the padding of the 16-byte type is not compared), by integer
// loads: an x87 load of an extended real costs several times as much. Values
// with the same bits give every function the same answer; +0 and -0 differ
// here, and a NaN equals its own bits.
inline bool SameBits(const Real& a, const Real& b) {
  std::uint64_t ma = 0, mb = 0;
  std::uint16_t ea = 0, eb = 0;
  std::memcpy(&ma, &a, sizeof ma);
  std::memcpy(&mb, &b, sizeof mb);
  std::memcpy(&ea, reinterpret_cast<const char*>(&a) + sizeof ma, sizeof ea);
  std::memcpy(&eb, reinterpret_cast<const char*>(&b) + sizeof mb, sizeof eb);
  return ma == mb && ea == eb;
}

}  // namespace tessmar
