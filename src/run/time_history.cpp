// Time histories: the surface history "Surf.dat" with its legend "Surf.txt",
// the critical-density history "xrc.dat" and the reflectance history "R.dat".

#include "run/time_history.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <memory>
#include <vector>

#include "base/posix_file.h"
#include "core/hydr_stat.h"
#include "core/sim_context.h"
#include "materials/eos/phase.h"
#include "run/file_error.h"
#include "run/main_form.h"
#include "run/table.h"
#include "setup/reflectance.h"

namespace tessmar {

namespace {

constexpr const char* kEol = "\r\n";
constexpr const char* kDitto = "\"\"";  // the ditto mark of the legend: ""

std::string PadLeft(const std::string& s, int w) {
  if (static_cast<int>(s.size()) >= w) return s;
  return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}

bool StartsWith(const std::string& s, const char* p) {
  return s.rfind(p, 0) == 0;
}

bool Physical(const TMainForm& f) {
  return f.Ctx().UnitScale == 1e5L && f.x1Edit == 1e-7L;
}

// The cells and nodes of the state as the history reads them: densities,
// predicates and the texts of the result table, each bounded to the arrays.
class StateView {
 public:
  explicit StateView(const TMainForm& f)
      : f_(f),
        ctx_(f.Ctx()),
        s_(*ctx_.State),
        th_(dynamic_cast<const TThermState*>(&s_)),
        h2_(dynamic_cast<const THydro2T*>(&s_)),
        N_(s_.CellCount()) {}

  [[nodiscard]] int N() const { return N_; }
  [[nodiscard]] const THydrStat& S() const { return s_; }
  [[nodiscard]] bool TwoT() const { return f_.TwoTemperature; }
  [[nodiscard]] Real Rho(int i) const { return s_.Density(i); }
  [[nodiscard]] Real X(int j) const { return s_.x[static_cast<std::size_t>(j)]; }
  [[nodiscard]] Real V(int j) const { return s_.v[static_cast<std::size_t>(j)]; }
  [[nodiscard]] Real P(int i) const { return s_.P[static_cast<std::size_t>(i)]; }
  [[nodiscard]] Real T(int i) const { return s_.T[static_cast<std::size_t>(i)]; }
  [[nodiscard]] Real Te(int i) const { return th_ ? th_->Te[static_cast<std::size_t>(i)] : T(i); }
  [[nodiscard]] Real Pi(int i) const { return h2_ ? h2_->Pi[static_cast<std::size_t>(i)] : P(i); }
  [[nodiscard]] Real Pe(int i) const { return h2_ ? h2_->Pe[static_cast<std::size_t>(i)] : 0; }

  [[nodiscard]] bool HasGasPredicate() const { return !ctx_.EosIsGas.Empty(); }
  // Gas by the EOS predicate at the cell's (ion) temperature and density; a
  // predicate that fails counts as not gas.
  [[nodiscard]] bool Gas(int i) const {
    if (ctx_.EosIsGas.Empty()) return false;
    try {
      return ctx_.EosIsGas(T(i), Rho(i));
    } catch (const std::exception&) {
      return false;
    }
  }
  // A two-temperature cell cut off at a separation: its ion pressure carries
  // the whole pressure while its electrons still have one.
  [[nodiscard]] bool Cut(int i) const { return TwoT() && h2_ && Pi(i) == P(i) && Pe(i) != 0; }

  // Text of the table cell of kind k in the row of cell (or node) i; empty
  // when the layout has no such column or the table no such row.
  [[nodiscard]] std::string Cell(TableCol k, int i) const {
    const TResultTable& t = f_.Data;
    const int c = t.ColumnOf(k);
    const int r = i + 1;
    if (c < 0 || i < 0 || r >= t.RowCount()) return {};
    return t.Cell(c, r);
  }
  // The table text, or the value formatted with NumStr when the table has none.
  [[nodiscard]] std::string CellOr(TableCol k, int i, Real value) const {
    std::string t = Cell(k, i);
    return t.empty() ? Num(value) : t;
  }
  [[nodiscard]] std::string Num(Real v) const { return f_.NumStr.ToText(v); }

