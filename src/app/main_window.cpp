#include "app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>

#include "app/dialog_form.h"
#include "app/graph_view.h"
#include "app/layers_window.h"
#include "app/real_edit_widget.h"
#include "app/refract_window.h"
#include "app/table_model.h"
#include "app/table_window.h"
#include "core/hydr_stat.h"
#include "dialog/num_format_dialog.h"
#include "format/num_string_format.h"
#include "materials/electrons/thermal_dialog.h"
#include "materials/eos/eos_dialog.h"
#include "run/driver.h"
#include "run/graphs.h"
#include "run/init_shift.h"
#include "run/profile_files.h"
#include "run/table.h"
#include "run/visc_dialog.h"
#include "runfile/run_file.h"
#include "runfile/run_file_writer.h"
#include "setup/elast_dialog.h"
#include "setup/init_dialog.h"
#include "setup/refract_data.h"
#include "setup/spallation_dialog.h"

namespace tessmar::app {

// The integral-values window ("IntegrValues"): shown without waiting, stays
// on top, refreshed after every output interval.
class IntegrWindow : public QDialog {
 public:
  IntegrWindow(TMainForm& form, QWidget* parent) : QDialog(parent), form_(form) {
    setWindowTitle("IntegrValues");
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(false);
    auto* grid = new QGridLayout(this);
    int row = 0;
    auto add = [&](const char* caption, Real TIntegrValues::*member) {
      auto* label = new QLabel(caption, this);
      auto* edit = new QLineEdit(this);
      edit->setReadOnly(true);
      edit->setMinimumWidth(110);
      grid->addWidget(label, row, 0, Qt::AlignRight);
      grid->addWidget(edit, row, 1);
      rows_.push_back({label, edit, member});
      ++row;
    };
    add("Int p dt = ", &TIntegrValues::Ipdt);
    add("rho0 * Int v dx = ", &TIntegrValues::Ivdx);
    add("Et = ", &TIntegrValues::Et);
    add("Ek = ", &TIntegrValues::Ek);
    add("Eion =", &TIntegrValues::Ei);
    add("Eel = ", &TIntegrValues::Ee);
    add("Ed = ", &TIntegrValues::Ed);
    add(" E = ", &TIntegrValues::Es);
    add("Eadd = ", &TIntegrValues::Eadd);
    rcLabel_ = new QLabel(" x(rho =", this);
    rhoC_ = new RealEditWidget(nullptr, this);
    rhoC_->setObjectName("Rho_C");
    xrc_ = new QLineEdit(this);
    xrc_->setReadOnly(true);
    auto* rc = new QHBoxLayout;
    rc->addWidget(rcLabel_);
    rc->addWidget(rhoC_);
    rc->addWidget(new QLabel(") - L =", this));
    rc->addWidget(xrc_);
    rcPanel_ = new QWidget(this);
    rcPanel_->setLayout(rc);
    grid->addWidget(rcPanel_, row++, 0, 1, 2);
    // "Refraction" opens the refraction data; beside it the complex field
    // Refr with (R, P), hidden until that window was closed with OK.
    auto* refraction = new QPushButton("Refraction", this);
    refraction->setAutoDefault(false);
    refr_ = new QLineEdit(this);
    refr_->setObjectName("Refr");
    refr_->setReadOnly(true);
    grid->addWidget(refraction, row, 0);
    grid->addWidget(refr_, row++, 1);
    connect(refraction, &QPushButton::clicked, this, [this] {
      if (OnRefraction) OnRefraction();
    });
    auto* buttons = new QHBoxLayout;
    auto* rhoButton = new QPushButton("&rho_c", this);
    auto* ok = new QPushButton("&Ok", this);
    buttons->addWidget(rhoButton);
    buttons->addStretch();
    buttons->addWidget(ok);
    grid->addLayout(buttons, row, 0, 1, 2);
    connect(ok, &QPushButton::clicked, this, &QWidget::hide);
    connect(rhoButton, &QPushButton::clicked, this, [this] {
      // "&rho_c": the panel with a third of the reference density.
      form_.Integr.RCPanelVisible = true;
      form_.Integr.Rho_C = form_.Ctx().rho0 / 3;
      Refresh();
      rhoC_->setFocus();
    });
    connect(rhoC_, &RealEditWidget::edited, this, [this] {
      form_.Integr.Rho_C = rhoC_->Value();
      Rho_CExit(form_);
      Refresh();
    });
    Refresh();
  }

