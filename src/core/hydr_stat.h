#pragma once
// One time level of the one-dimensional Lagrangian mesh and the algorithm that
// advances it. N cells 0..N-1 lie between nodes 0..N; cell i lies between
// node i (left) and node i+1 (right). x, v and P have N+1 elements (P[N] is the
// ghost holding the external pressure `Pout`), T and E have N.
//
// The class family, each class adding its cell arrays after its parent's:
//   THydrStat      adiabatic hydrodynamics with artificial viscosity
//   TCaldrith      + one-temperature heat conduction
//   TThermState    + electron temperature and the ion/electron energies
//   THydro2T       + ion and electron pressures (two-temperature hydrodynamics)
//   THydro2Telast  + deviatoric stress (elastic-plastic)
//   TNoMet         + conduction electrons per atom (dielectric target)
//
// The five virtual operations keep their order: Resize, VelocityPass,
// CoordinatePass, EnergyPass, Statistics. In a pass the object itself is the
// new iterate, `old` holds the accepted level and `prev` the previous iterate.

#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "base/real.h"
#include "core/sim_context.h"

namespace tessmar {

enum class SolverClass { HydrStat, Caldrith, ThermState, Hydro2T, Hydro2Telast, NoMet };
std::string_view SolverClassName(SolverClass c);

// b^n - a^n in factored form, so that thin cells far from the axis lose no
// precision: (b-a) * sum_{j<n} b^(n-1-j) a^j; 0 for n = 0.
Real GeomDiff(int n, Real a, Real b);

// A pass whose physics this build does not have yet.
class NotBuiltError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class THydrStat {
 public:
  explicit THydrStat(SimContext& ctx) : ctx_(ctx) {}
  virtual ~THydrStat() = default;
  THydrStat(const THydrStat&) = delete;
  THydrStat& operator=(const THydrStat&) = delete;

  [[nodiscard]] virtual SolverClass Class() const { return SolverClass::HydrStat; }
  [[nodiscard]] SimContext& Ctx() const { return ctx_; }

  // --- The virtual operations, in slot order ---
  // Slot 0: size every array for N cells; nothing happens when N = CellCount.
  virtual void Resize(int N);
  // Slot 1: momentum equation for the node velocities.
  virtual bool VelocityPass(const THydrStat& old, const THydrStat& prev, Real dt, Real h0, Real& R,
                            bool notFirst, Real w);
  // Slot 2: new node coordinates.
  virtual bool CoordinatePass(const THydrStat& old, const THydrStat& prev, Real dt, Real& R,
                              bool notFirst, Real w);
  // Slot 3: energy, temperature(s) and pressure of the cells.
  virtual bool EnergyPass(const THydrStat& old, const THydrStat& prev, Real dt, Real h0,
                          bool linearT, Real& R, bool notFirst, Real w);
  // Slot 4: accumulate the scales of the convergence records from the arrays;
  // reset zeroes MaxScale and SumScale of all five records first.
  virtual void Statistics(bool reset);

  // --- Geometry and mass operations; every reader of the state uses these ---
  [[nodiscard]] int CellCount() const { return LastCell + 1; }
  [[nodiscard]] Real CellVolume(int i) const;
  [[nodiscard]] Real CellMassOf(int i) const;
  [[nodiscard]] Real Density(int i) const;
  [[nodiscard]] Real NodeMassOf(int j) const;
  [[nodiscard]] Real NodeVolume(int j) const;
  [[nodiscard]] Real NodeDensity(int j) const;
  [[nodiscard]] Real HalfVolume(int k) const;
  [[nodiscard]] Real NodePressure(int j) const;
  [[nodiscard]] Real NodeTemperature(int j) const;
  [[nodiscard]] Real CellCentre(int i) const { return (x[i] + x[i + 1]) / 2; }
  [[nodiscard]] Real CellVelocity(int i) const { return (v[i] + v[i + 1]) / 2; }
  [[nodiscard]] Real VelocityJump(int i) const { return v[i + 1] - v[i]; }
  [[nodiscard]] Real SpecVolRate(int i) const;
  // SpecVolRate of a curved geometry (GeomExp > 0).
  [[nodiscard]] Real SpecVolRateCurved(int i) const;

