#pragma once
// The main window: the run fields and the buttons of the calculation driver
// on top, the result table and the four graphs below in a splitter. The
// window owns one session (the simulation and every dialog model); the
// dialogs are generic forms over those models.

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/print.h"
#include "app/qt_question_port.h"
#include "run/session.h"
#include "setup/qext_dialog.h"
#include "setup/reflectance.h"

class QLabel;
class QPushButton;
class QSpinBox;
class QTableView;
class QDialog;
class QElapsedTimer;

namespace tessmar {
class TImageFrame;
}

namespace tessmar::app {

class DialogForm;
class FieldEditors;
class GraphView;
class IntegrWindow;
class LayersWindow;
class RefractWindow;
class RealEditWidget;
class ResultTableModel;

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  [[nodiscard]] TSession& Session() { return *session_; }
  [[nodiscard]] TMainForm& Form() { return session_->Form; }
  [[nodiscard]] QtQuestionPort& Port() { return *port_; }
  [[nodiscard]] FieldEditors& RunFields() { return *runFields_; }
  [[nodiscard]] QPushButton* CalculateButton() const { return calculate_; }
  [[nodiscard]] QTableView* Table() const { return table_; }
  [[nodiscard]] ResultTableModel* TableModel() const { return tableModel_; }
  [[nodiscard]] GraphView* Graph(int i) const { return graphs_[i]; }
  [[nodiscard]] bool Calculating() const { return calculating_; }
  [[nodiscard]] LayersWindow* Layers() const { return layers_; }

  // The window's first size on a screen whose free area is `available`: the
  // whole window with its title bar and borders inside it (a 1280x800 screen
  // keeps the status bar and the table's scroll bar in view).
  static QSize DefaultSizeFor(const QRect& available);
  // Resize to DefaultSizeFor(available) and place the window in it.
  void FitTo(const QRect& available);

  // How a dialog form is run: exec() unless a script answers it (tests).
  // Returns QDialog::Accepted or QDialog::Rejected.
  std::function<int(DialogForm&)> ExecDialog;
  // The same for the table window; empty runs it modally.
  std::function<int(QDialog&)> ExecWindow;
  // The calculation behind the Calculate button; empty: the session's
  // Calculate (tests put a stand-in here).
  std::function<void(TSession&)> RunCalculation;

  // The lasting note of the status bar: why the last run failed, how a
  // broken run continues, what time a loaded profile continues from. Temporary
  // messages cover it for a few seconds; it stays until the next run or load.
  [[nodiscard]] QString StatusNote() const;

  // --- The buttons' actions ---
  void CalculateClick();
  void InitShiftClick();
  void SaveClick();
  void LoadFileClick();
  void FormatClick();
  void IntegrClick();
  // The integral-values window's "Refraction": the refraction-data window,
  // modally the first time, then without waiting.
  void RefractionClick();
  [[nodiscard]] RefractWindow* Refraction() const { return refract_; }
  // The layers table of a layered target, shown without waiting.
  void LayersClick();
  void TraceClick();
  void EqvOfStateClick();
  bool EosDialog(bool left);
  bool ThermalDialog();
  // The elastic parameters (shear modulus, elastic limit); true when accepted.
  bool ElastDialog();
  // The "Q external" dialog (opened by ticking "&Q external") and the
  // pre-heating dialog of its PreHt button.
  QextDialogResult SourceDialog();
  QextDialogResult PreHeatingDialog(TQextDialog& preHeating);
  // The reflectance dialog, opened by ticking "CalcRefr" in the electron
  // thermal parameters; returns how it closed.
  ReflDialogResult ReflectanceDialog(Treflectance& r);
  // The "Spallation" dialog of the EOS dialog's "Sp&all"; true on OK.
  bool SpallationDialog();
  bool SaveOptionsDialog();
  void VisClick(bool down);
  // --- Regridding: the regridding dialog over the present state, and
  // "Shift results" over a directory of saved profiles ---
  void RegridClick();
  void ShiftResultsClick();

  // Settings as a run file, and a run file into the dialogs (without Calculate).
  // Opening starts a new session first (every dialog at its defaults, no
  // state), so that the window holds what a program started with the file
  // holds; a file that does not read or check leaves the window as it was.
  bool SaveRunFile(const std::string& path);
  bool OpenRunFile(const std::string& path);
  // The "Open run file..." and "Save settings as run file..." choosers.
  void OpenRunFileClick();
  void SaveRunFileClick();
  // Tables whose dialog actions ran in this session, in the order of the
  // session's tables (what a run file must replay).
  [[nodiscard]] std::vector<std::string> UsedTables() const;

  // Fields, labels, title and buttons from the models.
  void SyncFromForm();
  // Table, integral values and graphs from the state.
  void RefreshResults();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildUi();
  void BuildMenus();
  void WireSession();
  // A fresh session in place of the current one, with the widgets that show it.
  void NewSession();
  void SetStatusNote(const QString& text);
  void RedrawGraphs();
  int RunDialog(DialogForm& form);
  void MarkUsed(const std::string& table);
  void UnmarkUsed(const std::string& table);
  void CommitMeshFields();
  void OnProgress(const RunProgress& p);
  void PrintGraph(int i);
  void RefreshGraphs();
  TImageFrame& Frame(int i);

  std::unique_ptr<QtQuestionPort> port_;
  std::unique_ptr<TSession> session_;
  std::vector<std::string> used_;

  FieldEditors* runFields_ = nullptr;
  RealEditWidget* len_ = nullptr;
  RealEditWidget* x1_ = nullptr;
  RealEditWidget* rho0_ = nullptr;
  QSpinBox* dimension_ = nullptr;
  QSpinBox* drawFrom_ = nullptr;
  QSpinBox* drawTo_ = nullptr;
  QPushButton* calculate_ = nullptr;
  QPushButton* vis_ = nullptr;
  std::vector<QPushButton*> idleOnly_;  // buttons that wait while a run goes on
  QLabel* statEqLabel_ = nullptr;
  QLabel* saveLabel_ = nullptr;
  QLabel* statusNote_ = nullptr;  // lives in the status bar, across sessions
  std::string runFileDir_;        // directory of the last run file opened or saved
  QTableView* table_ = nullptr;
  ResultTableModel* tableModel_ = nullptr;
  GraphView* graphs_[4] = {};
  PrintScale graphPrintScale_ = PrintScale::Proportional;
  IntegrWindow* integr_ = nullptr;
  LayersWindow* layers_ = nullptr;
  RefractWindow* refract_ = nullptr;
  bool refractModal_ = false;  // the first showing runs; its end is handled there
  // The window closed as `how`: OK shows it again without waiting, "&Exit"
  // lets it go.
  void AfterRefractionClosed(RefrClose how);
  std::unique_ptr<QElapsedTimer> sinceSync_;
  bool calculating_ = false;
  bool closePending_ = false;
  bool replaying_ = false;  // a run file is being applied: no dialogs open
  int tableCols_ = -1;
};

}  // namespace tessmar::app
