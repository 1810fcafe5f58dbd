/*
 * Interpolates tabulated electron data with a natural cubic spline and evaluates the built-in and
 * table-based Ce, Ee and coupling models, then installs them as context slot functions. The spline
 * constructor solves for node slopes once and precomputes per-interval Hermite coefficients and
 * cumulative node integrals. Evaluate, Value and Integral then need only one binary search per
 * call. SplineCeModel and SplineGeModel pick a formula or a table by their kind.
 * InstallSplineElectrons wraps them in lambdas that share the model through a shared_ptr and read
 * ElRho0 from the context on each call.
 */
#include "materials/electrons/spline_electrons.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace tessmar {

// --- The natural cubic spline ---

NaturalSpline::NaturalSpline(std::vector<Real> x, std::vector<Real> y)
    : x_(std::move(x)), y_(std::move(y)) {
  const std::size_t n = x_.size();
  if (n != y_.size()) throw std::invalid_argument("spline: as many values as nodes are needed");
  if (n < 2) throw std::invalid_argument("spline: at least two nodes are needed");
  for (std::size_t k = 1; k < n; ++k)
    if (!(x_[k] > x_[k - 1])) throw std::invalid_argument("spline: the nodes must increase");

  // Slopes s_k of the natural spline: the continuity of the second derivative
  // at the inner nodes and its zero at both ends give a tridiagonal system,
  // diagonally dominant, solved by one forward and one backward sweep.
  std::vector<Real> h(n - 1), d(n - 1);
  for (std::size_t k = 0; k + 1 < n; ++k) {
    h[k] = x_[k + 1] - x_[k];
    d[k] = (y_[k + 1] - y_[k]) / h[k];
  }
  std::vector<Real> lower(n), diag(n), upper(n), rhs(n);
  diag[0] = 2;
  upper[0] = 1;
  rhs[0] = 3 * d[0];
  for (std::size_t k = 1; k + 1 < n; ++k) {
    lower[k] = h[k];
    diag[k] = 2 * (h[k - 1] + h[k]);
    upper[k] = h[k - 1];
    rhs[k] = 3 * (h[k] * d[k - 1] + h[k - 1] * d[k]);
  }
  lower[n - 1] = 1;
  diag[n - 1] = 2;
  rhs[n - 1] = 3 * d[n - 2];
  // Forward elimination without pivoting; the diagonal dominance keeps every diag[k-1] away from
  // zero.
  for (std::size_t k = 1; k < n; ++k) {
    const Real m = lower[k] / diag[k - 1];
    diag[k] -= m * upper[k - 1];
    rhs[k] -= m * rhs[k - 1];
  }
  s_.assign(n, 0);
  s_[n - 1] = rhs[n - 1] / diag[n - 1];
  // k-- > 0 visits k = n-2 down to 0 without wrapping the unsigned index below zero.
  for (std::size_t k = n - 1; k-- > 0;) s_[k] = (rhs[k] - upper[k] * s_[k + 1]) / diag[k];

  // Per interval the Hermite coefficients, and the integrals at the nodes.
  invH_.assign(n, 0);
  b_.assign(n, 0);
  t_.assign(n, 0);
  e_.assign(n, 0);
  // Index 0 of invH_, b_ and t_ stays 0 because interval k spans [x_(k-1), x_k]. e_[k] adds the
  // exact integral of y + s*dx + b*dx^2/h + t*dx^3/h^2 over [0, h], which is h*(y + h/2*(s + 2b/3
  // + t/2)).
  for (std::size_t k = 1; k < n; ++k) {
    const Real hk = h[k - 1], l = d[k - 1];
    invH_[k] = 1 / hk;
    b_[k] = 3 * l - 2 * s_[k - 1] - s_[k];
    t_[k] = s_[k - 1] + s_[k] - 2 * l;
    e_[k] = e_[k - 1] + hk * (y_[k - 1] + hk / 2 * (s_[k - 1] + (2.0L / 3) * b_[k] + t_[k] / 2));
  }
}

