#pragma once
// Forms built from a dialog model's field descriptors. FieldEditors makes one
// editor per field (real: numeric edit; whole number: spinner with the field's
// range; check: check box; choice: radio group or combo box; text: line edit;
// button: push button calling Press), stores what is typed when the field is
// left, runs the field's exit rule through the model, and shows the model's
// values, visibility and enabled state again afterwards. DialogForm is the
// generic modal dialog over a whole model, with OK running the dialog's
// action, Cancel and Print.

#include <QDialog>
#include <QPointer>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "dialog/dialog_model.h"

class QAbstractButton;
class QButtonGroup;
class QGridLayout;
class QLabel;
class QPushButton;
class QTabBar;

namespace tessmar {
class QuestionPort;
}

namespace tessmar::app {

// The line shown after an OK that a check refused: "Needs attention: gamma"
// and, when there is one, " — " and the reason ("must differ from 1").
QString RefusalText(const QString& caption, const QString& reason);

class FieldEditors : public QObject {
  Q_OBJECT
 public:
  FieldEditors(DialogModel& model, QuestionPort* port, QWidget* owner);

  [[nodiscard]] DialogModel& Model() const { return model_; }
  // The editor of a field, created on first use (FieldError for an unknown name).
  QWidget* Editor(const std::string& name);
  // Its label; null for the kinds that carry their caption (check, button, radio group).
  QLabel* Label(const std::string& name);
  [[nodiscard]] bool Has(const std::string& name) const { return entries_.count(name) != 0; }

  // Values, visibility and enabled state of every editor from the model.
  void Refresh();
  // Move the input focus to the editor the model names (DialogModel::Focus).
  void FocusModelField();
  // The field whose editor is `w` or holds it; empty for other widgets.
  [[nodiscard]] std::string FieldAt(const QWidget* w) const;
  // Store every editor whose text was edited but not yet left.
  void CommitPending();
  // Another widget of the form stands for this field's editor: the editor
  // stays hidden, and `Choose` commits the choice in its place.
  void StandIn(const std::string& name);
  void Choose(const std::string& name, int index);
  // Store a text into a field as if typed and left (tests and scripts).
  void Enter(const std::string& name, const QString& text);
  // The field goes without its label (another widget stands as its caption).
  void DropLabel(const std::string& name);

  // Runs after a field was stored and its exit rule ran (also after a button).
  std::function<void(const std::string& field)> AfterExit;

 signals:
  void fieldExited(const QString& name);

 private:
  struct Entry {
    Field* field = nullptr;
    QWidget* editor = nullptr;
    QLabel* label = nullptr;
    QButtonGroup* group = nullptr;  // radio items
    bool stayHidden = false;        // another widget stands for it (tabs)
  };
  QWidget* Create(Entry& e);
  void Commit(Entry& e, const FieldValue& value);
  void Show(Entry& e);

  DialogModel& model_;
  QuestionPort* port_;
  QWidget* owner_;
  std::map<std::string, Entry> entries_;
  bool syncing_ = false;
  bool busy_ = false;
};

struct DialogFormOptions {
  // Fields that are not shown (values the program keeps, batch-only fields).
  std::vector<std::string> hidden;
  // OK: 1 closes the dialog accepted, -1 closes it rejected (the action
  // declined), 0 keeps it open. Empty: OK just closes it.
  std::function<int()> accept;
  // Extra buttons beside OK, Cancel and Print.
  struct Extra {
    QString caption;
    std::function<void()> run;
    // The model's name of this control, so that a check can move the focus
    // to it ("ThermParam", "StatEqButton" ...); may be empty.
    std::string control;
  };
  std::vector<Extra> extras;
  // After a button field of the model was pressed: 1 closes the dialog
  // accepted, -1 rejected, 0 keeps it open. Empty: buttons keep it open.
  std::function<int(const std::string& button)> buttonEnds;
  // Enter (the default OK button) pressed while a field's editor has the
  // focus: true when the model moved the focus on instead of building. Empty:
  // Enter is OK everywhere.
  std::function<bool(const std::string& field)> enterKey;
  bool okButton = true;
  bool printButton = true;
  // Which buttons disappear while the form is printed; empty: every button.
  std::function<bool(QAbstractButton*)> hideWhenPrinting;
  // Editors per column; the fields are laid out in columns of this height.
  int rowsPerColumn = 14;
  // Lay out the visible fields only, packed into the columns, and again
  // whenever the set of visible fields changes: for a model whose many fields
  // are shown a few at a time (the EOS dialog's frames). Otherwise every
  // field keeps its place and a hidden one leaves a gap.
  bool packVisible = false;
  // Buttons of the model that stand in the grid as the caption of a field,
  // by button name -> field name: the button that chooses what the field
  // shows ("&Directiry:" before the save directory) sits beside it instead
  // of in the row of buttons, and the field's own label is left out.
  std::map<std::string, std::string> buttonAsCaption;
  // A choice field shown as a row of tabs above the other fields instead of
  // among them: the pages of a dialog whose choice picks the page ("Page" of
  // the electron thermal parameters). Empty: none.
  std::string tabs;
};

class DialogForm : public QDialog {
  Q_OBJECT
 public:
  DialogForm(DialogModel& model, QuestionPort* port, DialogFormOptions options = {},
             QWidget* parent = nullptr);
  ~DialogForm() override;

  [[nodiscard]] FieldEditors& Editors() { return *editors_; }
  [[nodiscard]] DialogModel& Model() const { return model_; }
  [[nodiscard]] QPushButton* OkButton() const { return ok_; }
  [[nodiscard]] QPushButton* CancelButton() const { return cancel_; }
  [[nodiscard]] QPushButton* PrintButton() const { return print_; }
  // The button with this caption (ampersands ignored), or null.
  [[nodiscard]] QAbstractButton* FindButton(const QString& caption) const;
  // The buttons hidden while the form is printed.
  [[nodiscard]] std::vector<QAbstractButton*> ButtonsToHide() const;

  // OK as the button does it.
  void PressOk();
  // Print the form through the printer set-up (the Print button).
  bool Print();

  // The form open on a model, or null.
  static DialogForm* OpenFormOf(const DialogModel& model);

 protected:
  void showEvent(QShowEvent* event) override;
  // The status tip of the field under the pointer (its help text) goes to
  // the status bar of the main window: a dialog has none of its own.
  bool event(QEvent* event) override;

 private:
  DialogModel& model_;
  QuestionPort* port_;
  DialogFormOptions options_;
  FieldEditors* editors_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* print_ = nullptr;
  // The controls a check may name that are not fields (the extra buttons).
  std::map<std::string, QPushButton*> controls_;
  // Buttons standing as the caption of a field, by field name.
  std::map<std::string, QWidget*> captionButtons_;
  // "Needs attention: ..." after an OK that a check refused.
  QLabel* hint_ = nullptr;
  void ShowRefusal();
  // The grid of the field editors and the fields placed in it, in order.
  QGridLayout* grid_ = nullptr;
  std::vector<const Field*> gridFields_;
  std::vector<bool> placedVisible_;  // visibility at the last layout (packVisible)
  int gridColumns_ = 0;
  // Place the editors in the grid: every field, or with packVisible the
  // visible ones, when their visibility changed since the last layout.
  void LayOutFields();
  // The choice of DialogFormOptions::tabs as a row of tabs (or none).
  QTabBar* tabBar_ = nullptr;
  void AddTabs(const Field& f);

 public:
  [[nodiscard]] QTabBar* Tabs() const { return tabBar_; }
};

}  // namespace tessmar::app
