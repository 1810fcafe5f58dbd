#pragma once
// The numeric edit field: a line edit driven by the TRealEdit logic. Typed
// keys pass the format's key filter (a refused key beeps through the port),
// Enter accepts the text, Esc brings back the value last accepted, and the
// text is always upper case. A refused key, or an edited text that cannot be
// read (its value stays), is told in words: `name: "1.5A" is not a number`,
// in the status bar of a desktop port and through notANumber. The field is
// never narrower than its text: its size hints grow with the text shown.

#include <QLineEdit>

#include "format/real_edit.h"

namespace tessmar::app {

class RealEditWidget : public QLineEdit {
  Q_OBJECT
 public:
  explicit RealEditWidget(QuestionPort* port = nullptr, QWidget* parent = nullptr);

  [[nodiscard]] TRealEdit& Logic() { return edit_; }
  // The value (converting an edited text first).
  Real Value();
  // Show a value set by the program (clears the modified flag).
  void SetValue(Real v);
  [[nodiscard]] bool Modified() const { return edit_.Modified(); }
  // Show the text of the logic again, after the program changed it through Logic().
  void RefreshText() { ShowLogicText(); }

 signals:
  // Enter accepted the text.
  void enterPressed();
  // The field lost the focus after its text was edited.
  void edited();
  // A text that is not a number was refused: `name: "text" is not a number`
  // (name: the object name, left out when there is none).
  void notANumber(const QString& message);

 protected:
  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void ShowLogicText();
  // The width that shows `t` whole, frame and margins included.
  [[nodiscard]] int WidthFor(const QString& t) const;
  void ReportNotANumber(const std::string& text);
  QuestionPort* port_;
  TRealEdit edit_;
  bool syncing_ = false;
};

}  // namespace tessmar::app
