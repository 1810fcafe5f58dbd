#pragma once
// The regridding controls of the initial-state dialog with the thin-out
// dialog ("ThinOutDialog") as one parameter collector: which of the four
// operations runs ("Thin out", "S&hift existing", "Spline", "Reset (N?) to
// init") and the fields each reads. Run-file table: "regrid" (repeated: a
// run file may thin, shift, smooth and reset in turn, each element acting on
// the state the one before it left).
//
// The thin-out part keeps its own rules: the multiplier m ("dx &mult")
// chooses which parts of the mesh ("Glass", "Met") can be merged, and the
// buttons "&Len" and "&No" are enabled only while a ticked part divides by m
// (a part that does not divide would lose its last cells).

#include <string>

#include "core/sim_context.h"
#include "dialog/dialog_model.h"

namespace tessmar {

enum RegridOperation { kThinOut = 0, kShiftExisting = 1, kSpline = 2, kResetToInit = 3 };
enum ThinOutButton { kThinLen = 0, kThinNo = 1 };

class TRegridDialog : public DialogModel {
 public:
  explicit TRegridDialog(SimContext& ctx);

  // --- Fields ---
  int Operation = kThinOut;
  // Thin out
  int Mult = 1;                         // `Edit1` / `Mult`: the multiplier m
  int ThinBy = kThinNo;                 // "&Len" or "&No"
  bool lMult = true;                    // "Glass"
  bool mMult = true;                    // "Met"
  bool xMult = true;                    // "ReMult dx0 to"
  std::string LenEdit, NoEdit, dxEdit;  // read-only results
  // Shift existing
  int Dimension = 0;  // the cell count wanted (0: the present one)
  bool Last = true;   // cells change at the outer end
  bool V00 = false;   // "V0 to 0"
  // Spline
  int SplNum = 1;
  // Reset
  int ReSetNum = 0;        // `ReSetUpDown`; 0 proposes a count
  std::string ReSetXEdit;  // depth of the reset cells, x1 units (read-only)

  // What the caller stores before the thin-out part is shown: the length
  // (x1 units), dx0 = h0/x1, the cell count and the glass cell count; then
  // the visibility rules of the present state run.
  void Load(Real len, Real x1);
  // `Edit1Change`: the ticks and the enabled buttons for the present m.
  void MultChange();
  // `lMultClick`: a part stays ticked only while it divides by m; the
  // resulting length and cell count.
  void lMultClick();
  // Whether "&Len" / "&No" may be pressed now.
  [[nodiscard]] bool LenEnabled() const { return lenEnabled_; }
  [[nodiscard]] bool NoEnabled() const { return noEnabled_; }
  // `ReSetNumEditChange`: the depth of the cells to reset, x1 units.
  void ReSetNumChange();

  // The state numbers Load took.
  [[nodiscard]] int CellCount() const { return n_; }
  [[nodiscard]] int GlassCount() const { return g_; }

 private:
  [[nodiscard]] bool GlassVisible() const;
  void ShowResults(Real len, int cells);

  SimContext& ctx_;
  Real len_ = 0, dx0_ = 0, x1_ = 1;
  int n_ = 0, g_ = 0;
  bool lenEnabled_ = false, noEnabled_ = false;
};

}  // namespace tessmar
