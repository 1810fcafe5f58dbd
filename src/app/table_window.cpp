#include "app/table_window.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "materials/eos/eos_dialog.h"
#include "materials/tables/table_files.h"
#include "run/session.h"

namespace tessmar::app {

namespace {

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

// One sheet as a grid: row 0 the densities, row 1 the volumes, column 0 the
// temperatures; the values from row 2 and column 1 on.
class SheetModel : public QAbstractTableModel {
 public:
  SheetModel(TTablesDialog& dialog, int k, QObject* parent)
      : QAbstractTableModel(parent), dialog_(dialog), k_(k) {}

  [[nodiscard]] int rowCount(const QModelIndex& = {}) const override {
    return dialog_.Set() ? dialog_.Set()->Rows() + 2 : 0;
  }
  [[nodiscard]] int columnCount(const QModelIndex& = {}) const override {
    return dialog_.Set() ? dialog_.Set()->Cols() + 1 : 0;
  }
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override {
    const TStatEqTables* set = dialog_.Set().get();
    if (!set || !index.isValid()) return {};
    const int r = index.row(), c = index.column();
    const bool fixed = r < 2 || c < 1;
    if (role == Qt::BackgroundRole && fixed) return QApplication::palette().button();
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    auto num = [](Real v) {
      std::string s = SheetFormat().ToText(v);
      return Q(s.substr(std::min(s.find_first_not_of(' '), s.size())));
    };
    if (c == 0) {
      if (r == 0) return QStringLiteral("     \\rho");
      if (r == 1) return QStringLiteral("T \\ P \\ V");
      return num(set->TGrid[r - 2]);
    }
    if (r == 0) return num(set->RhoGrid[c - 1]);
    if (r == 1) return num(set->VGrid[c - 1]);
    return Q(CellText(*set, set->Sheets[static_cast<std::size_t>(k_)], r - 2, c - 1));
  }
  [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (dialog_.Editing() && index.row() >= 2 && index.column() >= 1) f |= Qt::ItemIsEditable;
    return f;
  }
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (role != Qt::EditRole || index.row() < 2 || index.column() < 1) return false;
    if (!dialog_.SetCell(k_, index.row() - 2, index.column() - 1, value.toString().toStdString()))
      return false;
    emit dataChanged(index, index);
    return true;
  }

 private:
  TTablesDialog& dialog_;
  int k_;
};

}  // namespace

TableWindow::TableWindow(TTablesDialog& model, QWidget* parent) : QDialog(parent), model_(model) {
  setObjectName("StatEqTables");
  setWindowTitle(Q(model.Caption()) + (model.Left() ? " (second material)" : ""));
  auto* outer = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  main_ = new QPlainTextEdit(this);
  main_->setObjectName("MainPage");
  main_->setLineWrapMode(QPlainTextEdit::NoWrap);
  data_ = new QLabel(this);
  data_->setObjectName("DataPage");
  data_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  data_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  tabs_->addTab(main_, "&Main");
  tabs_->addTab(data_, "&Data");
  outer->addWidget(tabs_, 1);

  auto* row = new QHBoxLayout;
  row->addStretch();
  for (const Field& f : model.Fields()) {
    if (f.Kind() != FieldKind::Button) continue;
    auto* b = new QPushButton(Q(f.Caption()), this);
    b->setObjectName(Q(f.Name()));
    b->setAutoDefault(false);
    row->addWidget(b);
    const std::string name = f.Name();
    connect(b, &QPushButton::clicked, this, [this, name] { Click(name); });
    buttons_.emplace_back(name, b);
  }
  outer->addLayout(row);
  resize(900, 560);
  Refresh();
}

QTableView* TableWindow::SheetView(int k) const {
  return k >= 0 && k < static_cast<int>(sheets_.size()) ? sheets_[static_cast<std::size_t>(k)]
                                                        : nullptr;
}

QPushButton* TableWindow::Button(const char* name) const {
  for (const auto& [n, b] : buttons_)
    if (n == name) return b;
  return nullptr;
}

void TableWindow::Refresh() {
  main_->setPlainText(Q(model_.MainText).replace("\r\n", "\n"));
  main_->setReadOnly(!model_.Editing());
  data_->setText(Q(model_.DataText()).replace("\r\n", "\n"));
  const TStatEqTables* set = model_.Set().get();
  // The sheet pages follow the set shown; rebuilt when it is another one.
  if (set != shown_ || (set && sheets_.size() != set->Sheets.size())) {
    while (tabs_->count() > 2) {
      QWidget* w = tabs_->widget(2);
      tabs_->removeTab(2);
      delete w;
    }
    sheets_.clear();
    shown_ = set;
    if (set) {
      for (std::size_t k = 0; k < set->Sheets.size(); ++k) {
        auto* view = new QTableView(this);
        view->setObjectName(Q("Sheet_" + set->Sheets[k].Name));
        view->setModel(new SheetModel(model_, static_cast<int>(k), view));
        view->horizontalHeader()->hide();
        view->verticalHeader()->hide();
        view->horizontalHeader()->setDefaultSectionSize(92);
        view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
        connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this](const QModelIndex& cur) { SelectEverywhere(cur.row(), cur.column()); });
        sheets_.push_back(view);
        tabs_->addTab(view, Q(set->Sheets[k].Name));
      }
    }
  } else {
    for (QTableView* v : sheets_) v->viewport()->update();
  }
  for (const auto& [name, b] : buttons_) {
    const Field* f = model_.Find(name);
    b->setVisible(f && f->Visible());
  }
}

void TableWindow::SelectEverywhere(int row, int column) {
  if (syncing_) return;
  syncing_ = true;
  for (QTableView* v : sheets_) {
    const QModelIndex i = v->model()->index(row, column);
    if (v->currentIndex() != i) v->setCurrentIndex(i);
  }
  syncing_ = false;
}

void TableWindow::Click(const std::string& button) {
  if (model_.Editing()) model_.MainText = main_->toPlainText().replace("\n", "\r\n").toStdString();
  if (button == "OkBtn") {
    if (model_.OkBtnClick() == TablesResult::kOk) {
      result_ = TablesResult::kOk;
      accept();
    }
    return;
  }
  if (button == "ReSetBtn") {
    result_ = model_.ReSetClick();
    reject();
    return;
  }
  if (button == "CancelBtn") {
    result_ = model_.CancelClick();
    reject();
    return;
  }
  if (Field* f = model_.Find(button)) f->Press();
  Refresh();
}

void OpenTableWindow(TSession& session, bool left, QWidget* parent,
                     const std::function<int(QDialog&)>& exec) {
  TTablesDialog& model = session.TablesDialog(left);
  model.FormShow();
  TableWindow w(model, parent);
  if (exec)
    exec(w);
  else
    w.exec();
  TEosDialog& eos = left ? session.EosLeft() : session.Eos();
  if (w.Result() == TablesResult::kOk && model.Set()) {
    eos.TabLabel = model.Set()->Name;
    eos.TabFile = model.Set()->DescriptionFile;
  } else if (w.Result() == TablesResult::kAbort &&
             !(left ? session.Ctx.TabSetl : session.Ctx.TabSet)) {
    eos.TabLabel.clear();
    eos.TabFile.clear();
  }
}

}  // namespace tessmar::app
