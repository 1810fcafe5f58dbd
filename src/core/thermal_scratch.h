#pragma once
// Work space of the thermal energy passes, kept in the context so that the
// passes allocate nothing once the mesh size is reached: the rows of the
// electron and the ion (or one-temperature) systems, the sweep's work, the face
// conductances and the per-cell quantities that the rows share.

#include <vector>

#include "base/real.h"
#include "core/sweep.h"

namespace tessmar {

// An electron model's quantities of one cell at its lattice temperature Ti
// and electron temperature Te: the conductivities ElKappa(Ti, Te, rho) and
// IonKappa(Ti, rho), the heat capacities ElCe(Ti, rho) and ElCe(Te, rho) and
// the coupling ElAlpha(Te, rho); when asked for, also the energies
// ElEe(Ti, rho) and ElEe(Te, rho) (else 0).
struct TElectronCell {
  Real kapE = 0, kapI = 0, CeT = 0, CeTe = 0, alpha = 0;
  Real EeT = 0, EeTe = 0;
};

// One layer of main-material cells [first, last] with its material and its
// adhesion pressure; without a layer table the main material is one layer.
struct TLayerSpan {
  int first = 0, last = -1, material = -1;
  Real padh = 0;
};

struct TThermalScratch {
  std::vector<TRow> rowsE;  // electron rows (two-temperature classes)
  std::vector<TRow> rowsI;  // ion rows, or the rows of the one-temperature pass
  TSweepWork sweep;
  std::vector<Real> We, Wi;      // face conductances times the face factor, per node 0..N
  std::vector<Real> rho, m;      // density and mass of each cell of the target
  std::vector<Real> Cip;         // ion heat capacity with its floor
  std::vector<Real> Ce;          // electron heat capacity, 0 where the electrons follow the ions
  std::vector<Real> D;           // ion row diagonal share D_i
  std::vector<Real> a;           // implicit exchange a_i
  std::vector<Real> wgt;         // a_i/D_i of the electron rows (moving mesh)
  std::vector<Real> R;           // ion residual R_i (with the exchange energy M)
  std::vector<Real> dV;          // change of specific volume over the step
  std::vector<Real> kapE, kapI;  // conductivities of the cells at the previous iterate
  // The electron model's quantities of each main cell at the previous iterate
  // (ElCell), where the fixed-mesh pass asked for them with the conductivities.
  std::vector<TElectronCell> elCell;
  std::vector<char> cutE;         // the cell's electron row is cut from its neighbours
  std::vector<char> skipP;        // the cell's pressure change is not collected
  std::vector<char> skipE;        // ... nor its ion-energy change
  std::vector<TLayerSpan> spans;  // the layers of the two-temperature hydrodynamics
  // Each main cell's changes of Ti, Te, Ee, Pe, Ei and Pi in the moving-mesh pass.
  std::vector<Real> chTi, chTe, chEe, chPe, chEi, chPi;
  // The lattice energy IonEi(memoT, memoRho) and the electron energy
  // ElEe(memoTe, memoRho) of each main cell as the two-temperature pass counted
  // memoPass (SimContext::Count) left them; -1: none.
  std::vector<Real> memoT, memoTe, memoRho, memoEi, memoEe;
  long long memoPass = -1;
  // The coupling ElAlpha(memoTeo, memoRhoO) at the old level of each main
  // cell, as the sweep over the cells numbered memoAlphaSweep evaluated it;
  // cellSweep counts those sweeps, memoCellSweep is the last one of the pass
  // memoPass.
  std::vector<Real> memoTeo, memoRhoO, memoAlphaO;
  std::vector<long long> memoAlphaSweep;
  long long cellSweep = 0, memoCellSweep = -1;
  // The cell whose material functions the pass is evaluating, -1 when none:
  // the models keep the parts that depend on its density alone under this
  // index (CellMemo), so that a later visit of the cell at the same density
  // does not compute them again.
  int EvalCell = -1;

  // Size every array for N cells (nothing happens when they are large enough).
  void Reserve(int N) {
    const auto n = static_cast<std::size_t>(N);
    if (rowsE.size() >= n && We.size() >= n + 1) return;
    for (auto* r : {&rowsE, &rowsI}) r->resize(n);
    for (auto* v : {&rho, &m, &Cip, &Ce, &D, &a, &wgt, &R, &dV, &kapE, &kapI}) v->resize(n);
    for (auto* v : {&chTi, &chTe, &chEe, &chPe, &chEi, &chPi}) v->resize(n);
    for (auto* v : {&memoT, &memoTe, &memoRho, &memoEi, &memoEe, &memoTeo, &memoRhoO, &memoAlphaO})
      v->resize(n);
    memoAlphaSweep.resize(n, -1);
    elCell.resize(n);
    We.resize(n + 1);
    Wi.resize(n + 1);
    for (auto* c : {&cutE, &skipP, &skipE}) c->resize(n);
  }
};

// Publishes the cell being evaluated for the length of a sweep and withdraws
// it when the sweep ends (also by an exception).
class TEvalCellScope {
 public:
  explicit TEvalCellScope(TThermalScratch& s) : cell_(s.EvalCell) {}
  ~TEvalCellScope() { cell_ = -1; }
  TEvalCellScope(const TEvalCellScope&) = delete;
  TEvalCellScope& operator=(const TEvalCellScope&) = delete;
  void Set(int i) { cell_ = i; }

 private:
  int& cell_;
};

}  // namespace tessmar