bool NaturalSpline::Finite() const {
  auto finite = [](const std::vector<Real>& v) {
    return std::all_of(v.begin(), v.end(), [](Real a) { return std::isfinite(a); });
  };
  return finite(x_) && finite(y_) && finite(s_) && finite(e_) && finite(invH_) && finite(b_) &&
         finite(t_);
}

// The search covers only the inner nodes, so for x_0 < x < x_(n-1) the result lies in 1..n-1.
// Example: for nodes 0, 1, 2 and x = 1.5 no inner node is >= 1.5, so end()-1 gives k = 2. A query
// exactly at an inner node x_k returns k, which means u = 1 in interval k.
std::size_t NaturalSpline::Interval(Real x) const {
  return static_cast<std::size_t>(std::lower_bound(x_.begin() + 1, x_.end() - 1, x) - x_.begin());
}

void NaturalSpline::Evaluate(Real x, Real& value, Real& integral) const {
  const std::size_t n = x_.size();
  // Written as !(x > x_0) so that a NaN x also takes this branch.
  if (!(x > x_[0])) {
    value = y_[0] + s_[0] * (x - x_[0]);
    integral = 0;
    return;
  }
  if (!(x < x_[n - 1])) {
    const Real dx = x - x_[n - 1];
    value = y_[n - 1] + s_[n - 1] * dx;
    integral = e_[n - 1] + dx * (y_[n - 1] + s_[n - 1] * dx / 2);
    return;
  }
  const std::size_t k = Interval(x);
  const Real dx = x - x_[k - 1];
  const Real u = dx * invH_[k];
  const Real s = s_[k - 1], b = b_[k], t = t_[k];
  value = y_[k - 1] + dx * (s + u * (b + u * t));
  integral = e_[k - 1] + dx * (y_[k - 1] + dx / 2 * (s + u * ((2.0L / 3) * b + u * t / 2)));
}

Real NaturalSpline::Value(Real x) const {
  const std::size_t n = x_.size();
  if (!(x > x_[0])) return y_[0] + s_[0] * (x - x_[0]);
  if (!(x < x_[n - 1])) return y_[n - 1] + s_[n - 1] * (x - x_[n - 1]);
  const std::size_t k = Interval(x);
  const Real dx = x - x_[k - 1];
  const Real u = dx * invH_[k];
  return y_[k - 1] + dx * (s_[k - 1] + u * (b_[k] + u * t_[k]));
}

Real NaturalSpline::Integral(Real x) const {
  Real v = 0, e = 0;
  Evaluate(x, v, e);
  return e;
}

// --- Ce and Ee ---

namespace {

// The gold fit: Ce = 2 a Te (1 + 1.25 p/(p+1) (1 + 1.5/(p+1))), Ee = a Te^2
// (1 + 1.25 p/(p+1)), p = (Te/8500)^3, a per gram.
constexpr Real kAuEeCoef = spline_builtin::kAuCeMol / 2 / spline_builtin::kAuMass;

}  // namespace

Real SplineCeModel::Ce(Real Te) const {
  switch (kind) {
    case Kind::kLinear: return c * Te;
    case Kind::kAl: return spline_builtin::kAlGammaMol / spline_builtin::kAlMass * Te;
    // Ce is the exact derivative of the gold Ee: d(p/(p+1))/dTe = 3p*q^2/Te adds the
    // 1.25*p*q*1.5*q term.
    case Kind::kAu: {
      const Real r = Te / spline_builtin::kAuTp;
      const Real p = r * r * r;
      const Real q = 1 / (p + 1);
      return 2 * kAuEeCoef * Te * (1 + 1.25L * p * q * (1 + 1.5L * q));
    }
    case Kind::kTable: return table->Value(Te);
  }
  // Reached only for a kind value outside the enumerators.
  return 0;
}

Real SplineCeModel::Ee(Real Te) const {
  switch (kind) {
    case Kind::kLinear: return c / 2 * Te * Te;
    case Kind::kAl: return spline_builtin::kAlGammaMol / spline_builtin::kAlMass / 2 * Te * Te;
    case Kind::kAu: {
      const Real r = Te / spline_builtin::kAuTp;
      const Real p = r * r * r;
      return kAuEeCoef * Te * Te * (1 + 1.25L * p / (p + 1));
    }
    case Kind::kTable: return table->Integral(Te);
  }
  return 0;
}

