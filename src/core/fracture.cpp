// Fracture criteria, surface tension, foam pressure and the tension record
// (see fracture.h for the physics and the units).
#include "core/fracture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "core/hydr_stat.h"
#include "core/sim_context.h"

namespace tessmar {

Real FoamPressure(const SpallParams& s, Real rho) {
  if (rho >= s.Rf) return s.Pf;
  // From Pf at rho_f down to 0 at rho_fc, so that the pressure does not jump
  // where the foam thins out.
  if (rho > s.Rfc && s.Rf > s.Rfc) return s.Pf * (rho - s.Rfc) / (s.Rf - s.Rfc);
  return 0;
}

Real SigmaT(const SpallParams& s, Real T) {
  if (!(s.SpallTc > 0) || T >= s.SpallTc) return 0;
  const Real u = 1 - T / s.SpallTc;
  return s.SpallSigma0 * u * std::sqrt(std::sqrt(u));  // u^1.25 without powl
}

Real VapourDensity(Real T, Real Tc) {
  const Real u = 1 - T / Tc;
  if (!(u >= 0)) return 0;
  const Real T2 = T * T;
  return std::exp(3.941555e-10L * T2 * T + 0.018426L * T - 32.790713L - 3.9716e-6L * T2 -
                  1.477247e-14L * T2 * T2 - std::sqrt(u * 8.39029L * (u * 2.7L + 1)));
}

Real VapourEnergy(Real T, Real Tc) {
  const Real u = 1 - T / Tc;
  if (!(u >= 0)) return 0;
  const Real T2 = T * T;
  return 1.95074e-8L * T2 + 5.82666e-6L * T + 0.9665L - 1.0332e-12L * T2 * T +
         std::sqrt(u * 3.3477L * (u * 2.51377L + 1));
}

Real SigmaRhoT(const SpallParams& s, Real rho, Real T, Real E, Real atomMass) {
  const Real Tc = s.SpallTc;
  if (!(Tc > 0) || T >= Tc || !(rho > 0) || !(atomMass > 0) || !(s.SpallRhoC > 0)) return 0;
  const Real t = T / Tc;
  const Real kT = kSpallKB * Tc / atomMass;
  auto G = [&](Real r, Real e) {
    const Real arg = t * std::sqrt(t) * (3.5L / r - 1);
    return arg > 0 ? e - t * kT * std::log(arg) : NAN;
  };
  const Real rhoG = VapourDensity(T, Tc);
  const Real r13 = std::cbrt(rho);
  const Real sigma =
      s.SpallSigma0r * (rhoG / r13 * (G(rhoG / s.SpallRhoC, VapourEnergy(T, Tc)) - s.SpallEi0) -
                        r13 * r13 * (G(rho / s.SpallRhoC, E) - s.SpallEi0));
  return std::isfinite(sigma) ? sigma : 0;
}

Real SurfaceTension(const SimContext& c, Real rho, Real T, Real Ei) {
  return c.Spall.SigmaOfT ? SigmaT(c.Spall, T) : SigmaRhoT(c.Spall, rho, T, Ei, c.ElMAt);
}

namespace {

std::string Fixed(Real v, int width, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%*.*Lf", width, decimals, v);
  return buf;
}

std::string Scientific(Real v, int width) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%*.8LE", width, v);
  return buf;
}

void AppendTrace(const SimContext& c, Real T, Real p, Real rho, Real tau, Real sigma) {
  const std::string name = c.SpallTraceFile.empty() ? "Spall.dat" : c.SpallTraceFile;
  const bool exists = std::ifstream(name).good();
  std::ofstream out(name, std::ios::binary | std::ios::app);
  if (!out) out.open(name, std::ios::binary | std::ios::trunc);
  if (!out) return;  // the trace is a diagnostic: a run does not end for it
  if (!exists) out << SpallTraceHeading(c.Spall.CheckNucl || c.Spall.CheckSpall);
  out << SpallTraceLine(T, p, rho, c.Time, tau, sigma);
}

}  // namespace

std::string SpallTraceHeading(bool withTau) {
  std::string h = "\"T, K \"  \"P, GPa\" \"rho, g/cm3\"   \"time, ps\"";
  if (withTau) h += "       \"tau_n, ps\"   \"sigma, erg/cm2\"";
  return h + "\r\n";
}

std::string SpallTraceLine(Real T, Real p, Real rho, Real time, Real tau, Real sigma) {
  std::string line = Fixed(T, 7, 2);
  line += Fixed(p, 10, 4);
  line += Fixed(rho, 12, 4);
  line += ' ';
  line += Scientific(time, 16);
  if (tau != 0) {
    line += ' ';
    line += Scientific(tau, 16);
    line += Fixed(sigma, 12, 4);
  }
  line += "\r\n";
  return line;
}

