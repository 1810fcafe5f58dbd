#pragma once
// Fracture of condensed matter under tension (spallation). A cell that is
// being stretched while its pressure is negative accumulates time under
// tension; the fracture test then judges it by up to four criteria:
//   - thermal nucleation of voids: the nucleation time
//       t_n = eta |p| / (V n^2 sigma sqrt(sigma kB T)) * exp(W / (kB T)),
//       W = 16 pi sigma^3 / (3 p^2), n = rho / m_atom,
//     shorter than the time scale tau of the tension;
//   - dynamic fragmentation: the fragmentation time
//       tau_s = (c_spall sigma / (rho edot^2))^(1/3) / c_s
//     shorter than tau, and -p above the fragmentation strength
//       p_s = tau_s rho edot c_s^2;
//   - tensile limits of the liquid and of the solid, quadratic in T.
// A broken cell carries no lattice pressure, or the pressure of a foam
// (FoamPressure), until it is compressed again.
//
// The tension record `Tneg` (one entry per cell, in s) is 0 for a cell not in
// tension, the time under tension for an intact cell and minus that time for a
// broken one; `TnegTime` is the time of its last update and `TnegStart` the
// earliest time at which any present tension can have begun.
//
// The stretching rate passed to the test is the relative rate of change of the
// cell's volume, edot = dv/dx of the cell (1/s): the fragmentation time and
// strength above are written for it, and tau = 1/edot is the time the
// stretching takes to change the volume by its own size.
//
// Units: p in GPa, rho in g/cm3, T in K, sigma in erg/cm2 (g/s2), eta in Pa s,
// V in cm3, times in s, sound speeds in units of UnitScale.

#include <functional>
#include <string>
#include <vector>

#include "base/real.h"

