#pragma once
// The layers table window ("LayersTabForm"): the materials grid EOSsTable and
// the layer grid LayersTable of a layered target, the spinner EOSnum ("EOS")
// that picks the material of the layer being added, the label EOSLabel, and
// the buttons OK, "&All", Cancel and Print. The grids show the model's rows;
// Print asks about a pending "New" row through the model and prints the
// window without its button panel.

#include <QDialog>

#include "app/print.h"

class QLabel;
class QTableWidget;
class QWidget;

namespace tessmar {
class QuestionPort;
class TLayersTabForm;
struct TStringGrid;
}  // namespace tessmar

namespace tessmar::app {

class FieldEditors;

class LayersWindow : public QDialog {
  Q_OBJECT
 public:
  LayersWindow(TLayersTabForm& model, QuestionPort* port, QWidget* parent = nullptr);

  [[nodiscard]] TLayersTabForm& Model() const { return model_; }
  [[nodiscard]] QTableWidget* EosGrid() const { return eos_; }
  [[nodiscard]] QTableWidget* LayerGrid() const { return layers_; }
  [[nodiscard]] FieldEditors& Editors() const { return *editors_; }

  // Grids, spinner and label from the model.
  void Refresh();
  // The Print button: true when a page was printed.
  bool Print();
  // Wide enough for every column of both tables, up to a 1280-pixel screen.
  [[nodiscard]] QSize sizeHint() const override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  static void Fill(QTableWidget* grid, const TStringGrid& rows);

  TLayersTabForm& model_;
  QuestionPort* port_;
  FieldEditors* editors_ = nullptr;
  QTableWidget* eos_ = nullptr;
  QTableWidget* layers_ = nullptr;
  QLabel* label_ = nullptr;
  QWidget* buttons_ = nullptr;
};

}  // namespace tessmar::app
