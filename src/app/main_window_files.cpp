// The main window's files: a profile saved or loaded by hand, and run files
// opened (a fresh session, then the file) and saved.
#include <QAbstractButton>
#include <QFileDialog>
#include <QFileInfo>
#include <QStatusBar>

#include "app/dialog_form.h"
#include "app/layers_window.h"
#include "app/main_window.h"
#include "app/real_edit_widget.h"
#include "app/table_window.h"
#include "dialog/num_format_dialog.h"
#include "materials/electrons/thermal_dialog.h"
#include "materials/eos/eos_dialog.h"
#include "run/driver.h"
#include "run/init_shift.h"
#include "run/profile_files.h"
#include "run/table.h"
#include "runfile/batch_port.h"
#include "runfile/run_file.h"
#include "runfile/run_file_writer.h"
#include "setup/init_dialog.h"

namespace tessmar::app {

void MainWindow::SaveClick() {
  if (calculating_) return;
  CommitMeshFields();
  Save(session_->Form);
  SyncFromForm();
}

void MainWindow::LoadFileClick() {
  if (calculating_) return;
  TMainForm& f = session_->Form;
  std::string name;
  if (LoadFile(f, &name)) {
    // The run goes on from the time the profile's name stands for, as
    // `tessmar run --from` does; the time fields show it and take an edit.
    SetStatusNote({});
    if (const auto t = cli::TimeFromProfileName(name, f.SaveOptions)) {
      session_->SetCurrentTime(*t);
      SetStatusNote(QString::fromStdString(
          "The run continues from t = " + f.At("TotalTime").Text() +
          ", the time in the profile's name; edit Time to continue from another time."));
    } else {
      SetStatusNote(QString::fromStdString(
          "The profile's name does not tell its time: enter the time the run continues from "
          "in Time."));
    }
    statusBar()->showMessage("Profile loaded", 4000);
  }
  SyncFromForm();
  RefreshResults();
}

bool MainWindow::SaveRunFile(const std::string& path) {
  CommitMeshFields();
  cli::RunFileWriteOptions o;
  o.tables = UsedTables();
  o.answers = port_->Asked();
  o.comment = "Settings saved by the Tessmar desktop program";
  std::string error;
  if (!cli::WriteRunFileText(path, cli::RunFileText(*session_, o), error)) {
    port_->Inform(error, MessageKind::Error);
    return false;
  }
  runFileDir_ = QFileInfo(QString::fromStdString(path)).absolutePath().toStdString();
  statusBar()->showMessage(QString::fromStdString("Run file written: " + path), 5000);
  return true;
}

void MainWindow::OpenRunFileClick() {
  if (calculating_) return;
  FileRequest req;
  req.mode = FileMode::Open;
  req.title = "Open run file";
  req.filter = "Run file|*.toml|All files|*";
  req.initialDir = runFileDir_;
  req.mustExist = true;
  if (const auto a = port_->ChooseFile(req)) OpenRunFile(a->fileName);
}

void MainWindow::SaveRunFileClick() {
  FileRequest req;
  req.mode = FileMode::Save;
  req.title = "Save settings as run file";
  req.filter = "Run file|*.toml|All files|*";
  req.fileName = "run.toml";
  req.defaultExt = "toml";
  req.initialDir = runFileDir_;
  req.overwritePrompt = true;
  const auto a = port_->ChooseFile(req);
  if (!a || a->fileName.empty()) return;
  SaveRunFile(WithDefaultExtension(a->fileName, "toml"));
}

bool MainWindow::OpenRunFile(const std::string& path) {
  if (calculating_) return false;
  try {
    const cli::RunFile file = cli::LoadRunFile(path);
    {
      std::vector<RunTable> tables = session_->Tables();
      const auto problems = cli::CheckRunFile(file, tables);
      if (!problems.empty()) {
        std::string text;
        for (const auto& p : problems) text += std::string(p.what()) + "\n";
        port_->Inform(text, MessageKind::Error);
        return false;
      }
    }
    // The file replaces the session: results not saved are offered for saving first.
    if (!FormCloseQuery(session_->Form)) return false;
    runFileDir_ = QFileInfo(QString::fromStdString(path)).absolutePath().toStdString();
    // Every dialog at its defaults, then the file: what a program started
    // with the file holds.
    NewSession();
    session_->SetRunFileDir(runFileDir_);
    TSession& s = *session_;
    std::vector<RunTable> tables = s.Tables();
    // The file's [answers] answer its questions; the rest are asked.
    auto previous = port_->Answer;
    port_->Answer = [&file, previous](const std::string& q, const ButtonSet& b) {
      if (const cli::RunAnswer* a = cli::MatchAnswer(file.answers, q); a && b.Has(a->button))
        return std::optional<Button>(a->button);
      return previous ? previous(q, b) : std::optional<Button>();
    };
    cli::ApplyOptions apply;
    apply.deferActions = {"run"};  // Calculate waits for the button
    replaying_ = true;
    try {
      cli::ApplyRunFile(file, tables, apply);
    } catch (...) {
      port_->Answer = previous;
      replaying_ = false;
      throw;
    }
    replaying_ = false;
    port_->Answer = previous;
    for (const auto& t : file.tables) MarkUsed(t.name);
    if (!s.Eos().Description.first.empty()) s.Form.StatEqLabel = s.Eos().Description.first;
    if (!s.EosLeft().Description.first.empty())
      s.Form.StatEqLabelLeft = s.EosLeft().Description.first;
  } catch (const cli::RunError& e) {
    port_->Inform(e.what(), MessageKind::Error);
    SyncFromForm();
    RefreshResults();
    return false;
  }
  SyncFromForm();
  RefreshResults();
  statusBar()->showMessage(QString::fromStdString("Run file applied: " + path), 5000);
  return true;
}

}  // namespace tessmar::app
