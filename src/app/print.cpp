/*
 * Runs printing: the choice of scale, the printer set-up, then a widget or a graph frame drawn
 * onto one page of the session printer. ChoosePrintScale and SetupPrinter use the PrintHooks when
 * these are set and modal dialogs otherwise; any cancel makes the caller return false before
 * anything is drawn. The painter is scaled by PrintScaleFactor before drawing. PaintFrame swaps
 * the frame's canvas for a TPainterCanvas so that the frame's own Redraw emits vectors, and it
 * puts the picture back on return or on an exception. The printer is a function-local static, so
 * its settings carry over from one print to the next.
 */
#include "app/print.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "app/painter_canvas.h"
#include "view/image_frame.h"

namespace tessmar::app {

PrintScalingDialog::PrintScalingDialog(PrintScale scale, QWidget* parent)
    : QDialog(parent), scale_(scale) {
  setWindowTitle("Print Scaling");
  setWindowFlag(Qt::WindowStaysOnTopHint);
  auto* lay = new QHBoxLayout(this);
  prop_ = new QPushButton("&Proportional", this);
  page_ = new QPushButton("To page &Width", this);
  none_ = new QPushButton("&Not scale", this);
  auto* cancel = new QPushButton("&Cancel", this);
  for (QPushButton* b : {prop_, page_, none_, cancel}) {
    // With autoDefault, Enter presses whichever button has focus.
    b->setAutoDefault(true);
    lay->addWidget(b);
  }
  // Each choice button stores its scale and accepts. Cancel rejects and leaves scale_ at the value
  // passed in.
  auto choose = [this](PrintScale s) {
    scale_ = s;
    accept();
  };
  connect(prop_, &QPushButton::clicked, this, [choose] { choose(PrintScale::Proportional); });
  connect(page_, &QPushButton::clicked, this, [choose] { choose(PrintScale::PrintToFit); });
  connect(none_, &QPushButton::clicked, this, [choose] { choose(PrintScale::None); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  resize(352, 38);
}

QPushButton* PrintScalingDialog::ButtonOf(PrintScale scale) const {
  switch (scale) {
    case PrintScale::None: return none_;
    case PrintScale::Proportional: return prop_;
    case PrintScale::PrintToFit: return page_;
  }
  // Reached only for a value outside the enum.
  return none_;
}

void PrintScalingDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // This is done on show, so the button of the current scale has focus and is the default, and
  // Enter repeats the last choice.
  ButtonOf(scale_)->setFocus(Qt::OtherFocusReason);
  ButtonOf(scale_)->setDefault(true);
}

QPrinter& SessionPrinter() {
  // Created on the first call and shared by every later print.
  static QPrinter printer(QPrinter::HighResolution);
  return printer;
}

bool ChoosePrintScale(PrintScale& scale, QWidget* parent) {
  if (PrintHooks::ChooseScale) {
    const auto chosen = PrintHooks::ChooseScale(scale);
    // A cancelled hook leaves `scale` untouched.
    if (!chosen) return false;
    scale = *chosen;
    return true;
  }
  PrintScalingDialog dlg(scale, parent);
  if (dlg.exec() != QDialog::Accepted) return false;
  scale = dlg.Scale();
  return true;
}

bool SetupPrinter(QPrinter& printer, QWidget* parent) {
  if (PrintHooks::SetupPrinter) return PrintHooks::SetupPrinter(printer);
  QPrintDialog dlg(&printer, parent);
  return dlg.exec() == QDialog::Accepted;
}

qreal PrintScaleFactor(const QPrinter& printer, QSize size, PrintScale scale, int screenDpi) {
  // An empty size returns 1 so the divisions below never divide by zero.
  if (size.isEmpty()) return 1;
  const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
  // The largest scale that fits the page on both axes. Example: a 4800x6600 paint rect with an
  // 800x600 form gives min(6, 11) = 6.
  const qreal fit = std::min(static_cast<qreal>(page.width()) / size.width(),
                             static_cast<qreal>(page.height()) / size.height());
  switch (scale) {
    case PrintScale::None: return 1;
    case PrintScale::Proportional:
      // Example: a 1200 dpi printer and a 96 dpi screen give 12.5, capped to the fit of 6. The max
      // guards against a screenDpi of 0.
      return std::min(static_cast<qreal>(printer.resolution()) / std::max(1, screenDpi), fit);
    case PrintScale::PrintToFit: return fit;
  }
  return 1;
}

bool RenderWidget(QPrinter& printer, QWidget* widget, PrintScale scale) {
  widget->ensurePolished();
  if (widget->layout()) widget->layout()->activate();
  // Polishing and activating the layout settle the size before it is read. A hidden widget with no
  // size yet takes its preferred size.
  if (!widget->isVisible() && widget->size().isEmpty()) widget->adjustSize();
  const QSize size = widget->size();
  if (size.isEmpty()) return false;
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  const qreal s = PrintScaleFactor(printer, size, scale, widget->logicalDpiX());
  painter.scale(s, s);
  // Passing only DrawChildren leaves out the window background.
  widget->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
  return painter.end();
}

bool PrintDialogForm(QWidget* form, const std::vector<QAbstractButton*>& hide, PrintScale scale) {
  QPrinter& printer = SessionPrinter();
  if (!SetupPrinter(printer, form)) return false;
  std::vector<QAbstractButton*> hidden;
  // Only buttons visible now are recorded, so only these are shown again afterwards.
  for (QAbstractButton* b : hide) {
    if (!b->isHidden()) {
      b->hide();
      hidden.push_back(b);
    }
  }
  const bool ok = RenderWidget(printer, form, scale);
  // Buttons come back as they were: those already hidden by the dialog's mode stay hidden.
  for (QAbstractButton* b : hidden) b->show();
  return ok;
}

bool PrintPicture(const QImage& picture, PrintScale& ownerScale, QWidget* owner) {
  // The print form: the picture at its pixel size, nothing else.
  auto form = std::make_unique<QLabel>();
  // The form is owned by a unique_ptr, so it is destroyed on every return, including a cancel.
  form->setWindowTitle("ImagePrintForm");
  form->setContentsMargins(0, 0, 0, 0);
  form->setPixmap(QPixmap::fromImage(picture));
  // The label is sized to the picture so that RenderWidget measures the picture's pixel size.
  form->resize(picture.size());
  if (!ChoosePrintScale(ownerScale, owner)) return false;
  QPrinter& printer = SessionPrinter();
  if (!SetupPrinter(printer, owner)) return false;
  return RenderWidget(printer, form.get(), ownerScale);
}

void PaintFrame(QPainter& painter, TImageFrame& frame) {
  // The canvas gets the picture's size, so one painter unit maps to one pixel of the frame.
  auto canvas =
      std::make_unique<TPainterCanvas>(painter, frame.Image->Width(), frame.Image->Height());
  // The frame draws on the painter for this once; its picture comes back
  // untouched, also when drawing throws.
  std::unique_ptr<TCanvas> picture = std::exchange(frame.Image, std::move(canvas));
  struct Restore {
    TImageFrame& frame;
    std::unique_ptr<TCanvas>& picture;
    // The assignment destroys the TPainterCanvas, which strokes its pending lines and restores the
    // painter before Redraw's caller continues or an exception propagates.
    ~Restore() { frame.Image = std::move(picture); }
  } restore{frame, picture};
  frame.Redraw();
}

bool PrintFrame(TImageFrame& frame, PrintScale& ownerScale, QWidget* owner) {
  // A frame without a picture prints nothing and shows no dialog.
  if (!frame.Image) return false;
  if (!ChoosePrintScale(ownerScale, owner)) return false;
  QPrinter& printer = SessionPrinter();
  if (!SetupPrinter(printer, owner)) return false;
  const QSize size(frame.Image->Width(), frame.Image->Height());
  // Used only when there is neither an owner widget nor a primary screen.
  int screenDpi = 96;
  if (owner)
    screenDpi = owner->logicalDpiX();
  else if (const QScreen* screen = QGuiApplication::primaryScreen())
    screenDpi = static_cast<int>(std::lround(screen->logicalDotsPerInchX()));
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  const qreal s = PrintScaleFactor(printer, size, ownerScale, screenDpi);
  painter.scale(s, s);
  PaintFrame(painter, frame);
  return painter.end();
}

}  // namespace tessmar::app
