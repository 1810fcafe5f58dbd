#include "app/refract_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/dialog_form.h"
#include "setup/refract_data.h"

namespace tessmar::app {

RefractWindow::RefractWindow(TRefractData& model, QuestionPort* port, QWidget* parent)
    : QDialog(parent), model_(model) {
  setWindowTitle(QString::fromStdString(model.Caption()));
  setObjectName("RefractData");
  editors_ = new FieldEditors(model, port, this);
  auto* outer = new QVBoxLayout(this);

  auto* fields = new QHBoxLayout;
  for (const char* name : {"Lambda", "RPFile"}) {
    if (QLabel* l = editors_->Label(name)) fields->addWidget(l);
    fields->addWidget(editors_->Editor(name), 1);
  }
  fields->addWidget(editors_->Editor("CalcBtn"));
  outer->addLayout(fields);
  editors_->AfterExit = [this](const std::string& field) {
    Refresh();
    if (field == "CalcBtn" && Calculated) Calculated();
  };

  // Seven columns of 80 pixels, rows of 18.
  grid_ = new QTableWidget(this);
  grid_->setObjectName("RefrOptData");
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->verticalHeader()->hide();
  grid_->verticalHeader()->setDefaultSectionSize(18);
  grid_->horizontalHeader()->setDefaultSectionSize(80);
  outer->addWidget(grid_, 1);

  auto* row = new QHBoxLayout;
  auto* ok = new QPushButton("OK", this);
  auto* exit = new QPushButton("&Exit", this);
  auto* close = new QPushButton("Close", this);
  row->addStretch();
  for (QPushButton* b : {ok, exit, close}) {
    b->setAutoDefault(false);
    row->addWidget(b);
  }
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(exit, &QPushButton::clicked, this, [this] { done(kResultAll); });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  outer->addLayout(row);
  resize(7 * 80 + 40, 360);
  Refresh();
}

RefrClose RefractWindow::CloseOf(int result) {
  if (result == QDialog::Accepted) return RefrClose::kOk;
  if (result == kResultAll) return RefrClose::kExit;
  return RefrClose::kClose;
}

void RefractWindow::Refresh() {
  const TStringGrid& rows = model_.RefrOptData;
  const int cols = rows.ColCount();
  grid_->clear();
  grid_->setColumnCount(cols);
  grid_->setRowCount(std::max(rows.RowCount() - 1, 0));
  QStringList titles;
  for (int c = 0; c < cols; ++c) titles << QString::fromStdString(rows.Cell(c, 0));
  grid_->setHorizontalHeaderLabels(titles);
  for (int r = 1; r < rows.RowCount(); ++r)
    for (int c = 0; c < cols; ++c)
      grid_->setItem(r - 1, c, new QTableWidgetItem(QString::fromStdString(rows.Cell(c, r))));
  editors_->Refresh();
}

void RefractWindow::showEvent(QShowEvent* event) {
  Refresh();
  QDialog::showEvent(event);
}

}  // namespace tessmar::app
