#pragma once
// Time histories of a run: after every saved output interval one row is
// appended to the history file of the save directory (TMainForm::HistoryFile):
//
//  - "Surf.dat": the condensed-matter surface of the target (surface node s,
//    the deepest gap g, an average over the absorption depth of the heat
//    source), the boundary between the second (glass) material and the film,
//    and every boundary between two layers (films). Its legend "Surf.txt"
//    names every column (number, spreadsheet letter, description) and is
//    written together with the header, in physical units only
//    (UnitScale = 1e5 cm/s and x1Edit = 1e-7 cm).
//  - "xrc.dat" (critical-density mode, chosen when the save directory was
//    chosen while the critical-density panel was shown): the time and the
//    position x_rc where the density profile crosses Rho_C.
//  - "R.dat" (while WriteR): the time in ps (8 wide) and the relative
//    reflectance change -dR/R0 = 1 - R/R0 of the outermost condensed cell.
//
// Files are 8-bit text with CR LF line ends, TAB-separated; numbers go
// through the table format NumStr, texts of table cells are copied as the
// result table shows them. Every field is right-aligned in the width of its
// column (blanks in front, longer texts are not cut).
//
// Surface node s (cells first..s-1 are condensed; moving mesh):
//  first = max(ShiftDiv, 0) and the outer node N + min(ShiftDiv, 0) bound
//  every scan: no rule reads a cell outside the main material. Rarefied
//  outer cells (rho(s-1)^2/rho(s-2) at most 1 % of the mean density) are
//  stripped; without EosIsGas s moves inward while rho(s-1) < 0.15 of the
//  mean density; with it, gas cells below half the mean density and
//  two-temperature cut cells (Pi = P while Pe != 0) are passed, unless a
//  density step steeper than the one at the surface marks a dense front.
//  Beyond the main material the density counts as 0 (vacuum); the inward
//  search of that last rule stops at the middle of the main material. At
//  least one cell always stays condensed, so a fully ablated film reports
//  its innermost cell. A fixed mesh keeps s at the outer node.
// Gap node g: the inner node of the first cell from `first` outward that the
//  table shows broken in tension ("-0 " in P or Pi) or with a gas phase ("G"
//  in its phase label); s when there is none.
// Skin average: over k = min(cells first..s-1, max(10, round(|QextD|/h0)))
//  cells from s-1 inward, skipping gas and cut cells; when fewer than
//  max(k/5, 5) qualify, the k outermost cells whatever their state.
//
// Columns left open by the program's description, chosen here:
//  - A material's "condensed surface" at a boundary is the node facing the
//    boundary of its nearest cell that is not separated (not broken, not
//    gas, not cut), searched within that material's cells (the boundary
//    node itself when the adjacent cell is intact).
//  - Glass block: v_gl-f is the velocity of the glass's condensed surface,
//    x_gl-f the shift of the boundary node from xGr0, d_gl-f the distance
//    between the glass's and the film's condensed surfaces, v_f_sg the
//    film's condensed-surface velocity relative to the glass's (positive
//    when they move apart), v_f_m the centre-of-mass velocity of the main
//    material (momentum / mass), P_gl-f the mean of the pressures of the two
//    cells beside the boundary node; the state texts (Pi, Pe, Ti, Te or T,
//    rho, phase) are those of the film cell beside the boundary.
//  - Film boundary n (node b = first cell of layer n): x_ll = x[b]/x1,
//    v_ll = v[b], Dv = velocity of film n's condensed surface minus film
//    n-1's, d_ll = distance between these two surfaces, P_ll the mean of
//    the pressures of cells b-1 and b; the state texts are those of cell b-1
//    (film n-1) and cell b (film n).
//  - A column whose table column does not exist in the current layout (a
//    fixed mesh has no pressures, the 9-column table no temperature) gets
//    its value formatted from the state arrays instead.
//  - The reduced-units header is written as given (shorter, every title
//    followed by a TAB); the rows keep the same columns as in physical units.

#include <string>
#include <vector>

#include "base/real.h"

namespace tessmar {

class TMainForm;

// Surface-tracking nodes of the current state.
struct SurfaceNodes {
  int First = 0;  // first cell of the scanned material
  int Outer = 0;  // outer node of the main material, N + min(ShiftDiv, 0)
  int s = 0;      // surface node: cell s-1 is the outermost condensed cell
  int g = 0;      // gap node: outer end of the intact material below the deepest gap
};

// Averages over the skin (the absorption depth of the heat source).
struct SkinAverage {
  int Count = 0;       // cells averaged (K)
  Real Centre = 0;     // mean cell-centre position, cm
  Real Velocity = 0;   // mean cell-centre velocity, cm/s
  Real Rho = 0;        // mean density, g/cm3
  Real T = 0, Te = 0;  // mean (ion) and electron temperatures, K
};

// s and g of the current state and the filled result table. With two or more
// layers the material of the last layer is selected first (through
// SelectMaterialFn when it is set), so that its EOS judges the outer cells.
SurfaceNodes FindSurface(TMainForm& f);
SkinAverage SkinAverageOf(const TMainForm& f, const SurfaceNodes& sn);

// One column of the surface history: physical title, field width, legend text.
struct HistoryColumn {
  std::string Title;
  int Width = 0;
  std::string Legend;
  std::string Text;  // the value of the current row (empty when not asked for)
};
// The columns of the current model (glass block when ShiftDiv != 0, one block
// per boundary between two layers); with `sn` the row's values are filled in.
std::vector<HistoryColumn> HistoryColumns(const TMainForm& f, const SurfaceNodes* sn);

// Header line of the surface history (physical or reduced titles), the legend
// file's text, and one row; CR LF line ends.
std::string HistoryHeader(const TMainForm& f);
std::string HistoryLegend(const TMainForm& f);
std::string HistoryRow(const TMainForm& f, const SurfaceNodes& sn);
// The reflectance history "R.dat": its header and the row of the surface
// cell sn.s - 1 (1 - R/R0 of the reflectance model from ctx.Refl, with its
// electron temperature, or T in one-temperature states).
std::string ReflectanceHeader();
std::string ReflectanceRow(const TMainForm& f, const SurfaceNodes& sn);
// The critical-density mode's header line and row.
std::string CriticalDensityHeader(const TMainForm& f);
std::string CriticalDensityRow(const TMainForm& f);

// Spreadsheet name of legend column n (1-based): "A".."Z", "a".."z", then
// two letters from "BA" on.
std::string LegendColumnName(int n);
// Label of a phase code in the history's phase column ("Sol", "mL+G", ...);
// empty outside -6..9.
std::string HistoryPhaseLabel(int code);

// True when the history file is "xrc.dat" (critical-density mode).
bool CriticalDensityMode(const TMainForm& f);

// Append one row for the current state to f.HistoryFile (Dir + "Surf.dat"
// or "xrc.dat" when it is empty). An existing file is opened for appending,
// the row written and the file closed; a file that does not exist yet is
// created with its header and first row (and, in physical units, the legend
// "Surf.txt" beside it, written first), each under a temporary name renamed
// into place, so that no half header and no header without legend can be
// left behind. Any failure throws FileWriteError; a row that could not be
// written completely is cut off again, so the rows before it stay intact.
// Nothing happens without a state or a save directory.
// Then, while ctx.WriteR is set (and a reference R0 is stored), a row of the
// reflectance history "R.dat" beside the history file, created with its
// header the same way. The critical-density mode writes "xrc.dat" only.
void AppendHistoryRow(TMainForm& f);

}  // namespace tessmar
