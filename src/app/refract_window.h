#pragma once
// The refraction-data window ("RefractData"): the fields of the model (the
// probe wavelength Lambda, the RP file name, "Calculate") above the table
// RefrOptData of the optical layers, and the buttons OK, "&Exit" and
// "Close". The main window opens it from the integral-values window's
// "Refraction" button, modally the first time; OK keeps it shown without
// waiting, "&Exit" (result All) lets it go, "Close" hides it.

#include <QDialog>
#include <functional>

#include "run/session.h"

class QTableWidget;

namespace tessmar {
class QuestionPort;
class TRefractData;
}  // namespace tessmar

namespace tessmar::app {

class FieldEditors;

class RefractWindow : public QDialog {
  Q_OBJECT
 public:
  // The dialog result of "&Exit": the value "all" has.
  static constexpr int kResultAll = 8;

  RefractWindow(TRefractData& model, QuestionPort* port, QWidget* parent = nullptr);

  [[nodiscard]] TRefractData& Model() const { return model_; }
  [[nodiscard]] QTableWidget* Grid() const { return grid_; }
  [[nodiscard]] FieldEditors& Editors() const { return *editors_; }
  // How a dialog result closed the window.
  static RefrClose CloseOf(int result);

  // Fields and table from the model.
  void Refresh();
  // Runs after "Calculate" (the Refr field of the integral values changed).
  std::function<void()> Calculated;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TRefractData& model_;
  FieldEditors* editors_ = nullptr;
  QTableWidget* grid_ = nullptr;
};

}  // namespace tessmar::app