  void Refresh() {
    const TIntegrValues& v = form_.Integr;
    for (const Row& r : rows_) r.edit->setText(QString::fromStdString(v.Text(v.*(r.member))));
    auto show = [this](Real TIntegrValues::*m, bool on) {
      for (const Row& r : rows_)
        if (r.member == m) {
          r.label->setVisible(on);
          r.edit->setVisible(on);
        }
    };
    show(&TIntegrValues::Ipdt, v.kPanelVisible);
    show(&TIntegrValues::Ivdx, v.kPanelVisible);
    show(&TIntegrValues::Ek, v.EkVisible);
    show(&TIntegrValues::Ei, v.T2PanelVisible);
    show(&TIntegrValues::Ee, v.T2PanelVisible);
    show(&TIntegrValues::Ed, v.T2PanelVisible);
    rcPanel_->setVisible(v.RCPanelVisible);
    if (!rhoC_->hasFocus()) rhoC_->SetValue(v.Rho_C);
    xrc_->setText(QString::fromStdString(v.XrcText()));
    refr_->setVisible(v.RefrVisible);
    refr_->setText(QString::fromStdString(v.Refr));
  }

  std::function<void()> OnRefraction;

 private:
  struct Row {
    QLabel* label;
    QLineEdit* edit;
    Real TIntegrValues::*member;
  };
  TMainForm& form_;
  std::vector<Row> rows_;
  QLabel* rcLabel_;
  RealEditWidget* rhoC_;
  QLineEdit* xrc_;
  QWidget* rcPanel_;
  QLineEdit* refr_;
};

namespace {

const char* const kGraphNames[4] = {"RGraph", "VGraph", "PGraph", "TGraph"};
const char* const kGraphTitles[4] = {"Density", "Velocity", "Pressure", "Temperature"};

QPushButton* MakeButton(const QString& caption, const QString& tip, QWidget* parent) {
  auto* b = new QPushButton(caption, parent);
  b->setToolTip(tip);
  b->setStatusTip(tip);
  b->setAutoDefault(false);
  return b;
}

}  // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent),
      port_(std::make_unique<QtQuestionPort>(this)),
      session_(std::make_unique<TSession>(port_.get())),
      sinceSync_(std::make_unique<QElapsedTimer>()) {
  statusNote_ = new QLabel(this);
  statusNote_->setObjectName("StatusNote");
  statusNote_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  statusBar()->addWidget(statusNote_, 1);
  port_->SetStatusBar(statusBar());
  // File choosers start in the save directory when there is one.
  port_->SaveDir = [this] { return session_->Form.SaveOptions.Dir; };
  BuildUi();
  BuildMenus();
  WireSession();
  SyncFromForm();
  if (QScreen* sc = screen()) FitTo(sc->availableGeometry());
}

QSize MainWindow::DefaultSizeFor(const QRect& available) {
  // Room for a window manager's borders and title bar, which the window's
  // own size leaves out.
  constexpr int kFrameWidth = 16, kFrameHeight = 48;
  return {std::min(1280, available.width() - kFrameWidth),
          std::min(820, available.height() - kFrameHeight)};
}

void MainWindow::FitTo(const QRect& available) {
  const QSize s = DefaultSizeFor(available);
  resize(s);
  move(available.left() + (available.width() - s.width()) / 2,
       available.top() + std::max(0, (available.height() - s.height()) / 2 - 8));
}

MainWindow::~MainWindow() {
  // The dialog models outlive every form; hooks into this window go first.
  session_->Form.OnProgress = nullptr;
  port_->BeforePump = nullptr;
  port_->SaveDir = nullptr;
  // The widgets that show the models go before the session does.
  delete refract_;
  delete integr_;
  delete takeCentralWidget();
}

void MainWindow::NewSession() {
  // The widgets that show the old models go first, then the models.
  session_->Form.OnProgress = nullptr;
  delete refract_;
  refract_ = nullptr;
  delete integr_;
  integr_ = nullptr;
  delete layers_;
  layers_ = nullptr;
  delete takeCentralWidget();
  session_.reset();
  session_ = std::make_unique<TSession>(port_.get());
  used_.clear();
  port_->ClearRecord();  // the answers a saved run file replays belong to the new session
  tableCols_ = -1;
  sinceSync_->invalidate();
  SetStatusNote({});
  BuildUi();
  WireSession();
  SyncFromForm();
}

QString MainWindow::StatusNote() const {
  return statusNote_->text();
}

void MainWindow::SetStatusNote(const QString& text) {
  statusNote_->setText(text);
  statusNote_->setToolTip(text);
}

void MainWindow::BuildUi() {
  auto* central = new QWidget(this);
  auto* outer = new QVBoxLayout(central);
  outer->setContentsMargins(6, 6, 6, 4);
  outer->setSpacing(4);

  // --- Run fields ---
  TMainForm& f = session_->Form;
  runFields_ = new FieldEditors(f, port_.get(), central);
  auto* fields = new QGroupBox("Run", central);
  auto* grid = new QGridLayout(fields);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(3);
  auto place = [&](const char* name, int row, int col) {
    QWidget* w = runFields_->Editor(name);
    if (QLabel* l = runFields_->Label(name)) grid->addWidget(l, row, col, Qt::AlignRight);
    grid->addWidget(w, row, col + 1);
    if (auto* e = qobject_cast<RealEditWidget*>(w)) e->setMinimumWidth(95);
  };
  place("EndTime", 0, 0);
  place("EndTmLV", 0, 2);
  place("dt1", 0, 4);
  place("dtLV", 0, 6);
  place("StepDiv", 0, 8);
  place("MnStepDiv", 0, 10);
  place("dtGrow", 0, 12);
  place("TotalTime", 1, 0);
  place("TimeLV", 1, 2);

  auto mesh = [&](RealEditWidget*& w, const char* name, const char* caption, const char* tip,
                  int col, Real TMainForm::*member) {
    w = new RealEditWidget(port_.get(), fields);
    w->setObjectName(name);
    w->setToolTip(tip);
    w->setStatusTip(tip);
    w->setMinimumWidth(80);
    auto* l = new QLabel(caption, fields);
    l->setBuddy(w);
    l->setToolTip(tip);
    l->setStatusTip(tip);
    grid->addWidget(l, 1, col, Qt::AlignRight);
    grid->addWidget(w, 1, col + 1);
    connect(w, &RealEditWidget::edited, this, [this, w, member] {
      session_->Form.*member = w->Value();
      SyncFromForm();
    });
  };
  mesh(len_, "Len", "&Len", "initial length in units of x1", 4, &TMainForm::Len);
  mesh(x1_, "x1Edit", "x1", "length unit x1, cm", 6, &TMainForm::x1Edit);
  mesh(rho0_, "Rho0", "Rho0", "reference density, g/cm3", 8, &TMainForm::Rho0);
  dimension_ = new QSpinBox(fields);
  dimension_->setObjectName("Dimension");
  dimension_->setRange(1, kMaxCells);
  dimension_->setKeyboardTracking(false);
  dimension_->setToolTip("number of cells");
  dimension_->setStatusTip(dimension_->toolTip());
  auto* nLabel = new QLabel("N", fields);
  nLabel->setBuddy(dimension_);
  nLabel->setToolTip(dimension_->toolTip());
  nLabel->setStatusTip(dimension_->toolTip());
  grid->addWidget(nLabel, 1, 10, Qt::AlignRight);
  grid->addWidget(dimension_, 1, 11);
  connect(dimension_, &QSpinBox::valueChanged, this,
          [this](int n) { session_->Form.Dimension = n; });
  for (int c = 1; c < 14; c += 2) grid->setColumnStretch(c, 1);
  outer->addWidget(fields);

  // --- Buttons ---
  auto* buttons = new QHBoxLayout;
  calculate_ = MakeButton("&Calculate", "run to the end time; during a run: break it", central);
  calculate_->setObjectName("Calculate");
  calculate_->setMinimumWidth(130);
  auto* init = MakeButton("&Init/Shift", "build the initial state (initial-state dialog)", central);
  auto* save = MakeButton("&Save", "save the current profile", central);
  auto* load = MakeButton("LoadFile", "load a saved profile", central);
  auto* format = MakeButton("Format", "number format of the table and the data files", central);
  auto* integr = MakeButton("Integr", "integral values", central);
  auto* trc = MakeButton("Trc", "trace the iterations and the spallation", central);
  auto* eos = MakeButton("&EqvOfState", "equation of state", central);
  vis_ = MakeButton("Vis", "artificial viscosity: down = on (opens its dialog)", central);
  vis_->setCheckable(true);
  for (QPushButton* b : {calculate_, init, save, load, format, integr, trc, eos, vis_})
    buttons->addWidget(b);
  buttons->addStretch();
  idleOnly_ = {init, save, load, format, trc, eos, vis_};
  connect(calculate_, &QPushButton::clicked, this, &MainWindow::CalculateClick);
  connect(init, &QPushButton::clicked, this, &MainWindow::InitShiftClick);
  connect(save, &QPushButton::clicked, this, &MainWindow::SaveClick);
  connect(load, &QPushButton::clicked, this, &MainWindow::LoadFileClick);
  connect(format, &QPushButton::clicked, this, &MainWindow::FormatClick);
  connect(integr, &QPushButton::clicked, this, &MainWindow::IntegrClick);
  connect(trc, &QPushButton::clicked, this, &MainWindow::TraceClick);
  connect(eos, &QPushButton::clicked, this, &MainWindow::EqvOfStateClick);
  connect(vis_, &QPushButton::clicked, this, &MainWindow::VisClick);
  outer->addLayout(buttons);

  auto* labels = new QHBoxLayout;
  statEqLabel_ = new QLabel(central);
  statEqLabel_->setObjectName("StatEqLabel");
  statEqLabel_->setToolTip("equation of state of the main material");
  saveLabel_ = new QLabel(central);
  saveLabel_->setObjectName("SaveLabel");
  saveLabel_->setToolTip("save directory");
  saveLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  labels->addWidget(statEqLabel_, 1);
  labels->addWidget(saveLabel_, 1);
  outer->addLayout(labels);

  // --- Table | graphs ---
  auto* split = new QSplitter(Qt::Horizontal, central);
  table_ = new QTableView(split);
  table_->setObjectName("Data");
  tableModel_ = new ResultTableModel(f.Data, table_);
  table_->setModel(tableModel_);
  SetUpResultView(table_);

  auto* right = new QWidget(split);
  auto* rightLay = new QVBoxLayout(right);
  rightLay->setContentsMargins(0, 0, 0, 0);
  auto* draw = new QHBoxLayout;
  drawFrom_ = new QSpinBox(right);
  drawTo_ = new QSpinBox(right);
  drawFrom_->setObjectName("DrawFrom");
  drawTo_->setObjectName("DrawTo");
  drawFrom_->setToolTip("first cell drawn in the graphs");
  drawTo_->setToolTip("last cell drawn in the graphs");
  drawFrom_->setStatusTip(drawFrom_->toolTip());
  drawTo_->setStatusTip(drawTo_->toolTip());
  // Alt+F belongs to the File menu: "Draw from" takes Alt+R.
  auto* fromLabel = new QLabel("D&raw from", right);
  fromLabel->setBuddy(drawFrom_);
  fromLabel->setToolTip(drawFrom_->toolTip());
  fromLabel->setStatusTip(drawFrom_->toolTip());
  auto* toLabel = new QLabel("&to", right);
  toLabel->setBuddy(drawTo_);
  toLabel->setToolTip(drawTo_->toolTip());
  toLabel->setStatusTip(drawTo_->toolTip());
  draw->addWidget(fromLabel);
  draw->addWidget(drawFrom_);
  draw->addWidget(toLabel);
  draw->addWidget(drawTo_);
  draw->addStretch();
  rightLay->addLayout(draw);
  drawFrom_->setKeyboardTracking(false);
  drawTo_->setKeyboardTracking(false);
  connect(drawFrom_, &QSpinBox::valueChanged, this, [this](int v) {
    session_->Form.DrawFrom = v;
    RedrawGraphs();
  });
  connect(drawTo_, &QSpinBox::valueChanged, this, [this](int v) {
    session_->Form.DrawTo = v;
    RedrawGraphs();
  });

  auto* graphs = new QGridLayout;
  graphs->setSpacing(4);
  for (int i = 0; i < 4; ++i) {
    graphs_[i] = new GraphView(kGraphNames[i], right);
    graphs_[i]->SetPlaceholder(QString("%1\n(no state yet)").arg(kGraphTitles[i]));
    graphs_[i]->ReadOut = [this, i](int px, int py) { return Frame(i).ReadOutText(px, py); };
    graphs->addWidget(graphs_[i], i / 2, i % 2);
    connect(graphs_[i], &GraphView::readOut, this,
            [this](const QString& t) { statusBar()->showMessage(t, 4000); });
    connect(graphs_[i], &GraphView::printRequested, this, [this, i] { PrintGraph(i); });
  }
  rightLay->addLayout(graphs, 1);
  split->addWidget(table_);
  split->addWidget(right);
  split->setStretchFactor(0, 5);
  split->setStretchFactor(1, 4);
  outer->addWidget(split, 1);

  setCentralWidget(central);
  integr_ = new IntegrWindow(f, this);
  integr_->OnRefraction = [this] { RefractionClick(); };
  layers_ = new LayersWindow(session_->LayersTab(), port_.get(), this);
}

void MainWindow::BuildMenus() {
  QMenu* file = menuBar()->addMenu("&File");
  QAction* open = file->addAction("&Open run file...", this, [this] { OpenRunFileClick(); });
  open->setStatusTip(
      "start over with the settings of a run file (the dialogs at their defaults first)");
  QAction* save =
      file->addAction("Save settings as &run file...", this, [this] { SaveRunFileClick(); });
  save->setStatusTip("write the settings of this session as a run file");
  file->addSeparator();
  file->addAction("&Quit", this, &QWidget::close);
  QMenu* dialogs = menuBar()->addMenu("&Dialogs");
  dialogs->addAction("&Equation of state...", this, [this] { EqvOfStateClick(); });
  dialogs->addAction("Equation of state of the &second material...", this,
                     [this] { EosDialog(true); });
  dialogs->addAction("El. Ther&mal Parameters...", this, [this] { ThermalDialog(); });
  dialogs->addAction("Ela&stic parameters...", this, [this] { ElastDialog(); });
  dialogs->addAction("&Initial state (Init/Shift)...", this, [this] { InitShiftClick(); });
  dialogs->addAction("Save &options...", this, [this] {
    if (SaveOptionsDialog()) SyncFromForm();
  });
  dialogs->addAction("&Integral values", this, [this] { IntegrClick(); });
  dialogs->addAction("&Layers table", this, [this] { LayersClick(); });
  // Regridding of the present state and of a saved series.
  dialogs->addAction("&Regrid (thin out, shift, spline, reset)...", this,
                     [this] { RegridClick(); });
  dialogs->addAction("S&hift results...", this, [this] { ShiftResultsClick(); });
}

void MainWindow::WireSession() {
  TSession& s = *session_;
  TMainForm& f = s.Form;
  f.OnProgress = [this](const RunProgress& p) { OnProgress(p); };
  f.ChooseSaveDir = [this] {
    TMainForm& m = session_->Form;
    const std::string suggestion =
        !m.SaveDialogFileName.empty() ? DirectoryOf(m.SaveDialogFileName) : m.LastReadDir;
    if (!ChooseSaveOptions(m, suggestion)) return;
    m.JpegPictures = m.SaveOptions.GraphType == TSaveFileOptions::kJPEG;
    m.HistoryFile = m.SaveOptions.Dir + (m.Integr.RCPanelVisible ? "xrc.dat" : "Surf.dat");
  };
  f.SaveOptions.ShowModal = [this](TSaveFileOptions& so) {
    DialogFormOptions o;
    o.buttonAsCaption = {{"DirButton", "DirLabel"}};  // "&Directiry:" before the directory
    DialogForm form(so, port_.get(), o, this);
    return RunDialog(form) == QDialog::Accepted;
  };
  f.SaveOptions.Port = port_.get();
  // The dialogs reach each other through their hooks.
  s.Init().OpenEOSDialog = [this](bool left) { return EosDialog(left); };
  s.Init().OpenThermalDialog = [this] { return ThermalDialog(); };
  // "&Elast" opens the elastic parameters; a run file being applied takes
  // what its [elastic] stored.
  s.Init().OpenElastDialog = [this, fromRunFile = s.Init().OpenElastDialog](Real& G) {
    if (replaying_) return fromRunFile && fromRunFile(G);
    const bool ok = ElastDialog();
    G = session_->Elast().GEdit;
    return ok;
  };
  // While a run file is applied, "&Q external" takes the source of its [source].
  s.Init().OpenQextDialog = [this] {
    return replaying_ ? session_->SourceFromRunFile() : SourceDialog();
  };
  s.Qext().ShowPreHtDialog = [this](TQextDialog& p) { return PreHeatingDialog(p); };
  // While a run file is applied, its [reflectance] sets the dialog: none opens.
  s.Reflectance().ShowModal = [this](Treflectance& r) {
    return replaying_ ? ReflDialogResult::kCancel : ReflectanceDialog(r);
  };
  s.Eos().OpenTableDialog = [this](bool left) {
    OpenTableWindow(*session_, left, this, ExecWindow);
  };
  s.EosLeft().OpenTableDialog = s.Eos().OpenTableDialog;
  s.Eos().ShowElectronDialog = [this] { ThermalDialog(); };
  // While a run file is applied, "Sp&all" takes the settings of its [spallation].
  s.Eos().OpenSpallDialog = [this, batch = s.Eos().OpenSpallDialog] {
    return replaying_ ? batch() : SpallationDialog();
  };
  s.Spallation().PrintDialog = [this] {
    if (DialogForm* form = DialogForm::OpenFormOf(session_->Spallation())) form->Print();
  };
  s.EosLeft().ShowElectronDialog = [this] { ThermalDialog(); };
  // "Save(print) settings?" answered Yes prints the form that asked.
  auto printOpen = [](const DialogModel& m) {
    return [&m] {
      if (DialogForm* form = DialogForm::OpenFormOf(m)) form->Print();
    };
  };
  s.Eos().PrintDialog = printOpen(s.Eos());
  s.EosLeft().PrintDialog = printOpen(s.EosLeft());
  s.Thermal().PrintPage = printOpen(s.Thermal());
  s.Init().PrintDialog = printOpen(s.Init());
  s.Reflectance().PrintForm = printOpen(s.Reflectance());
  s.Elast().PrintDialog = printOpen(s.Elast());
  // The layers table after a layered build ("Save(print) Layers table?") and Save.
  f.ShowLayersTable = [this](bool show) {
    if (show) {
      layers_->Refresh();
      layers_->show();
      layers_->raise();
    } else {
      layers_->hide();
    }
  };
  f.PrintLayersTable = [this] { layers_->Print(); };
  port_->BeforePump = [this] {
    // During a run only the Break button and the run fields need to follow.
    const TMainForm& m = session_->Form;
    const QString caption = QString::fromStdString(m.CalculateCaption);
    if (calculate_->text() != caption) calculate_->setText(caption);
    calculate_->setEnabled(m.CalculateEnabled);
  };
}

int MainWindow::RunDialog(DialogForm& form) {
  if (ExecDialog) return ExecDialog(form);
  return form.exec();
}

void MainWindow::MarkUsed(const std::string& table) {
  if (std::find(used_.begin(), used_.end(), table) == used_.end()) used_.push_back(table);
}

void MainWindow::UnmarkUsed(const std::string& table) {
  used_.erase(std::remove(used_.begin(), used_.end(), table), used_.end());
}

std::vector<std::string> MainWindow::UsedTables() const {
  std::vector<std::string> out;
  for (const RunTable& t : session_->Tables()) {
    const bool always = t.Key == "save" || t.Key == "run" || t.Key == "format";
    if (always || std::find(used_.begin(), used_.end(), t.Key) != used_.end()) out.push_back(t.Key);
  }
  return out;
}

void MainWindow::CommitMeshFields() {
  runFields_->CommitPending();
  TMainForm& f = session_->Form;
  if (len_->Modified()) f.Len = len_->Value();
  if (x1_->Modified()) f.x1Edit = x1_->Value();
  if (rho0_->Modified()) f.Rho0 = rho0_->Value();
}

void MainWindow::SyncFromForm() {
  TMainForm& f = session_->Form;
  runFields_->Refresh();
  if (!len_->hasFocus() || !len_->Modified()) len_->SetValue(f.Len);
  if (!x1_->hasFocus() || !x1_->Modified()) x1_->SetValue(f.x1Edit);
  if (!rho0_->hasFocus() || !rho0_->Modified()) rho0_->SetValue(f.Rho0);
  {
    const QSignalBlocker b1(dimension_), b2(drawFrom_), b3(drawTo_);
    dimension_->setValue(f.Dimension);
    drawFrom_->setRange(0, std::max(0, f.DrawMax));
    drawTo_->setRange(0, std::max(0, f.DrawMax));
    drawFrom_->setValue(f.DrawFrom);
    drawTo_->setValue(f.DrawTo);
  }
  calculate_->setText(QString::fromStdString(f.CalculateCaption));
  calculate_->setEnabled(f.CalculateEnabled);
  for (QPushButton* b : idleOnly_) b->setEnabled(!calculating_);
  vis_->setChecked(f.Vis);
  statEqLabel_->setText(QString::fromStdString(
      f.StatEqLabel.empty() ? std::string("EOS: none chosen") : "EOS: " + f.StatEqLabel));
  saveLabel_->setText(QString::fromStdString(f.SaveLabel.empty() ? std::string("no save directory")
                                                                 : "Save: " + f.SaveLabel));
  setWindowTitle(QString::fromStdString(f.Title));
}

void MainWindow::RefreshResults() {
  TMainForm& f = session_->Form;
  tableModel_->Reload();
  // New columns are fitted anew; otherwise a column only grows, when a value
  // of the new state is longer than any before ("-4.19992E-5" after "0").
  FitColumns(table_, f.Data, f.Data.ColCount() == tableCols_);
  tableCols_ = f.Data.ColCount();
  integr_->Refresh();
  if (refract_) refract_->Refresh();
  RefreshGraphs();
}

TImageFrame& MainWindow::Frame(int i) {
  TMainForm& f = session_->Form;
  TImageFrame* frames[4] = {&f.RGraph, &f.VGraph, &f.PGraph, &f.TGraph};
  return *frames[i];
}

void MainWindow::RefreshGraphs() {
  // A fixed mesh shows the temperature graph alone (the others are hidden
  // and the temperature graph fills the panel); before the first state all
  // four placeholders are shown.
  const bool any = session_->Ctx.State != nullptr;
  for (int i = 0; i < 4; ++i) {
    const TImageFrame& frame = Frame(i);
    graphs_[i]->setVisible(!any || frame.Visible);
    if (frame.Image) graphs_[i]->SetImage(ToQImage(frame.Image->Snapshot()));
  }
}

void MainWindow::RedrawGraphs() {
  if (calculating_ || !session_->Ctx.State) return;  // a run redraws after every interval
  DrawGraphs(session_->Form);
  RefreshGraphs();
}

void MainWindow::OnProgress(const RunProgress& p) {
  if (p.IntervalDone) {
    SyncFromForm();
    RefreshResults();
    sinceSync_->restart();
    return;
  }
  // The fields follow the run a few times a second; every pass would be too often.
  if (!sinceSync_->isValid() || sinceSync_->elapsed() > 100) {
    SyncFromForm();
    sinceSync_->restart();
  }
}

void MainWindow::CalculateClick() {
  SimContext& ctx = session_->Ctx;
  if (ctx.Running) {  // the button carries "X &Break Calc X"
    BreakCalc(session_->Form);
    SyncFromForm();
    return;
  }
  if (calculating_) return;  // the last interval of a broken run is still being finished
  CommitMeshFields();
  calculating_ = true;
  SetStatusNote({});
  session_->Form.SetFocus("");  // a refusal of this run moves it again
  SyncFromForm();
  try {
    if (RunCalculation)
      RunCalculation(*session_);
    else
      session_->Calculate();
  } catch (const std::exception& e) {
    port_->Inform(e.what(), MessageKind::Error);
  }
  calculating_ = false;
  SyncFromForm();
  RefreshResults();
  TMainForm& f = session_->Form;
  if (!f.FailureText.empty()) {
    SetStatusNote(QString::fromStdString(f.FailureText));
  } else if (f.EndTime < 0 && ctx.State) {
    // Broken off inside an interval: the end time is marked negative and the
    // time step holds the rest of the interval.
    std::string note = "Run stopped at t = " + f.At("TotalTime").Text() +
                       ". Enter a new end time and press Calculate to continue; the time step "
                       "holds the rest of the broken interval";
    if (f.ResumeInterval > 0)
      note += ", after which the intervals are " + TNumStringFormat().ToText(f.ResumeInterval) +
              " again";
    SetStatusNote(QString::fromStdString(note + "."));
  }
  // The note of a failed or broken run shows at once, not after the end-of-run
  // sound's "Run finished".
  if (!StatusNote().isEmpty()) statusBar()->clearMessage();
  if (session_->Form.Focus() == "dt1") {
    // The run did not start: the status bar says why, the field takes the focus.
    runFields_->FocusModelField();
    const Field& dt1 = f.At("dt1");
    port_->ShowStatus(RefusalText(QString::fromStdString(StripAmpersands(dt1.Caption())).trimmed(),
                                  QString::fromStdString(f.FocusReason())),
                      10000);
  } else {
    calculate_->setFocus();
  }
  if (closePending_) {
    closePending_ = false;
    QTimer::singleShot(0, this, &QWidget::close);
  }
}

// The initial-state dialog, again for each layer that "&Add layer" starts:
// in add-layer mode the EOS button of the main material is gone, "EOSl"
// opens the ordinary EOS dialog for the layer's material, and the layers
// table can pick an existing material instead.
void MainWindow::InitShiftClick() {
  if (calculating_) return;
  CommitMeshFields();
  TSession& s = *session_;
  TInitional& init = s.Init();
  BuildResult r = BuildResult::kAll;
  bool layersBuilt = false;  // "&Add layer" built at least one layer
  while (r == BuildResult::kAll) {
    InitShiftBegin(s.Form, init, layersBuilt ? InitCause::kAddLayer : InitCause::kInit);
    const bool addLayer = init.AddLayerMode;
    DialogFormOptions o;
    o.accept = [&] {
      r = InitShiftFinish(s.Form, init);
      return r == BuildResult::kAccepted || r == BuildResult::kAll ? 1 : 0;
    };
    // "&Add layer" is a button of the dialog; its build closes the form when
    // it asks for the next layer.
    o.buttonEnds = [&](const std::string& button) {
      if (button != "AddLayerBtn") return 0;
      r = init.LastResult;
      return r == BuildResult::kAll ? 1 : 0;
    };
    if (!addLayer)
      o.extras.push_back({"&EqvOfState",
                          [this, &init] {
                            if (EosDialog(false)) init.StatEqAccepted();
                          },
                          "StatEqButton"});
    o.extras.push_back({addLayer ? "EOS&l" : "EOS &glass",
                        [this, &init, addLayer] { init.EOSlDone(EosDialog(!addLayer)); },
                        "EOSlButton"});
    o.extras.push_back({"El. Ther&mal Parameters",
                        [this, &init] {
                          if (ThermalDialog()) init.ThermParamAccepted();
                        },
                        "ThermParam"});
    if (addLayer)
      o.extras.push_back({"La&yers table",
                          [this] {
                            layers_->Refresh();
                            layers_->exec();
                          },
                          ""});
    o.enterKey = [&init](const std::string& field) { return init.EnterKey(field); };
    o.rowsPerColumn = 16;
    DialogForm form(init, port_.get(), o, this);
    if (addLayer) form.setWindowTitle(form.windowTitle() + " (add layer)");
    if (RunDialog(form) != QDialog::Accepted) {
      // Cancelled after layers were added: the main window takes the target
      // as it stands.
      if (layersBuilt) InitShiftComplete(s.Form);
      break;
    }
    MarkUsed("init");
    if (addLayer) MarkUsed("layer");
    if (r == BuildResult::kAll) layersBuilt = true;
  }
  SyncFromForm();
  RefreshResults();
}

void MainWindow::VisClick(bool down) {
  TSession& s = *session_;
  if (!down) {  // the other button of the pair: viscosity off
    s.Form.Vis = false;
    SyncFromForm();
    return;
  }
  TAViscDialog& v = s.Visc();
  v.Load();
  DialogForm form(v, port_.get(), {}, this);
  if (RunDialog(form) == QDialog::Accepted) {
    s.Form.Vis = v.OkBtnClick() > 0;
    MarkUsed("viscosity");
  }
  SyncFromForm();
}

void MainWindow::RefractionClick() {
  const bool first = !session_->RefractionOpen();
  RefrClose how = RefrClose::kClose;
  session_->RefractionClick([&](TRefractData& model, bool modal) {
    if (!refract_) {
      refract_ = new RefractWindow(model, port_.get(), this);
      refract_->Calculated = [this] { integr_->Refresh(); };
      connect(refract_, &QDialog::finished, this, [this](int result) {
        if (refractModal_) return;
        const RefrClose c = RefractWindow::CloseOf(result);
        session_->RefractionClosed(c);
        AfterRefractionClosed(c);
      });
    }
    if (modal) {
      refractModal_ = true;
      const int result = ExecWindow ? ExecWindow(*refract_) : refract_->exec();
      refractModal_ = false;
      how = RefractWindow::CloseOf(result);
      return how;
    }
    refract_->show();
    refract_->raise();
    refract_->activateWindow();
    return RefrClose::kClose;
  });
  if (first) AfterRefractionClosed(how);
  integr_->Refresh();
}

void MainWindow::AfterRefractionClosed(RefrClose how) {
  // A run file replays the window closed with OK, while it exists.
  if (how == RefrClose::kOk) MarkUsed("refraction");
  if (how == RefrClose::kExit) UnmarkUsed("refraction");
  if (how == RefrClose::kOk && refract_) {
    refract_->show();
  } else if (how == RefrClose::kExit && refract_) {
    refract_->hide();
    refract_->deleteLater();
    refract_ = nullptr;
  }
  integr_->Refresh();
}

void MainWindow::IntegrClick() {
  integr_->Refresh();
  integr_->show();
  integr_->raise();
}

void MainWindow::TraceClick() {
  TraceBitBtnClick(session_->Form);
}

void MainWindow::PrintGraph(int i) {
  if (graphs_[i]->Image().isNull()) return;
  PrintFrame(Frame(i), graphPrintScale_, this);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  CommitMeshFields();
  const bool wasRunning = session_->Ctx.Running;
  const bool mayClose = FormCloseQuery(session_->Form);
  if (wasRunning && !session_->Ctx.Running) {
    // Break answered OK: the run stops at its next pass, then the window closes.
    closePending_ = true;
  }
  if (!mayClose || calculating_) {
    if (calculating_ && mayClose) closePending_ = true;
    event->ignore();
    SyncFromForm();
    return;
  }
  integr_->close();
  event->accept();
}

}  // namespace tessmar::app