  // Broken in tension ("-0 " in the pressure or, two-temperature, the ion
  // pressure column) or holding gas ("G" in the phase label).
  [[nodiscard]] bool Broken(int i) const {
    if (StartsWith(Cell(TableCol::P, i), "-0 ")) return true;
    if (TwoT() && StartsWith(Cell(TableCol::Pi, i), "-0 ")) return true;
    return Cell(TableCol::Phase, i).find('G') != std::string::npos;
  }
  [[nodiscard]] bool Separated(int i) const { return Broken(i) || Cut(i); }

  // Phase code of cell i: the table's Ind text, else the classification.
  [[nodiscard]] int PhaseCodeOfCell(int i) const {
    const std::string t = Cell(TableCol::Ind, i);
    if (!t.empty()) {
      char* end = nullptr;
      const long v = std::strtol(t.c_str(), &end, 10);
      if (end != t.c_str()) return static_cast<int>(v);
    }
    try {
      const bool glass = i < ctx_.ShiftDiv || (ctx_.ShiftDiv < 0 && i >= N_ + ctx_.ShiftDiv);
      return glass ? PhaseCodel(ctx_, T(i), Rho(i)) : PhaseCode(ctx_, T(i), Rho(i));
    } catch (const std::exception&) {
      return 0;
    }
  }

  // The node facing a boundary of a material's condensed surface: from the
  // cell beside the boundary, cells that are separated are passed, going
  // away from the boundary (dir +1: upwards, -1: downwards) while inside
  // [lo, hi). Returns the boundary-facing node of the first intact cell, or
  // the far end of the range when none is intact.
  [[nodiscard]] int CondensedSurface(int start, int dir, int lo, int hi) const {
    int c = start;
    while (c >= lo && c < hi && Separated(c)) c += dir;
    if (dir > 0) return std::min(c, hi);
    return std::max(c, lo - 1) + 1;
  }

