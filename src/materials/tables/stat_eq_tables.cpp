/*
 * Holds equation-of-state tables: one row-major sheet per quantity over a temperature grid (rows)
 * and a volume grid (columns), looked up through the reciprocal density grid. Lookups interpolate
 * rows in density, through a per-sheet cache of row values at the last density, and then
 * interpolate in temperature; T(E) and T(P) search that column for a bracketing interval, starting
 * from the last hint. IndexSheets must run after Sheets changes and before any lookup. Phase codes
 * are read from numbers or letter codes and chosen within a cell from its corners.
 */
#include "materials/tables/stat_eq_tables.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "base/fp_guard.h"
#include "materials/tables/table_interp.h"

namespace tessmar {

namespace {

// Values this small are rounding noise of the tables: E, P and Cv give 0.
Real Snap(Real v) {
  return std::fabs(v) < 1e-8L ? 0 : v;
}

std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

}  // namespace

// Strips one '+' and rejects a second; the whole token must parse to a finite value ('1.5x' and
// 'inf' fail), and value changes only on success.
bool ParseTableNumber(std::string_view tok, Real& value) {
  if (!tok.empty() && tok.front() == '+') tok.remove_prefix(1);
  if (tok.empty() || tok.front() == '+') return false;
  Real v = 0;
  const auto r = std::from_chars(tok.data(), tok.data() + tok.size(), v);
  if (r.ec != std::errc() || r.ptr != tok.data() + tok.size() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

const std::string* TTableSheet::TextAt(std::size_t cell) const {
  for (const auto& [c, text] : Texts)
    if (c == cell) return &text;
  return nullptr;
}

const char* SheetFileName(SheetKind kind) {
  switch (kind) {
    case SheetKind::kPressure: return "Pressu";
    case SheetKind::kEnergy: return "Energy";
    case SheetKind::kPhase: return "physid";
    case SheetKind::kMixture: return "PhsMix";
    case SheetKind::kHeatCap: return "hcapav";
    case SheetKind::kSound: return "sndvls";
    case SheetKind::kEntropy: return "Entrop";
    case SheetKind::kOther: break;
  }
  return "";
}

// Blank text is 0; a number must be whole with |v| <= 1e6 so the int cast fits; otherwise a
// leading '-' or 'm' negates a letter code, as 'mLG' gives -4.
bool PhaseCodeOfText(const std::string& text, int& code) {
  const std::string t = Trim(text);
  if (t.empty()) {
    code = 0;
    return true;
  }
  Real v = 0;
  if (ParseTableNumber(t, v)) {
    if (v != std::floor(v) || std::fabs(v) > 1e6L) return false;
    code = static_cast<int>(v);
    return true;
  }
  bool negative = false;
  std::string s = t;
  if (s[0] == '-' || s[0] == 'm') {
    negative = true;
    s.erase(0, 1);
  }
  int c = -1;
  // Exact 'Se' (8) is tested before the 'Se' prefix (9); a sign alone leaves an empty name and
  // fails.
  if (s == "o")
    c = 0;
  else if (s.rfind("Sa", 0) == 0)
    c = 7;
  else if (s == "Se")
    c = 8;
  else if (s.rfind("Se", 0) == 0)
    c = 9;
  else if (s == "S")
    c = 1;
  else if (s == "SL")
    c = 2;
  else if (s == "L")
    c = 3;
  else if (s == "LG" || s == "GL")
    c = 4;
  else if (s == "G")
    c = 5;
  else if (s == "SG" || s == "GS")
    c = 6;
  if (c < 0) return false;
  code = negative ? -c : c;
  return true;
}

// Samples P and E at every node, row i at TGrid[i] and column j at VGrid[j], with the volume
// passed as the second argument.
std::shared_ptr<TStatEqTables> TableSetOf(std::vector<Real> T, std::vector<Real> V,
                                          const std::function<Real(Real, Real)>& E,
                                          const std::function<Real(Real, Real)>& P,
                                          const std::string& name) {
  auto set = std::make_shared<TStatEqTables>();
  set->Name = name;
  set->TGrid.Assign(std::move(T));
  set->SetVolumes(std::move(V));
  set->TDiv = set->Rows();
  set->VDiv = set->Cols();
  for (SheetKind kind : {SheetKind::kPressure, SheetKind::kEnergy}) {
    TTableSheet s;
    s.Kind = kind;
    s.Name = SheetFileName(kind);
    const auto& f = kind == SheetKind::kPressure ? P : E;
    for (int i = 0; i < set->Rows(); ++i)
      for (int j = 0; j < set->Cols(); ++j) s.Values.push_back(f(set->TGrid[i], set->VGrid[j]));
    set->Sheets.push_back(std::move(s));
  }
  set->IndexSheets();
  return set;
}

int TStatEqTables::SheetOf(SheetKind kind) const {
  for (std::size_t k = 0; k < Sheets.size(); ++k)
    if (Sheets[k].Kind == kind) return static_cast<int>(k);
  return -1;
}

const TTableSheet* TStatEqTables::Sheet(SheetKind kind) const {
  const int k = SheetOf(kind);
  return k < 0 ? nullptr : &Sheets[static_cast<std::size_t>(k)];
}

bool TStatEqTables::Complete() const {
  return iP_ >= 0 && iE_ >= 0 && Rows() >= 2 && Cols() >= 2;
}

void TStatEqTables::IndexSheets() {
  iP_ = SheetOf(SheetKind::kPressure);
  iE_ = SheetOf(SheetKind::kEnergy);
  iPhase_ = SheetOf(SheetKind::kPhase);
  iMix_ = SheetOf(SheetKind::kMixture);
  iCv_ = SheetOf(SheetKind::kHeatCap);
  iSound_ = SheetOf(SheetKind::kSound);
}

// For example, V = {2, 1, 0.5} gives rho = {0.5, 1, 2}; both grids are stored even when
// GridProblem reports a problem.
std::string TStatEqTables::SetVolumes(std::vector<Real> v) {
  std::vector<Real> rho(v.size());
  for (std::size_t j = 0; j < v.size(); ++j) rho[j] = 1 / v[j];
  std::string problem = GridProblem(rho);
  VGrid.Assign(std::move(v));
  RhoGrid.Assign(std::move(rho));
  return problem.empty() ? problem : "the densities (1/V): " + problem;
}

Real TStatEqTables::RowAt(const TTableSheet& s, int i, int k, Real rho, Real* dRho) const {
  const Real* row =
      s.Values.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(Cols());
  return InterpOnGrid(
      RhoGrid, k, rho, [row](int j) { return row[j]; }, dRho);
}

// A new rho bumps the generation, making every stamp stale without clearing the array, so each row
// is interpolated at most once per density.
Real TStatEqTables::Column(const TTableSheet& s, int i, int k, Real rho) const {
  TColumnCache& c = s.Cache;
  const std::size_t n = static_cast<std::size_t>(Rows());
  if (!c.valid || c.rho != rho || c.value.size() != n) {
    if (c.value.size() != n) {
      c.value.assign(n, 0);
      c.stamp.assign(n, 0);
      c.generation = 0;
    }
    if (++c.generation == 0) {
      std::fill(c.stamp.begin(), c.stamp.end(), 0u);
      c.generation = 1;
    }
    c.valid = true;
    c.rho = rho;
    c.k = k;
  }
  const std::size_t ii = static_cast<std::size_t>(i);
  if (c.stamp[ii] != c.generation) {
    c.value[ii] = RowAt(s, i, c.k, rho, nullptr);
    c.stamp[ii] = c.generation;
  }
  return c.value[ii];
}

Real TStatEqTables::Interp(const TTableSheet& s, Real T, Real rho, Real* dT, Real* dRho) const {
  const int k = RhoGrid.Find(rho, rCache_);
  const int it = TGrid.Find(T, tCache_);
  // The node shortcuts skip the interpolation that yields the derivatives.
  if (!dT && !dRho) {
    // At a grid density only the column is interpolated in T; at a grid
    // temperature only the row in rho.
    if (const int j = RhoGrid.NodeAt(rho, k); j >= 0) {
      const std::size_t nV = static_cast<std::size_t>(Cols());
      const Real* col = s.Values.data() + j;
      return InterpOnGrid(
          TGrid, it, T, [col, nV](int i) { return col[i * nV]; }, nullptr);
    }
    if (const int i = TGrid.NodeAt(T, it); i >= 0) return Column(s, i, k, rho);
  }
  const Real v = InterpOnGrid(
      TGrid, it, T, [&](int i) { return Column(s, i, k, rho); }, dT);
  if (dRho) {
    // The rho-derivatives of the rows, interpolated in T as the values are.
    *dRho = InterpOnGrid(
        TGrid, it, T,
        [&](int i) {
          Real d = 0;
          (void)RowAt(s, i, k, rho, &d);
          return d;
        },
        nullptr);
  }
  return v;
}

Real TStatEqTables::InvertT(const TTableSheet& s, Real y, Real rho) const {
  const int k = RhoGrid.Find(rho, rCache_);
  auto col = [&](int i) { return Column(s, i, k, rho); };
  const int n = Rows();
  auto brackets = [&](int i) {
    const Real a = col(i), b = col(i + 1);
    return (a <= y && y <= b) || (b <= y && y <= a);
  };
  auto linear = [&](int i) {
    const Real a = col(i), b = col(i + 1);
    if (a == b) throw MathError("table inverse: the values do not change with T");
    return TGrid[i] + (y - a) * (TGrid[i + 1] - TGrid[i]) / (b - a);
  };
  if (n == 2) return linear(0);
  // Searches outward from the last interval used, upward first at each distance, so the nearest
  // bracketing interval wins.
  const int start = std::clamp(tCache_, 0, n - 2);
  int found = -1;
  for (int d = 0; found < 0 && (start + d <= n - 2 || start - d - 1 >= 0); ++d) {
    if (start + d <= n - 2 && brackets(start + d))
      found = start + d;
    else if (start - d - 1 >= 0 && brackets(start - d - 1))
      found = start - d - 1;
  }
  if (found < 0) {
    // Outside the table: the straight line of the end interval on the side of y.
    const Real c0 = col(0), c1 = col(1);
    // The first interval's trend picks the end: with column values 10, 20, 30 at T = 100, 200,
    // 300, y = 5 gives (5 - 10)*(20 - 10) < 0, hence interval 0 and T = 50; y = 35 gives T = 350.
    const int end = (y - c0) * (c1 - c0) < 0 ? 0 : n - 2;
    tCache_ = end == 0 ? -1 : n - 1;
    return linear(end);
  }
  tCache_ = found;
  bool outside = false;
  const TStencil st = StencilAt(TGrid, found, col, outside);
  return InvertInterval(st, y);
}

Real TStatEqTables::E(Real T, Real rho) const {
  return Snap(Interp(Sheets[static_cast<std::size_t>(iE_)], T, rho));
}

Real TStatEqTables::P(Real T, Real rho) const {
  return Snap(Interp(Sheets[static_cast<std::size_t>(iP_)], T, rho));
}

// A tabulated heat capacity is scaled by 0.001; otherwise Cv is the T-derivative of the energy
// interpolation.
Real TStatEqTables::Cv(Real T, Real rho) const {
  if (iCv_ >= 0) return Snap(0.001L * Interp(Sheets[static_cast<std::size_t>(iCv_)], T, rho));
  Real d = 0;
  (void)Interp(Sheets[static_cast<std::size_t>(iE_)], T, rho, &d);
  return Snap(d);
}

Real TStatEqTables::dPdT(Real T, Real rho) const {
  Real d = 0;
  (void)Interp(Sheets[static_cast<std::size_t>(iP_)], T, rho, &d);
  return d;
}

// With two rows, or beyond the table, the end interval's straight line is used, and equal values
// there throw MathError.
Real TStatEqTables::TofE(Real E, Real rho) const {
  return InvertT(Sheets[static_cast<std::size_t>(iE_)], E, rho);
}

Real TStatEqTables::TofP(Real P, Real rho) const {
  return InvertT(Sheets[static_cast<std::size_t>(iP_)], P, rho);
}

Real TStatEqTables::Sound(Real T, Real rho) const {
  if (iSound_ >= 0) return Interp(Sheets[static_cast<std::size_t>(iSound_)], T, rho);
  return ComputedSound(T, rho);
}

// c^2 = dP/drho + (P/rho^2 - dE/drho)*dP/dT/Cv; by the identity (dE/dV)_T = T*dP/dT - P the
// bracket equals T*(dP/dT)/rho^2, so for a consistent table c^2 is the isentropic dP/drho.
Real TStatEqTables::ComputedSound(Real T, Real rho) const {
  FpGuard guard;
  Real dPdT = 0, dPdr = 0, dEdr = 0;
  const Real p = Interp(Sheets[static_cast<std::size_t>(iP_)], T, rho, &dPdT, &dPdr);
  (void)Interp(Sheets[static_cast<std::size_t>(iE_)], T, rho, nullptr, &dEdr);
  const Real cv = Cv(T, rho);
  Real c2 = cv != 0 ? (p / (rho * rho) - dEdr) / cv * dPdT : 0;
  // When the guard reports the thermal term, only dP/drho remains.
  if (guard.Failed(c2)) {
    guard.Reset();
    c2 = 0;
  }
  const Real sum = c2 + dPdr;
  if (!(sum >= 0)) return 0;
  const Real c = std::sqrt(sum);
  return guard.Failed(c) ? 0 : c;
}

// Clamped so the int conversion stays in range.
int TStatEqTables::Code(int i, int j) const {
  if (iPhase_ < 0) return 0;
  const Real v = Sheets[static_cast<std::size_t>(iPhase_)]
                     .Values[static_cast<std::size_t>(i) * static_cast<std::size_t>(Cols()) +
                             static_cast<std::size_t>(j)];
  return static_cast<int>(std::clamp(v, Real(-1e6L), Real(1e6L)));
}

// c, the code at (i0, j0), is the default; a differing corner claims a triangle or a half of the
// cell cut by lines through the mid temperature Tm, with s and sp placing 1/rho between the
// volumes (s = 1, sp = 0 at V0).
int TStatEqTables::PhaseCode(Real T, Real rho) const {
  if (iPhase_ < 0) return 0;
  const int j = RhoGrid.Find(rho, rCache_);
  const int i = TGrid.Find(T, tCache_);
  const int lastJ = Cols() - 1, lastI = Rows() - 1;
  const int j0 = std::max(j, 0), j1 = std::min(j + 1, lastJ);
  const int i0 = std::max(i, 0), i1 = std::min(i + 1, lastI);
  const int c = Code(i0, j0);
  const int c01 = Code(i0, j1), c10 = Code(i1, j0), c11 = Code(i1, j1);
  const Real Tm = (TGrid[i0] + TGrid[i1]) / 2;
  const Real dT = TGrid[i1] - TGrid[i0];
  const Real V0 = VGrid[j0], V1 = VGrid[j1];
  // Where 1/rho lies between the two volumes: only inside a volume interval
  // (at the edges of the table both volumes are the same node).
  Real s = 0, sp = 0;
  if (V1 != V0 && rho != 0) {
    const Real v = 1 / rho;
    s = (V1 - v) / (V1 - V0);
    sp = (v - V0) / (V1 - V0);
  }
  // True when 1/rho is at most the mean volume: V0 = 1, V1 = 2, rho = 0.8 gives 2.4, with s = 0.75
  // and sp = 0.25.
  const bool denseSide = rho * (V0 + V1) >= 2;
  if (c01 == c) {
    // Only c11 differs: it takes the part above a line from Tm at V1 to Tm + dT at V0.
    if (c10 == c) return c11 != c && T > Tm + dT * s ? c11 : c;
    if (T > Tm) {
      // c10 alone differs: it takes the part above Tm + dT*sp, which rises from Tm at V0 to Tm +
      // dT at V1.
      if (c11 == c) return T > Tm + dT * sp ? c10 : c;
      return denseSide ? c10 : c11;
    }
    return c;
  }
  // c01 differs: on the dense side c10 takes the upper half, and reaches down to Tm - dT*sp when
  // it equals c01.
  if (denseSide) return c10 != c && (T > Tm || (c10 == c01 && T > Tm - dT * sp)) ? c10 : c;
  // Otherwise c01 claims the part below Tm - dT*s, or, when c11 also differs, the half at or below
  // Tm, with c11 taking the rest.
  if (c11 == c) return T < Tm - dT * s ? c01 : c;
  return T > Tm ? c11 : c01;
}

int TStatEqTables::CornerCode(Real T, Real rho) const {
  if (iPhase_ < 0) return 0;
  const int j = RhoGrid.Find(rho, rCache_);
  const int i = TGrid.Find(T, tCache_);
  return Code(std::max(i, 0), std::max(j, 0));
}

// Without a mixture sheet, the result follows the size of the interpolated phase code: 0 and 1
// give 1, 3 and 5 give 0, any other gives 0.5.
Real TStatEqTables::MixFraction(Real T, Real rho) const {
  if (iMix_ >= 0) return Interp(Sheets[static_cast<std::size_t>(iMix_)], T, rho);
  switch (std::abs(PhaseCode(T, rho))) {
    case 0:
    case 1: return 1;
    case 3:
    case 5: return 0;
    default: return 0.5L;
  }
}

}  // namespace tessmar
