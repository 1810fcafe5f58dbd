#pragma once
// Regridding of an existing state: the four operations that change the mesh
// of `State` in place so that a run can go on from a modified target.
//
//   ThinOutNo     merge every m cells of a part of the mesh into one (fewer cells)
//   ThinOutLen    merge every m cells into the last N/m cells and put a uniform
//                 piece of cell 0's state before them (equal-mass plane mesh)
//   ShiftExisting cut cells from, or add cells to, either end
//   SplineSmooth  moving average of density, velocity and the thermodynamic
//                 profile, the rest rebuilt through the EOS
//   ResetToInit   put n cells at one end back into the initial state
//
// Every operation works on all solver classes: the arrays of the two-
// temperature classes (Te, Ei, Ee, Pe, Pi), of the elastic class (Sxx,
// RefStrain) and of the dielectric class (Z) follow the mesh. Merging keeps
// the mass exactly (sums of cell masses, or the equal cell mass times m) and
// the internal energy to round-off (energies are mass-weighted means).
// The resizing operations end with FinishRegrid: the other two solver
// objects follow, the reference positions are set, the source weights are
// rebuilt and the layer records follow the cells.

#include <stdexcept>
#include <string>
#include <vector>

#include "base/real.h"
#include "core/hydr_stat.h"
#include "core/sim_context.h"

namespace tessmar {

// A regridding that cannot be done as asked (no state, a count out of
// range, a part that is not divisible by m); the state is unchanged.
class RegridError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reference positions of the outer surface (Lx0) and of the interface with
// the second material (xGr0) from ShiftDiv; rho0lField is the density the
// dialog shows for the second material, rho0lEos the reference density of
// its EOS (0: no correction).
void SetReferencePositions(SimContext& ctx, Real rho0lField, Real rho0lEos);

// The values of the initial-state dialog the operations read when they
// fill cells.
struct RegridInputs {
  int Mode = 1;       // RadioGroup1: 0 "Press", 1 "Temp", 2 "&Energ"
  Real Rho0 = 0;      // density of the main material, g/cm3
  Real Pini = 0;      // GPa
  Real Tini = 0;      // K
  Real T0l = 0;       // K, temperature of the second material
  Real P0l = 0;       // GPa
  Real rho0l = 0;     // the `rho0l` field, g/cm3
  Real rho0lEos = 0;  // reference density of the second material's EOS (0: none)
  Real TeEdit = 0;    // K
  bool FixTe = false;
  int MoveType = 0;  // MoveKind
  Real x1 = 1;       // cm per length unit of the dialog
  Real ShearG = 0;   // GPa, shear modulus of the elastic model (0: none)
};

// Thin out: which parts are merged and what becomes of the reference spacing.
struct ThinOutChoice {
  int m = 1;
  bool Glass = true;  // "Glass": the second-material cells
  bool Met = true;    // "Met": the main material
  bool xMult = true;  // "ReMult dx0 to": h0 := m*h0
  Real ShearG = 0;    // GPa, shear modulus of the elastic model (0: none)
};

// Whether a part of w cells can be thinned by m (an empty part never counts).
[[nodiscard]] inline bool DivisiblePart(int w, int m) {
  return m > 0 && w > 0 && w % m == 0;
}

// Thin out "&No": n = w/m cells replace the w cells of the chosen range.
// Returns the new cell count. RegridError when the chosen range is empty or
// not divisible by m, or the target is layered and a layer boundary does
// not fall on a group boundary.
int ThinOutNo(SimContext& ctx, const ThinOutChoice& choice);

// The m-cell merge of a sheared elastic stress (the values of one group):
// mixed signs give the mean, one sign leans the mean toward the extreme.
[[nodiscard]] Real MergedStress(const std::vector<Real>& values);

// Thin out "&Len" (equal-mass plane mesh): cell 0 may first be reset to the
// dialog's values (questions "Reset P0 = ..." / "Reset T0 = ..." / "Reset
// Te0 = ..."); false when one was answered Cancel (nothing changed).
bool ThinOutLen(SimContext& ctx, int m, const RegridInputs& in);

// "S&hift existing": make the state have N cells at the present spacing,
// cutting or adding D = |N - C| cells at the outer end (last) or at the inner
// end. v00: new or shifted velocities measured from v = 0 ("V0 to 0").
void ShiftExisting(SimContext& ctx, int N, bool last, bool v00, const RegridInputs& in);

// "Spline": moving average of half-width K (kept end values).
void SplineSmooth(SimContext& ctx, int K, const RegridInputs& in);
// The smoothing of a sequence with half-width K (means of the values before
// the smoothing began; end elements kept).
[[nodiscard]] std::vector<Real> SmoothSequence(const std::vector<Real>& a, int K);

// "Reset (N?) to init": the count proposed when none was given.
[[nodiscard]] int ResetDefaultCount(int N, int shiftDiv, bool last);
// Put n cells at the outer (last) or inner end back into the initial state;
// n is clamped to the cells that exist. Returns the cells reset.
int ResetToInit(SimContext& ctx, int n, bool last, const RegridInputs& in);

// After an operation that changed the cell count or the mesh scalars:
// NewState and IterState follow State's size, h0 is kept, L = N*h0, the
// reference positions are set, QextX0 follows, and the source weights are
// rebuilt over the new mesh when a source is defined.
void FinishRegrid(SimContext& ctx, Real rho0lField, Real rho0lEos);

}  // namespace tessmar
