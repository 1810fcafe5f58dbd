#pragma once
// A tabulated equation of state: a set of tables of pressure, energy and
// other quantities on a rectangular grid of temperature T_i (K) and specific
// volume V_j (cm3/g), read from a directory of plain-text files and described
// by a description file (".man"). Every sheet is a matrix with one row per
// temperature and one column per volume.
//
// The set provides the functions the EOS slots install for the types "Table"
// and "Scaled Tab": E (kJ/g), P (GPa), Cv (kJ/g/K), T(E), T(P), dP/dT,
// the sound speed (km/s), the phase code and the mixture fraction, each a
// function of (T, rho) with rho = 1/V in g/cm3. Values between the nodes come
// from the limited cubic of table_interp.h: each row is interpolated in rho,
// then those values in T. Inverses in T hold rho fixed.
//
// Reading (table_files.h) fills a new set and hands it over only when it is
// complete, so a file that fails to read changes no set already in use.
// The set remembers the last T and rho intervals found, where the next
// search starts (consecutive cells lie close together); that is its only
// state that changes during a run.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/real.h"
#include "materials/tables/table_grid.h"

namespace tessmar {

// What a sheet holds; the kinds with a meaning for the EOS come first.
enum class SheetKind {
  kPressure,  // "Pressu": P (GPa), required
  kEnergy,    // "Energy": E (kJ/g), required
  kPhase,     // "physid": integer phase codes
  kMixture,   // "PhsMix": mixture fraction
  kHeatCap,   // "hcapav": isochoric heat capacity (J/g/K)
  kSound,     // "sndvls": adiabatic sound velocity
  kEntropy,   // "Entrop": entropy
  kOther      // any other table: shown and saved only
};

// The sheet's rows interpolated at one density, kept while the calls that
// follow ask for the same density (a cell's energy, pressure and heat
// capacity, the steps of an inversion): each row is interpolated once. A
// value counts when its stamp equals the generation, which changes with the
// density.
struct TColumnCache {
  bool valid = false;
  Real rho = 0;
  int k = 0;  // the density's interval
  unsigned generation = 0;
  std::vector<Real> value;
  std::vector<unsigned> stamp;
};

struct TTableSheet {
  std::string Name;  // the file name without ".tab", as found on disk
  SheetKind Kind = SheetKind::kOther;
  std::vector<std::string> Header;  // the text lines before the first row of numbers
  std::vector<Real> Values;         // row-major, rows x cols
  // Cells holding a text the user allowed in place of a number: the text is
  // shown and saved, the value is 0. Row-major cell index -> text.
  std::vector<std::pair<std::size_t, std::string>> Texts;
  [[nodiscard]] const std::string* TextAt(std::size_t cell) const;
  // Forget the interpolated rows (after the values changed).
  void Invalidate() const { Cache.valid = false; }
  mutable TColumnCache Cache;
};

class TStatEqTables {
 public:
  // --- From the description file ---
  std::string DescriptionFile;  // path of the ".man" file
  std::string DescriptionText;  // its whole text (page "&Main")
  std::string Directory;        // the directory of the table files
  std::string Name;             // the table's name (the directory, or "x.eos dir")
  int MaterialNumber = 0;
  std::string Material;         // material text
  Real TScale = 1, VScale = 1;  // factors of the description file (1 when absent)
  bool TLog = false, VLog = false;
  std::string TUnit = "K", VUnit, RhoUnit;
  // The grids the description file generates (before "temper.in"/"volume.in").
  Real TIni = 0, TLast = 0, VIni = 0, VLast = 0;
  int TDiv = 0, VDiv = 0;

  // --- Grids and sheets ---
  TTableGrid TGrid;    // K
  TTableGrid VGrid;    // cm3/g
  TTableGrid RhoGrid;  // 1/V_j, g/cm3
  std::vector<TTableSheet> Sheets;

  // Notes of the reading: what was ignored, and where.
  std::vector<std::string> Notes;

