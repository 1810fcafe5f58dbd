#include "app/complex_edit_widget.h"

#include <QFontInfo>
#include <QLabel>
#include <QResizeEvent>

#include "app/real_edit_widget.h"

namespace tessmar::app {

ComplexEditWidget::ComplexEditWidget(QuestionPort* port, QWidget* parent)
    : QWidget(parent),
      re_(new RealEditWidget(port, this)),
      im_(new RealEditWidget(port, this)),
      caption_(new QLabel(this)) {
  re_->setObjectName("Re");
  im_->setObjectName("Im");
  logic_ = std::make_unique<TDComplex>(re_->Logic(), im_->Logic());
  caption_->setText(QString::fromStdString(logic_->Caption()));
  caption_->setAlignment(Qt::AlignCenter);
  logic_->SetFocusImaginary([this] { im_->setFocus(Qt::TabFocusReason); });
  for (RealEditWidget* f : {re_, im_}) {
    f->RefreshText();
    // Typed keys reach the field's text through setText: textChanged hears them.
    connect(f, &QLineEdit::textChanged, this, [this] { emit changed(); });
  }
  resize(kComplexEditWidth, kComplexEditHeight);
  LayOut();
}

ComplexEditWidget::~ComplexEditWidget() {
  logic_.reset();  // before the fields it drives
}

TComplex ComplexEditWidget::Value() {
  const TComplex z = logic_->Value();
  RefreshFromLogic();
  return z;
}

void ComplexEditWidget::SetValue(TComplex z) {
  logic_->SetValue(z);
  RefreshFromLogic();
}

void ComplexEditWidget::SetPolar(TPolar p) {
  logic_->SetPolar(p);
  RefreshFromLogic();
}

void ComplexEditWidget::RefreshFromLogic() {
  re_->RefreshText();
  im_->RefreshText();
  caption_->setText(QString::fromStdString(logic_->Caption()));
}

void ComplexEditWidget::SetReadOnly(bool r) {
  logic_->ReadOnly = r;
  re_->setReadOnly(r);
  im_->setReadOnly(r);
}

void ComplexEditWidget::SetMaxLength(int n) {
  logic_->MaxLength = n;
  const int qtMax = n > 0 ? n : 32767;  // QLineEdit's own default
  re_->setMaxLength(qtMax);
  im_->setMaxLength(qtMax);
}

QSize ComplexEditWidget::sizeHint() const {
  return {kComplexEditWidth, kComplexEditHeight};
}

void ComplexEditWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOut();
}

void ComplexEditWidget::LayOut() {
  const int captionWidth = caption_->fontMetrics().horizontalAdvance(caption_->text());
  const QFontInfo fi(font());
  const ComplexEditLayout l =
      LayOutComplexEdit(width(), height(), captionWidth, fi.pixelSize(), fontMetrics().height());
  re_->setMinimumSize(0, 0);
  im_->setMinimumSize(0, 0);
  re_->setGeometry(l.ReLeft, 0, l.ReWidth, l.Height);
  caption_->setGeometry(l.CaptionLeft, 0, l.ImLeft - l.CaptionLeft, l.Height);
  im_->setGeometry(l.ImLeft, 0, l.ImWidth, l.Height);
}

}  // namespace tessmar::app
