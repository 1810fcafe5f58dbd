#include "app/layers_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/dialog_form.h"
#include "base/question_port.h"
#include "setup/layers_tab.h"

namespace tessmar::app {

namespace {

// The result of "&All": the value the initial-state dialog's "all" has.
constexpr int kResultAll = 8;
// The widest the window makes itself: a 1280-pixel screen with its borders.
constexpr int kMaxWidth = 1240;

QTableWidget* MakeGrid(const char* name, QWidget* parent) {
  auto* g = new QTableWidget(parent);
  g->setObjectName(name);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->verticalHeader()->hide();
  g->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  return g;
}

// The width that shows every column of a grid without scrolling sideways.
int FullWidth(QTableWidget* grid) {
  grid->resizeColumnsToContents();
  int w = 2 * grid->frameWidth() + grid->verticalScrollBar()->sizeHint().width() + 2;
  for (int c = 0; c < grid->columnCount(); ++c) w += grid->columnWidth(c);
  return w;
}

}  // namespace

LayersWindow::LayersWindow(TLayersTabForm& model, QuestionPort* port, QWidget* parent)
    : QDialog(parent), model_(model), port_(port) {
  setWindowTitle(QString::fromStdString(model.Caption()));
  setObjectName("LayersTabForm");
  setModal(false);
  editors_ = new FieldEditors(model, port, this);
  auto* outer = new QVBoxLayout(this);

  eos_ = MakeGrid("EOSsTable", this);
  eos_->setSelectionBehavior(QAbstractItemView::SelectRows);
  eos_->setSelectionMode(QAbstractItemView::SingleSelection);
  layers_ = MakeGrid("LayersTable", this);
  outer->addWidget(eos_, 1);
  outer->addWidget(layers_, 1);

  auto* pick = new QHBoxLayout;
  if (QLabel* l = editors_->Label("EOSnum")) pick->addWidget(l);
  pick->addWidget(editors_->Editor("EOSnum"));
  label_ = new QLabel(this);
  label_->setObjectName("EOSLabel");
  pick->addWidget(label_, 1);
  outer->addLayout(pick);
  connect(editors_, &FieldEditors::fieldExited, this, [this] { Refresh(); });

  buttons_ = new QWidget(this);
  auto* row = new QHBoxLayout(buttons_);
  row->setContentsMargins(0, 0, 0, 0);
  auto* ok = new QPushButton("OK", buttons_);
  auto* all = new QPushButton("&All", buttons_);
  auto* cancel = new QPushButton("Cancel", buttons_);
  auto* print = new QPushButton("Print", buttons_);
  row->addStretch();
  for (QPushButton* b : {ok, all, cancel, print}) {
    b->setAutoDefault(false);
    row->addWidget(b);
  }
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(all, &QPushButton::clicked, this, [this] { done(kResultAll); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(print, &QPushButton::clicked, this, [this] { Print(); });
  outer->addWidget(buttons_);
  resize(sizeHint());
}

QSize LayersWindow::sizeHint() const {
  // Every column of both tables in view, as far as a screen of 1280 pixels
  // allows; the tables keep their scroll bars beyond.
  const QMargins m = layout()->contentsMargins();
  const int grids = std::max(FullWidth(eos_), FullWidth(layers_)) + m.left() + m.right();
  const QSize base = QDialog::sizeHint();
  const int least = std::min(std::max(base.width(), 360), kMaxWidth);
  return {std::clamp(grids, least, kMaxWidth), std::max(base.height(), 380)};
}

void LayersWindow::Fill(QTableWidget* grid, const TStringGrid& rows) {
  const int cols = rows.ColCount();
  grid->clear();
  grid->setColumnCount(cols);
  grid->setRowCount(std::max(rows.RowCount() - 1, 0));
  QStringList titles;
  for (int c = 0; c < cols; ++c) titles << QString::fromStdString(rows.Cell(c, 0));
  grid->setHorizontalHeaderLabels(titles);
  for (int r = 1; r < rows.RowCount(); ++r)
    for (int c = 0; c < cols; ++c)
      grid->setItem(r - 1, c, new QTableWidgetItem(QString::fromStdString(rows.Cell(c, r))));
}

void LayersWindow::Refresh() {
  Fill(eos_, model_.EOSsTable);
  Fill(layers_, model_.LayersTable);
  if (model_.EOSsTable.Row >= 1) eos_->selectRow(model_.EOSsTable.Row - 1);
  label_->setText(QString::fromStdString(model_.EOSLabel));
  // The spinner matters only while a layer is being added.
  const bool pending = TLayersTabForm::EndsWithNew(model_.EOSsTable);
  editors_->Editor("EOSnum")->setEnabled(pending);
  editors_->Refresh();
  // More layers or longer texts: the window widens to show them.
  if (width() < sizeHint().width()) resize(sizeHint().width(), height());
}

void LayersWindow::showEvent(QShowEvent* event) {
  Refresh();
  QDialog::showEvent(event);
}

bool LayersWindow::Print() {
  if (!port_) return false;
  const bool printed = model_.PrintBitBtnClick(*port_, [this] {
    Refresh();  // the grids as they are printed
    QPrinter& printer = SessionPrinter();
    if (!SetupPrinter(printer, this)) return false;
    const bool shown = !buttons_->isHidden();
    buttons_->hide();
    const bool ok = RenderWidget(printer, this, PrintScale::PrintToFit);
    if (shown) buttons_->show();
    return ok;
  });
  Refresh();
  return printed;
}

}  // namespace tessmar::app
