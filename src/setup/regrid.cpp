// Regridding of an existing state: thin out, shift existing, spline, reset.
#include "setup/regrid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/heat_source.h"

namespace tessmar {

namespace {

using Vec = std::vector<Real>;

// The cell arrays of the state's class, P (without its ghost) first. The
// flag says which are specific energies (merged as mass-weighted means).
struct CellArray {
  Vec* a;
  bool energy;
};

std::vector<CellArray> CellArraysOf(THydrStat& s) {
  std::vector<CellArray> out{{&s.P, false}, {&s.T, false}, {&s.E, true}};
  if (auto* t = dynamic_cast<TThermState*>(&s)) {
    out.push_back({&t->Te, false});
    out.push_back({&t->Ei, true});
    out.push_back({&t->Ee, true});
  }
  if (auto* h = dynamic_cast<THydro2T*>(&s)) {
    out.push_back({&h->Pe, false});
    out.push_back({&h->Pi, false});
  }
  // The elastic arrays are handled apart (their merge is not a mean).
  if (auto* d = dynamic_cast<TNoMet*>(&s)) out.push_back({&d->Z, false});
  return out;
}

// P carries a ghost entry (the external pressure) after the cells; the
// operations treat P as a cell array between these two calls.
void DropGhost(THydrStat& s) {
  s.P.resize(static_cast<std::size_t>(s.CellCount()));
}
void RestoreGhost(THydrStat& s, const SimContext& c) {
  s.P.resize(static_cast<std::size_t>(s.CellCount()) + 1);
  s.P.back() = c.Pout;
}

std::size_t U(int i) {
  return static_cast<std::size_t>(i);
}

Real IPow(Real a, int n) {
  Real r = 1;
  for (int i = 0; i < n; ++i) r *= a;
  return r;
}

// The m-th root of a volume: the node position x with x^nu/nu = x0^nu/nu + V.
Real NextNode(int nu, Real x0, Real V) {
  if (nu == 1) return x0 + V;
  if (nu == 2) return std::sqrt(x0 * x0 + 2 * V);
  return std::cbrt(x0 * x0 * x0 + 3 * V);
}

// The part of old cell i's mass that lies in its left (k = 0) or right
// (k = 1) half, split in the proportion of the halves of the initial mesh.
Real HalfMass(const SimContext& c, int i, int k) {
  const Real l = c.HalfVol[2 * U(i)], r = c.HalfVol[2 * U(i) + 1];
  const Real m = c.CellMass[U(i)];
  if (l + r == 0) return m / 2;
  return m * (k == 0 ? l : r) / (l + r);
}

// Materials of a layered target are installed before their cells are
// filled through the slots.
void SelectMaterialOfCell(SimContext& c, int cell) {
  if (c.Layers.empty() || !c.SelectMaterialFn) return;
  for (const LayerRecord& l : c.Layers)
    if (cell >= l.FirstCell && cell < l.FirstCell + l.CellCount) {
      c.SelectMaterialFn(l.Material);
      return;
    }
  c.SelectMaterialFn(c.Layers.back().Material);
}

// Whether cell i (of a state of N cells) is second-material ("glass") cell.
bool IsGlass(const SimContext& c, int i, int N) {
  return (c.ShiftDiv > 0 && i < c.ShiftDiv) || (c.ShiftDiv < 0 && i >= N + c.ShiftDiv);
}

// One cell filled with the initial state: temperature T at density rho,
// the main material (two-temperature classes split into ions and
// electrons) or the second material.
void FillCell(SimContext& c, THydrStat& s, int i, bool glass, Real T, Real Te, Real rho) {
  auto* th = dynamic_cast<TThermState*>(&s);
  auto* h2 = dynamic_cast<THydro2T*>(&s);
  const auto k = U(i);
  if (glass) {
    s.T[k] = T;
    s.E[k] = c.EosEl ? c.EosEl(T, rho) : c.EosE(T, rho);
    s.P[k] = c.EosPl ? c.EosPl(T, rho) : c.EosP(T, rho);
    if (th) {
      th->Te[k] = T;
      th->Ei[k] = s.E[k];
      th->Ee[k] = 0;
    }
    if (h2) {
      h2->Pi[k] = s.P[k];
      h2->Pe[k] = 0;
    }
    return;
  }
  s.T[k] = T;
  if (th && c.IonEi && c.ElEe) {
    th->Te[k] = Te;
    th->Ei[k] = c.IonEi(T, rho);
    th->Ee[k] = c.ElEe(Te, rho);
    s.E[k] = th->Ei[k] + th->Ee[k];
    if (h2 && c.IonPi && c.ElPe) {
      h2->Pi[k] = c.IonPi(T, rho);
      h2->Pe[k] = c.ElPe(Te, rho);
      s.P[k] = h2->Pi[k] + h2->Pe[k];
    } else {
      s.P[k] = c.EosP(T, rho);
    }
    return;
  }
  s.E[k] = c.EosE(T, rho);
  s.P[k] = c.EosP(T, rho);
  if (th) {
    // A two-temperature state without the ion/electron split: electrons in
    // equilibrium with the lattice and no electron energy of their own.
    th->Te[k] = Te;
    th->Ei[k] = s.E[k];
    th->Ee[k] = 0;
  }
  if (h2) {
    h2->Pi[k] = s.P[k];
    h2->Pe[k] = 0;
  }
}

// Copy every value of cell `from` of `src` into cell `to` of `s`.
void CopyCell(THydrStat& s, int to, int from) {
  for (CellArray a : CellArraysOf(s)) (*a.a)[U(to)] = (*a.a)[U(from)];
  if (auto* e = dynamic_cast<THydro2Telast*>(&s)) {
    e->Sxx[U(to)] = e->Sxx[U(from)];
    e->RefStrain[U(to)] = e->RefStrain[U(from)];
  }
}

// Insert d cells (zeros) before cell `at` in every cell array and d nodes
// before node `at` in x and v; or erase them when d < 0.
void InsertCells(THydrStat& s, int at, int d) {
  auto apply = [&](Vec& a) {
    if (d >= 0)
      a.insert(a.begin() + at, U(d), 0);
    else
      a.erase(a.begin() + at, a.begin() + at - d);
  };
  for (CellArray a : CellArraysOf(s)) apply(*a.a);
  if (auto* e = dynamic_cast<THydro2Telast*>(&s)) {
    apply(e->Sxx);
    apply(e->RefStrain);
  }
  // Cells inserted at the outer end take the nodes after the last one; at
  // the inner end the nodes before the first.
  auto applyNodes = [&](Vec& a) {
    const int n = at == 0 ? 0 : at + 1;
    if (d >= 0)
      a.insert(a.begin() + n, U(d), 0);
    else
      a.erase(a.begin() + n, a.begin() + n - d);
  };
  applyNodes(s.x);
  applyNodes(s.v);
  s.LastCell += d;
}

// The layer records after d cells were inserted (d > 0) or removed (d < 0)
// at cell `at` (0: the inner end; the cell count: the outer end).
void ShiftLayerRecords(SimContext& c, int at, int d) {
  if (c.Layers.empty()) return;
  if (at == 0) {
    // The first layer grows or loses cells; the others move.
    int left = d;  // cells to remove from the front when negative
    for (std::size_t k = 0; k < c.Layers.size(); ++k) {
      LayerRecord& l = c.Layers[k];
      if (k == 0 && d > 0) {
        l.CellCount += d;
        continue;
      }
      if (k > 0 && d > 0) {
        l.FirstCell += d;
        continue;
      }
      const int cut = std::min(l.CellCount, -left);
      l.CellCount -= cut;
      left += cut;
      l.FirstCell = std::max(0, l.FirstCell + d);
    }
  } else {
    int rem = -d;
    for (auto k = c.Layers.size(); k-- > 0;) {
      LayerRecord& l = c.Layers[k];
      if (d > 0) {
        if (k + 1 == c.Layers.size()) l.CellCount += d;
        continue;
      }
      const int cut = std::min(l.CellCount, rem);
      l.CellCount -= cut;
      rem -= cut;
    }
  }
  c.Layers.erase(std::remove_if(c.Layers.begin(), c.Layers.end(),
                                [](const LayerRecord& l) { return l.CellCount <= 0; }),
                 c.Layers.end());
}

// Masses of the cells lo..hi-1 of the present mesh, built with density rho
// from their present node positions (halves split at the mid-point).
void BuildCellMasses(SimContext& c, const THydrStat& s, int lo, int hi, Real rho) {
  const int nu = c.SpaceDim;
  for (int i = lo; i < hi; ++i) {
    const Real a = s.x[U(i)], b = s.x[U(i) + 1], mid = (a + b) / 2;
    c.HalfVol[2 * U(i)] = GeomDiff(nu, a, mid) / nu;
    c.HalfVol[2 * U(i) + 1] = GeomDiff(nu, mid, b) / nu;
    c.CellMass[U(i)] = rho * (c.HalfVol[2 * U(i)] + c.HalfVol[2 * U(i) + 1]);
  }
}

// Node masses of nodes lo..hi from the cell masses and their halves.
void BuildNodeMasses(SimContext& c, int N, int lo, int hi) {
  for (int j = lo; j <= hi; ++j) {
    Real m = 0;
    if (j > 0) m += HalfMass(c, j - 1, 1);
    if (j < N) m += HalfMass(c, j, 0);
    c.NodeMass[U(j)] = m;
  }
}

}  // namespace

void SetReferencePositions(SimContext& c, Real rho0lField, Real rho0lEos) {
  if (c.ShiftDiv <= 0) {
    c.Lx0 = c.ShiftDiv * c.h0 + c.L;
    if (c.ShiftDiv < 0 && c.Dspc == 1) c.Lx0 = 0;
    c.xGr0 = c.Lx0;
  } else if (c.Dspc == 1) {
    c.Lx0 = c.L - c.ShiftDiv * c.h0;
    c.xGr0 = 0;
  } else {
    c.Lx0 = c.L;
    c.xGr0 = c.ShiftDiv * c.h0;
    // A glass EOS without a reference density (0) needs no correction.
    if (rho0lEos != 0 && std::fabs(rho0lField / rho0lEos - 1) > 0.01L) {
      c.Lx0 -= c.xGr0;
      c.xGr0 *= rho0lField / rho0lEos;
      c.Lx0 += c.xGr0;
    }
  }
}

Real MergedStress(const std::vector<Real>& values) {
  if (values.empty()) return 0;
  Real sum = 0, hi = 0, lo = 0;
  for (Real v : values) {
    sum += v;
    hi = std::max(hi, v);
    lo = std::min(lo, v);
  }
  const Real a = sum / static_cast<Real>(values.size());
  if (hi > 0 && lo < 0) return a;
  if (hi > 0) return lo >= a / 2 ? ((hi + lo) / 2 + a) / 2 : 0.75L * a + 0.25L * hi;
  if (lo < 0) return hi <= a / 2 ? ((hi + lo) / 2 + a) / 2 : 0.75L * a + 0.25L * lo;
  return 0;
}

// ---- Thin out "&No" ----------------------------------------------------

int ThinOutNo(SimContext& c, const ThinOutChoice& ch) {
  if (!c.State) throw RegridError("there is no state to thin out");
  THydrStat& s = *c.State;
  const int C = s.CellCount(), m = ch.m;
  if (m < 1) throw RegridError("the multiplier must be at least 1");
  const int G = std::abs(c.ShiftDiv);
  int S = 0, Q = C;
  const bool whole = c.Dspc == 1 || c.ShiftDiv == 0 || (ch.Glass && ch.Met);
  if (!whole) {
    if (!ch.Glass && !ch.Met) throw RegridError("neither part of the mesh is ticked");
    if (ch.Glass) {
      // the second material alone: the last -ShiftDiv cells or the first ShiftDiv
      S = c.ShiftDiv < 0 ? C + c.ShiftDiv : 0;
      Q = c.ShiftDiv < 0 ? C : c.ShiftDiv;
    } else {
      S = c.ShiftDiv < 0 ? 0 : c.ShiftDiv;
      Q = c.ShiftDiv < 0 ? C + c.ShiftDiv : C;
    }
  }
  const int w = Q - S;
  if (!DivisiblePart(w, m))
    throw RegridError("the " + std::to_string(w) + " cells to thin out are not divisible by " +
                      std::to_string(m));
  // A merged cell never holds two materials.
  if (whole && G > 0 && G % m != 0)
    throw RegridError("the " + std::to_string(G) +
                      " cells of the second material are not divisible by " + std::to_string(m));
  for (const LayerRecord& l : c.Layers)
    for (int b : {l.FirstCell, l.FirstCell + l.CellCount})
      if (b > S && b < Q && (b - S) % m != 0)
        throw RegridError("the layer boundary at cell " + std::to_string(b) +
                          " does not fall between groups of " + std::to_string(m) + " cells");

  // m = 1: every mean is the value itself.
  if (m == 1) return C;
  const int n = w / m, g = (m - 1) / 2, newN = C - (w - n);
  const int nu = c.SpaceDim;
  DropGhost(s);
  const Vec xo = s.x, vo = s.v;
  // Densities of the old cells (for the equal-mass fit and the elastic state).
  Vec rho(U(C));
  for (int i = 0; i < C; ++i) rho[U(i)] = c.Dspc == 1 ? c.dm / (xo[U(i) + 1] - xo[U(i)]) : 0;

  // --- Nodes ---
  Vec X(U(newN) + 1), V(U(newN) + 1);
  for (int j = 0; j <= S; ++j) X[U(j)] = xo[U(j)], V[U(j)] = vo[U(j)];
  for (int i = 1; i <= n; ++i) X[U(S + i)] = xo[U(S + i * m)], V[U(S + i)] = vo[U(S + i * m)];
  for (int j = 1; j <= C - Q; ++j) X[U(S + n + j)] = xo[U(Q + j)], V[U(S + n + j)] = vo[U(Q + j)];
  auto meanV = [&](int a, int b) {  // mean of the old node velocities a..b (clamped)
    a = std::max(a, 0);
    b = std::min(b, C);
    Real sum = 0;
    for (int j = a; j <= b; ++j) sum += vo[U(j)];
    return sum / static_cast<Real>(b - a + 1);
  };
  if (c.Dspc == 1 && m > 1) {
    // Equal-mass plane mesh: the new nodes are spaced by the merged masses
    // over the mean densities, fitted to the old group boundaries.
    if (vo[0] != 0) V[0] = (meanV(0, g) + vo[0]) / 2;
    Vec a(U(n) + 1, 0);
    for (int i = 1; i <= n; ++i) {
      Real sr = 0;
      for (int k = (i - 1) * m; k < i * m; ++k) sr += rho[U(k)];
      a[U(i)] = a[U(i) - 1] + Real(m) * m * c.dm / sr;
    }
    Real sa = 0, saa = 0, sx = 0, sax = 0;
    for (int i = 0; i <= n; ++i) {
      const Real xi = xo[U(i * m)];
      sa += a[U(i)], saa += a[U(i)] * a[U(i)], sx += xi, sax += a[U(i)] * xi;
    }
    Real x0 = xo[0], slope = 1;
    if (xo[0] != 0) {
      const Real M = n + 1, D = M * saa - sa * sa;
      x0 = (sx * saa - sax * sa) / D;
      slope = (M * sax - sx * sa) / D;
    } else {
      slope = sax / saa;
    }
    X[0] = x0;
    for (int i = 1; i <= n; ++i) X[U(i)] = x0 + slope * a[U(i)];
    for (int i = 1; i < n; ++i) V[U(i)] = (meanV(i * m + g - m + 1, i * m + g) + vo[U(i * m)]) / 2;
    V[U(n)] = (meanV(C + g - m + 1, C) + vo[U(C)]) / 2;
  }

  // --- Masses of the per-cell mesh ---
  Vec cmass(U(C), c.dm);
  if (c.Dspc != 1) {
    cmass = c.CellMass;
    const Vec HVo = c.HalfVol, NMo = c.NodeMass;
    Vec CM(U(newN)), NM(U(newN) + 1), HV(2 * U(newN) + 2);
    std::vector<Real> left(U(n)), right(U(n));
    for (int i = 0; i < S; ++i) CM[U(i)] = cmass[U(i)];
    for (int k = 0; k < 2 * S; ++k) HV[U(k)] = HVo[U(k)];
    for (int i = 0; i < n; ++i) {
      Real sum = 0, lm = 0;
      for (int h = 0; h < 2 * m; ++h) {
        const int k = 2 * (S + i * m) + h, cell = k / 2;
        const Real hm = HalfMass(c, cell, k % 2);
        sum += hm;
        if (h < m) lm += hm;
        HV[2 * U(S + i) + (h < m ? 0 : 1)] += HVo[U(k)];
      }
      CM[U(S + i)] = sum;
      left[U(i)] = lm;
      right[U(i)] = sum - lm;
    }
    for (int j = 0; j < C - Q; ++j) {
      CM[U(S + n + j)] = cmass[U(Q + j)];
      HV[2 * U(S + n + j)] = HVo[2 * U(Q + j)];
      HV[2 * U(S + n + j) + 1] = HVo[2 * U(Q + j) + 1];
    }
    // the phantom cell beyond the end
    HV[2 * U(newN)] = HVo[2 * U(C)];
    HV[2 * U(newN) + 1] = HVo[2 * U(C) + 1];
    for (int j = 0; j < S; ++j) NM[U(j)] = NMo[U(j)];
    for (int j = 1; j <= C - Q; ++j) NM[U(S + n + j)] = NMo[U(Q + j)];
    // The end nodes of the range keep the part of their mass that lies
    // outside it.
    NM[U(S)] = (NMo[U(S)] - HalfMass(c, S, 0)) + left[0];
    for (int i = 1; i < n; ++i) NM[U(S + i)] = right[U(i) - 1] + left[U(i)];
    NM[U(S + n)] = (NMo[U(Q)] - HalfMass(c, Q - 1, 1)) + right[U(n) - 1];
    c.CellMass = std::move(CM);
    c.NodeMass = std::move(NM);
    c.HalfVol = std::move(HV);
  }

  // --- Cells ---
  auto* el = dynamic_cast<THydro2Telast*>(&s);
  for (CellArray ca : CellArraysOf(s)) {
    const Vec o = *ca.a;
    Vec& a = *ca.a;
    a.assign(U(newN), 0);
    for (int i = 0; i < S; ++i) a[U(i)] = o[U(i)];
    for (int i = 0; i < n; ++i) {
      Real sum = 0, msum = 0;
      for (int k = S + i * m; k < S + (i + 1) * m; ++k) {
        const Real wgt = ca.energy ? cmass[U(k)] : 1;
        sum += wgt * o[U(k)];
        msum += wgt;
      }
      a[U(S + i)] = sum / msum;
    }
    for (int j = 0; j < C - Q; ++j) a[U(S + n + j)] = o[U(Q + j)];
  }
  if (c.QextCell.size() == U(C)) {
    const Vec o = c.QextCell;
    Vec& q = c.QextCell;
    q.assign(U(newN), 0);
    for (int i = 0; i < S; ++i) q[U(i)] = o[U(i)];
    for (int i = 0; i < n; ++i)
      for (int k = S + i * m; k < S + (i + 1) * m; ++k) q[U(S + i)] += o[U(k)];
    for (int j = 0; j < C - Q; ++j) q[U(S + n + j)] = o[U(Q + j)];
  }
  if (c.SpallOn && c.Tneg.size() == U(C)) {
    // A broken cell (negative entry) keeps the group broken at its earliest
    // fracture; otherwise the longest time under tension.
    const Vec o = c.Tneg;
    Vec& t = c.Tneg;
    t.assign(U(newN), 0);
    for (int i = 0; i < S; ++i) t[U(i)] = o[U(i)];
    for (int i = 0; i < n; ++i) {
      const auto b = o.begin() + S + i * m, e = b + m;
      const Real lo = *std::min_element(b, e);
      t[U(S + i)] = lo < 0 ? lo : *std::max_element(b, e);
    }
    for (int j = 0; j < C - Q; ++j) t[U(S + n + j)] = o[U(Q + j)];
  }
  s.x = std::move(X);
  s.v = std::move(V);
  s.LastCell = newN - 1;

  // --- Reference quantities ---
  const Real mnu = IPow(m, nu);
  const bool glassTicked = whole ? G > 0 : ch.Glass;
  const bool metTicked = whole || ch.Met;
  if (ch.xMult || whole) {
    if (!metTicked) c.rho0 /= mnu;
    if (glassTicked)
      c.ShiftDiv /= m;
    else if (G > 0)
      c.rho0l /= mnu;
    c.h0 *= m;
    c.dm *= m;
  } else {
    if (metTicked) c.rho0 *= mnu;
    if (glassTicked) {
      c.rho0l *= mnu;
      c.ShiftDiv /= m;
    }
  }

  // --- The elastic state on the new mesh (its pass is not built yet: the
  // stress merges by the sign rule, the strain reference follows the mesh;
  // glass cells carry no stress) ---
  if (el) {
    const Vec So = el->Sxx;
    el->Sxx.assign(U(newN), 0);
    el->RefStrain.resize(U(newN), 0);
    const Real K = 4 * ch.ShearG / 3;
    for (int l = 0; l < newN; ++l) {
      int from = l, cnt = 1;
      if (l >= S && l < S + n) from = S + (l - S) * m, cnt = m;
      if (l >= S + n) from = l - (S + n) + Q;
      const bool glass = IsGlass(c, l, newN);
      Real sxx = 0;
      Real fsol = 1;
      const Real rhoNew = s.Density(l);
      if (c.EosSolFrac) fsol = c.EosSolFrac(s.T[U(l)], rhoNew);
      if (!glass && fsol != 0) {
        std::vector<Real> grp(So.begin() + from, So.begin() + from + cnt);
        sxx = MergedStress(grp);
      }
      el->Sxx[U(l)] = sxx;
      const Real h = c.h0, xl = s.x[U(l)], xr = s.x[U(l) + 1];
      Real ref = h / (xr - xl) - c.GeomExp * (l + 0.5L) * h / (xl + xr);
      if (fsol != 0 && K != 0) ref += sxx / (fsol * K);
      el->RefStrain[U(l)] = ref;
    }
  }
  RestoreGhost(s, c);
  // The layer records follow their cells (their boundaries are group boundaries).
  for (LayerRecord& l : c.Layers) {
    const int a = l.FirstCell, b = l.FirstCell + l.CellCount;
    auto map = [&](int k) { return k <= S ? k : (k >= Q ? k - (w - n) : S + (k - S) / m); };
    l.FirstCell = map(a);
    l.CellCount = map(b) - map(a);
  }
  c.L = newN * c.h0;
  return newN;
}

// ---- Thin out "&Len" ---------------------------------------------------

namespace {
std::string Num(Real v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6Lg", v);
  return buf;
}
}  // namespace

bool ThinOutLen(SimContext& c, int m, const RegridInputs& in) {
  if (!c.State) throw RegridError("there is no state to thin out");
  if (c.Dspc != 1) throw RegridError("\"&Len\" needs the equal-mass plane mesh");
  THydrStat& s = *c.State;
  const int N = s.CellCount();
  if (m < 1 || N / m < 1) throw RegridError("the multiplier must be from 1 to the cell count");
  auto* th = dynamic_cast<TThermState*>(&s);
  auto* h2 = dynamic_cast<THydro2T*>(&s);
  const Real rho0 = c.rho0;
  QuestionPort& port = c.Port();
  const ButtonSet ync{Button::Yes, Button::No, Button::Cancel};
  // 1. Cell 0 may be put back to the dialog's values first.
  if (in.Mode == 0 && in.Pini != s.P[0]) {
    const Button b = port.Ask("Reset P0 = " + Num(s.P[0]) + " to " + Num(in.Pini), ync);
    if (b == Button::Cancel) return false;
    if (b == Button::Yes) {
      s.P[0] = in.Pini;
      s.T[0] = in.Tini;
      s.E[0] = c.EosE(in.Tini, rho0);
    }
  } else if (in.Mode == 1 && in.Tini != s.T[0]) {
    const Button b = port.Ask("Reset T0 = " + Num(s.T[0]) + " to " + Num(in.Tini), ync);
    if (b == Button::Cancel) return false;
    if (b == Button::Yes) {
      if (th && th->Te[0] != in.Tini) {
        const Button b2 = port.Ask("Reset Te0 = " + Num(th->Te[0]) + " to " + Num(in.Tini), ync);
        if (b2 == Button::Cancel) return false;
        s.T[0] = in.Tini;
        if (b2 == Button::Yes) {
          th->Te[0] = s.T[0];
          s.E[0] = c.EosE(s.T[0], rho0);
          th->Ee[0] = c.ElEe ? c.ElEe(th->Te[0], rho0) : 0;
          th->Ei[0] = s.E[0] - th->Ee[0];
          if (h2) {
            s.P[0] = in.Pini;
            h2->Pe[0] = c.ElPe ? c.ElPe(th->Te[0], rho0) : 0;
            h2->Pi[0] = s.P[0] - h2->Pe[0];
          }
        } else {
          th->Ei[0] = c.IonEi ? c.IonEi(s.T[0], rho0) : c.EosE(s.T[0], rho0);
          s.E[0] = th->Ei[0] + th->Ee[0];
          if (h2) {
            h2->Pi[0] = c.IonPi ? c.IonPi(s.T[0], rho0) : c.EosP(s.T[0], rho0);
            s.P[0] = h2->Pi[0] + h2->Pe[0];
          }
        }
      } else {
        s.T[0] = in.Tini;
        s.E[0] = c.EosE(s.T[0], rho0);
      }
    } else if (th && th->Te[0] != in.Tini) {
      const Button b2 = port.Ask("Reset Te0 = " + Num(th->Te[0]) + " to " + Num(in.Tini), ync);
      if (b2 == Button::Cancel) return false;
      if (b2 == Button::Yes) {
        th->Te[0] = in.Tini;
        th->Ee[0] = c.ElEe ? c.ElEe(th->Te[0], rho0) : 0;
        s.E[0] = th->Ei[0] + th->Ee[0];
        if (h2) {
          h2->Pe[0] = c.ElPe ? c.ElPe(th->Te[0], rho0) : 0;
          h2->Pi[0] = s.P[0] - h2->Pe[0];
          s.P[0] = h2->Pi[0] + h2->Pe[0];
        }
      }
    }
  }

  // 2. The old profile merged into the last n cells, from the right end.
  const int n = N / m, o = N - n, g = (m - 1) / 2;
  DropGhost(s);
  const Vec xo = s.x, vo = s.v;
  auto meanV = [&](int a, int b) {
    a = std::max(a, 0);
    b = std::min(b, N);
    Real sum = 0;
    for (int j = a; j <= b; ++j) sum += vo[U(j)];
    return sum / static_cast<Real>(b - a + 1);
  };
  s.v[U(N)] = (meanV(N - (m - 1 - g), N) + vo[U(N)]) / 2;
  for (int r = 1; r < n; ++r) {
    const int e = N + g - r * m;
    s.v[U(N - r)] = (meanV(e - m + 1, e) + vo[U(N - r * m)]) / 2;
  }
  s.v[U(o)] = (meanV(0, g) + vo[0]) / 2;
  for (CellArray ca : CellArraysOf(s)) {
    const Vec old = *ca.a;
    for (int i = 0; i < n; ++i) {
      Real sum = 0;
      for (int k = N - (i + 1) * m; k <= N - 1 - i * m; ++k) sum += old[U(k)];
      (*ca.a)[U(N - 1 - i)] = sum / m;
    }
  }
  for (int i = 0; i < n; ++i) {
    Real sr = 0;
    for (int k = N - (i + 1) * m; k <= N - 1 - i * m; ++k) sr += c.dm / (xo[U(k) + 1] - xo[U(k)]);
    s.x[U(N - 1 - i)] = ((s.x[U(N - i)] - Real(m) * m * c.dm / sr) + xo[U(N - (i + 1) * m)]) / 2;
  }
  // 3.
  c.h0 *= m;
  c.L *= m;
  c.dm *= m;
  // 4. A uniform piece with cell 0's state before the merged part.
  for (int i = 1; i < o; ++i) {
    s.x[U(i)] = s.x[0] + i * c.h0;
    s.v[U(i)] = s.v[0];
    CopyCell(s, i, 0);
  }
  // 5. The merged part joins it.
  const Real sh = o * c.h0 + s.x[0] - s.x[U(o)];
  for (int k = o; k <= N; ++k) s.x[U(k)] += sh;
  RestoreGhost(s, c);
  if (c.QextCell.size() == U(N) && o > 0) {
    Vec q(U(N), 0);
    for (int i = 0; i < n; ++i)
      for (int k = N - (i + 1) * m; k <= N - 1 - i * m; ++k) q[U(N - 1 - i)] += c.QextCell[U(k)];
    c.QextCell = std::move(q);
  }
  return true;
}

// ---- Shift existing --------------------------------------------------

void ShiftExisting(SimContext& c, int N, bool last, bool v00, const RegridInputs& in) {
  if (!c.State) throw RegridError("there is no state to shift");
  if (N < 1 || N > kMaxCells)
    throw RegridError("the cell count must be from 1 to " + std::to_string(kMaxCells));
  THydrStat& s = *c.State;
  const int C = s.CellCount();
  if (N == C) return;
  // Cells can change only at the outer end of a curved mesh.
  if (c.SpaceDim > 1) last = true;
  const bool massArrays = c.Dspc != 1;
  auto* el = dynamic_cast<THydro2Telast*>(&s);
  DropGhost(s);
  if (N < C) {
    const int D = C - N;
    if (last) {
      InsertCells(s, N, -D);
      if (massArrays) {
        c.CellMass.resize(U(N));
        c.NodeMass.resize(U(N) + 1);
        c.HalfVol.resize(2 * U(N) + 2);
        c.NodeMass[U(N)] = HalfMass(c, N - 1, 1);
      }
      if (c.QextCell.size() == U(C)) c.QextCell.resize(U(N));
      if (c.Tneg.size() == U(C)) c.Tneg.resize(U(N));
      // Glass at the outer end loses the cells cut there: the main cells
      // keep their own material.
      if (c.ShiftDiv < 0) c.ShiftDiv = std::min(c.ShiftDiv + D, 0);
      ShiftLayerRecords(c, C, -D);
    } else {
      Real A = D * c.h0;
      if (c.Dspc == 1 && c.ShiftDiv > 0) A = 0;
      if (A != 0 && std::fabs(s.x[U(D)] - A) < 1e-7L * c.h0) A = s.x[U(D)];
      const Real M = v00 ? s.v[U(D)] : 0;
      InsertCells(s, 0, -D);
      for (Real& xx : s.x) xx -= A;
      for (Real& vv : s.v) vv -= M;
      if (c.ShiftDiv > 0) c.ShiftDiv = std::max(c.ShiftDiv - D, 0);
      if (massArrays) {
        c.CellMass.erase(c.CellMass.begin(), c.CellMass.begin() + D);
        c.NodeMass.erase(c.NodeMass.begin(), c.NodeMass.begin() + D);
        c.HalfVol.erase(c.HalfVol.begin(), c.HalfVol.begin() + 2 * D);
        c.NodeMass[0] = HalfMass(c, 0, 0);
      }
      if (c.QextCell.size() == U(C)) c.QextCell.erase(c.QextCell.begin(), c.QextCell.begin() + D);
      if (c.Tneg.size() == U(C)) c.Tneg.erase(c.Tneg.begin(), c.Tneg.begin() + D);
      ShiftLayerRecords(c, 0, -D);
    }
    c.L -= D * c.h0;
  } else {
    const int D = N - C;
    const Real rhoL = in.rho0l != 0 ? in.rho0l : c.rho0l;
    const bool glassOut = last && c.ShiftDiv < 0;
    const bool glassIn = !last && c.ShiftDiv > 0;
    const bool glass = glassOut || glassIn;
    // Width of a new cell and the density it is filled at.
    Real h = c.h0;
    if (glass) {
      if (c.Dspc == 1 && rhoL != 0)
        h = in.Rho0 * c.h0 / rhoL;
      else if (in.rho0lEos != 0 && std::fabs(rhoL / in.rho0lEos - 1) > 0.01L)
        h = c.h0 * rhoL / in.rho0lEos;
    }
    const Real rhoNew = glass ? rhoL : in.Rho0;
    const int at = last ? C : 0;
    const int nb = last ? C - 1 : D;  // the old neighbour after the insertion
    InsertCells(s, at, D);
    if (last) {
      for (int k = C + 1; k <= N; ++k) {
        s.x[U(k)] = s.x[U(C)] + (k - C) * h;
        s.v[U(k)] = v00 ? 0 : s.v[U(C)];
      }
    } else {
      if (c.Dspc != 1)
        for (int k = D; k <= N; ++k) s.x[U(k)] += D * h;
      for (int k = 0; k < D; ++k) {
        s.x[U(k)] = s.x[U(D)] - (D - k) * h;
        s.v[U(k)] = 0;
      }
    }
    if (!c.Layers.empty()) SelectMaterialOfCell(c, last ? C - 1 : 0);
    for (int k = 0; k < D; ++k) {
      const int i = at + k;
      bool filled = false;
      // The second material at the outer end is filled from T0l in "Temp"
      // mode only, at the inner end always; the main material in "Press"
      // and "Temp" mode; otherwise the neighbouring old cell is copied.
      const bool fill = glassOut ? in.Mode == 1 : (glassIn || in.Mode != 2);
      if (fill) {
        try {
          Real T = glass ? in.T0l : in.Tini;
          if (!glass && in.Mode == 0) T = c.EosTofP(in.Pini, in.Rho0);
          const Real Te = (!glass && in.FixTe) ? in.TeEdit : T;
          FillCell(c, s, i, glass, T, Te, rhoNew);
          if (glassIn) s.P[U(i)] = in.P0l != 0 ? in.P0l : s.P[U(i)];
          if (!glass && in.Mode == 0) s.P[U(i)] = in.Pini;
          filled = true;
          for (CellArray ca : CellArraysOf(s))
            if (!std::isfinite((*ca.a)[U(i)])) filled = false;
        } catch (const std::exception&) {
          filled = false;
        }
      }
      // "&Energ", or a failing EOS: the values of the neighbouring old cell.
      if (!filled) CopyCell(s, i, nb);
      if (el) {
        el->Sxx[U(i)] = 0;
        el->RefStrain[U(i)] = 0;
      }
    }
    if (massArrays) {
      c.CellMass.insert(c.CellMass.begin() + at, U(D), 0);
      c.NodeMass.insert(c.NodeMass.begin() + at + (last ? 1 : 0), U(D), 0);
      c.HalfVol.insert(c.HalfVol.begin() + 2 * at, 2 * U(D), 0);
      c.HalfVol.resize(2 * U(N) + 2, 0);
      BuildCellMasses(c, s, at, at + D, rhoNew);
      BuildNodeMasses(c, N, last ? C : 0, last ? N : D);
    }
    if (c.QextCell.size() == U(C)) c.QextCell.insert(c.QextCell.begin() + at, U(D), 0);
    if (c.Tneg.size() == U(C)) c.Tneg.insert(c.Tneg.begin() + at, U(D), 0);
    if (glassOut) c.ShiftDiv -= D;
    if (glassIn) c.ShiftDiv += D;
    ShiftLayerRecords(c, at, D);
    c.L += D * c.h0;
  }
  RestoreGhost(s, c);
}

// ---- Spline ----------------------------------------------------------

std::vector<Real> SmoothSequence(const std::vector<Real>& a, int K) {
  std::vector<Real> out = a;
  const int H = static_cast<int>(a.size()) - 1;
  for (int i = 1; i < H; ++i) {
    const int k = std::min({K, i, H - i});
    Real sum = 0;
    for (int j = i - k; j <= i + k; ++j) sum += a[U(j)];
    out[U(i)] = sum / (2 * k + 1);
  }
  return out;
}

void SplineSmooth(SimContext& c, int K, const RegridInputs& in) {
  if (!c.State) throw RegridError("there is no state to smooth");
  if (K < 0) throw RegridError("the half-width must not be negative");
  THydrStat& s = *c.State;
  const int N = s.CellCount();
  const int nu = c.SpaceDim;
  Vec rho(U(N));
  for (int i = 0; i < N; ++i) rho[U(i)] = s.Density(i);
  const Vec rs = SmoothSequence(rho, K);
  // Node positions from the cell masses over the smoothed densities, around
  // a pivot node: the interface with a second material, else the inner end.
  const int p = c.ShiftDiv > 0 ? c.ShiftDiv : (c.ShiftDiv < 0 ? N + c.ShiftDiv : 0);
  const Vec xo = s.x;
  Vec xs(U(N) + 1, 0);
  if (nu == 1) {
    xs[U(p)] = 0;
    for (int i = p - 1; i >= 0; --i) xs[U(i)] = xs[U(i) + 1] - s.CellMassOf(i) / rs[U(i)];
    for (int i = p + 1; i <= N; ++i) xs[U(i)] = xs[U(i) - 1] + s.CellMassOf(i - 1) / rs[U(i) - 1];
  } else {
    // Curved meshes: the volumes fix the radii from the axis side outward.
    xs[0] = xo[0];
    for (int i = 1; i <= N; ++i)
      xs[U(i)] = NextNode(nu, xs[U(i) - 1], s.CellMassOf(i - 1) / rs[U(i) - 1]);
  }
  if (nu == 1) {
    Real sx = 0, sxx = 0, sxo = 0, so = 0;
    for (int i = 0; i <= N; ++i) {
      sx += xs[U(i)], sxx += xs[U(i)] * xs[U(i)], sxo += xs[U(i)] * xo[U(i)], so += xo[U(i)];
    }
    Real cc, sl;
    if (in.MoveType == 2) {  // "v0 = 0": the pivot node stays where it is
      cc = xo[U(p)];
      sl = (sxo - cc * sx) / sxx;
    } else {
      const Real M = N + 1, D = M * sxx - sx * sx;
      sl = (M * sxo - sx * so) / D;
      cc = (so * sxx - sxo * sx) / D;
    }
    for (int i = 0; i <= N; ++i) s.x[U(i)] = cc + sl * xs[U(i)];
  } else {
    s.x = xs;
  }
  s.v = SmoothSequence(s.v, K);
  // Densities of the new mesh.
  for (int i = 0; i < N; ++i) rho[U(i)] = s.Density(i);
  auto* th = dynamic_cast<TThermState*>(&s);
  auto* h2 = dynamic_cast<THydro2T*>(&s);
  auto* el = dynamic_cast<THydro2Telast*>(&s);
  if (th) {
    s.T = SmoothSequence(s.T, K);
    th->Te = SmoothSequence(th->Te, K);
    if (el) el->Sxx = SmoothSequence(el->Sxx, K);
    const bool glassEos = static_cast<bool>(c.EosEl);
    for (int i = 0; i < N; ++i) {
      const auto k = U(i);
      if (!c.Layers.empty()) SelectMaterialOfCell(c, i);
      if (glassEos && IsGlass(c, i, N)) {
        th->Ei[k] = c.EosEl(s.T[k], rho[k]);
        th->Ee[k] = 0;
        s.E[k] = th->Ei[k];
        s.P[k] = c.EosPl ? c.EosPl(s.T[k], rho[k]) : c.EosP(s.T[k], rho[k]);
        if (h2) h2->Pi[k] = s.P[k], h2->Pe[k] = 0;
        if (el) el->Sxx[k] = 0;
        continue;
      }
      FillCell(c, s, i, false, s.T[k], th->Te[k], rho[k]);
      if (el) {
        const Real fsol = c.EosSolFrac ? c.EosSolFrac(s.T[k], rho[k]) : 1;
        const Real K4 = 4 * in.ShearG / 3;
        if (fsol == 0 || K4 == 0) {
          el->Sxx[k] = 0;
        } else {
          s.P[k] -= el->Sxx[k];
          s.E[k] += el->Sxx[k] * el->Sxx[k] / (2 * K4 * rho[k]);
        }
      }
    }
  } else {
    const int mode = in.Mode < 0 ? 1 : in.Mode;
    DropGhost(s);
    if (mode == 0)
      s.P = SmoothSequence(s.P, K);
    else if (mode == 2)
      s.E = SmoothSequence(s.E, K);
    else
      s.T = SmoothSequence(s.T, K);
    RestoreGhost(s, c);
    for (int i = 0; i < N; ++i) {
      const auto k = U(i);
      if (!c.Layers.empty()) SelectMaterialOfCell(c, i);
      const bool glass = IsGlass(c, i, N) && c.EosEl;
      const RealFn& E = glass ? c.EosEl : c.EosE;
      const RealFn& P = glass ? c.EosPl : c.EosP;
      if (mode == 0) {
        s.T[k] = c.EosTofP(s.P[k], rho[k]);
        s.E[k] = E(s.T[k], rho[k]);
      } else if (mode == 2) {
        s.T[k] = c.EosTofE(s.E[k], rho[k]);
        s.P[k] = P(s.T[k], rho[k]);
      } else {
        s.P[k] = P(s.T[k], rho[k]);
        s.E[k] = E(s.T[k], rho[k]);
      }
    }
  }
}

// ---- Reset to the initial state -------------------------------------

int ResetDefaultCount(int N, int shiftDiv, bool last) {
  if (shiftDiv == 0) return N;
  if (last) return shiftDiv < 0 ? -shiftDiv / 2 : std::min(shiftDiv, N - shiftDiv) / 2;
  return shiftDiv < 0 ? std::min(-shiftDiv, N + shiftDiv) / 2 : shiftDiv / 2;
}

int ResetToInit(SimContext& c, int n, bool last, const RegridInputs& in) {
  if (!c.State) throw RegridError("there is no state to reset");
  THydrStat& s = *c.State;
  const int N = s.CellCount();
  n = std::clamp(n, 0, N);
  if (n == 0) return 0;
  const Real rhoL = in.rho0l != 0 ? in.rho0l : c.rho0l;
  const Real rho0 = c.rho0 != 0 ? c.rho0 : in.Rho0;
  // The reset cells' nodes are spaced as the initial mesh, from the node
  // that stays.
  auto width = [&](bool glass) {
    return glass && c.Dspc == 1 && rhoL != 0 ? c.h0 * rho0 / rhoL : c.h0;
  };
  const int lo = last ? N - n : 0, hi = last ? N : n;
  if (last) {
    for (int k = lo + 1; k <= N; ++k) {
      s.x[U(k)] = s.x[U(k) - 1] + width(IsGlass(c, k - 1, N));
      s.v[U(k)] = 0;
    }
  } else {
    for (int k = hi - 1; k >= 0; --k) {
      s.x[U(k)] = s.x[U(k) + 1] - width(IsGlass(c, k, N));
      s.v[U(k)] = 0;
    }
  }
  for (int i = lo; i < hi; ++i) {
    if (!c.Layers.empty()) SelectMaterialOfCell(c, i);
    const bool glass = IsGlass(c, i, N);
    const Real Te = (!glass && in.FixTe) ? in.TeEdit : in.Tini;
    FillCell(c, s, i, glass, in.Tini, Te, glass ? rhoL : rho0);
    if (auto* el = dynamic_cast<THydro2Telast*>(&s)) el->Sxx[U(i)] = 0;
  }
  if (c.Dspc != 1) {
    // The per-cell masses of the reset cells follow their initial density.
    BuildCellMasses(c, s, lo, hi, rho0);
    for (int i = lo; i < hi; ++i)
      if (IsGlass(c, i, N)) BuildCellMasses(c, s, i, i + 1, rhoL);
    BuildNodeMasses(c, N, lo, hi);
  }
  return n;
}

// ---- After a regridding ---------------------------------------------

void FinishRegrid(SimContext& c, Real rho0lField, Real rho0lEos) {
  if (!c.State) return;
  THydrStat& s = *c.State;
  const int N = s.CellCount();
  const Real h0 = c.h0;
  c.L = N * h0;
  CreateOrResizeAll(c, s.Class(), N);
  c.h0 = h0;
  // The other two levels start as copies of the regridded one.
  for (THydrStat* o : {c.NewState.get(), c.IterState.get()}) {
    if (!o || o == &s) continue;
    o->x = s.x;
    o->v = s.v;
    o->P = s.P;
    o->T = s.T;
    o->E = s.E;
    if (auto* a = dynamic_cast<TThermState*>(&s); a && dynamic_cast<TThermState*>(o)) {
      auto* b = dynamic_cast<TThermState*>(o);
      b->Te = a->Te, b->Ei = a->Ei, b->Ee = a->Ee;
    }
    if (auto* a = dynamic_cast<THydro2T*>(&s); a && dynamic_cast<THydro2T*>(o)) {
      auto* b = dynamic_cast<THydro2T*>(o);
      b->Pe = a->Pe, b->Pi = a->Pi;
    }
    if (auto* a = dynamic_cast<THydro2Telast*>(&s); a && dynamic_cast<THydro2Telast*>(o)) {
      auto* b = dynamic_cast<THydro2Telast*>(o);
      b->Sxx = a->Sxx, b->RefStrain = a->RefStrain;
    }
    if (auto* a = dynamic_cast<TNoMet*>(&s); a && dynamic_cast<TNoMet*>(o))
      dynamic_cast<TNoMet*>(o)->Z = a->Z;
  }
  SetReferencePositions(c, rho0lField, rho0lEos);
  c.QextX0 = (N - std::abs(c.ShiftDiv)) * c.h0;
  // The source weights over the new mesh: integrated anew for a target of
  // one material (with its second material), carried cell by cell for a
  // layered one (whose layers may have their own source ratio).
  if (s.Class() != SolverClass::HydrStat && c.QextSpaceFn && c.Layers.empty()) {
    const bool narrow = c.Dspc == 1 && c.ShiftDiv != 0 && c.rho0 != 0;
    SetupSource(c, 0, 0, narrow ? c.rho0l / c.rho0 : 0);
  } else if (!c.QextCell.empty()) {
    c.QextCell.resize(U(N), 0);
  }
  if (c.SpallOn) c.Tneg.resize(U(N), 0);
}

}  // namespace tessmar
