// The external heat source in the initial-state dialog: the "&Q external"
// check with its labels, and the source set-up over the cells a build made.
#include "setup/init_dialog.h"

#include <cmath>
#include <cstdlib>

#include "core/heat_source.h"
#include "setup/qext_dialog.h"

namespace tessmar {

// Ticking "&Q external" opens the source dialog; a No there, or no source
// defined after it, clears the check again.
void TInitional::QextClick() {
  if (!Qext) {
    ShowQextLabels(false);
    return;
  }
  const bool layerWithSource = AddLayerMode && !ctx_.QextCell.empty() && ctx_.QextTau != 0;
  if (QextDialog) QextDialog->FormShow(layerWithSource);
  const QextDialogResult r = OpenQextDialog ? OpenQextDialog() : QextDialogResult::kCancel;
  const bool defined = QextDialog ? QextDialog->Accepted() : !ctx_.QextSpaceFn.Empty();
  if (r == QextDialogResult::kNo || ctx_.QextSpaceFn.Empty() || !defined) {
    Qext = false;
    ShowQextLabels(false);
    return;
  }
  if (QextDialog && (r == QextDialogResult::kAccepted || QILabel.empty())) {
    QILabel = "Q = " + QextDialog->QFLabel;
    QLabel = QextDialog->SourceText();
    QPrLabel = QextDialog->PreHeatingShown() ? QextDialog->PrehtLabel : std::string();
  }
  ShowQextLabels(true);
}

void TInitional::ShowQextLabels(bool show) {
  At("QILabel").SetVisible(show && !QILabel.empty());
  At("QLabel").SetVisible(show && !QLabel.empty());
  At("QPrLabel").SetVisible(show && !QPrLabel.empty());
}

void TInitional::QextShow() {
  Qext = HasSource(ctx_);
  ShowQextLabels(Qext);
}

// After a build or a re-evaluation, for the classes with heat conduction: the
// cell integrals of the source over the new mesh. A new target (or the first
// source of a layered one) is integrated whole, the heated material being
// everything but the second material; an added layer gets its own cells with
// x0 its length. Without the check an added layer gets no source, and a new
// target none at all.
void TInitional::SetUpSource() {
  SimContext& c = ctx_;
  if (!c.State || c.State->Class() == SolverClass::HydrStat) return;
  const int N = c.State->CellCount();
  if (Qext) {
    if (!AddLayerMode || c.QextCell.empty()) {
      c.QextX0 = (N - std::abs(c.ShiftDiv)) * c.h0;
      const bool narrow = c.Dspc == 1 && c.ShiftDiv != 0 && c.rho0 != 0;
      SetupSource(c, 0, 0, narrow ? c.rho0l / c.rho0 : 0);
    } else {
      c.QextX0 = x0Shift * x1Edit;
      SetupSource(c, NewLayerFirst, xShiftDiv, c.Dspc == 1 && Rho0 != 0 ? rho0l / Rho0 : 1);
    }
    return;
  }
  if (c.QextCell.empty()) return;
  if (AddLayerMode) {
    SetupSource(c, NewLayerFirst, xShiftDiv, 0);
  } else {
    // The check was cleared for a new target: its source is switched off,
    // rather than integrated anew over the new mesh.
    RemoveSource(c);
    c.QextCell.assign(static_cast<std::size_t>(N), 0);
  }
}

}  // namespace tessmar
