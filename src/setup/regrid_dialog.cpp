#include "setup/regrid_dialog.h"

#include <cstdio>
#include <cstdlib>

#include "core/hydr_stat.h"
#include "setup/regrid.h"

namespace tessmar {

namespace {
std::string Num(Real v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.8Lg", v);
  return buf;
}
}  // namespace

TRegridDialog::TRegridDialog(SimContext& ctx) : DialogModel("regrid", "ThinOutDialog"), ctx_(ctx) {
  AddChoice("Operation", "Operation", Operation,
            {"Thin out", "S&hift existing", "Spline", "Reset (N?) to init"}, kThinOut)
      .Help(
          "the regridding of the present state: merge cells, cut or add cells at an end, "
          "smooth the profile, or put cells at an end back into the initial state");
  AddInteger("Mult", "dx &mult", Mult, 1)
      .Range(1, kMaxCells)
      .Help("thin out: the number m of cells merged into one")
      .OnExit([this] { MultChange(); });
  AddChoice("ThinBy", "Thin out by", ThinBy, {"&Len", "&No"}, kThinNo)
      .Help(
          "thin out: \"&Len\" keeps the cell count and makes the target m times longer "
          "(equal-mass plane mesh), \"&No\" reduces the number of cells");
  AddCheck("lMult", "Glass", lMult, true)
      .Help("thin out the cells of the second material")
      .OnExit([this] { lMultClick(); });
  AddCheck("mMult", "Met", mMult, true)
      .Help("thin out the cells of the main material")
      .OnExit([this] { lMultClick(); });
  AddCheck("xMult", "ReMult dx0 to", xMult, true)
      .Help("multiply the reference cell width h0 by m")
      .OnExit([this] {
        if (xMult) dxEdit = Num(Mult * dx0_);
      });
  AddLabel("LenEdit", LenEdit);
  AddLabel("NoEdit", NoEdit);
  AddLabel("dxEdit", dxEdit);
  AddInteger("Dimension", "Di&v", Dimension, 0)
      .Range(0, kMaxCells)
      .Help("shift existing: the cell count wanted at the present spacing (0: the present one)");
  AddCheck("Last", "Last", Last, true)
      .Help(
          "shift existing and reset: cells change at the outer end (always so in cylinder "
          "and sphere geometry)");
  AddCheck("V00", "V0 to 0", V00, false)
      .Help("shift existing: velocities measured from the new first node, new nodes at rest");
  AddInteger("SplNum", "SplNum", SplNum, 1)
      .Range(0, kMaxCells)
      .Help("spline: half-width of the moving average, cells");
  AddInteger("ReSetNum", "Reset", ReSetNum, 0)
      .Range(0, kMaxCells)
      .Help("reset: the number of cells put back into the initial state (0: a proposal)")
      .OnExit([this] { ReSetNumChange(); });
  AddLabel("ReSetXEdit", ReSetXEdit);
}

bool TRegridDialog::GlassVisible() const {
  return ctx_.Dspc != 1 && ctx_.ShiftDiv != 0;
}

void TRegridDialog::Load(Real len, Real x1) {
  len_ = len;
  x1_ = x1 != 0 ? x1 : 1;
  dx0_ = ctx_.h0 / x1_;
  n_ = ctx_.State ? ctx_.State->CellCount() : 0;
  g_ = std::abs(ctx_.ShiftDiv);
  const bool lenOk = ctx_.State && ctx_.Dspc == 1 && ctx_.State->Class() != SolverClass::NoMet &&
                     ctx_.State->Class() != SolverClass::Hydro2Telast;
  // "&Len" is an item of the choice: refused by the action when hidden.
  lenEnabled_ = lenOk;
  const bool glass = GlassVisible();
  At("lMult").SetVisible(glass);
  At("lMult").SetEnabled(glass);
  At("mMult").SetVisible(glass);
  At("mMult").SetEnabled(glass);
  if (!glass) {
    mMult = true;
    lMult = g_ > 0;
    xMult = true;
  }
  At("xMult").SetEnabled(glass);
  MultChange();
}

void TRegridDialog::ShowResults(Real len, int cells) {
  LenEdit = Num(len);
  NoEdit = std::to_string(cells);
}

void TRegridDialog::MultChange() {
  const int m = Mult, N = n_, G = g_;
  bool any = false;
  if (GlassVisible()) {
    any = DivisiblePart(N, m) || DivisiblePart(G, m) || DivisiblePart(N - G, m);
    if (any) {
      if (!DivisiblePart(N, m)) {
        lMult = DivisiblePart(G, m);
        mMult = !lMult;
      } else {
        lMult = mMult = true;
      }
      lMultClick();
      any = lMult || mMult;
    }
  } else {
    // The whole mesh: it must divide, and so must a second material in it
    // (a merged cell never holds two materials).
    any = DivisiblePart(N, m) && (G == 0 || DivisiblePart(G, m));
    ShowResults(m * len_, N / (m > 0 ? m : 1));
    if (xMult) dxEdit = Num(m * dx0_);
  }
  noEnabled_ = any;
  const bool lenOk = ctx_.State && ctx_.Dspc == 1 && ctx_.State->Class() != SolverClass::NoMet &&
                     ctx_.State->Class() != SolverClass::Hydro2Telast;
  lenEnabled_ = any && lenOk && m <= N;
}

void TRegridDialog::lMultClick() {
  const int m = Mult, N = n_, G = g_;
  if (!GlassVisible()) return MultChange();
  lMult = lMult && DivisiblePart(G, m);
  mMult = mMult && DivisiblePart(N - G, m);
  const Real Nr = N > 0 ? N : 1;
  if (lMult && mMult)
    ShowResults(m * len_, N / m);
  else if (lMult)
    ShowResults(((m - 1) * G / Nr + 1) * len_, G / m + N - G);
  else if (mMult)
    ShowResults((m - (m - 1) * G / Nr) * len_, (N - G) / m + G);
  else
    ShowResults(len_, N);
  xMult = lMult && mMult;
  if (xMult) dxEdit = Num(m * dx0_);
  noEnabled_ = lMult || mMult;
}

void TRegridDialog::ReSetNumChange() {
  const SimContext& c = ctx_;
  const int n = ReSetNum;
  const bool eqm = c.Dspc == 1 && c.rho0l != 0;
  Real depth = 0;
  if (Last) {
    depth = c.L - n * c.h0;
    if (c.ShiftDiv < 0 && eqm && c.State)
      depth =
          c.State->x[static_cast<std::size_t>(c.State->CellCount())] - n * c.h0 * c.rho0 / c.rho0l;
  } else {
    depth = n * c.h0;
    if (c.ShiftDiv > 0 && eqm) depth = (n - c.ShiftDiv) * c.h0 * c.rho0 / c.rho0l;
    if (c.ShiftDiv < 0 && eqm) depth = n * c.h0 - c.Lx0;
  }
  ReSetXEdit = Num(depth / x1_);
}

}  // namespace tessmar
