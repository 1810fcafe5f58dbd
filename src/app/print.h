#pragma once
// Printing: a graph frame through the "Print Scaling" dialog, drawn as
// vectors on the page (a picture without a frame goes as a bitmap in a small
// form that holds a copy of it), and the parameter dialogs themselves
// as a record of a run's settings ("Save(print) settings?" answered Yes).
// Printing goes through Qt's printer dialogs; a printer set to PDF output
// prints into a file, also without a screen.

#include <QDialog>
#include <QImage>
#include <functional>
#include <optional>
#include <vector>

class QAbstractButton;
class QPainter;
class QPrinter;
class QPushButton;

namespace tessmar {
class TImageFrame;
}

namespace tessmar::app {

// None: screen pixels as printer pixels; Proportional: the size on paper the
// form has on the screen; PrintToFit: scaled to the page width.
enum class PrintScale { None = 0, Proportional = 1, PrintToFit = 2 };

class PrintScalingDialog : public QDialog {
  Q_OBJECT
 public:
  explicit PrintScalingDialog(PrintScale scale, QWidget* parent = nullptr);
  [[nodiscard]] PrintScale Scale() const { return scale_; }
  [[nodiscard]] QPushButton* ButtonOf(PrintScale scale) const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  PrintScale scale_;
  QPushButton* prop_;
  QPushButton* page_;
  QPushButton* none_;
};

// What would otherwise be modal: the scaling dialog and the printer set-up.
// Tests and scripts set these; empty hooks show the dialogs.
struct PrintHooks {
  // nullopt: cancelled.
  static inline std::function<std::optional<PrintScale>(PrintScale current)> ChooseScale;
  // false: cancelled. May set the printer up (e.g. PDF output to a file).
  static inline std::function<bool(QPrinter& printer)> SetupPrinter;
};

// The printer shared by every print of the session (its settings persist).
QPrinter& SessionPrinter();

// The scaling dialog with `scale` preselected; OK stores the choice into
// `scale` and returns true.
bool ChoosePrintScale(PrintScale& scale, QWidget* parent = nullptr);
// The printer set-up (QPrintDialog, or the hook); true when accepted.
bool SetupPrinter(QPrinter& printer, QWidget* parent = nullptr);
// Printer pixels per screen pixel for a form of `size` screen pixels printed
// with `scale` (Proportional: the printer's resolution over the screen's
// `screenDpi`, at most the fit to the page).
qreal PrintScaleFactor(const QPrinter& printer, QSize size, PrintScale scale, int screenDpi);
// Render a widget onto one page of the printer with the scale.
bool RenderWidget(QPrinter& printer, QWidget* widget, PrintScale scale);

// The print button of a parameter dialog: printer set-up; accepted, the
// buttons `hide` disappear, the form is printed with `scale`, and every one
// of them is shown again. Returns true when a page was printed.
bool PrintDialogForm(QWidget* form, const std::vector<QAbstractButton*>& hide,
                     PrintScale scale = PrintScale::PrintToFit);

// A picture that has no frame behind it: a form holding a copy of it, the
// scaling dialog (its choice becomes `ownerScale`), the printer set-up, and
// the form printed with that scale, as a bitmap. The form is always destroyed.
bool PrintPicture(const QImage& picture, PrintScale& ownerScale, QWidget* owner = nullptr);

// The graph frame drawn again, as vectors (lines and text), with the painter:
// one painter unit per pixel of the frame's picture, which stays as it was.
void PaintFrame(QPainter& painter, TImageFrame& frame);

// The print button of a graph frame: the scaling dialog (its choice becomes
// `ownerScale`), the printer set-up, and the frame drawn as vectors on one
// page with that scale, so that lines and text stay sharp at the printer's
// resolution and a PDF holds paths instead of an upscaled bitmap.
bool PrintFrame(TImageFrame& frame, PrintScale& ownerScale, QWidget* owner = nullptr);

}  // namespace tessmar::app
