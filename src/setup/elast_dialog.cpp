#include "setup/elast_dialog.h"

namespace tessmar {

TElastParDialog::TElastParDialog(SimContext& ctx)
    : DialogModel("elastic", "ElastParDialog"), ctx_(ctx) {
  AddLabel("PxxLabel", PxxLabel);
  AddLabel("SxxLabel", SxxLabel);
  AddReal("GEdit", "&G =", GEdit, 0)
      .Minimum(0)
      .Help("shear modulus G of the solid, GPa; 0 leaves the solid without deviatoric stress");
  AddLabel("HELLabel", HELLabel);
  AddReal("HELEdit", "&HEL =", HELEdit, 0)
      .Minimum(0)
      .Help(
          "Hugoniot elastic limit: the largest deviatoric stress |Sxx|, GPa; beyond it the "
          "solid flows; 0: no limit");
  AddLabel("EsLabel", EsLabel);
  PxxLabel = "Pxx = Ph(rho,Ti,Te) - Sxx,  ";
  SxxLabel =
      "Sxx = S1 * Fsol,         S1 = (4/3) * (&G =                           [GPa]) * d(x-x0s)/x";
  HELLabel = "|Sxx| <= &HEL =                            [GPa],";
  EsLabel = "E = Hh(rho,Ti,Te) + Es,   Es = Sxx * (d(x-x0s)/x) / (2*rho)";
}

ElastDialogResult TElastParDialog::OkBtnClick() {
  ctx_.ShearG = GEdit;
  ctx_.HEL = HELEdit;
  accepted_ = true;
  switch (ctx_.Port().Ask("Save(print) settings?", {Button::Yes, Button::No, Button::Cancel})) {
    case Button::Yes:
      if (PrintDialog) PrintDialog();
      return ElastDialogResult::kAccepted;
    case Button::No: return ElastDialogResult::kAccepted;
    default: return ElastDialogResult::kKeepOpen;
  }
}

}  // namespace tessmar