bool FractureTest(SimContext& c, int i, Real edot, Real rho, Real T, Real p, Real Ei, Real Te) {
  const SpallParams& s = c.Spall;
  if (T < Te) p += (T - Te) * s.pTe;
  bool broken = false;
  Real tau = 0, sigma = 0;
  const bool solid = !s.CheckSol && c.EosIsMelted && !c.EosIsMelted(T, rho);
  if (solid) {
    broken = s.CheckPsol && p < s.Psol0 + (s.PsolT + s.PsolT2 * T) * T;
  } else {
    if (s.CheckNucl || s.CheckSpall) {
      const Real U = c.UnitScale;
      const Real cp = std::sqrt(std::fabs(p) / rho);
      Real cs = c.EosSound ? c.EosSound(T, rho) : Real{NAN};
      if (!(cs > 0))
        cs = cp;
      else if (cp > cs)
        cs = std::sqrt(cp * cs);
      tau = edot > 0 ? 1 / edot : INFINITY;
      if (i >= 0 && i < static_cast<int>(c.Tneg.size()) && std::fabs(c.Tneg[i]) < tau)
        tau = std::fabs(c.Tneg[i]);
      sigma = SurfaceTension(c, rho, T, Ei);
      if (s.CheckNucl && sigma > 0 && T > 0 && p != 0 && c.ElMAt > 0 && std::isfinite(tau)) {
        const Real csU = cs * U;
        const Real A =
            s.VCalc ? s.SpallA * tau * tau * tau * tau * csU * csU * csU : s.SpallA * tau;
        const Real n = rho / c.ElMAt;
        const Real R = n * n * A * sigma * std::sqrt(sigma * kSpallKB * T) *
                       std::exp(sigma * sigma * sigma * s.SpallB / (p * p * T));
        broken = std::fabs(p) < R;
      }
      if (s.CheckSpall && !broken && cs > 0 && edot > 0 && sigma > 0) {
        const Real taus = std::cbrt(s.CSpall * sigma / (rho * edot * edot)) / cs / c.UnitScale;
        if (taus < tau) broken = -p > taus * rho * edot * cs * cs;
      }
      if (!broken) tau = 0;
    }
    if (!broken && s.CheckPliq) broken = p <= s.Pliq0 + (s.PliqT + s.PliqT2 * T) * T;
  }
  if (broken && c.TraceSpallation) AppendTrace(c, T, p, rho, tau, sigma);
  return broken;
}

// --- Tension record ---

void MainCells(const SimContext& c, int N, int& first, int& last) {
  first = std::max(c.ShiftDiv, 0);
  last = N - 1 + std::min(c.ShiftDiv, 0);
}

void TensionEntryForStep(std::vector<Real>& Tneg, int i, Real dt, Real Pold, Real Pnew) {
  Real& e = Tneg[static_cast<std::size_t>(i)];
  if (std::fabs(e) >= dt) return;
  if (Pold < 0)
    e = dt;
  else
    e = std::min(dt, dt * std::fabs(Pnew / (Pold - Pnew)));
}

Real StretchingRate(const THydrStat& target, const THydrStat& old, int i) {
  const Real dv = target.v[i + 1] - target.v[i];
  const Real dvo = old.v[i + 1] - old.v[i];
  return std::max(dv, (dv + dvo) / 2) / (target.x[i + 1] - target.x[i]);
}

void UpdateTensionRecord(SimContext& c, int first, int last, Real dt, const TensionView& v) {
  std::vector<Real>& t = c.Tneg;
  const Real d = std::min(c.Time - c.TnegTime, dt);
  const Real cap = std::max(c.Time - c.TnegStart, Real{0});
  // A broken cell hands its tension on to a neighbour that is not stretched.
  auto takeOver = [&](Real& nb, Real entry) {
    if (nb > 0)
      nb = std::max(nb, std::fabs(entry));
    else if (nb < 0)
      nb = std::min(nb, entry);
  };
  for (int i = first; i <= last; ++i) {
    Real& e = t[static_cast<std::size_t>(i)];
    if (v.clearP(i) > 0) {
      e = 0;
    } else if (e < 0) {
      if (d > 0) {
        if (v.stretching(i)) {
          if (i < last && !v.stretching(i + 1)) takeOver(t[static_cast<std::size_t>(i + 1)], e);
          e = std::max(e - d, -cap);
          if (i > first && t[static_cast<std::size_t>(i - 1)] != 0 && v.stretching(i - 1))
            takeOver(t[static_cast<std::size_t>(i - 1)], e);
        }
      } else {
        e = std::min(e - d, Real{0});
        if (v.backP(i) < 0) e = std::fabs(e);
      }
    } else if (e > 0) {
      const bool grows = d < 0 || (v.stretching(i) && (v.clearP(i) < 0 || (v.grows && v.grows(i))));
      if (grows) e = std::max(std::min(e + d, cap), Real{0});
    }
  }
  c.TnegTime = c.Time;
}