  [[nodiscard]] int Rows() const { return TGrid.Size(); }
  [[nodiscard]] int Cols() const { return VGrid.Size(); }
  // Index of the sheet of a kind, -1 when not loaded.
  [[nodiscard]] int SheetOf(SheetKind kind) const;
  [[nodiscard]] const TTableSheet* Sheet(SheetKind kind) const;
  // The pressure and energy sheets are loaded: the set can serve the slots.
  [[nodiscard]] bool Complete() const;
  // Find the slot indices of the sheets again (after sheets were added).
  void IndexSheets();
  // Set the V grid and the rho grid from it; "" or what keeps the densities
  // from serving as a grid (1/V beyond the range of numbers).
  std::string SetVolumes(std::vector<Real> v);

  // --- Functions of (T, rho) ---
  // Interpolated sheet; values of magnitude below 1e-8 become 0 for E, P, Cv.
  [[nodiscard]] Real E(Real T, Real rho) const;
  [[nodiscard]] Real P(Real T, Real rho) const;
  // Heat-capacity sheet times 0.001 when loaded, else dE/dT of the energy.
  [[nodiscard]] Real Cv(Real T, Real rho) const;
  [[nodiscard]] Real dPdT(Real T, Real rho) const;
  [[nodiscard]] Real TofE(Real E, Real rho) const;
  [[nodiscard]] Real TofP(Real P, Real rho) const;
  // Sound-speed sheet when loaded, else computed from P, E and their
  // derivatives; 0 after a floating-point failure.
  [[nodiscard]] Real Sound(Real T, Real rho) const;
  [[nodiscard]] Real ComputedSound(Real T, Real rho) const;
  // Phase code of the main material (the corner codes of the cell weighed
  // by where (T, rho) lies in it); 0 without a phase sheet.
  [[nodiscard]] int PhaseCode(Real T, Real rho) const;
  // Phase code of the cell's lower corner, as the left material reads it.
  [[nodiscard]] int CornerCode(Real T, Real rho) const;
  // Mixture sheet when loaded, else from the code: 1 for 0 and 1, 0 for 3 and 5,
  // 0.5 for the others.
  [[nodiscard]] Real MixFraction(Real T, Real rho) const;

  // A sheet interpolated at (T, rho), with its derivatives when asked.
  [[nodiscard]] Real Interp(const TTableSheet& s, Real T, Real rho, Real* dT = nullptr,
                            Real* dRho = nullptr) const;
  // T at which sheet s takes the value y at density rho.
  [[nodiscard]] Real InvertT(const TTableSheet& s, Real y, Real rho) const;

  // The code of node (i, j) of the phase sheet (0 without one).
  [[nodiscard]] int Code(int i, int j) const;

 private:
  // Row i of sheet s interpolated in rho (interval k of the rho grid).
  [[nodiscard]] Real RowAt(const TTableSheet& s, int i, int k, Real rho, Real* dRho) const;
  // The same through the sheet's cache of the last density.
  [[nodiscard]] Real Column(const TTableSheet& s, int i, int k, Real rho) const;
  int iP_ = -1, iE_ = -1, iPhase_ = -1, iMix_ = -1, iCv_ = -1, iSound_ = -1;
  mutable int tCache_ = 0, rCache_ = 0;
};

// A complete set whose energy and pressure sheets hold E(T, V) and P(T, V) at
// the nodes of the given temperature (K) and volume (cm3/g) grids, named
// `name`; for programs that make tables and for tests.
std::shared_ptr<TStatEqTables> TableSetOf(std::vector<Real> T, std::vector<Real> V,
                                          const std::function<Real(Real, Real)>& E,
                                          const std::function<Real(Real, Real)>& P,
                                          const std::string& name = "table");

// Phase code of a cell text of the phase sheet: a number, or a label turned
// into one as the saving rule does (" 0" empty; leading "-" or "m" negative;
// "o" 0, "S" 1, "SL" 2, "L" 3, "LG"/"GL" 4, "G" 5, "SG"/"GS" 6, "Sa..." 7,
// "Se" 8, a longer "Se..." 9). False when the text is neither.
bool PhaseCodeOfText(const std::string& text, int& code);

// A number as the table files write it ("1.5", "-2.5E-03", "+7"): the whole
// token, finite, read without regard to the process locale.
bool ParseTableNumber(std::string_view token, Real& value);

// The name of a sheet kind as its file is named ("Pressu", "Energy", "physid",
// "PhsMix", "hcapav", "sndvls", "Entrop"); "" for kOther.
const char* SheetFileName(SheetKind kind);

}  // namespace tessmar
