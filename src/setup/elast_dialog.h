#pragma once
// The elastic-parameters dialog ("ElastParDialog"): the shear modulus G and
// the Hugoniot elastic limit HEL of the elastic-plastic solver
// (THydro2Telast), with the model written out in its labels:
//   Pxx = Ph(rho,Ti,Te) - Sxx,   Sxx = S1 * Fsol,   S1 = (4/3) G d(x-x0s)/x,
//   |Sxx| <= HEL,   E = Hh(rho,Ti,Te) + Es,   Es = Sxx (d(x-x0s)/x) / (2 rho).
// Its OK stores both into the context (a layer's material record takes G
// when the layer is built) and asks "Save(print) settings?". The
// initial-state dialog's "&Elast" needs a non-zero G. Run-file table:
// "elastic".

#include <functional>
#include <string>

#include "core/sim_context.h"
#include "dialog/dialog_model.h"

namespace tessmar {

// How the dialog's OK ended: accepted (closed), or kept open (Cancel to the
// question).
enum class ElastDialogResult { kAccepted, kKeepOpen };

class TElastParDialog : public DialogModel {
 public:
  explicit TElastParDialog(SimContext& ctx);

  // --- Fields, under their control names ---
  Real GEdit = 0;    // GPa, shear modulus G (0: no stress)
  Real HELEdit = 0;  // GPa, elastic limit (0: the stress is not limited)
  // The model as the labels show it.
  std::string PxxLabel, SxxLabel, HELLabel, EsLabel;

  // "Save(print) settings?" answered Yes: print the dialog (through the
  // printer set-up); may be empty.
  std::function<void()> PrintDialog;

  // OK: G and HEL into the context, then "Save(print) settings?" (Yes, No,
  // Cancel): Yes prints and closes, No closes, Cancel keeps the dialog open
  // (the values are stored either way).
  ElastDialogResult OkBtnClick();
  // An OK has stored the values (what a run file must replay).
  [[nodiscard]] bool Accepted() const { return accepted_; }

 private:
  SimContext& ctx_;
  bool accepted_ = false;
};

}  // namespace tessmar
