#pragma once
// The table dialog ("StatEquation Tables") on screen: page "&Main" with the
// description file's text, page "&Data" with the grids and extreme values,
// and one page per sheet showing it as a grid: two fixed rows with the
// densities and volumes, a fixed column with the temperatures, the corner
// cells "     \rho" and "T \ P \ V". The buttons are the model's ("&Load File",
// "&Continue", OK, "&Edit", "&Save", "ReSet", Cancel), shown as the model
// says. Selecting a cell in one sheet selects the same cell in every other.
// After "&Edit" the cells and the description are editable; a cell takes a
// number (a phase label in the phase sheet) or keeps its value.

#include <QDialog>
#include <functional>
#include <vector>

#include "materials/tables/tables_dialog.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace tessmar {
class QuestionPort;
class TSession;
}  // namespace tessmar

namespace tessmar::app {

class TableWindow : public QDialog {
  Q_OBJECT
 public:
  TableWindow(TTablesDialog& model, QWidget* parent = nullptr);

  [[nodiscard]] TTablesDialog& Model() const { return model_; }
  [[nodiscard]] TablesResult Result() const { return result_; }
  [[nodiscard]] QTabWidget* Pages() const { return tabs_; }
  // The grid of sheet k.
  [[nodiscard]] QTableView* SheetView(int k) const;
  [[nodiscard]] QPushButton* Button(const char* name) const;

  // Pages and buttons from the model.
  void Refresh();
  // A click on one of the model's buttons ("LoadFileBtn", "OkBtn" ...).
  void Click(const std::string& button);

 private:
  void SelectEverywhere(int row, int column);

  TTablesDialog& model_;
  QTabWidget* tabs_ = nullptr;
  QPlainTextEdit* main_ = nullptr;
  QLabel* data_ = nullptr;
  std::vector<QTableView*> sheets_;
  std::vector<std::pair<std::string, QPushButton*>> buttons_;
  const TStatEqTables* shown_ = nullptr;  // the set the sheet pages show
  TablesResult result_ = TablesResult::kNone;
  bool syncing_ = false;
};

// The table dialog of the main (left false) or the left material, opened from
// the EOS dialog ("TabFiles", or choosing a table type). After OK the EOS
// dialog shows the set's name (TabLabel) and names its file (TabFile); after
// "ReSet" that gave the set up, both are cleared. `exec` runs the window
// (tests show it without a modal loop); empty: QDialog::exec.
void OpenTableWindow(TSession& session, bool left, QWidget* parent,
                     const std::function<int(QDialog&)>& exec = {});

}  // namespace tessmar::app
