// The main window's dialogs: the equation of state, the electron thermal
// parameters, the source and its pre-heating, the save options, the number
// format and the layers window, each shown as a form built from its model.
#include <QAbstractButton>
#include <QFileDialog>
#include <QFileInfo>

#include "app/dialog_form.h"
#include "app/layers_window.h"
#include "app/main_window.h"
#include "app/real_edit_widget.h"
#include "app/table_window.h"
#include "dialog/num_format_dialog.h"
#include "materials/electrons/thermal_dialog.h"
#include "materials/eos/eos_dialog.h"
#include "run/init_shift.h"
#include "run/profile_files.h"
#include "run/regrid_action.h"
#include "run/shift_results.h"
#include "run/table.h"
#include "runfile/run_file.h"
#include "runfile/run_file_writer.h"
#include "setup/elast_dialog.h"
#include "setup/init_dialog.h"
#include "setup/regrid.h"
#include "setup/regrid_dialog.h"
#include "setup/spallation_dialog.h"

namespace tessmar::app {

void MainWindow::LayersClick() {
  layers_->Refresh();
  layers_->show();
  layers_->raise();
}

bool MainWindow::EosDialog(bool left) {
  TSession& s = *session_;
  TEosDialog& eos = left ? s.EosLeft() : s.Eos();
  DialogFormOptions o;
  o.accept = [&eos] {
    switch (eos.AcceptEOS()) {
      case EosDialogResult::kOk: return 1;
      case EosDialogResult::kNo: return -1;
      default: return 0;
    }
  };
  // Printed without "&OK", Cancel and "&Print"; the dialog's own buttons stay.
  o.hideWhenPrinting = [](QAbstractButton* b) {
    const QString t = QString(b->text()).remove('&');
    return t == "OK" || t == "Cancel" || t == "Print";
  };
  o.packVisible = true;  // the frames of the chosen type only, without gaps
  DialogForm form(eos, port_.get(), o, this);
  if (left) form.setWindowTitle(form.windowTitle() + " (second material)");
  const bool ok = RunDialog(form) == QDialog::Accepted;
  if (ok) {
    MarkUsed(left ? "eos_left" : "eos");
    if (left)
      s.Form.StatEqLabelLeft = eos.Description.first;
    else
      s.Form.StatEqLabel = eos.Description.first;
  }
  SyncFromForm();
  return ok;
}

void MainWindow::EqvOfStateClick() {
  if (EosDialog(false)) {
    len_->setFocus();
  }
}

bool MainWindow::ThermalDialog() {
  TThermParamDialog& th = session_->Thermal();
  th.FormShow();
  DialogFormOptions o;
  o.okButton = false;  // the pages' own OK, NoConduct and No end the dialog
  o.hidden = {"CloseBy"};
  o.packVisible = true;  // the fields of the page on show only, without gaps
  o.tabs = "Page";       // the pages as tabs above their fields
  o.buttonEnds = [&th](const std::string& button) {
    int closeBy = -1;
    if (button == "OkBtn" || button == "OkBitBtn2") closeBy = 0;
    if (button == "NoCondBtn") closeBy = 1;
    if (button == "NoBtn") closeBy = 2;
    if (closeBy < 0 || th.LastResult == ThermDialogResult::kKeepOpen) return 0;
    th.CloseBy = closeBy;  // what a run file replays
    return 1;
  };
  o.hideWhenPrinting = [this](QAbstractButton* b) {
    return !(b->objectName() == "NoCondBtn" && session_->Ctx.NoConduct);
  };
  DialogForm form(th, port_.get(), o, this);
  const bool ok = RunDialog(form) == QDialog::Accepted;
  if (ok) MarkUsed("thermal");
  if (ok && th.LastResult == ThermDialogResult::kOk) session_->TakePresetShearModulus();
  return ok && th.LastResult == ThermDialogResult::kOk;
}

bool MainWindow::ElastDialog() {
  TElastParDialog& e = session_->Elast();
  DialogFormOptions o;
  o.accept = [&e] { return e.OkBtnClick() == ElastDialogResult::kAccepted ? 1 : 0; };
  DialogForm form(e, port_.get(), o, this);
  const bool ok = RunDialog(form) == QDialog::Accepted;
  if (ok) MarkUsed("elastic");
  return ok;
}

QextDialogResult MainWindow::SourceDialog() {
  TQextDialog& q = session_->Qext();
  q.LastResult = QextDialogResult::kCancel;
  DialogFormOptions o;
  o.accept = [&q] { return q.OkBtnClick() == QextDialogResult::kAccepted ? 1 : 0; };
  o.buttonEnds = [](const std::string& button) { return button == "NoBtn" ? -1 : 0; };
  DialogForm form(q, port_.get(), o, this);
  if (RunDialog(form) == QDialog::Accepted) {
    MarkUsed("source");
    if (q.PreHeatingShown()) MarkUsed("source_preheat");
    return QextDialogResult::kAccepted;
  }
  if (q.LastResult == QextDialogResult::kNo) {
    UnmarkUsed("source");
    UnmarkUsed("source_preheat");
    return QextDialogResult::kNo;
  }
  return QextDialogResult::kCancel;
}

bool MainWindow::SpallationDialog() {
  TSpallation& sp = session_->Spallation();
  sp.FormShow();
  DialogFormOptions o;
  o.accept = [&sp] {
    switch (sp.OkBtnClick()) {
      case SpallDialogResult::kOk: return 1;
      case SpallDialogResult::kCancel: return -1;
      default: return 0;
    }
  };
  o.packVisible = true;  // the density model's panel only while it is in force
  DialogForm form(sp, port_.get(), o, this);
  const bool ok = RunDialog(form) == QDialog::Accepted;
  if (ok) MarkUsed("spallation");
  return ok;
}

QextDialogResult MainWindow::PreHeatingDialog(TQextDialog& p) {
  DialogFormOptions o;
  o.accept = [&p] { return p.OkBtnClick() == QextDialogResult::kAccepted ? 1 : 0; };
  o.buttonEnds = [](const std::string& button) { return button == "NoBtn" ? -1 : 0; };
  DialogForm form(p, port_.get(), o, this);
  form.setWindowTitle(form.windowTitle() + " (pre-heating of the second material)");
  if (RunDialog(form) == QDialog::Accepted) {
    MarkUsed("source_preheat");
    return QextDialogResult::kAccepted;
  }
  if (p.LastResult == QextDialogResult::kNo) {
    UnmarkUsed("source_preheat");
    return QextDialogResult::kNo;
  }
  return QextDialogResult::kCancel;
}

ReflDialogResult MainWindow::ReflectanceDialog(Treflectance& r) {
  DialogFormOptions o;
  o.accept = [&r] { return r.OkBtnClick() == ReflDialogResult::kOk ? 1 : 0; };
  o.printButton = false;  // the dialog's own "&Print" prints and closes it
  // "&CalcCurrent" closes it unless it moved the focus to "&Set R0";
  // "&Print" always closes it.
  o.buttonEnds = [&r](const std::string& button) {
    if (button == "CalcBtn") return r.LastResult == ReflDialogResult::kRetry ? -1 : 0;
    if (button == "PrintBtn") return -1;
    return 0;
  };
  // Printed without its buttons.
  o.hideWhenPrinting = [](QAbstractButton*) { return true; };
  r.LastResult = ReflDialogResult::kCancel;
  DialogForm form(r, port_.get(), o, this);
  const bool ok = RunDialog(form) == QDialog::Accepted;
  if (r.Stored()) MarkUsed("reflectance");
  if (ok) return ReflDialogResult::kOk;
  if (r.LastResult == ReflDialogResult::kRetry || r.LastResult == ReflDialogResult::kNo)
    return r.LastResult;
  return ReflDialogResult::kCancel;
}

bool MainWindow::SaveOptionsDialog() {
  TMainForm& f = session_->Form;
  if (!ChooseSaveOptions(f, f.SaveOptions.Dir)) return false;
  f.JpegPictures = f.SaveOptions.GraphType == TSaveFileOptions::kJPEG;
  f.SaveLabel = f.SaveOptions.Dir;
  f.HistoryFile = f.SaveOptions.Dir + (f.Integr.RCPanelVisible ? "xrc.dat" : "Surf.dat");
  MarkUsed("save");
  return true;
}

void MainWindow::FormatClick() {
  if (calculating_) return;
  TSession& s = *session_;
  const bool ok = tessmar::FormatClick(s.Form, s.Format(), [this](TNumFormatDialog& d) {
    DialogForm form(d, port_.get(), {}, this);
    return RunDialog(form) == QDialog::Accepted;
  });
  if (ok) {
    MarkUsed("format");
    tableCols_ = -1;
    RefreshResults();
  }
}

// --- Regridding ---

void MainWindow::RegridClick() {
  if (calculating_) return;
  TSession& s = *session_;
  try {
    RegridBegin(s.Form, s.Init(), s.Regrid());
  } catch (const RegridError& e) {
    port_->Inform(e.what(), MessageKind::Error);
    return;
  }
  DialogForm form(s.Regrid(), port_.get(), {}, this);
  if (RunDialog(form) != QDialog::Accepted) return;
  try {
    s.RegridClick();
    MarkUsed("regrid");  // the session keeps what each regridding did
  } catch (const ActionRefused& e) {
    port_->Inform(e.what(), MessageKind::Error);
  }
  tableCols_ = -1;
  RefreshResults();
  SyncFromForm();
}

void MainWindow::ShiftResultsClick() {
  if (calculating_) return;
  TSession& s = *session_;
  ShiftResultsHooks hooks;
  // The regridding dialog over the first profile of the series.
  hooks.ConfirmShift = [this, &s] {
    RegridBegin(s.Form, s.Init(), s.Regrid());
    DialogForm form(s.Regrid(), port_.get(), {}, this);
    return RunDialog(form) == QDialog::Accepted;
  };
  ShiftResults(s.Form, s.Init(), s.Regrid(), false, hooks);
  tableCols_ = -1;
  RefreshResults();
  SyncFromForm();
}

}  // namespace tessmar::app
