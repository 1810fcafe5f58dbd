#pragma once
// The complex-number edit in the desktop program: two numeric edit fields
// (RealEditWidget) with the caption between them, driven by the TDComplex
// logic. Enter in the real field moves the focus to the imaginary one. The
// fields are laid out by LayOutComplexEdit whenever the control is resized:
// the width the caption leaves is split equally, the imaginary field anchored
// right.

#include <QWidget>
#include <memory>

#include "format/complex_edit.h"

class QLabel;

namespace tessmar::app {

class RealEditWidget;

class ComplexEditWidget : public QWidget {
  Q_OBJECT
 public:
  explicit ComplexEditWidget(QuestionPort* port = nullptr, QWidget* parent = nullptr);
  ~ComplexEditWidget() override;

  [[nodiscard]] TDComplex& Logic() { return *logic_; }
  [[nodiscard]] RealEditWidget* ReEdit() const { return re_; }
  [[nodiscard]] RealEditWidget* ImEdit() const { return im_; }
  [[nodiscard]] QLabel* CaptionLabel() const { return caption_; }

  // The value (typed text converted first), and a value set by the program.
  TComplex Value();
  void SetValue(TComplex z);
  void SetPolar(TPolar p);
  // Show what the logic holds (after a change made through Logic()).
  void RefreshFromLogic();
  // The logic's ReadOnly and MaxLength, applied to both fields.
  void SetReadOnly(bool r);
  void SetMaxLength(int n);

  [[nodiscard]] QSize sizeHint() const override;

 signals:
  // The value or a field's text changed.
  void changed();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void LayOut();
  RealEditWidget* re_ = nullptr;
  RealEditWidget* im_ = nullptr;
  QLabel* caption_ = nullptr;
  std::unique_ptr<TDComplex> logic_;
};

}  // namespace tessmar::app