  // --- Fields ---
  int LastCell = -1;    // N-1
  std::vector<Real> x;  // cm, node coordinates [0..N]
  std::vector<Real> v;  // cm/s, node velocities [0..N]
  std::vector<Real> P;  // GPa, cell pressures [0..N-1], P[N] = Pout
  std::vector<Real> T;  // K, cell temperatures (ion temperature in 2T classes)
  std::vector<Real> E;  // kJ/g, cell specific energies (total in 2T classes)

 protected:
  // Accumulate one value into a record's scales.
  static void Accumulate(TConvRecord& rec, Real value);
  // Size a cell array of a descendant class to N, keeping leading values.
  static void SizeCells(std::vector<Real>& a, int N) { a.resize(static_cast<std::size_t>(N), 0); }

 private:
  SimContext& ctx_;
};

class TCaldrith : public THydrStat {
 public:
  using THydrStat::THydrStat;
  [[nodiscard]] SolverClass Class() const override { return SolverClass::Caldrith; }
  bool EnergyPass(const THydrStat& old, const THydrStat& prev, Real dt, Real h0, bool linearT,
                  Real& R, bool notFirst, Real w) override;
};

class TThermState : public TCaldrith {
 public:
  using TCaldrith::TCaldrith;
  [[nodiscard]] SolverClass Class() const override { return SolverClass::ThermState; }
  void Resize(int N) override;
  bool EnergyPass(const THydrStat& old, const THydrStat& prev, Real dt, Real h0, bool linearT,
                  Real& R, bool notFirst, Real w) override;
  void Statistics(bool reset) override;

  std::vector<Real> Te;  // K, electron temperature
  std::vector<Real> Ei;  // kJ/g, ion specific energy
  std::vector<Real> Ee;  // kJ/g, electron specific energy
};

class THydro2T : public TThermState {
 public:
  using TThermState::TThermState;
  [[nodiscard]] SolverClass Class() const override { return SolverClass::Hydro2T; }
  void Resize(int N) override;
  bool EnergyPass(const THydrStat& old, const THydrStat& prev, Real dt, Real h0, bool linearT,
                  Real& R, bool notFirst, Real w) override;
  void Statistics(bool reset) override;

  bool ElastFlag = false;
  std::vector<Real> Pe;  // GPa, electron pressure
  std::vector<Real> Pi;  // GPa, ion pressure

 protected:
  // The old ion energies the lattice rows start from, when a derived class
  // gives its own (N values); null: the accepted level's Ei.
  const Real* oldIonEnergy_ = nullptr;
};

// The main-material layers of an N-cell two-temperature target, each with its
// material record (-1 without a layer table) and adhesion pressure, into the
// context's work space.
const std::vector<TLayerSpan>& LayerSpans(SimContext& c, int N);

class THydro2Telast : public THydro2T {
 public:
  using THydro2T::THydro2T;
  [[nodiscard]] SolverClass Class() const override { return SolverClass::Hydro2Telast; }
  void Resize(int N) override;
  bool EnergyPass(const THydrStat& old, const THydrStat& prev, Real dt, Real h0, bool linearT,
                  Real& R, bool notFirst, Real w) override;

  std::vector<Real> Sxx;        // GPa, deviatoric stress
  std::vector<Real> RefStrain;  // stress-free strain measure
  // How many leading cells hold a RefStrain; the others (a new target, cells
  // a resize added, a state read from a file) take theirs from the strain
  // measure and the stress at their first pass. Builders that set RefStrain
  // themselves set this to the cell count.
  int RefStrainSet = 0;