namespace {

// A record of N entries: created (every entry 0 but those the test marks)
// when there is none; resized when the mesh changed since.
template <class Marked>
bool EnsureRecord(SimContext& c, int N, Real dt, Marked marked) {
  if (c.Tneg.empty()) {
    c.Tneg.assign(static_cast<std::size_t>(N), 0);
    int first = 0, last = 0;
    MainCells(c, N, first, last);
    for (int i = first; i <= last; ++i)
      if (marked(i)) c.Tneg[static_cast<std::size_t>(i)] = dt;
    c.TnegTime = c.Time;
    c.TnegStart = c.Time - 2 * dt;
    return true;
  }
  if (static_cast<int>(c.Tneg.size()) != N) c.Tneg.resize(static_cast<std::size_t>(N), 0);
  return false;
}

bool Metastable(const SimContext& c, Real T, Real rho) {
  return c.PhaseCodeFn && c.PhaseCodeFn(T, rho) < 0;
}

}  // namespace

void BeginTensionPass(SimContext& c, const THydrStat& old, Real dt) {
  const int N = old.CellCount();
  auto stretching = [&old](int i) { return old.v[i + 1] > old.v[i]; };
  const bool created = EnsureRecord(c, N, dt, [&](int i) {
    const Real rho = old.Density(i);
    return stretching(i) && Metastable(c, old.T[i], rho) && c.EosP(old.T[i], rho) < 0;
  });
  if (created || c.Time == c.TnegTime) return;
  int first = 0, last = 0;
  MainCells(c, N, first, last);
  auto P = [&old](int i) { return old.P[i]; };
  UpdateTensionRecord(c, first, last, dt, {P, P, stretching, nullptr});
}

void BeginTensionPass2T(SimContext& c, const THydro2T& old, const THydro2T& prev,
                        const THydro2T& target, Real dt) {
  const int N = old.CellCount();
  const bool created = EnsureRecord(c, N, dt, [&](int i) {
    const Real rho = old.Density(i);
    return old.v[i + 1] > old.v[i] && Metastable(c, old.T[i], rho) &&
           c.ElPe(std::min(old.T[i], old.Te[i]), rho) + old.Pi[i] < 0;
  });
  if (created || c.Time == c.TnegTime) return;
  int first = 0, last = 0;
  MainCells(c, N, first, last);
  auto stretching = [&target](int i) { return target.v[i + 1] > target.v[i]; };
  auto P = [&prev](int i) { return prev.Pi[i]; };
  auto grows = [&](int i) {
    const Real rho = prev.Density(i);
    return Metastable(c, prev.T[i], rho) && c.ElPe(prev.T[i], rho) + prev.Pi[i] < 0;
  };
  // Layered targets: each layer's cells with its own material installed.
  if (c.Layers.empty() || !c.SelectMaterialFn) {
    UpdateTensionRecord(c, first, last, dt, {P, P, stretching, grows});
    return;
  }
  const Real t0 = c.TnegTime;
  for (const LayerRecord& l : c.Layers) {
    const int a = std::max(l.FirstCell, first);
    const int b = std::min(l.FirstCell + l.CellCount - 1, last);
    if (b < a) continue;
    c.SelectMaterialFn(l.Material);
    c.TnegTime = t0;
    UpdateTensionRecord(c, a, b, dt, {P, P, stretching, grows});
  }
  c.TnegTime = c.Time;
}

bool ReadTensionRecord(SimContext& c, const std::string& text, int cells) {
  std::istringstream in(text);
  std::string line;
  auto number = [](const std::string& l, Real& v) {
    std::istringstream ls(l);
    long double x = 0;
    if (!(ls >> x) || !std::isfinite(x)) return false;
    v = x;
    return true;
  };
  Real t0 = 0;
  while (std::getline(in, line))
    if (line.find_first_not_of(" \t\r") != std::string::npos) break;
  if (!number(line, t0)) return false;
  std::vector<Real> rec;
  Real start = t0;
  while (static_cast<int>(rec.size()) < cells && std::getline(in, line)) {
    Real e = 0;
    if (!number(line, e)) break;
    rec.push_back(e);
    start = std::min(start, t0 - std::fabs(e));
  }
  rec.resize(static_cast<std::size_t>(std::max(cells, 0)), 0);
  c.Tneg = std::move(rec);
  c.TnegTime = t0;
  c.TnegStart = start;
  return true;
}

}  // namespace tessmar
