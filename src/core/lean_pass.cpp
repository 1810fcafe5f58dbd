// The lean adiabatic pass: velocity, coordinates and energy of the plain
// hydrodynamic class in plane geometry as two sweeps without calls, with the
// closed forms of the equation of state evaluated in line.
//
// The three parts of a pass read each other's results only locally: node i
// needs the work pressures of cells i-1 and i, and cell i-1 needs nodes i-1
// and i. The nodes' sweep does velocity and coordinate of each node in one
// loop; the cells' sweep does the energies and densities, then the
// temperatures and pressures. The arithmetic is the same operation for
// operation as that of the three separate parts, and each quantity's changes
// are summed in its own accumulator in cell order, so the results are the
// same to the last bit.
//
// The velocities' and coordinates' tests are taken between the two sweeps,
// so a pass that they stop (most often the last pass of a step attempt that
// is then refused) does not do the cells at all. What the separate parts
// leave behind when a test stops the pass half-way (the velocities without
// coordinates, the work pressures without the equation of state) is kept by
// writing the coordinates, energies, temperatures and pressures into scratch
// arrays that change places with the iterate's arrays only when the pass
// keeps them. A tangled mesh, a floating-point failure or a math error in the
// nodes' sweep leaves everything but the velocities as it was, and the caller
// runs the separate parts, which then report it; a failure in the cells'
// sweep leaves the energy part to the caller.
#include "core/lean_pass.h"

#include <cmath>
#include <functional>

#include "base/fp_guard.h"
#include "core/closed_forms.h"
#include "core/hydr_stat.h"
#include "core/hydro_step.h"
#include "core/sim_context.h"