  // The strain measure of cell i: h0/(x[i+1]-x[i]) - k (i+1/2) h0/(x[i]+x[i+1]),
  // k = GeomExp (the inverse radial stretch less k/2 times the inverse hoop
  // stretch); 1 on the uniform initial plane mesh, grows under compression.
  [[nodiscard]] Real StrainMeasure(int i) const;
};

class TNoMet : public THydro2T {
 public:
  using THydro2T::THydro2T;
  [[nodiscard]] SolverClass Class() const override { return SolverClass::NoMet; }
  void Resize(int N) override;
  bool EnergyPass(const THydrStat& old, const THydrStat& prev, Real dt, Real h0, bool linearT,
                  Real& R, bool notFirst, Real w) override;

  std::vector<Real> Z;  // conduction electrons per atom
};

// The largest number of cells a target may have: the range of the initial-state
// dialog's `Dimension`, and what the profile reader accepts from a file.
inline constexpr int kMaxCells = 10000;

// An empty object of the class, sized for N cells.
std::unique_ptr<THydrStat> CreateSolver(SimContext& ctx, SolverClass c, int N);

// A copy of `s`: an object of the same class and context holding the same
// arrays (what a build that fails half-way puts back).
std::unique_ptr<THydrStat> CopySolver(const THydrStat& s);

// Whether every node and cell value of `s` (those of its class included) is
// finite.
bool IsFinite(const THydrStat& s);

// For each of State, NewState, IterState: create with the class when empty,
// otherwise resize to N cells (an existing object keeps its class).
void CreateOrResizeAll(SimContext& ctx, SolverClass c, int N);

// Fill HalfVol, CellMass and NodeMass for a target on a uniform initial spacing
// h: k = ShiftDiv cells of the second material (density rhoSecond) at the left
// end when k > 0 or at the right end when k < 0, the main material elsewhere.
// first = 0 builds everything; first > 0 appends cells first..N-1 as a new
// layer of density rhoSecond, keeping the masses of the cells before it.
void BuildMassArrays(SimContext& ctx, int N, int first, int k, Real h, Real rhoMain,
                     Real rhoSecond);

// ---- The mass and density operations of every pass, inline: in plane
// geometry each is a subtraction and a division.

inline Real THydrStat::CellMassOf(int i) const {
  return ctx_.Dspc == 1 ? ctx_.dm : ctx_.CellMass[static_cast<std::size_t>(i)];
}

inline Real THydrStat::Density(int i) const {
  if (ctx_.Dspc == 1) return ctx_.dm / (x[i + 1] - x[i]);
  // (b - a) / 1 is exact: the plane cell volume is the width itself
  if (ctx_.SpaceDim == 1) return ctx_.CellMass[static_cast<std::size_t>(i)] / (x[i + 1] - x[i]);
  return ctx_.CellMass[static_cast<std::size_t>(i)] / CellVolume(i);
}

inline Real THydrStat::NodeMassOf(int j) const {
  if (ctx_.Dspc == 1) return (j == 0 || j == CellCount()) ? ctx_.dm / 2 : ctx_.dm;
  return ctx_.NodeMass[static_cast<std::size_t>(j)];
}

inline Real THydrStat::SpecVolRate(int i) const {
  if (ctx_.GeomExp == 0) return VelocityJump(i) / CellMassOf(i);
  return SpecVolRateCurved(i);
}

// The accepted level's rate of specific volume and density of cell i: from
// the step attempt's cache when `old` is the level it was filled from.
inline Real OldSpecVolRate(const THydrStat& old, int i) {
  const auto& cache = old.Ctx().OldLevel;
  return cache.Of == &old ? cache.Rate[static_cast<std::size_t>(i)] : old.SpecVolRate(i);
}
inline Real OldDensity(const THydrStat& old, int i) {
  const auto& cache = old.Ctx().OldLevel;
  return cache.Of == &old && !cache.Rho.empty() ? cache.Rho[static_cast<std::size_t>(i)]
                                                : old.Density(i);
}

}  // namespace tessmar
