#include "app/real_edit_widget.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

#include "app/qt_question_port.h"
#include "dialog/dialog_model.h"

namespace tessmar::app {

RealEditWidget::RealEditWidget(QuestionPort* port, QWidget* parent)
    : QLineEdit(parent), port_(port), edit_(port) {
  edit_.SetOnNotANumber([this](const std::string& text) { ReportNotANumber(text); });
  ShowLogicText();
  // Editing keys (Backspace, Delete, paste, cut) change the text without a
  // printable key: the logic hears of every change made by the user.
  connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (syncing_) return;
    const int caret = cursorPosition();
    edit_.EditText(text.toStdString());
    ShowLogicText();
    setCursorPosition(std::min(caret, static_cast<int>(this->text().size())));
  });
}

Real RealEditWidget::Value() {
  const Real v = edit_.Value();
  ShowLogicText();
  return v;
}

void RealEditWidget::SetValue(Real v) {
  edit_.SetValue(v);
  ShowLogicText();
}

void RealEditWidget::ShowLogicText() {
  const QString t = QString::fromStdString(edit_.Text());
  if (t == text()) return;
  const bool wider = WidthFor(t) > WidthFor(text());
  syncing_ = true;
  setText(t);
  syncing_ = false;
  if (wider) updateGeometry();
}

void RealEditWidget::ReportNotANumber(const std::string& text) {
  std::string message = Quoted(text) + " is not a number";
  if (!objectName().isEmpty()) message = objectName().toStdString() + ": " + message;
  const QString m = QString::fromStdString(message);
  if (auto* qt = dynamic_cast<QtQuestionPort*>(port_)) qt->ShowStatus(m);
  emit notANumber(m);
}

int RealEditWidget::WidthFor(const QString& t) const {
  // As QLineEdit sizes itself: the text, the line edit's inner margin of 2 px
  // a side, the text and contents margins, a pixel for the caret, then the
  // style's frame.
  const QMargins tm = textMargins();
  const QMargins cm = contentsMargins();
  const int inner = fontMetrics().horizontalAdvance(t) + 2 * 2 + 1 + tm.left() + tm.right() +
                    cm.left() + cm.right();
  QStyleOptionFrame opt;
  initStyleOption(&opt);
  return style()
      ->sizeFromContents(QStyle::CT_LineEdit, &opt, QSize(inner, fontMetrics().height()), this)
      .width();
}

QSize RealEditWidget::sizeHint() const {
  QSize s = QLineEdit::sizeHint();
  s.setWidth(std::max(s.width(), WidthFor(text())));
  return s;
}

QSize RealEditWidget::minimumSizeHint() const {
  QSize s = QLineEdit::minimumSizeHint();
  s.setWidth(std::max(s.width(), WidthFor(text())));
  return s;
}

void RealEditWidget::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    const bool wasModified = edit_.Modified();
    edit_.PressEnter();
    ShowLogicText();
    if (wasModified || edit_.Modified()) emit edited();
    emit enterPressed();
    return;  // Enter does not reach the dialog's default button
  }
  if (key == Qt::Key_Escape) {
    if (edit_.Modified()) {
      edit_.PressEscape();
      ShowLogicText();
      return;
    }
    QLineEdit::keyPressEvent(event);  // nothing to undo: Esc closes the dialog
    return;
  }
  const QString typed = event->text();
  if (typed.size() == 1 && typed[0].unicode() >= 32 && typed[0].unicode() < 127 &&
      !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    const char c = static_cast<char>(typed[0].unicode());
    // Typing replaces the selection, unless the key is refused.
    const bool selection = hasSelectedText();
    const int at = selection ? selectionStart() : cursorPosition();
    if (edit_.TypeKey(c, at, selection ? static_cast<int>(selectedText().size()) : 0)) {
      ShowLogicText();
      setCursorPosition(at + 1);
    }
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void RealEditWidget::focusInEvent(QFocusEvent* event) {
  edit_.DoEnter();
  QLineEdit::focusInEvent(event);
}

void RealEditWidget::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  if (edit_.Modified()) emit edited();
}

}  // namespace tessmar::app