// --- The coupling ---

Real SplineGeModel::Ge(Real Te) const {
  Real g = 0;
  switch (kind) {
    case Kind::kConstant: g = g0; break;
    case Kind::kAl:
      g = spline_builtin::kAlGMolPs / (spline_builtin::kAlMass * spline_builtin::kPs);
      break;
    case Kind::kAu: {
      // (a TeV^3.6 / (1 + TeV^3.5 + 0.9 TeV^4.1) + b) with the powers from
      // TeV^3.5 = TeV^3 sqrt(TeV) and q = TeV^0.1: one log and one exp.
      const Real TeV = Te * spline_builtin::kKelvinToEV;
      Real rise = 0;
      // The guard keeps log() away from TeV <= 0, where the coupling is just the constant b term.
      if (TeV > 0) {
        const Real t35 = TeV * TeV * TeV * std::sqrt(TeV);
        const Real q = std::exp(0.1L * std::log(TeV));
        const Real q2 = q * q;
        // t35*q is TeV^3.6 and t35*q^6 is TeV^4.1.
        rise = spline_builtin::kAuGaMolPs * t35 * q / (1 + t35 + 0.9L * t35 * q2 * q2 * q2);
      }
      g = (rise + spline_builtin::kAuGbMolPs) / (spline_builtin::kAuMass * spline_builtin::kPs);
      break;
    }
    case Kind::kTable: g = table->Value(Te); break;
  }
  // With c = 0 the factor L is skipped, so b is never divided by.
  return c == 0 ? g : g * ((1 - c) + c * Te / b);
}

// --- The pressure ---

Real SplinePressure::Gamma(Real rho, Real rho0) const {
  const Real v = rho0 / rho;
  Real gamma = Gamma0;
  if (add) {
    // Example: G3 = 1 and v = 3 give w = 2 and A = G1/(1 + 4*G2). For v <= G3, w is 0 and A is the
    // full G1.
    const Real w = std::max(Real(0), v - G3);
    gamma += G1 / (1 + G2 * w * w);
  }
  if (mult) {
    // For v >= 10, m = 1 and Gamma drops to 0. For v = 5, m^6 = 1/64, which leaves Gamma
    // multiplied by (63/64)^3, about 0.954.
    const Real m = std::min(Real(1), 0.1L * v);
    const Real m3 = m * m * m;
    const Real f = 1 - m3 * m3;
    gamma *= f * f * f;
  }
  return gamma;
}

// --- Installation ---

void InstallSplineElectrons(SimContext& ctx, const SplineInstall& s) {
  std::shared_ptr<const SplineElectronModel> m = s.model;
  const SplinePressure pr = s.pressure;
  // The Ce and Ee lambdas ignore rho. The pressure lambdas below read ctx.ElRho0 at call time, so
  // they see later changes to it.
  ctx.ElCe.Install([m](Real Te, Real) { return m->ce.Ce(Te); });
  ctx.ElEe.Install([m](Real Te, Real) { return m->ce.Ee(Te); });
  ctx.ElPe.Install(
      [m, pr, &ctx](Real Te, Real rho) { return rho * pr.Gamma(rho, ctx.ElRho0) * m->ce.Ee(Te); });
  ctx.ElDPeDTe.Install(
      [m, pr, &ctx](Real Te, Real rho) { return rho * pr.Gamma(rho, ctx.ElRho0) * m->ce.Ce(Te); });
  // Without Ge data the existing ElAlpha is left in place.
  if (s.couplingFromData && m->ge)
    ctx.ElAlpha.Install([m](Real Te, Real) { return m->ge->Ge(Te); });
  if (s.kappaConst) ctx.ElKappa.Install([k = *s.kappaConst](Real, Real, Real) { return k; });
}

}  // namespace tessmar