namespace tessmar {

namespace {

using EosFunction = std::function<Real(Real, Real)>;

// Sums of one quantity's changes: the largest and the sum of squares.
struct Changes {
  Real max = 0, sumSq = 0;
};

// The nodes' part: velocities and coordinates.
struct NodeResult {
  bool done = false;  // false: a tangled mesh; nothing kept but the velocities
  Changes v, x;
};
// The cells' part: energies, temperatures, pressures.
struct CellResult {
  bool done = false;  // false: the equation of state's slot is empty
  Changes e, t, p;
};

// Temperature from the energy: through the slot or the closed form, or the
// linearised form about the previous iterate.
struct TofECall {
  static constexpr bool kInline = false;
  const EosFunction& f;
  Real operator()(Real E, Real rho, Real) const { return f(E, rho); }
};
// E / Cv with the heat capacity read once for the pass (the model's constant
// does not change within it), so that the sweep can keep it in a register.
struct TofERatio {
  static constexpr bool kInline = true;
  Real cv;
  Real operator()(Real E, Real, Real) const { return E / cv; }
};
struct TofELinear {
  static constexpr bool kInline = false;
  const EosFunction& eosE;
  const EosFunction& eosCv;
  Real operator()(Real E, Real rho, Real Tp) const {
    return Tp + (E - eosE(Tp, rho)) / eosCv(Tp, rho);
  }
};

// Pressure from the temperature: through the slot or a closed form.
struct PofTCall {
  static constexpr bool kInline = false;
  const EosFunction& f;
  Real operator()(Real T, Real rho) const { return f(T, rho); }
};
// rho T / M of a gas whose M is a power of two: the product with 1/M, which
// is then exact, is the quotient to the last bit, without the division.
struct GasLawPowerOfTwoMass {
  Real inverseM;
  Real operator()(Real T, Real rho) const { return rho * T * inverseM; }
};
bool IsPowerOfTwo(Real x) {
  int e = 0;
  return std::isfinite(x) && std::fabs(std::frexp(x, &e)) == 0.5L;
}

template <class Form>
struct PofTForm {
  static constexpr bool kInline = true;
  Form f;
  Real operator()(Real T, Real rho) const { return f(T, rho); }
};

// Velocities into target.v and coordinates into the scratch array.
NodeResult SweepNodes(SimContext& c, THydrStat& target, const THydrStat& old, const THydrStat& prev,
                      Real dt, Real w) {
  NodeResult r;
  const int N = target.CellCount();
  auto& s = c.LeanScratch;
  s.x.resize(static_cast<std::size_t>(N) + 1);
  Real* __restrict nx = s.x.data();
  Real* __restrict nv = target.v.data();
  const Real* __restrict Pw = target.P.data();  // the work pressure
  const Real* __restrict ov = old.v.data();
  const Real* __restrict ox = old.x.data();
  const Real* __restrict pv = prev.v.data();
  const Real* __restrict px = prev.x.data();
  const bool equalMass = c.Dspc == 1;
  const Real* __restrict nodeMass = equalMass ? nullptr : c.NodeMass.data();
  const Real dm = c.dm;
  const Real s2 = c.UnitScale * c.UnitScale;
  const Real t = equalMass ? s2 * dt / dm : s2 * dt;
  const Real h0 = c.h0;

  // Velocities, then coordinates, node by node: two loops of two running
  // sums each, which stay in the registers (four would spill one and chain
  // the loop through memory). Each node's change against the previous iterate
  // is taken as soon as the node is done, then relaxed by w; its coordinate
  // follows from the relaxed velocity. A node that does not lie right of its
  // left neighbour has tangled the mesh.
  {
    Real vMax = 0, vSum = 0;
    auto node = [&](int i, Real vi) {
      const Real dv = pv[i] - vi;
      vi += w * dv;
      nv[i] = vi;
      vMax = std::max(vMax, std::fabs(dv));
      vSum += dv * dv;
    };
    auto snap = [&](Real vi) { return h0 + dt * vi == h0 ? Real{0} : vi; };
    Real v0 = 0;
    if (!c.LeftFixed)
      v0 =
          equalMass ? ov[0] + 2 * t * (c.Pout - Pw[0]) : ov[0] + t * (c.Pout - Pw[0]) / nodeMass[0];
    node(0, v0);
    if (equalMass) {
      for (int i = 1; i < N; ++i) node(i, snap(ov[i] + t * (Pw[i - 1] - Pw[i])));
    } else {
      for (int i = 1; i < N; ++i) node(i, snap(ov[i] + t * (Pw[i - 1] - Pw[i]) / nodeMass[i]));
    }
    Real vN;
    if (c.KeepVL) {
      vN = c.VRightByP ? (old.P[N - 1] - c.Pout) * c.VRightCoef : ov[N];
    } else {
      vN = snap(equalMass ? ov[N] + 2 * t * (Pw[N - 1] - c.Pout)
                          : ov[N] + t * (Pw[N - 1] - c.Pout) / nodeMass[N]);
    }
    node(N, vN);
    r.v = {vMax, vSum};
  }
  {
    Real xMax = 0, xSum = 0;
    const Real dt2 = dt / 2;
    for (int i = 0; i <= N; ++i) {
      const Real xi = ox[i] + dt2 * (ov[i] + nv[i]);
      if (i >= 1 && xi <= nx[i - 1]) return r;
      const Real dx = px[i] - xi;
      nx[i] = xi + w * dx;
      xMax = std::max(xMax, std::fabs(dx));
      xSum += dx * dx;
    }
    r.x = {xMax, xSum};
  }
  r.done = true;
  return r;
}

// Energies, densities, temperatures and pressures of the cells from the
// velocities and coordinates in target.v and target.x.
template <class TofE, class PofT>
CellResult SweepCells(SimContext& c, THydrStat& target, const THydrStat& old, const THydrStat& prev,
                      Real dt, Real w, const TofE& tOfEArg, const PofT& pOfTArg) {
  CellResult r;
  // Local copies of the forms: read through the references, their constants
  // would be loaded again for every cell, as the stores might reach them.
  const TofE tOfE = tOfEArg;
  const PofT pOfT = pOfTArg;
  const int N = target.CellCount();
  auto& s = c.LeanScratch;
  s.P.resize(static_cast<std::size_t>(N) + 1);
  s.E.resize(static_cast<std::size_t>(N));
  s.T.resize(static_cast<std::size_t>(N));
  if (c.DensityScratch.size() < static_cast<std::size_t>(N))
    c.DensityScratch.resize(static_cast<std::size_t>(N));
  const Real* __restrict nx = target.x.data();  // kept by the coordinates' test
  Real* __restrict nE = s.E.data();
  Real* __restrict nT = s.T.data();
  Real* __restrict nP = s.P.data();
  const Real* __restrict nv = target.v.data();
  Real* __restrict rho = c.DensityScratch.data();
  const Real* __restrict Pw = target.P.data();  // the work pressure
  const Real* __restrict oE = old.E.data();
  const Real* __restrict pE = prev.E.data();
  const Real* __restrict pT = prev.T.data();
  const Real* __restrict pP = prev.P.data();
  const Real* oldRate = c.OldLevel.Of == &old ? c.OldLevel.Rate.data() : nullptr;
  const bool equalMass = c.Dspc == 1;
  const Real* __restrict cellMass = equalMass ? nullptr : c.CellMass.data();
  const Real dm = c.dm;
  const Real half = dt / 2;
  // Energies from the work of the pressure, and the densities.
  {
    if (!oldRate) {  // a pass outside a step attempt: the old rates here
      s.rate.resize(static_cast<std::size_t>(N));
      for (int i = 0; i < N; ++i) s.rate[static_cast<std::size_t>(i)] = old.SpecVolRate(i);
      oldRate = s.rate.data();
    }
    // With both forms in line the densities are formed where they are used,
    // in the loop of the temperatures and pressures: a store of an extended
    // real costs more than the division that makes it again.
    constexpr bool kDensityHere = !(TofE::kInline && PofT::kInline);
    Real max = 0, sum = 0;
    auto energies = [&](auto massOf) {
      Real vLeft = nv[0];  // the cell's left node, carried from the cell before
      for (int i = 0; i < N; ++i) {
        const Real mass = massOf(i);
        const Real vRight = nv[i + 1];
        const Real Ew = oE[i] - half * (oldRate[i] + (vRight - vLeft) / mass) * Pw[i];
        vLeft = vRight;
        const Real d = pE[i] - Ew;
        nE[i] = Ew + w * d;
        max = std::max(max, std::fabs(d));
        sum += d * d;
        if constexpr (kDensityHere) rho[i] = mass / (nx[i + 1] - nx[i]);
      }
    };
    if (equalMass)
      energies([dm](int) { return dm; });
    else
      energies([cellMass](int i) { return cellMass[i]; });
    r.e = {max, sum};
  }
  // Temperatures and pressures through the equation of state: in one loop
  // when both are closed forms (four running sums fit the registers), apart
  // around calls, which would spill them.
  if constexpr (TofE::kInline && PofT::kInline) {
    Real tMax = 0, tSum = 0, pMax = 0, pSum = 0;
    auto states = [&](auto massOf) {
      for (int i = 0; i < N; ++i) {
        const Real rhoI = massOf(i) / (nx[i + 1] - nx[i]);
        const Real Ti = tOfE(nE[i], rhoI, pT[i]);
        nT[i] = Ti;
        const Real dT = Ti - pT[i];
        tMax = std::max(tMax, std::fabs(dT));
        tSum += dT * dT;
        const Real Pi = pOfT(Ti, rhoI);
        nP[i] = Pi;
        const Real dP = std::fabs(Pi - pP[i]);
        pMax = std::max(pMax, dP);
        pSum += dP * dP;
      }
    };
    if (equalMass)
      states([dm](int) { return dm; });
    else
      states([cellMass](int i) { return cellMass[i]; });
    r.t = {tMax, tSum};
    r.p = {pMax, pSum};
  } else {
    {
      Real max = 0, sum = 0;
      for (int i = 0; i < N; ++i) {
        const Real Ti = tOfE(nE[i], rho[i], pT[i]);
        nT[i] = Ti;
        const Real d = Ti - pT[i];
        max = std::max(max, std::fabs(d));
        sum += d * d;
      }
      r.t = {max, sum};
    }
    {
      Real max = 0, sum = 0;
      for (int i = 0; i < N; ++i) {
        const Real Pi = pOfT(nT[i], rho[i]);
        nP[i] = Pi;
        const Real d = std::fabs(Pi - pP[i]);
        max = std::max(max, d);
        sum += d * d;
      }
      r.p = {max, sum};
    }
  }
  nP[N] = Pw[N];
  r.done = true;
  return r;
}

CellResult Dispatch(SimContext& c, THydrStat& target, const THydrStat& old, const THydrStat& prev,
                    Real dt, bool linearT, Real w) {
  const EosFunction& eosP = c.EosP.Fn();
  if (linearT ? !(c.EosE && c.EosCv) : !c.EosTofE) return {};  // the parts name the empty slot
  if (linearT) {
    return SweepCells(c, target, old, prev, dt, w, TofELinear{c.EosE.Fn(), c.EosCv.Fn()},
                      PofTCall{eosP});
  }
  const EosFunction& tOfE = c.EosTofE.Fn();
  if (const auto* ratio = tOfE.target<DivideByConstant>()) {
    if (const auto* gas = eosP.target<GasLawPerMass>(); gas && IsPowerOfTwo(*gas->M))
      return SweepCells(c, target, old, prev, dt, w, TofERatio{*ratio->c},
                        PofTForm<GasLawPowerOfTwoMass>{{1 / *gas->M}});
    if (const auto* gas = eosP.target<GasLawPerMass>())
      return SweepCells(c, target, old, prev, dt, w, TofERatio{*ratio->c},
                        PofTForm<GasLawPerMass>{*gas});
    if (const auto* gas = eosP.target<GasLawScaled>())
      return SweepCells(c, target, old, prev, dt, w, TofERatio{*ratio->c},
                        PofTForm<GasLawScaled>{*gas});
  }
  return SweepCells(c, target, old, prev, dt, w, TofECall{tOfE}, PofTCall{eosP});
}

}  // namespace

bool LeanPassApplies(const SimContext& ctx, const THydrStat& target) {
  return !ctx.SeparatePasses && target.Class() == SolverClass::HydrStat && ctx.GeomExp == 0 &&
         !ctx.NoMove && !ctx.LeftNonNeg && target.CellCount() >= 2 && ctx.EosP;
}

bool LeanPass(SimContext& ctx, THydrStat& target, const THydrStat& old, const THydrStat& prev,
              Real dt, bool linearT, Real& R, bool notFirst, bool force, Real w, bool& ok,
              bool& energyLeft) {
  energyLeft = false;
  auto& a = ctx.LeanScratch;
  NodeResult n;
  {
    FpGuard guard;
    try {
      n = SweepNodes(ctx, target, old, prev, dt, w);
    } catch (const MathError&) {
      return false;
    }
    if (!n.done || guard.Failed()) return false;
  }
  // The tests of the velocities and coordinates come before the cells are
  // done: a pass they stop does no more, as with the separate parts. They
  // run outside the guarded sweeps, under the caller's guard, as the parts'
  // tests do.
  ok = ConvergenceTest(ctx, "V", ctx.ConvV, n.v.max, n.v.sumSq, notFirst, R);
  if (!(force || ok)) {
    R = -std::fabs(R);
    return true;
  }
  target.x.swap(a.x);
  if (!ConvergenceTest(ctx, "X", ctx.ConvX, n.x.max, n.x.sumSq, notFirst, R)) ok = false;
  if (!(force || ok)) {
    R = -std::fabs(R);
    return true;
  }
  CellResult s;
  {
    FpGuard guard;
    bool failed = false;
    try {
      s = Dispatch(ctx, target, old, prev, dt, linearT, w);
    } catch (const MathError&) {
      failed = true;
    }
    // A failure here leaves the energy part to the caller: it finds the
    // velocities, the coordinates and the work pressure as its own passes
    // would leave them, and reports the failure.
    if (failed || !s.done || guard.Failed()) {
      energyLeft = true;
      return true;
    }
  }
  target.E.swap(a.E);
  target.T.swap(a.T);
  target.P.swap(a.P);
  if (!(ConvergenceTest(ctx, "E", ctx.ConvE, s.e.max, s.e.sumSq, notFirst, R) &&
        ConvergenceTest(ctx, "T", ctx.ConvT, s.t.max, s.t.sumSq, notFirst, R) &&
        ConvergenceTest(ctx, "p", ctx.ConvP, s.p.max, s.p.sumSq, notFirst, R)))
    ok = false;
  return true;
}

}  // namespace tessmar