 private:
  const TMainForm& f_;
  const SimContext& ctx_;
  const THydrStat& s_;
  const TThermState* th_;
  const THydro2T* h2_;
  int N_;
};

// The surface search on a moving mesh, within the cells first..outer-1.
int SurfaceNode(const StateView& sv, const SimContext& ctx, int first, int outer) {
  int s = outer;
  auto rho = [&sv](int i) { return sv.Rho(i); };
  // Beyond the main material there is nothing condensed: density 0.
  auto rhoOut = [&sv, outer](int i) { return i < outer ? sv.Rho(i) : Real(0); };
  const Real span = sv.X(s) - sv.X(first);
  const Real rhoCut =
      span != 0 ? 0.01L * ctx.rho0 * std::fabs(static_cast<Real>(s - first) * ctx.h0 / span) : 0;
  const bool gasKnown = sv.HasGasPredicate();

  // A gas surface cell above condensed matter.
  if (gasKnown && s - 2 >= first && sv.Gas(s - 1) && !sv.Gas(s - 2)) --s;
  // Strip the rarefied outer cells.
  while (first + 1 < s && rho(s - 1) * rho(s - 1) / rho(s - 2) <= rhoCut) --s;

  Real sum = 0;
  for (int i = first; i < s; ++i) sum += rho(i);
  Real rhoHalf = sum / static_cast<Real>(s - first) / 2;

  if (!gasKnown) {
    rhoHalf *= 0.3L;
    while (s > first + 1 && rho(s - 1) < rhoHalf) --s;
    return s;
  }

  auto open = [&](int i) { return (sv.Gas(i) && rho(i) < rhoHalf) || sv.Cut(i); };
  for (;;) {
    const int before = s;
    // Pass rarefied gas and cut cells that are no density maximum; the test
    // needs the cell's neighbours on both sides inside the material.
    while (s - 3 >= first) {
      const int c = s - 2;
      if (2 * rho(c) <= rho(c + 1) + rho(c - 1) && open(c))
        --s;
      else
        break;
    }
    // An open outermost cell: search inward for the first intact cell, or a
    // density step steeper than the one at the surface (a dense front).
    if (s - 2 >= first && open(s - 1)) {
      const Real stepIn = rho(s - 2) - rho(s - 1);
      const Real stepOut = rho(s - 2) - rhoOut(s);
      const int lowest = std::max(first + 1, (first + outer) / 2);
      for (int i = s - 1; i >= lowest; --i) {
        if (!open(i) || (rho(i - 1) - rho(i) > stepIn && rho(i - 1) - rhoOut(i + 1) > stepOut)) {
          s = i + 1;
          break;
        }
      }
    }
    if (s == before) break;
  }
  return s;
}

// Cells [lo, hi) of the layer that holds cell i, or the main material's.
void LayerRangeOf(const SimContext& ctx, int i, int N, int& lo, int& hi) {
  lo = std::clamp(std::max(ctx.ShiftDiv, 0), 0, N);
  hi = std::clamp(N + std::min(ctx.ShiftDiv, 0), lo, N);
  for (const LayerRecord& L : ctx.Layers) {
    const int a = std::clamp(L.FirstCell, 0, N);
    const int b = std::clamp(L.FirstCell + L.CellCount, a, N);
    if (i >= a && i < b) {
      lo = a;
      hi = b;
      return;
    }
  }
}

std::string Quote(const char* before, const char* after) {
  return std::string(before) + kDitto + after;
}

// The legend texts used more than once.
const std::string kIonT = Quote("Ion temperature - ", " -");
const std::string kElT = Quote("Electron temperature - ", " -");
const std::string kElTypo = Quote("Electron tempetature - ", " -");
const std::string kTemp = Quote("Temperature - ", " -");
const std::string kDens = Quote("Dencity - ", " -");
const std::string kElP = Quote("Electron pressure - ", " -");

}  // namespace

std::string LegendColumnName(int n) {
  if (n < 1) return {};
  if (n <= 26) return std::string(1, static_cast<char>('A' + n - 1));
  if (n <= 52) return std::string(1, static_cast<char>('a' + n - 27));
  std::string r(1, static_cast<char>(64 + (n - 1) / 26));
  r += static_cast<char>(65 + (n - 1) % 26);
  return r;
}

std::string HistoryPhaseLabel(int code) {
  static const char* const kLabels[] = {"mS+G", "mVap",  "mL+G", "mLiq", "mS+L", "mSol",
                                        "Nn",   "Sol",   "S+L",  "Liq",  "L+G",  "Gas",
                                        "S+G",  "S:a+e", "S:e",  "Se+L"};
  if (code < -6 || code > 9) return {};
  return kLabels[code + 6];
}

bool CriticalDensityMode(const TMainForm& f) {
  const std::string& h = f.HistoryFile;
  const auto slash = h.find_last_of("/\\:");
  const std::string leaf = slash == std::string::npos ? h : h.substr(slash + 1);
  return leaf == "xrc.dat";
}

SurfaceNodes FindSurface(TMainForm& f) {
  SimContext& ctx = f.Ctx();
  SurfaceNodes r;
  if (!ctx.State) return r;
  const int N = ctx.State->CellCount();
  int first = std::clamp(std::max(ctx.ShiftDiv, 0), 0, N);
  const int outer = std::clamp(N + std::min(ctx.ShiftDiv, 0), first, N);
  if (ctx.Layers.size() >= 2) {
    const LayerRecord& last = ctx.Layers.back();
    if (!ctx.SelectMaterialFn.Empty()) ctx.SelectMaterialFn(last.Material);
    first = std::min(first, std::clamp(last.FirstCell, 0, outer));
  }
  r.First = first;
  r.Outer = outer;
  r.s = outer;
  if (outer - first < 1) {  // no cell of the main material
    r.g = r.s;
    return r;
  }
  const StateView sv(f);
  if (!ctx.NoMove) r.s = SurfaceNode(sv, ctx, first, outer);
  r.g = r.s;
  for (int c = first; c < r.s; ++c) {
    if (sv.Broken(c)) {
      r.g = c;
      break;
    }
  }
  return r;
}

SkinAverage SkinAverageOf(const TMainForm& f, const SurfaceNodes& sn) {
  const SimContext& ctx = f.Ctx();
  SkinAverage a;
  if (!ctx.State) return a;
  const StateView sv(f);
  const int avail = sn.s - sn.First;
  if (avail <= 0) return a;
  Real depthCells = ctx.h0 > 0 ? std::round(std::fabs(ctx.QextD) / ctx.h0) : 0;
  depthCells = std::min(depthCells, static_cast<Real>(avail));
  const int k = std::min(avail, std::max(10, static_cast<int>(depthCells)));
  Real sx = 0, sv2 = 0, sr = 0, st = 0, ste = 0;
  int count = 0;
  auto take = [&](int i) {
    sx += sv.X(i) + sv.X(i + 1);
    sv2 += sv.V(i) + sv.V(i + 1);
    sr += sv.Rho(i);
    st += sv.T(i);
    ste += sv.Te(i);
    ++count;
  };
  for (int i = sn.s - 1; i >= sn.First && count < k; --i)
    if (!sv.Gas(i) && !sv.Cut(i)) take(i);
  if (count < std::max(k / 5, 5) && count < k) {
    // Too few intact cells: the outermost k cells whatever their state.
    sx = sv2 = sr = st = ste = 0;
    count = 0;
    for (int i = sn.s - 1; i >= sn.First && count < k; --i) take(i);
  }
  if (count == 0) return a;
  const Real K = count;
  a.Count = count;
  a.Centre = sx / (2 * K);
  a.Velocity = sv2 / (2 * K);
  a.Rho = sr / K;
  a.T = st / K;
  a.Te = ste / K;
  return a;
}

std::vector<HistoryColumn> HistoryColumns(const TMainForm& f, const SurfaceNodes* sn) {
  const SimContext& ctx = f.Ctx();
  const bool twoT = f.TwoTemperature;
  const bool noMove = ctx.NoMove;
  std::vector<HistoryColumn> cols;
  // Values are formed only for a row (sn given); the header needs titles only.
  const bool row = sn != nullptr && ctx.State != nullptr;
  auto add = [&cols, row](std::string title, int width, std::string legend, auto value) {
    HistoryColumn c{std::move(title), width, std::move(legend), {}};
    if (row) c.Text = value();
    cols.push_back(std::move(c));
  };
  const StateView* svp = nullptr;
  std::unique_ptr<StateView> holder;
  if (row) {
    holder = std::make_unique<StateView>(f);
    svp = holder.get();
  }
  const int N = row ? svp->N() : 0;
  const Real x1 = f.x1Edit;
  const Real U = ctx.UnitScale;
  auto num = [&f](Real v) { return f.NumStr.ToText(v); };
  const int s = row ? sn->s : 0;
  const int g = row ? sn->g : 0;
  const int top = row ? std::clamp(s - 1, 0, std::max(N - 1, 0)) : 0;  // outermost condensed cell
  SkinAverage skin;
  if (row) skin = SkinAverageOf(f, *sn);

  // 1-7: time, surface, gap, skin
  add("time[" + f.SaveOptions.AddStr + "]      ", 12, "Current time",
      [&] { return num(f.TotalTime * f.SaveOptions.Scal); });
  add("Lx0-x[nm]", 15, "Condenced matter surface position relative to initial surface",
      [&] { return num((ctx.Lx0 - svp->X(s)) / x1); });
  add("-v[km/s]", 15, "Velocity on condenced matter surface",
      [&] { return noMove ? std::string("0") : svp->CellOr(TableCol::V, s, svp->V(s) / U); });
  if (twoT) {
    add("Ti[K] ", 12, kIonT, [&] { return svp->CellOr(TableCol::T, top, svp->T(top)); });
    add("Te[K] ", 12, kElT, [&] { return svp->CellOr(TableCol::Te, top, svp->Te(top)); });
  } else {
    add(" T[K] ", 12, kTemp, [&] { return svp->CellOr(TableCol::T, top, svp->T(top)); });
  }
  add("rho[g/cm3]", 15, kDens, [&] {
    return noMove ? FormFieldText(f, "Rho0", f.Rho0)
                  : svp->CellOr(TableCol::Rho, top, svp->Rho(top));
  });
  add("r_1-rho/rho0", 15, " - 1-Dencity/initional",
      [&] { return noMove ? std::string("0") : num(1 - svp->Rho(top) / ctx.rho0); });
  add("Lx0-x_g[nm]", 18,
      "Deepest gap position relative to the initial surface of material\t(crater depth)",
      [&] { return num((ctx.Lx0 - svp->X(g)) / x1); });
  add("Lx0-x0g[nm]", 15, Quote(" - ", " - in initial (Lagrangian) coordinates"),
      [&] { return num(static_cast<Real>(sn->Outer - g) * ctx.h0 / x1); });
  add("x_sm0-x_sm[nm]", 18, "Coordinate averaged over condensed substance to thickness of skin",
      [&] {
        return num((ctx.Lx0 - (skin.Centre + static_cast<Real>(skin.Count) * ctx.h0 / 2)) / x1);
      });
  add("-v_sm[km/s]", 15, Quote("Velocity - ", " - "), [&] { return num(skin.Velocity / U); });
  if (twoT) {
    add("Ti_sm[K] ", 12, Quote("Ion temperature - ", " - "), [&] { return num(skin.T); });
    add("Te_sm[K] ", 12, kElT, [&] { return num(skin.Te); });
  } else {
    add("T_sm[K]  ", 12, Quote("Temperature - ", " - "), [&] { return num(skin.T); });
  }
  add("rho[g/cm3]", 15, Quote("Dencity - ", " - "), [&] { return num(skin.Rho); });
  add("r_1-rho/rho0", 15, " - 1-Dencity/initional", [&] { return num(1 - skin.Rho / ctx.rho0); });

  // 8: the second (glass) material and the film beside it
  if (ctx.ShiftDiv != 0) {
    int b = 0, fc = 0, gc = 0, side = 1, bg = 0, bf = 0;
    int filmLo = 0, filmHi = 0;
    if (row) {
      side = ctx.ShiftDiv > 0 ? 1 : -1;  // from the glass into the film along x
      b = std::clamp(ctx.ShiftDiv > 0 ? ctx.ShiftDiv : N + ctx.ShiftDiv, 0, N);
      fc = std::clamp(side > 0 ? b : b - 1, 0, N - 1);
      gc = std::clamp(side > 0 ? b - 1 : b, 0, N - 1);
      LayerRangeOf(ctx, fc, N, filmLo, filmHi);
      const int glassLo = side > 0 ? 0 : b;
      const int glassHi = side > 0 ? b : N;
      bf = svp->CondensedSurface(fc, side, filmLo, filmHi);
      bg = svp->CondensedSurface(gc, -side, glassLo, glassHi);
    }
    if (noMove) {
      add("x_gl-f[nm]", 15, "Coordinate of glass - film boundary",
          [&] { return num((svp->X(b) - ctx.xGr0) / x1); });
    } else {
      add("v_gl-f[km/s]", 18, "Velocity of glass surface to film",
          [&] { return num(svp->V(bg) / U); });
      add("x_gl-f[nm]", 15, "Shift of glass - film boundary",
          [&] { return num((svp->X(b) - ctx.xGr0) / x1); });
      add("d_gl-f[nm]", 15, "Distance between glass and film",
          [&] { return num(std::fabs(svp->X(bf) - svp->X(bg)) / x1); });
      add("v_f_sg[km/c]", 15, "Velocity of film surace to glass",
          [&] { return num(side * (svp->V(bf) - svp->V(bg)) / U); });
      if (ctx.ShiftDiv >= 1) {
        add(" v_f_m[km/s]", 15, "Median velocity of film", [&] {
          Real mv = 0, m = 0;
          for (int i = sn->First; i < sn->Outer; ++i) {
            const Real mi = svp->S().CellMassOf(i);
            mv += mi * svp->S().CellVelocity(i);
            m += mi;
          }
          return num(m > 0 ? mv / m / U : 0);
        });
      }
      add("P_gl-f[GPa]", 15, "Pressure on glass - film boundary",
          [&] { return num((svp->P(gc) + svp->P(fc)) / 2); });
      if (twoT) {
        add("Pi[GPA] ", 12, "Ion pressure in film at glass - film boundary",
            [&] { return svp->CellOr(TableCol::Pi, fc, svp->Pi(fc)); });
        add("Pe[GPa] ", 12, kElP, [&] { return svp->CellOr(TableCol::Pe, fc, svp->Pe(fc)); });
      }
    }
    if (twoT) {
      add("Ti[K]   ", 12, kIonT, [&] { return svp->CellOr(TableCol::T, fc, svp->T(fc)); });
      add("Te[K]   ", 12, kElTypo, [&] { return svp->CellOr(TableCol::Te, fc, svp->Te(fc)); });
    } else {
      add("T[K]    ", 12, "Temperature in film at glass - film boundary",
          [&] { return svp->CellOr(TableCol::T, fc, svp->T(fc)); });
    }
    if (!noMove)
      add("rho[g/cm3]", 15, kDens, [&] { return svp->CellOr(TableCol::Rho, fc, svp->Rho(fc)); });
    add("Phase", 8, Quote("Phase - ", " -"),
        [&] { return HistoryPhaseLabel(svp->PhaseCodeOfCell(fc)); });
    add(" Id", 0, "Id", [&] { return std::to_string(svp->PhaseCodeOfCell(fc)); });
  }

  // 9: every boundary between two layers (films)
  const int layers = static_cast<int>(ctx.Layers.size());
  for (int n = 1; n < layers; ++n) {
    const std::string nm1 = std::to_string(n - 1), nn = std::to_string(n);
    const std::string rest = "(N-" + std::to_string(layers - n) + ") boundary";
    int b = 0, lo = 0, up = 0, bl = 0, bu = 0;
    if (row) {
      const LayerRecord& Lo = ctx.Layers[static_cast<std::size_t>(n - 1)];
      const LayerRecord& Up = ctx.Layers[static_cast<std::size_t>(n)];
      b = std::clamp(Up.FirstCell, std::min(1, N), N);
      lo = std::clamp(b - 1, 0, N - 1);
      up = std::clamp(b, 0, N - 1);
      const int loFirst = std::clamp(Lo.FirstCell, 0, b);
      const int upEnd = std::clamp(Up.FirstCell + Up.CellCount, b, N);
      bl = svp->CondensedSurface(b - 1, -1, loFirst, b);
      bu = svp->CondensedSurface(b, 1, b, upEnd);
    }
    add("x_ll" + nn + "[nm]", 18, "Coordinate of film " + nm1 + " - film " + nn + rest,
        [&] { return num(svp->X(b) / x1); });
    add("v_ll[km/s]", 15, "Velocity of film - film boundary", [&] { return num(svp->V(b) / U); });
    add("Dv[km/s]  ", 15, "Difference of film " + nn + " and film " + nm1 + " velocities",
        [&] { return num((svp->V(bu) - svp->V(bl)) / U); });
    add("d_ll[nm]  ", 15, "Distance between film " + nn + " and film " + nm1,
        [&] { return num((svp->X(bu) - svp->X(bl)) / x1); });
    add("P_ll" + nn + "[GPa]", 15, "Pressure on film " + nm1 + " - film " + nn + rest,
        [&] { return num((svp->P(lo) + svp->P(up)) / 2); });
    for (int side = 0; side < 2; ++side) {
      const int cell = side == 0 ? lo : up;
      const std::string k = side == 0 ? nm1 : nn;
      const std::string other = side == 0 ? nn : nm1;
      if (twoT) {
        add("Pi_l" + k + "[GPa]", 15,
            "Ion pressure in film " + k + " at boundary with film " + other,
            [&, cell] { return svp->CellOr(TableCol::Pi, cell, svp->Pi(cell)); });
        add("Pe_l" + k + "[GPa]", 15, kElP,
            [&, cell] { return svp->CellOr(TableCol::Pe, cell, svp->Pe(cell)); });
        add("Ti_l" + k + "[K]  ", 12, kIonT,
            [&, cell] { return svp->CellOr(TableCol::T, cell, svp->T(cell)); });
        add("Te_l" + k + "[K]  ", 12, kElTypo,
            [&, cell] { return svp->CellOr(TableCol::Te, cell, svp->Te(cell)); });
      } else {
        add("P_l" + k + "[GPa] ", 15, "Pressure in film " + k + " at boundary with film " + other,
            [&, cell] { return svp->CellOr(TableCol::P, cell, svp->P(cell)); });
        add("T_l" + k + "[K]   ", 12, kTemp,
            [&, cell] { return svp->CellOr(TableCol::T, cell, svp->T(cell)); });
      }
      add("rho[g/cm3]", 15, kDens,
          [&, cell] { return svp->CellOr(TableCol::Rho, cell, svp->Rho(cell)); });
    }
  }
  return cols;
}

std::string HistoryHeader(const TMainForm& f) {
  const SimContext& ctx = f.Ctx();
  std::string out;
  if (Physical(f)) {
    const auto cols = HistoryColumns(f, nullptr);
    for (std::size_t c = 0; c < cols.size(); ++c) {
      if (c > 0) out += '\t';
      out += PadLeft(cols[c].Title, cols[c].Width);
    }
    return out + kEol;
  }
  // Reduced units: the short titles, each followed by a TAB.
  auto add = [&out](const std::string& title, int width) {
    out += PadLeft(title, width);
    out += '\t';
  };
  const bool twoT = f.TwoTemperature;
  add("time[" + f.SaveOptions.AddStr + "]      ", 12);
  add("Lx0-x ", 15);
  add("-v    ", 15);
  if (twoT) {
    add("Ti    ", 12);
    add("Te    ", 12);
  } else {
    add(" T    ", 12);
  }
  add("rho   ", 15);
  add("rho[/rho0]", 15);
  add("Lx0-x_g", 18);
  add("Lx0-x0g  ", 15);
  add("x_sm0-x_sm", 15);
  add("-v_sm   ", 15);
  if (twoT) {
    add("Ti_sm ", 12);
    add("Te_sm ", 12);
  } else {
    add("T_sm  ", 12);
  }
  add("rho_sm    ", 15);
  add("rho[/rho0]", 15);
  if (ctx.ShiftDiv != 0) {
    add("v_gl-fs", 18);
    for (const char* t :
         {"x_gl-f    ", "Dv        ", "d_gl-f    ", "P_gl-f    ", "Pi        ", "Pe        "})
      add(t, 15);
    add("Ti        ", 12);
    add("Te        ", 12);
    add("rho       ", 15);
    add("Phase", 8);
    add(" Id", 0);
  }
  return out + kEol;
}

std::string HistoryLegend(const TMainForm& f) {
  const auto cols = HistoryColumns(f, nullptr);
  std::string out;
  for (std::size_t c = 0; c < cols.size(); ++c) {
    const int n = static_cast<int>(c) + 1;
    out += PadLeft(std::to_string(n), 2) + " " + LegendColumnName(n) + "\t" + cols[c].Legend + kEol;
  }
  return out;
}

std::string HistoryRow(const TMainForm& f, const SurfaceNodes& sn) {
  const auto cols = HistoryColumns(f, &sn);
  std::string out;
  for (std::size_t c = 0; c < cols.size(); ++c) {
    if (c > 0) out += '\t';
    out += PadLeft(cols[c].Text, cols[c].Width);
  }
  return out + kEol;
}

std::string ReflectanceHeader() {
  return PadLeft("time[ps]", 8) + "\t-dR/R0" + kEol;
}

std::string ReflectanceRow(const TMainForm& f, const SurfaceNodes& sn) {
  const StateView sv(f);
  const int top = std::clamp(sn.s - 1, 0, std::max(sv.N() - 1, 0));
  const Real change = ReflectanceChange(f.Ctx().Refl, sv.T(top), sv.Te(top), sv.Rho(top));
  return PadLeft(f.NumStr.ToText(f.TotalTime * f.SaveOptions.Scal), 8) + "\t" +
         f.NumStr.ToText(change) + kEol;
}

std::string CriticalDensityHeader(const TMainForm& f) {
  return "   time     x(rho = " + f.Integr.Text(f.Integr.Rho_C) + " ) - L" + kEol;
}

std::string CriticalDensityRow(const TMainForm& f) {
  const SimContext& ctx = f.Ctx();
  const TIntegrValues& iv = f.Integr;
  Real xrc = iv.x_rc;
  if (ctx.State && ctx.State->CellCount() > 0 && iv.Rho_C > 0)
    xrc = CriticalDensityPosition(*ctx.State, iv.Rho_C) - ctx.Lx0;
  return FormFieldText(f, "TotalTime", f.TotalTime) + "  " + iv.Text(xrc) + kEol;
}

namespace {

// A whole new file; a failure ends the run.
void WriteNewFile(const std::string& name, const std::string& text) {
  if (const int err = WriteFileReplacing(name, text); err != 0) throw FileWriteError(name, err);
}

// Append `row` to an existing file. False when the file does not exist;
// throws on any other failure, after cutting off what was written of the row.
bool AppendToExisting(const std::string& name, const std::string& row) {
  const int err = AppendToExistingFile(name, row);
  if (err == ENOENT) return false;
  if (err != 0) throw FileWriteError(name, err);
  return true;
}

std::string DirectoryOfName(const std::string& name) {
  const auto slash = name.find_last_of("/\\:");
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

}  // namespace

void AppendHistoryRow(TMainForm& f) {
  SimContext& ctx = f.Ctx();
  if (!ctx.State || ctx.State->CellCount() <= 0) return;
  if (f.HistoryFile.empty()) {
    if (f.SaveOptions.Dir.empty()) return;
    f.HistoryFile = f.SaveOptions.Dir + (f.Integr.RCPanelVisible ? "xrc.dat" : "Surf.dat");
  }
  const std::string& name = f.HistoryFile;
  if (CriticalDensityMode(f)) {
    const std::string row = CriticalDensityRow(f);
    if (!AppendToExisting(name, row)) WriteNewFile(name, CriticalDensityHeader(f) + row);
    return;
  }
  const SurfaceNodes sn = FindSurface(f);
  const std::string row = HistoryRow(f, sn);
  if (!AppendToExisting(name, row)) {
    // The legend first: a header never stands without its legend.
    if (Physical(f)) WriteNewFile(DirectoryOfName(name) + "Surf.txt", HistoryLegend(f));
    WriteNewFile(name, HistoryHeader(f) + row);
  }
  if (ctx.WriteR && ctx.Refl.R0 != 0) {
    const std::string rname = DirectoryOfName(name) + "R.dat";
    const std::string rrow = ReflectanceRow(f, sn);
    if (!AppendToExisting(rname, rrow)) WriteNewFile(rname, ReflectanceHeader() + rrow);
  }
}

}  // namespace tessmar
