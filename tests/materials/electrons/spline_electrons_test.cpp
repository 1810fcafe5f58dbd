// The spline electrons: the natural cubic spline and its exact integral, the
// built-in models per gram, the coupling factor, the pressure and its
// derivative, checked against finite differences, quadrature and the closed
// forms written out here.

#include "materials/electrons/spline_electrons.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace tessmar {
namespace {

// Central difference of f at x with step h.
Real Diff(const std::function<Real(Real)>& f, Real x, Real h) {
  return (f(x + h) - f(x - h)) / (2 * h);
}

// Composite Simpson rule of f over [a, b] with n (even) panels.
Real Simpson(const std::function<Real(Real)>& f, Real a, Real b, int n) {
  const Real h = (b - a) / n;
  Real s = f(a) + f(b);
  for (int i = 1; i < n; ++i) s += (i % 2 ? 4 : 2) * f(a + i * h);
  return s * h / 3;
}

struct NodeSet {
  const char* name;
  std::vector<Real> x, y;
};

// Uneven steps, a kink-like rise, a plateau, two and three nodes.
std::vector<NodeSet> NodeSets() {
  return {
      {"uneven", {0, 100, 150, 400, 1000, 1100, 3000}, {0, 7, 10, 30, 65, 70, 120}},
      {"steep then flat", {300, 310, 320, 1e3L, 2e4L, 5e4L}, {1, 5, 20, 21, 21.5L, 21.6L}},
      {"two nodes", {1, 2}, {3, 5}},
      {"three nodes", {-1, 0, 2}, {1, -1, 4}},
  };
}

TEST(NaturalSpline, PassesThroughTheNodesWithContinuousFirstAndSecondDerivatives) {
  for (const NodeSet& set : NodeSets()) {
    const NaturalSpline sp(set.x, set.y);
    const std::size_t n = set.x.size();
    const Real span = set.x.back() - set.x.front();
    const Real scale = 1 + std::fabs(*std::max_element(set.y.begin(), set.y.end()));
    for (std::size_t k = 0; k < n; ++k) {
      EXPECT_NEAR(sp.Value(set.x[k]), set.y[k], 1e-15L * scale) << set.name << " node " << k;
    }
    auto f = [&sp](Real x) { return sp.Value(x); };
    // One-sided differences on both sides of each node, a step far inside
    // the neighbouring intervals: first derivatives to second order, second
    // derivatives to first order.
    Real curvMax = 0;
    for (std::size_t k = 0; k < n; ++k) {
      const Real hl = k > 0 ? (set.x[k] - set.x[k - 1]) : span;
      const Real hr = k + 1 < n ? (set.x[k + 1] - set.x[k]) : span;
      const Real h = 1e-6L * std::min(hl, hr);
      const Real x = set.x[k];
      const Real left1 = (3 * f(x) - 4 * f(x - h) + f(x - 2 * h)) / (2 * h);
      const Real right1 = (-3 * f(x) + 4 * f(x + h) - f(x + 2 * h)) / (2 * h);
      const Real left2 = (f(x) - 2 * f(x - h) + f(x - 2 * h)) / (h * h);
      const Real right2 = (f(x + 2 * h) - 2 * f(x + h) + f(x)) / (h * h);
      const Real slopeScale = scale / std::min(hl, hr);
      EXPECT_NEAR(left1, right1, 1e-8L * slopeScale) << set.name << " node " << k;
      EXPECT_NEAR(left1, sp.Slopes()[k], 1e-8L * slopeScale) << set.name << " node " << k;
      if (k > 0 && k + 1 < n) {
        EXPECT_NEAR(left2, right2, 1e-4L * (std::fabs(left2) + std::fabs(right2)) + 1e-12L)
            << set.name << " node " << k;
        curvMax = std::max(curvMax, std::fabs(left2));
      }
    }
    // Natural ends: no curvature at the first and the last node.
    const Real x0 = set.x[0], xn = set.x[n - 1];
    const Real h0 = 1e-6L * (set.x[1] - x0), hn = 1e-6L * (xn - set.x[n - 2]);
    const Real curvTol = 1e-5L * (curvMax + scale / (span * span));
    EXPECT_NEAR((f(x0 + 2 * h0) - 2 * f(x0 + h0) + f(x0)) / (h0 * h0), 0, curvTol) << set.name;
    EXPECT_NEAR((f(xn) - 2 * f(xn - hn) + f(xn - 2 * hn)) / (hn * hn), 0, curvTol) << set.name;
  }
}

TEST(NaturalSpline, IntegralIsTheAntiderivativeInsideAndAboveZeroBelow) {
  for (const NodeSet& set : NodeSets()) {
    const NaturalSpline sp(set.x, set.y);
    const Real x0 = set.x.front(), xn = set.x.back(), span = xn - x0;
    auto E = [&sp](Real x) { return sp.Integral(x); };
    auto C = [&sp](Real x) { return sp.Value(x); };
    // dE/dx = value, inside (between and at nodes) and above the table.
    for (Real u : {0.013L, 0.25L, 0.5L, 0.77L, 0.999L, 1.0L, 1.3L, 3.0L}) {
      const Real x = x0 + u * span;
      const Real d = Diff(E, x, 1e-6L * span);
      EXPECT_NEAR(d, C(x), 1e-7L * (1 + std::fabs(C(x)))) << set.name << " u " << u;
    }
    // The integral up to each node agrees with quadrature of the values.
    for (std::size_t k = 1; k < set.x.size(); ++k) {
      const Real q = Simpson(C, x0, set.x[k], 20000);
      EXPECT_NEAR(sp.Integrals()[k], q, 1e-9L * (1 + std::fabs(q))) << set.name << " node " << k;
    }
    // Above the table the linear continuation integrates to E_n + y_n dx + s_n dx^2/2.
    const Real dx = 0.7L * span;
    const std::size_t n = set.x.size();
    EXPECT_NEAR(sp.Integral(xn + dx),
                sp.Integrals()[n - 1] + set.y[n - 1] * dx + sp.Slopes()[n - 1] * dx * dx / 2,
                1e-15L * (1 + std::fabs(sp.Integral(xn + dx))))
        << set.name;
    // Below the first node: no energy, the value follows the first slope.
    EXPECT_EQ(sp.Integral(x0 - 0.5L * span), 0) << set.name;
    EXPECT_NEAR(sp.Value(x0 - 0.5L * span), set.y[0] - sp.Slopes()[0] * 0.5L * span,
                1e-15L * (1 + std::fabs(set.y[0]) + std::fabs(sp.Slopes()[0]) * span))
        << set.name;
  }
}

TEST(NaturalSpline, ReproducesAStraightLineExactly) {
  const NaturalSpline sp({10, 20, 45, 46, 90}, {3, 5, 10, 10.2L, 19});  // y = 0.2 x + 1
  for (Real x : {0.0L, 10.0L, 17.5L, 45.5L, 90.0L, 200.0L}) {
    EXPECT_NEAR(sp.Value(x), 0.2L * x + 1, 1e-16L * 50) << x;
    const Real exact = x <= 10 ? 0 : 0.1L * (x * x - 100) + (x - 10);
    EXPECT_NEAR(sp.Integral(x), exact, 1e-15L * (1 + exact)) << x;
  }
}

TEST(NaturalSpline, RefusesNodesThatDoNotIncrease) {
  EXPECT_THROW(NaturalSpline({1, 1, 2}, {0, 0, 0}), std::invalid_argument);
  EXPECT_THROW(NaturalSpline({1, 0}, {0, 0}), std::invalid_argument);
  EXPECT_THROW(NaturalSpline({1}, {0}), std::invalid_argument);
  EXPECT_THROW(NaturalSpline({1, 2}, {0}), std::invalid_argument);
}

// --- The Ce models ---

TEST(SplineCeModel, EnergyIsTheIntegralOfTheHeatCapacityForEveryKind) {
  SplineCeModel linear;
  linear.c = 3.5e-9L;
  SplineCeModel al;
  al.kind = SplineCeModel::Kind::kAl;
  SplineCeModel au;
  au.kind = SplineCeModel::Kind::kAu;
  SplineCeModel table;
  table.kind = SplineCeModel::Kind::kTable;
  table.table =
      std::make_shared<NaturalSpline>(std::vector<Real>{0, 1e3L, 5e3L, 1e4L, 3e4L},
                                      std::vector<Real>{0, 4e-6L, 1.6e-5L, 2.6e-5L, 4e-5L});
  const struct {
    const char* name;
    const SplineCeModel& m;
  } models[] = {{"kCe 2", linear}, {"27", al}, {"197", au}, {"table", table}};
  // Through the saturation of the gold fit (8500 K) and beyond the table.
  for (const auto& c : models) {
    for (Real Te : {300.0L, 1e3L, 5e3L, 8.5e3L, 1e4L, 2e4L, 3e4L, 6e4L, 1e5L}) {
      const Real d = Diff([&](Real t) { return c.m.Ee(t); }, Te, 1e-6L * Te);
      EXPECT_NEAR(d, c.m.Ce(Te), 1e-9L * c.m.Ce(Te)) << c.name << " Te " << Te;
    }
  }
}

TEST(SplineCeModel, BuiltInModelsArePerGram) {
  // Per gram, at the solid densities, the Sommerfeld coefficients of aluminium
  // and gold come out as the measured ones per volume (Al ~ 91-135, Au ~
  // 62-71 J/m3/K^2); per mole they were 27 and 197 times larger.
  SplineCeModel al, au;
  al.kind = SplineCeModel::Kind::kAl;
  au.kind = SplineCeModel::Kind::kAu;
  const Real kJPerGramToJPerM3 = 1e3L * 1e6L;  // kJ/g -> J/g, g -> per m3 of 1 g/cm3
  const Real gammaAl = al.Ce(100) / 100 * 2.7L * kJPerGramToJPerM3;
  const Real gammaAu = au.Ce(100) / 100 * 19.3L * kJPerGramToJPerM3;
  EXPECT_NEAR(gammaAl, 1.1991794844e-6L / 27 * 2.7e9L, 1e-12L);
  EXPECT_GT(gammaAl, 91);
  EXPECT_LT(gammaAl, 135);
  EXPECT_GT(gammaAu, 62);
  EXPECT_LT(gammaAu, 71);
  // The gold fit's closed form.
  const Real Te = 12000, p = std::pow(Te / 8500, 3.0L);
  EXPECT_NEAR(au.Ee(Te), 3.4494663467e-7L / 197 * Te * Te * (1 + 1.25L * p / (p + 1)),
              1e-15L * au.Ee(Te));
}

// --- The coupling ---

TEST(SplineGeModel, BuiltInCouplingPerGramAndSecond) {
  SplineGeModel al, au;
  al.kind = SplineGeModel::Kind::kAl;
  au.kind = SplineGeModel::Kind::kAu;
  // alpha/rho in kW/g/K times rho (g/cm3) is alpha in kW/cm3/K; 1 kW/cm3/K = 1e9 W/m3/K.
  const Real gAl = al.Ge(300) * 2.7L * 1e9L;
  const Real gAu = au.Ge(300) * 19.3L * 1e9L;
  EXPECT_NEAR(gAl, 0.00299794871111L / 27e-12L * 2.7e9L, 1e-6L * gAl);
  EXPECT_GT(gAl, 2e17);  // aluminium ~ 2.5-3.5e17 W/m3/K
  EXPECT_LT(gAl, 4e17);
  EXPECT_GT(gAu, 1.5e16);  // gold ~ 2-3e16 W/m3/K at room temperature
  EXPECT_LT(gAu, 3e16);
  // The fit written with powl.
  for (Real Te : {300.0L, 3e3L, 1e4L, 5e4L}) {
    const Real t = Te * 8.617333262145177e-5L;
    const Real ref = (0.004388374346373L * std::pow(t, 3.6L) /
                          (1 + std::pow(t, 3.5L) + 0.9L * std::pow(t, 4.1L)) +
                      0.000204110434715L) /
                     (197 * 1e-12L);
    EXPECT_NEAR(au.Ge(Te), ref, 1e-15L * ref) << Te;
  }
  EXPECT_TRUE(std::isfinite(au.Ge(0)));
}

TEST(SplineGeModel, FactorLScalesEveryKind) {
  SplineGeModel g;
  g.g0 = 5e5L;
  g.b = 300;
  g.c = 0.25L;
  for (Real Te : {0.0L, 300.0L, 6000.0L})
    EXPECT_NEAR(g.Ge(Te), 5e5L * (0.75L + 0.25L * Te / 300), 1e-12L * g.Ge(Te)) << Te;
  g.c = 0;
  g.b = 0;  // without a linear term b is not used
  EXPECT_EQ(g.Ge(6000), 5e5L);
}

// --- Pressure and the installed slots ---

struct PressureCase {
  const char* name;
  SplinePressure p;
};

TEST(SplinePressure, CoefficientOfEachSwitch) {
  const Real rho0 = 19.3L;
  SplinePressure both{0.6L, 0.17L, 12, 0.7L, true, true};
  for (Real rho : {0.5L * rho0, 0.9L * rho0, rho0, 1.2L * rho0, 0.05L * rho0}) {
    const Real v = rho0 / rho;
    const Real a = 0.17L / (1 + 12 * std::pow(std::max(Real(0), v - 0.7L), 2.0L));
    const Real m = std::pow(1 - std::pow(std::min(Real(1), 0.1L * v), 6.0L), 3.0L);
    EXPECT_NEAR(both.Gamma(rho, rho0), (0.6L + a) * m, 1e-17L) << rho;
    SplinePressure plain{0.6L, 0.17L, 12, 0.7L, false, false};
    EXPECT_EQ(plain.Gamma(rho, rho0), 0.6L);
  }
  EXPECT_EQ(both.Gamma(0.1L * rho0, rho0), 0);  // no pressure at a tenth of rho0
}

TEST(SplineInstall, SlotsAgreeWithEachOther) {
  SimContext ctx;
  ctx.ElRho0 = 19.3L;
  auto m = std::make_shared<SplineElectronModel>();
  m->ce.kind = SplineCeModel::Kind::kTable;
  m->ce.table =
      std::make_shared<NaturalSpline>(std::vector<Real>{0, 1e3L, 5e3L, 1e4L, 3e4L},
                                      std::vector<Real>{0, 4e-6L, 1.6e-5L, 2.6e-5L, 4e-5L});
  SplineGeModel ge;
  ge.g0 = 1.1e6L;
  m->ge = ge;
  const PressureCase cases[] = {{"plain", {2.0L / 3, 0, 0, 0, false, false}},
                                {"+", {0.6L, 0.17L, 12, 0.7L, true, false}},
                                {"*", {0.6L, 0.17L, 12, 0.7L, false, true}},
                                {"+*", {0.6L, 0.17L, 12, 0.7L, true, true}}};
  for (const auto& c : cases) {
    InstallSplineElectrons(ctx, {m, c.p, true, 0.00318L});
    for (Real rho : {0.5L * 19.3L, 19.3L, 1.2L * 19.3L}) {
      for (Real Te : {300.0L, 1e3L, 4e3L, 2e4L, 1e5L}) {
        const Real Pe = ctx.ElPe(Te, rho);
        EXPECT_NEAR(Pe, rho * c.p.Gamma(rho, 19.3L) * ctx.ElEe(Te, rho), 1e-18L * (1 + Pe));
        const Real d = Diff([&](Real t) { return ctx.ElPe(t, rho); }, Te, 1e-6L * Te);
        EXPECT_NEAR(ctx.ElDPeDTe(Te, rho), d, 1e-9L * std::fabs(d) + 1e-30L)
            << c.name << " rho " << rho << " Te " << Te;
        EXPECT_EQ(ctx.ElCe(Te, rho), m->ce.Ce(Te));
      }
    }
  }
  EXPECT_EQ(ctx.ElAlpha(5000, 19.3L), 1.1e6L);
  EXPECT_EQ(ctx.ElKappa(300, 5000, 19.3L), 0.00318L);

  // The constant coupling and the conductivity already installed stay when asked.
  ctx.ElAlpha.Install([](Real, Real) { return Real(7); });
  ctx.ElKappa.Install([](Real, Real, Real) { return Real(9); });
  InstallSplineElectrons(ctx, {m, {}, false, std::nullopt});
  EXPECT_EQ(ctx.ElAlpha(5000, 19.3L), 7);
  EXPECT_EQ(ctx.ElKappa(300, 5000, 19.3L), 9);
  // A model without a coupling leaves ElAlpha as it is.
  auto noGe = std::make_shared<SplineElectronModel>(*m);
  noGe->ge.reset();
  InstallSplineElectrons(ctx, {noGe, {}, true, std::nullopt});
  EXPECT_EQ(ctx.ElAlpha(5000, 19.3L), 7);
}

}  // namespace
}  // namespace tessmar