namespace tessmar {

class SimContext;
class THydrStat;
class THydro2T;

// Boltzmann constant in the units of the nucleation prefactor (erg/K * 1e-10:
// the pressure is in GPa).
inline constexpr Real kSpallKB = 1.3806504e-26L;
// -16 pi / (3 kB) with the pressure in GPa: the exponent is SpallB sigma^3/(p^2 T).
inline constexpr Real kSpallB = -1.2135701274664146e-3L;

// The settings of the fracture model of one material, as its dialog's Apply
// leaves them. The solvers read the active one (SimContext::Spall).
struct SpallParams {
  bool CheckNucl = true;    // nucleation criterion
  bool VCalc = false;       // V = (4 pi/3) (c_s tau)^3 instead of a fixed V
  bool CheckSpall = false;  // dynamic fragmentation
  bool CheckPliq = false;   // liquid tensile limit
  bool CheckPsol = false;   // solid tensile limit
  bool CheckSol = false;    // the liquid criteria judge solid states too
  bool SolidToo = false;    // solid cells are tested at all
  bool SigmaOfT = true;     // sigma(T) rather than sigma(rho, T)
  bool Foam = false;        // a broken cell keeps the foam pressure
  Real SpallA = 0;          // V*1e-6/eta, or (4 pi/3)*1e-6/eta with VCalc
  Real SpallB = kSpallB;
  Real SpallTc = 6595;      // K
  Real SpallSigma0 = 0;     // erg/cm2, sigma at T = 0
  Real SigmaM = 0;          // erg/cm2, sigma at the melting point (shown in the layers table)
  Real SpallSigma0r = 830;  // factor of the density model
  Real SpallRhoC = 0;       // g/cm3, vapour density at Tc
  Real SpallEi0 = 1.68742L;
  Real CSpall = 100;
  Real Pliq0 = 0, PliqT = 0, PliqT2 = 0;  // GPa, GPa/K, GPa/K2
  Real Psol0 = 0, PsolT = 0, PsolT2 = 0;
  Real pTe = 0;      // GPa/K: pressure shift by (T - Te) when Te > T
  Real Pf = -0.05L;  // GPa, foam pressure
  Real Rf = 10;      // g/cm3, density below which the foam pressure falls
  Real Rfc = 0.02L;  // g/cm3, density below which there is no foam pressure
};

// Pressure of a broken cell of density rho with "Foam:": Pf for rho >= Rf,
// falling linearly to 0 at rho = Rfc, 0 below Rfc (continuous).
Real FoamPressure(const SpallParams& s, Real rho);

// sigma0 (1 - T/Tc)^1.25 below Tc, 0 at and above Tc.
Real SigmaT(const SpallParams& s, Real T);
// The density-dependent surface tension of the fitted vapour-liquid model;
// 0 at and above Tc and wherever its fits give no finite value.
Real SigmaRhoT(const SpallParams& s, Real rho, Real T, Real E, Real atomMass);
// The fits of the saturated vapour (g/cm3, kJ/g) that the density model uses.
Real VapourDensity(Real T, Real Tc);
Real VapourEnergy(Real T, Real Tc);
// SigmaT or SigmaRhoT, as SigmaOfT chooses.
Real SurfaceTension(const SimContext& c, Real rho, Real T, Real Ei);

// Whether cell i breaks: edot the stretching rate (1/s), rho, T (the lattice
// temperature), p the pressure (GPa), Ei, Te. Appends the trace record to
// c.SpallTraceFile while c.TraceSpallation is set.
bool FractureTest(SimContext& c, int i, Real edot, Real rho, Real T, Real p, Real Ei, Real Te);

// One line of the spallation trace (without the heading); tau = 0 leaves out
// the tau and sigma columns.
std::string SpallTraceLine(Real T, Real p, Real rho, Real time, Real tau, Real sigma);
// The heading of a new trace file.
std::string SpallTraceHeading(bool withTau);

// --- The tension record, kept by the energy passes while SpallOn is set ---

// Creation (no record, or one of another size) and update at the start of an
// energy pass of the one-temperature solver: `old` the accepted level, dt the
// step; pressures and velocities of the old level.
void BeginTensionPass(SimContext& c, const THydrStat& old, Real dt);
// The same for the two-temperature solvers: the velocities of the target (the
// iterate being computed), the lattice pressures of the previous iterate, the
// equilibrium pressure of the old level for the creation.
void BeginTensionPass2T(SimContext& c, const THydro2T& old, const THydro2T& prev,
                        const THydro2T& target, Real dt);
// The update rule alone (the creation done): `P(i)` the pressure judged,
// `stretching(i)` whether cell i is stretched, `grows(i)` whether an intact
// cell under tension gains time besides. Used by both passes and by tests.
// The pressure is asked for twice per cell at most: `clearP` where an intact
// cell's entry may be cleared, `backP` where a broken cell's time went back.
struct TensionView {
  std::function<Real(int)> clearP, backP;
  std::function<bool(int)> stretching;
  std::function<bool(int)> grows;  // may be empty
};
void UpdateTensionRecord(SimContext& c, int first, int last, Real dt, const TensionView& v);

// The record read back from the text "Tneg.dat" holds: the time on the first
// line, then one entry per line (as many as there are cells, at most).
// Returns false and leaves the record alone when the text has no time.
bool ReadTensionRecord(SimContext& c, const std::string& text, int cells);

// The entry of intact cell i under a negative pressure while it is stretched,
// before the fracture test: at least the step, or the part of the step spent
// below zero pressure when the old pressure was not negative.
void TensionEntryForStep(std::vector<Real>& Tneg, int i, Real dt, Real Pold, Real Pnew);

// edot of cell i: the larger of the new velocity jump and the mean of the new
// and the old one, over the new width of the cell.
Real StretchingRate(const THydrStat& target, const THydrStat& old, int i);

// Whether the main-material cell range [first, last] of the record is what the
// solvers handle: the cells of the second material are left out.
void MainCells(const SimContext& c, int N, int& first, int& last);

}  // namespace tessmar
