// The desktop program driven through its widgets and models, without a
// screen: dialogs are answered by scripts instead of modal loops, questions
// by a table of answers.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>

#include "answers.h"
#include "app/complex_edit_widget.h"
#include "app/dialog_form.h"
#include "app/graph_view.h"
#include "app/layers_window.h"
#include "app/main_window.h"
#include "app/print.h"
#include "app/qt_question_port.h"
#include "app/real_edit_widget.h"
#include "app/table_model.h"
#include "cli/run_command.h"
#include "core/hydr_stat.h"
#include "materials/eos/eos_dialog.h"
#include "run/session.h"
#include "run/visc_dialog.h"
#include "setup/init_dialog.h"
#include "setup/qext_dialog.h"

namespace tessmar::app {
namespace {

namespace fs = std::filesystem;

using test::Answers;

using Filler = std::function<void(DialogForm&)>;

// Dialogs are filled by the script for their model's key and closed with OK.
void ScriptDialogs(MainWindow& w, std::map<std::string, Filler>& fillers) {
  w.ExecDialog = [&fillers](DialogForm& form) {
    form.show();
    auto it = fillers.find(form.Model().Key());
    EXPECT_NE(it, fillers.end()) << "unexpected dialog " << form.Model().Key();
    if (it != fillers.end()) it->second(form);
    if (form.result() == 0 && form.OkButton()) form.PressOk();
    form.hide();
    return form.result();
  };
}

void Type(DialogForm& form, std::initializer_list<std::pair<const char*, const char*>> fields) {
  for (const auto& [name, text] : fields) form.Editors().Enter(name, text);
}

// The Sod shock tube of the example run file, entered through the dialogs.
struct Tube {
  QTemporaryDir dir;
  Answers answers;
  std::map<std::string, Filler> fillers;
  MainWindow w;
  explicit Tube(int cells = 100) {
    answers.table = {{"No all thermodinamic?", Button::Yes},
                     {"Save(print) settings?", Button::No},
                     {"Shift graph x0 to right (L0)?", Button::No}};
    answers.Install(w.Port());
    const std::string n = std::to_string(cells), half = std::to_string(cells / 2);
    auto gas = [](DialogForm& f) {
      Type(f, {{"EqType", "Ideal gas"}, {"gamma", "1.4"}, {"AtomMass", "1"}});
    };
    fillers["eos"] = gas;
    fillers["thermal"] = [](DialogForm& f) {
      Type(f, {{"rho0Edit", "1"}});
      f.findChild<QPushButton*>("NoCondBtn")->click();
    };
    fillers["init"] = [n, half](DialogForm& f) {
      Type(f, {{"DspcEdit", "0"},
               {"Len", "1"},
               {"Dimension", n.c_str()},
               {"Rho0", "0.125"},
               {"RadioGroup1", "Press"},
               {"Pini", "0.1"},
               {"xf", "1"},
               {"Pout", "0.1"},
               {"MoveType", "v0 = 0"},
               {"InitProfile", "1T"},
               {"xShiftDiv", half.c_str()},
               {"rho0l", "1"},
               {"T0l", "1"}});
    };
    fillers["viscosity"] = [](DialogForm& f) { Type(f, {{"ViscType", "Loc"}, {"ViscMult", "4"}}); };
    // No save directory is chosen when the end time asks for one.
    fillers["save"] = [](DialogForm& f) { f.reject(); };
    ScriptDialogs(w, fillers);
    w.show();
  }
  void Build() {
    EXPECT_TRUE(w.EosDialog(false));
    EXPECT_TRUE(w.EosDialog(true));
    EXPECT_TRUE(w.ThermalDialog());
    w.InitShiftClick();
    w.VisClick(true);
  }
  std::string Out(const char* sub) const { return dir.filePath(sub).toStdString(); }
  void SetRun(const char* dt1, const char* endTime) {
    w.RunFields().Enter("dt1", dt1);
    w.RunFields().Enter("EndTime", endTime);
  }
};

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<fs::path> DataFiles(const std::string& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".DAT" && e.path().filename() != "Tneg.dat")
      out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(MainWindow, ShockTubeFromTheDialogsFillsTheTableAfterOneInterval) {
  Tube t;
  t.Build();
  TSession& s = t.w.Session();
  ASSERT_TRUE(s.Ctx.State);
  EXPECT_TRUE(s.Form.Vis);
  EXPECT_EQ(t.w.TableModel()->rowCount(), 100 + (s.Form.Data.HasBoundaryRow ? 1 : 0));
  s.SetSaveDir(t.Out("gui"));
  fs::create_directories(t.Out("gui"));
  t.SetRun("0.05", "0.05");
  t.w.CalculateClick();

  EXPECT_NEAR(static_cast<double>(s.Ctx.Time), 0.05, 1e-12);
  EXPECT_EQ(t.w.CalculateButton()->text(), "&Calculate");
  EXPECT_TRUE(t.w.CalculateButton()->isEnabled());
  EXPECT_EQ(t.w.windowTitle(), "Tessmar");
  // The shock has left the middle: the table shows the new state.
  ResultTableModel* m = t.w.TableModel();
  EXPECT_EQ(m->columnCount(), s.Form.Data.ColCount());
  EXPECT_EQ(m->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString().toStdString(),
            s.Form.Data.Cell(0, 0));
  EXPECT_EQ(m->index(49, 2).data().toString().toStdString(), s.Form.Data.Cell(2, 50));
  EXPECT_FALSE(m->index(99, 0).data().toString().isEmpty());
  EXPECT_EQ(DataFiles(t.Out("gui")).size(), 1u);
  EXPECT_NE(t.w.findChild<QLabel*>("StatEqLabel")->text().toStdString().find("I, gamma = 1.4"),
            std::string::npos);
}

TEST(MainWindow, BreakStopsTheRunAtTheNextPassAndNoSecondRunStarts) {
  Tube t(60);
  t.Build();
  TSession& s = t.w.Session();
  t.SetRun("0.05", "0.2");  // no save directory: nothing is written
  QString captionDuringRun;
  bool secondRunStarted = false;
  int pumps = 0;
  const auto pump = t.w.Port().BeforePump;
  // Some passes into the first interval the button is pressed as the events are processed.
  t.w.Port().BeforePump = [&] {
    pump();
    if (++pumps != 30) return;
    captionDuringRun = t.w.CalculateButton()->text();
    t.w.CalculateButton()->click();  // Break
    const Real time = s.Ctx.Time;
    t.w.CalculateClick();  // the loop is still finishing: nothing starts
    secondRunStarted = s.Ctx.Running || s.Ctx.Time != time;
  };
  t.w.CalculateClick();
  ASSERT_GE(pumps, 30);
  EXPECT_EQ(captionDuringRun, "X &Break Calc X");
  EXPECT_FALSE(secondRunStarted);
  EXPECT_FALSE(s.Ctx.Running);
  EXPECT_LT(s.Ctx.Time, 0.05L);  // stopped inside the first interval
  EXPECT_LT(s.Form.EndTime, 0);  // marked as stopped
  EXPECT_NEAR(static_cast<double>(s.Form.dt1 + s.Ctx.Time), 0.05, 1e-12);  // the rest is next
  // The fields show it, and the status bar says how the run goes on.
  auto text = [&t](const char* field) {
    return qobject_cast<QLineEdit*>(t.w.RunFields().Editor(field))->text().toStdString();
  };
  EXPECT_EQ(text("EndTime"), "-0.2");
  EXPECT_EQ(text("dt1"), s.Form.At("dt1").Text());
  EXPECT_TRUE(t.w.StatusNote().contains("Enter a new end time")) << t.w.StatusNote().toStdString();
  EXPECT_TRUE(t.w.StatusNote().contains(QString::fromStdString(s.Form.At("TotalTime").Text())));
  EXPECT_EQ(t.w.CalculateButton()->text(), "&Calculate");
  EXPECT_EQ(std::count(t.w.Port().Sounds().begin(), t.w.Port().Sounds().end(), Sound::Exclamation),
            1);
}

TEST(MainWindow, ClosingAsksAndWaitsForTheRun) {
  {  // during a run: "Break calculations?"; OK stops it and the window closes after it
    Tube t(60);
    t.Build();
    t.answers.table["Break calculations?"] = Button::Ok;
    t.answers.table["Results not saved! Save now?"] = Button::No;
    t.SetRun("0.05", "0.2");
    bool closedDuringRun = true;
    int pumps = 0;
    const auto pump = t.w.Port().BeforePump;
    t.w.Port().BeforePump = [&] {
      pump();
      if (++pumps == 30) closedDuringRun = t.w.close();
    };
    t.w.CalculateClick();
    EXPECT_FALSE(closedDuringRun);
    EXPECT_TRUE(t.answers.WasAsked("Break calculations?"));
    QApplication::processEvents();
    EXPECT_FALSE(t.w.isVisible());
    EXPECT_TRUE(t.answers.WasAsked("Results not saved! Save now?"));
  }
  {  // unsaved results: Cancel keeps the window open
    Tube t(60);
    t.Build();
    t.SetRun("0.05", "0.05");
    t.w.CalculateClick();
    ASSERT_TRUE(t.w.Form().Unsaved);
    t.answers.table["Results not saved! Save now?"] = Button::Cancel;
    EXPECT_FALSE(t.w.close());
    EXPECT_TRUE(t.answers.WasAsked("Results not saved! Save now?"));
    EXPECT_TRUE(t.w.isVisible());
  }
}

TEST(MainWindow, RunFileSavedFromTheWindowReplaysToTheSameProfile) {
  Tube t(80);
  t.Build();
  t.SetRun("0.05", "0.1");
  const std::string runFile = t.Out("tube.toml");
  ASSERT_TRUE(t.w.SaveRunFile(runFile));
  t.w.Session().SetSaveDir(t.Out("gui"));
  fs::create_directories(t.Out("gui"));
  t.w.CalculateClick();

  std::ostringstream log;
  cli::RunOptions o;
  o.file = runFile;
  o.outDir = t.Out("batch");
  o.quiet = true;
  ASSERT_EQ(cli::RunCommand(o, log), 0) << log.str() << ReadAll(runFile);
  const auto gui = DataFiles(t.Out("gui")), batch = DataFiles(t.Out("batch"));
  ASSERT_EQ(gui.size(), 2u);
  ASSERT_EQ(batch.size(), gui.size());
  for (std::size_t i = 0; i < gui.size(); ++i) {
    EXPECT_EQ(gui[i].filename(), batch[i].filename());
    EXPECT_EQ(ReadAll(gui[i]), ReadAll(batch[i])) << gui[i];
  }

  // The same file opened in a new window builds the same state, without running.
  Tube again(10);
  again.answers.table.clear();  // the file's [answers] answer
  ASSERT_TRUE(again.w.OpenRunFile(runFile))
      << (again.answers.messages.empty() ? "" : again.answers.messages.front());
  EXPECT_EQ(again.w.Session().Ctx.Time, 0);
  EXPECT_EQ(again.w.TableModel()->rowCount(), t.w.TableModel()->rowCount());
  EXPECT_EQ(again.w.Form().dt1, t.w.Form().dt1);
  EXPECT_FALSE(again.answers.WasAsked("Save(print) settings?"));
}

// The columns x, rho, v, P of a profile's rows.
struct ProfileRows {
  std::vector<double> x, rho, v, p;
};
ProfileRows ReadProfileRows(const fs::path& file) {
  std::istringstream in(ReadAll(file));
  ProfileRows r;
  std::string line;
  std::getline(in, line);  // the titles
  while (std::getline(in, line)) {
    std::istringstream row(line);
    std::string no, x, rho, v, p;
    if (!std::getline(row, no, '\t') || !std::getline(row, x, '\t') ||
        !std::getline(row, rho, '\t') || !std::getline(row, v, '\t') || !std::getline(row, p, '\t'))
      break;
    r.x.push_back(std::stod(x));
    r.rho.push_back(std::stod(rho));
    r.v.push_back(std::stod(v));
    r.p.push_back(std::stod(p));
  }
  return r;
}

// The mean difference of density, velocity and pressure between two
// profiles of the same mesh, over the cells.
double ProfileDistance(const ProfileRows& a, const ProfileRows& b) {
  EXPECT_EQ(a.rho.size(), b.rho.size());
  const std::size_t n = std::min(a.rho.size(), b.rho.size());
  double sum = 0;
  for (std::size_t i = 0; i < n; ++i)
    sum += std::fabs(a.rho[i] - b.rho[i]) + std::fabs(a.v[i] - b.v[i]) + std::fabs(a.p[i] - b.p[i]);
  return n ? sum / static_cast<double>(n) : 1e9;
}

TEST(MainWindow, LoadedProfileContinuesAtTheTimeOfItsName) {
  // A run to 0.3 gives the profiles as they should be.
  Tube ref(100);
  ref.Build();
  ref.w.Session().SetSaveDir(ref.Out("ref"));
  fs::create_directories(ref.Out("ref"));
  ref.SetRun("0.05", "0.3");
  ref.w.CalculateClick();
  ASSERT_EQ(DataFiles(ref.Out("ref")).size(), 6u);

  // A run to 0.2, then its profile at 0.1 loaded and the run continued to 0.3.
  Tube t(100);
  t.Build();
  TSession& s = t.w.Session();
  const std::string gui = t.Out("gui");
  fs::create_directories(gui);
  s.SetSaveDir(gui);
  t.SetRun("0.05", "0.2");
  t.w.CalculateClick();
  ASSERT_NEAR(static_cast<double>(s.Ctx.Time), 0.2, 1e-12);
  std::string startDir;
  t.w.Port().File = [&](const FileRequest& r) -> std::optional<FileAnswer> {
    startDir = r.initialDir;
    return FileAnswer{(fs::path(gui) / "0000p100.DAT").string(), 1};
  };
  t.w.LoadFileClick();
  EXPECT_EQ(fs::path(startDir), fs::path(s.Form.SaveOptions.Dir))
      << "the chooser starts in the save directory";
  // The time fields show the time of the name and take an edit.
  EXPECT_EQ(s.Form.TotalTime, 0.1L);
  EXPECT_EQ(qobject_cast<QLineEdit*>(t.w.RunFields().Editor("TotalTime"))->text().toStdString(),
            "0.1");
  EXPECT_EQ(qobject_cast<QLineEdit*>(t.w.RunFields().Editor("TimeLV"))->text().toStdString(),
            "0.1");
  EXPECT_TRUE(t.w.StatusNote().contains("t = 0.1")) << t.w.StatusNote().toStdString();
  t.w.RunFields().Enter("EndTime", "0.3");
  t.w.CalculateClick();
  EXPECT_NEAR(static_cast<double>(s.Ctx.Time), 0.3, 1e-12);

  // Every profile of the continued run is named by its time and holds the
  // state of that time: it matches the uninterrupted run's profile of the
  // same name (up to the rounding of the loaded digits) and differs from the
  // one an interval earlier.
  const std::vector<std::string> names = {"0000p150", "0000p200", "0000p250", "0000p300"};
  ASSERT_EQ(DataFiles(gui).size(), 6u);
  for (std::size_t k = 0; k < names.size(); ++k) {
    const fs::path mine = fs::path(gui) / (names[k] + ".DAT");
    ASSERT_TRUE(fs::exists(mine)) << mine;
    const auto rows = ReadProfileRows(mine);
    const double same =
        ProfileDistance(rows, ReadProfileRows(fs::path(ref.Out("ref")) / (names[k] + ".DAT")));
    const std::string earlier = k == 0 ? "0000p100" : names[k - 1];
    const double before =
        ProfileDistance(rows, ReadProfileRows(fs::path(ref.Out("ref")) / (earlier + ".DAT")));
    EXPECT_LT(same, 1e-3 * before) << names[k];
  }
}

TEST(MainWindow, ProfileNameWithoutATimeKeepsTheTimeAndSaysSo) {
  Tube t(40);
  t.Build();
  TSession& s = t.w.Session();
  const std::string gui = t.Out("gui");
  fs::create_directories(gui);
  s.SetSaveDir(gui);
  t.SetRun("0.05", "0.05");
  t.w.CalculateClick();
  fs::copy_file(fs::path(gui) / "0000p050.DAT", fs::path(gui) / "start.DAT");
  fs::copy_file(fs::path(gui) / "0000p050.TXT", fs::path(gui) / "start.TXT");
  t.w.Port().File = [&](const FileRequest&) -> std::optional<FileAnswer> {
    return FileAnswer{(fs::path(gui) / "start.DAT").string(), 1};
  };
  t.w.LoadFileClick();
  EXPECT_NEAR(static_cast<double>(s.Form.TotalTime), 0.05, 1e-12);
  EXPECT_TRUE(t.w.StatusNote().contains("does not tell its time"))
      << t.w.StatusNote().toStdString();
}

// What a window holds after a run file: every dialog's fields, the state's
// table and the labels.
struct WindowState {
  std::map<std::string, FieldSnapshot> fields;
  std::vector<std::vector<std::string>> table;
  std::string eosLabel, saveLabel, title;
};
WindowState StateOf(MainWindow& w) {
  WindowState st;
  for (const RunTable& t : w.Session().Tables())
    if (t.Model) st.fields[t.Key] = TakeSnapshot(*t.Model);
  const TResultTable& d = w.Form().Data;
  for (int r = 0; r < d.RowCount(); ++r) {
    st.table.emplace_back();
    for (int c = 0; c < d.ColCount(); ++c) st.table.back().push_back(d.Cell(c, r));
  }
  st.eosLabel = w.findChild<QLabel*>("StatEqLabel")->text().toStdString();
  st.saveLabel = w.findChild<QLabel*>("SaveLabel")->text().toStdString();
  st.title = w.windowTitle().toStdString();
  return st;
}

void ExpectSameState(const WindowState& a, const WindowState& b) {
  for (const auto& [key, fields] : a.fields) {
    ASSERT_TRUE(b.fields.count(key)) << key;
    const FieldSnapshot& other = b.fields.at(key);
    ASSERT_EQ(fields.size(), other.size()) << key;
    for (std::size_t i = 0; i < fields.size(); ++i)
      EXPECT_TRUE(fields[i] == other[i]) << "[" << key << "] " << fields[i].first;
  }
  EXPECT_EQ(a.table, b.table);
  EXPECT_EQ(a.eosLabel, b.eosLabel);
  EXPECT_EQ(a.saveLabel, b.saveLabel);
  EXPECT_EQ(a.title, b.title);
}

TEST(MainWindow, OpeningARunFileGivesTheStateOfAProgramStartedWithIt) {
  const std::string tube = std::string(TESSMAR_EXAMPLES_DIR) + "/shock-tube.toml";
  const std::string slab = std::string(TESSMAR_EXAMPLES_DIR) + "/al-slab-expansion.toml";
  Answers answers;
  answers.table["Results not saved! Save now?"] = Button::No;
  MainWindow w;
  answers.Install(w.Port());
  std::map<std::string, Filler> fillers;
  fillers["init"] = [](DialogForm& f) { Type(f, {{"Dimension", "3000"}, {"xShiftDiv", "1500"}}); };
  fillers["save"] = [](DialogForm& f) { f.reject(); };
  ScriptDialogs(w, fillers);
  w.show();
  ASSERT_TRUE(w.OpenRunFile(tube));
  w.InitShiftClick();  // the tube with 3000 cells
  ASSERT_EQ(w.Session().Ctx.State->CellCount(), 3000);
  w.RunFields().Enter("EndTime", "0.001");
  w.RunFields().Enter("dt1", "0.001");
  w.CalculateClick();
  ASSERT_TRUE(w.OpenRunFile(slab)) << (answers.messages.empty() ? "" : answers.messages.front());

  Answers freshAnswers;
  MainWindow fresh;
  freshAnswers.Install(fresh.Port());
  ScriptDialogs(fresh, fillers);
  fresh.show();
  ASSERT_TRUE(fresh.OpenRunFile(slab));
  ASSERT_EQ(fresh.Session().Ctx.State->CellCount(), 200);
  ExpectSameState(StateOf(w), StateOf(fresh));
  EXPECT_EQ(w.Session().Ctx.Time, 0);
  EXPECT_EQ(w.Session().Ctx.State->CellCount(), 200);
  EXPECT_EQ(w.Session().Ctx.rho0, fresh.Session().Ctx.rho0);
  EXPECT_TRUE(w.UsedTables() == fresh.UsedTables());
  // The tube's answers are not the slab's: a run file saved now holds the same.
  EXPECT_EQ(w.Port().Asked(), fresh.Port().Asked());
}

TEST(MainWindow, RunFileRefusedLeavesTheWindowAsItWas) {
  Tube t(40);
  t.Build();
  const std::string bad = t.Out("bad.toml");
  std::ofstream(bad) << "[init]\nNoSuchKey = 1\n";
  const auto before = StateOf(t.w);
  EXPECT_FALSE(t.w.OpenRunFile(bad));
  ASSERT_FALSE(t.answers.messages.empty());
  EXPECT_NE(t.answers.messages.back().find("NoSuchKey"), std::string::npos);
  ExpectSameState(StateOf(t.w), before);
  ASSERT_TRUE(t.w.Session().Ctx.State);
  EXPECT_EQ(t.w.Session().Ctx.State->CellCount(), 40);
}

TEST(MainWindow, OpeningARunFileOffersToSaveResultsNotSaved) {
  Tube t(40);
  t.Build();
  t.SetRun("0.05", "0.05");  // no save directory: the results are not saved
  t.w.CalculateClick();
  ASSERT_TRUE(t.w.Form().Unsaved);
  t.answers.table["Results not saved! Save now?"] = Button::Cancel;
  const std::string slab = std::string(TESSMAR_EXAMPLES_DIR) + "/al-slab-expansion.toml";
  EXPECT_FALSE(t.w.OpenRunFile(slab));
  EXPECT_TRUE(t.answers.WasAsked("Results not saved! Save now?"));
  EXPECT_EQ(t.w.Session().Ctx.State->CellCount(), 40);  // Cancel: the tube stays
  t.answers.table["Results not saved! Save now?"] = Button::No;
  EXPECT_TRUE(t.w.OpenRunFile(slab));
  EXPECT_EQ(t.w.Session().Ctx.State->CellCount(), 200);
}

TEST(MainWindow, FailedRunLeavesItsReasonInTheStatusBar) {
  Tube t(40);
  t.Build();
  t.SetRun("0.05", "0.1");
  const std::string why = "t = 0.0123, step 45, cell 17: the energy record refused (T < 0)";
  // A stand-in for a run that fails: the driver leaves FailureText behind.
  t.w.RunCalculation = [&why](TSession& s) {
    s.Form.FailureText = why;
    s.Form.EndTime = -s.Form.EndTime;
  };
  t.w.CalculateClick();
  auto* note = t.w.statusBar()->findChild<QLabel*>("StatusNote");
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->text().toStdString(), why);
  // A temporary message (a graph's read-out) covers it only while it is shown.
  t.w.statusBar()->showMessage("x = 0.5");
  t.w.statusBar()->clearMessage();
  EXPECT_EQ(t.w.StatusNote().toStdString(), why);
  EXPECT_TRUE(note->isVisible());
  // The next run that ends well clears it.
  t.w.RunCalculation = [](TSession& s) {
    s.Form.FailureText.clear();
    s.Form.EndTime = 0.1L;
  };
  t.w.CalculateClick();
  EXPECT_TRUE(t.w.StatusNote().isEmpty()) << t.w.StatusNote().toStdString();
}

// A run that really fails: from t = 0.015 on the pressure is not a number.
// The driver's reason (step, time, cell) reaches the status bar.
TEST(MainWindow, ARealFailureNamesItsStepAndCellInTheStatusBar) {
  Tube t(40);
  t.Build();
  t.SetRun("0.01", "0.05");
  SimContext& c = t.w.Form().Ctx();
  c.EosP.Install([&c](Real T, Real rho) {
    return c.Time > 0.015L ? std::numeric_limits<Real>::quiet_NaN() : rho * T;
  });
  t.w.CalculateClick();
  const std::string note = t.w.StatusNote().toStdString();
  EXPECT_EQ(note, t.w.Form().FailureText);
  EXPECT_NE(note.find("was refused at the smallest step length"), std::string::npos) << note;
  EXPECT_NE(note.find("not a finite number in cell"), std::string::npos) << note;
}

// A run that does not start because of its interval says why in the status
// bar and leaves the time where it was.
TEST(MainWindow, RefusedRunSaysWhyInTheStatusBar) {
  const struct {
    const char *dt1, *endTime, *status;
  } cases[] = {
      {"0", "0.05", "Needs attention: Time step \u2014 must be greater than 0"},
      {"-0.01", "0.05", "Needs attention: Time step \u2014 must be greater than 0"},
      {"1e-6", "0.05",
       "Needs attention: Time step \u2014 too short: more than 10000 profiles up to the end time"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dt1);
    Tube t(20);
    t.Build();
    t.SetRun(c.dt1, c.endTime);
    t.w.CalculateClick();
    EXPECT_EQ(t.w.Session().Ctx.Time, 0);
    EXPECT_EQ(t.w.Form().Focus(), "dt1");
    EXPECT_EQ(t.w.statusBar()->currentMessage().toStdString(), c.status);
  }
}

TEST(MainWindow, DrawFromAndDrawToRedrawTheGraphs) {
  Tube t(100);
  t.Build();
  t.SetRun("0.05", "0.05");
  t.w.CalculateClick();
  auto* from = t.w.findChild<QSpinBox*>("DrawFrom");
  auto* to = t.w.findChild<QSpinBox*>("DrawTo");
  ASSERT_NE(from, nullptr);
  ASSERT_NE(to, nullptr);
  const QImage whole = t.w.Graph(0)->Image();
  ASSERT_FALSE(whole.isNull());
  from->setValue(40);
  EXPECT_EQ(t.w.Form().DrawFrom, 40);
  const QImage right = t.w.Graph(0)->Image();
  EXPECT_NE(right, whole);
  to->setValue(70);
  EXPECT_EQ(t.w.Form().DrawTo, 70);
  EXPECT_NE(t.w.Graph(0)->Image(), right);
  EXPECT_NE(t.w.Graph(3)->Image(), whole);
  from->setValue(0);
  to->setValue(100);
  EXPECT_EQ(t.w.Graph(0)->Image(), whole);  // the whole target again, as drawn after the run
}

// The access key of a caption ('&x'), lower case; 0 when it has none.
QChar AccessKey(const QString& caption) {
  for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      ++i;
      continue;
    }
    return caption[i + 1].toLower();
  }
  return QChar();
}

TEST(MainWindow, AccessKeysOfTheMainWindowAreUnique) {
  MainWindow w;
  w.show();
  std::map<QChar, QStringList> keys;
  for (QAction* a : w.menuBar()->actions())
    if (QChar k = AccessKey(a->text()); !k.isNull()) keys[k] << a->text();
  for (QAbstractButton* b : w.centralWidget()->findChildren<QAbstractButton*>())
    if (QChar k = AccessKey(b->text()); !k.isNull() && b->isVisible()) keys[k] << b->text();
  for (QLabel* l : w.centralWidget()->findChildren<QLabel*>())
    if (QChar k = AccessKey(l->text()); !k.isNull() && l->buddy()) keys[k] << l->text();
  for (const auto& [k, captions] : keys)
    EXPECT_EQ(captions.size(), 1) << "Alt+" << QString(k).toStdString() << ": "
                                  << captions.join(", ").toStdString();
  QLabel* from = nullptr;
  for (QLabel* l : w.centralWidget()->findChildren<QLabel*>())
    if (l->buddy() && l->buddy()->objectName() == "DrawFrom") from = l;
  ASSERT_NE(from, nullptr);
  EXPECT_EQ(QString(from->text()).remove('&'), "Draw from");
  EXPECT_EQ(AccessKey(from->text()), QChar('r'));
}

TEST(MainWindow, FileChoosersStartInTheSaveDirectoryOrTheLastOneUsed) {
  QTemporaryDir dir;
  Answers answers;
  MainWindow w;
  answers.Install(w.Port());
  std::map<std::string, Filler> fillers;
  fillers["save"] = [](DialogForm& f) { f.reject(); };
  ScriptDialogs(w, fillers);
  std::vector<FileRequest> requests;
  std::string answer;
  w.Port().File = [&](const FileRequest& r) -> std::optional<FileAnswer> {
    requests.push_back(r);
    return FileAnswer{answer, 1};
  };
  answer = std::string(TESSMAR_EXAMPLES_DIR) + "/shock-tube.toml";
  w.OpenRunFileClick();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].title, "Open run file");
  EXPECT_EQ(w.Session().Ctx.State->CellCount(), 1000);  // the file was opened
  // No save directory yet: the run-file chooser starts where the last file was.
  answer = dir.filePath("settings").toStdString();
  w.SaveRunFileClick();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(fs::path(requests[1].initialDir), fs::path(TESSMAR_EXAMPLES_DIR));
  EXPECT_TRUE(fs::exists(dir.filePath("settings.toml").toStdString()));
  // LoadFile starts in the last directory used, then in the save directory once there is one.
  answer = dir.filePath("none.DAT").toStdString();
  w.LoadFileClick();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(fs::path(requests[2].initialDir), fs::path(dir.path().toStdString()));
  const std::string out = dir.filePath("out").toStdString();
  fs::create_directories(out);
  w.Session().SetSaveDir(out);
  w.LoadFileClick();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(fs::path(requests[3].initialDir), fs::path(w.Form().SaveOptions.Dir));
  // The run-file chooser keeps to the directory of the last run file.
  w.OpenRunFileClick();
  ASSERT_EQ(requests.size(), 5u);
  EXPECT_EQ(fs::path(requests[4].initialDir), fs::path(dir.path().toStdString()));
}

TEST(MainWindow, TwoTemperatureFilmFromItsRunFileHeatsElectronsFirst) {
  // The example film opened in the window and calculated for its first two
  // picoseconds: the electrons take the pulse, the lattice follows, and every
  // interval leaves its profile, picture and history row.
  QTemporaryDir dir;
  Answers answers;
  MainWindow w;
  answers.Install(w.Port());
  std::map<std::string, Filler> fillers;
  fillers["save"] = [](DialogForm& f) { f.reject(); };  // the end time asks for a directory
  ScriptDialogs(w, fillers);
  w.show();
  ASSERT_TRUE(w.OpenRunFile(std::string(TESSMAR_EXAMPLES_DIR) + "/metal-film-2t.toml"))
      << (answers.messages.empty() ? "" : answers.messages.front());
  TSession& s = w.Session();
  ASSERT_TRUE(s.Ctx.State);
  EXPECT_EQ(s.Ctx.State->Class(), SolverClass::ThermState);
  const std::string out = dir.filePath("film").toStdString();
  fs::create_directories(out);
  s.SetSaveDir(out);
  w.RunFields().Enter("EndTmLV", "0.01");  // 1 ps, from -1 ps
  w.CalculateClick();
  EXPECT_NEAR(static_cast<double>(s.Ctx.Time), 1e-12, 1e-18);

  ResultTableModel* m = w.TableModel();
  int ti = -1, te = -1;
  for (int c = 0; c < m->columnCount(); ++c) {
    const std::string h =
        m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().toStdString();
    if (h.find("Ti(") != std::string::npos) ti = c;
    if (h.find("Te(") != std::string::npos) te = c;
  }
  ASSERT_GE(ti, 0);
  ASSERT_GE(te, 0);
  const int last = m->rowCount() - 1;
  const double Ti = m->index(last, ti).data().toString().toDouble();
  const double Te = m->index(last, te).data().toString().toDouble();
  EXPECT_GT(Ti, 500) << "the lattice has been heated";
  EXPECT_GT(Te, 2 * Ti) << "the electrons are still much hotter 1 ps after the peak";
  EXPECT_EQ(DataFiles(out).size(), 2u);  // 0 ps and 1 ps
  EXPECT_TRUE(fs::exists(fs::path(out) / "1ps.jpg"));
  EXPECT_TRUE(fs::exists(fs::path(out) / "Surf.dat"));
}

// --- Printing ---

struct PdfPrinter {
  QString path;
  explicit PdfPrinter(const QString& p) : path(p) {
    PrintHooks::SetupPrinter = [this](QPrinter& printer) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(path);
      return true;
    };
  }
  ~PdfPrinter() {
    PrintHooks::SetupPrinter = nullptr;
    PrintHooks::ChooseScale = nullptr;
  }
  [[nodiscard]] bool Printed() const {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(5) == "%PDF-" && f.size() > 1000;
  }
};

// A two-layer target entered by clicking: the first layer's fields and
// "&Add layer"; the dialog comes back in add-layer mode, where "El. Thermal
// Parameters" chooses the second layer's electrons and OK builds it; the
// layers table is shown for "Save(print) Layers table?" and printed.
struct TwoLayers {
  QTemporaryDir dir;
  Answers answers;
  std::map<std::string, Filler> fillers;
  MainWindow w;
  int initForms = 0;
  bool secondTitled = false;
  bool statEqInSecond = true;
  TwoLayers() {
    answers.table = {{"Save(print) settings?", Button::No},
                     {"Shift graph x0 to right (L0)?", Button::No},
                     {"Save(print) Layers table?", Button::No}};
    answers.Install(w.Port());
    fillers["eos"] = [](DialogForm& f) { Type(f, {{"EqType", "Ideal gas of:"}, {"Metal", "Al"}}); };
    fillers["thermal"] = [this](DialogForm& f) {
      if (w.Session().Init().AddLayerMode) {
        Type(f, {{"Page", "Simple metall"}, {"Metalls", "Al"}});
        f.findChild<QPushButton*>("OkBtn")->click();
      } else {
        Type(f, {{"Page", "Constant"},
                 {"rho0Edit", "2.7"},
                 {"ceEdit", "1e-4"},
                 {"kEdit", "2"},
                 {"aEdit", "1000"}});
        f.findChild<QPushButton*>("OkBitBtn2")->click();
      }
    };
    fillers["init"] = [this](DialogForm& f) {
      ++initForms;
      if (!w.Session().Init().AddLayerMode) {
        Type(f, {{"Len", "50"},
                 {"x1Edit", "1e-7"},
                 {"Dimension", "10"},
                 {"Rho0", "2.7"},
                 {"RadioGroup1", "Temp"},
                 {"Tini", "300"},
                 {"xf", "50"},
                 {"MoveType", "v0 = 0"},
                 {"InitProfile", "Ti, (Te = T0)"},
                 {"TeEdit", "3000"},
                 {"PadhEdit", "1"}});
        f.findChild<QPushButton*>("AddLayerBtn")->click();
        return;
      }
      secondTitled = f.windowTitle().endsWith("(add layer)");
      statEqInSecond = f.FindButton("&EqvOfState") != nullptr;
      f.FindButton("El. Ther&mal Parameters")->click();
      Type(f, {{"rho0l", "5.4"}, {"xShiftDiv", "5"}, {"T0l", "300"}, {"TeEdit", "300"}});
    };
    fillers["save"] = [](DialogForm& f) { f.reject(); };
    ScriptDialogs(w, fillers);
    w.show();
  }
  void Build() {
    EXPECT_TRUE(w.ThermalDialog());
    EXPECT_TRUE(w.EosDialog(false));
    w.InitShiftClick();
  }
  std::string Out(const char* sub) const { return dir.filePath(sub).toStdString(); }
};

TEST(MainWindow, TwoLayerTargetByClicking) {
  TwoLayers t;
  QTemporaryDir pdfDir;
  PdfPrinter pdf(pdfDir.filePath("layers.pdf"));
  t.answers.table["Save(print) Layers table?"] = Button::Yes;
  t.Build();
  TSession& s = t.w.Session();
  EXPECT_EQ(t.initForms, 2);
  EXPECT_TRUE(t.secondTitled);
  EXPECT_FALSE(t.statEqInSecond) << "no EOS button of the main material when adding a layer";
  ASSERT_TRUE(s.Ctx.State);
  EXPECT_EQ(s.Ctx.State->CellCount(), 15);
  ASSERT_EQ(s.Ctx.Layers.size(), 2u);
  EXPECT_EQ(s.Ctx.Layers[1].FirstCell, 10);
  EXPECT_EQ(s.Ctx.Layers[1].Rho0, 5.4L);
  ASSERT_EQ(s.Ctx.Materials.size(), 2u);
  EXPECT_EQ(s.Ctx.Materials[0].ElPage, 0);
  EXPECT_EQ(s.Ctx.Materials[1].ElPage, 1);
  EXPECT_NEAR(static_cast<double>(s.Ctx.State->Density(12)), 5.4, 1e-12);
  EXPECT_EQ(t.w.TableModel()->rowCount(), 15 + (s.Form.Data.HasBoundaryRow ? 1 : 0));
  // The layers table was shown for the question, printed, and hidden again.
  EXPECT_TRUE(t.answers.WasAsked("Save(print) Layers table?"));
  EXPECT_FALSE(t.answers.WasAsked("Hide \"New\""));
  EXPECT_TRUE(pdf.Printed());
  LayersWindow* lw = t.w.Layers();
  ASSERT_NE(lw, nullptr);
  EXPECT_FALSE(lw->isVisible());
  t.w.LayersClick();
  EXPECT_TRUE(lw->isVisible());
  EXPECT_EQ(lw->EosGrid()->rowCount(), 2);
  EXPECT_EQ(lw->LayerGrid()->rowCount(), 2);
  EXPECT_EQ(lw->EosGrid()->item(1, 1)->text(), "Simple metall Al");
  EXPECT_EQ(lw->LayerGrid()->horizontalHeaderItem(7)->text(), "dM[nm*g/cm3]");
  EXPECT_EQ(lw->LayerGrid()->item(1, 2)->text(), "10");
}

TEST(MainWindow, LayeredRunFileSavedFromTheWindowReplaysToTheSameProfile) {
  TwoLayers t;
  t.Build();
  ASSERT_EQ(t.w.Session().Ctx.Layers.size(), 2u);
  t.w.RunFields().Enter("dt1", "1e-12");
  t.w.RunFields().Enter("EndTime", "2e-12");
  const std::string runFile = t.Out("layers.toml");
  ASSERT_TRUE(t.w.SaveRunFile(runFile));
  const std::string text = ReadAll(runFile);
  EXPECT_NE(text.find("[[layer]]"), std::string::npos) << text;
  t.w.Session().SetSaveDir(t.Out("gui"));
  fs::create_directories(t.Out("gui"));
  t.w.CalculateClick();

  std::ostringstream log;
  cli::RunOptions o;
  o.file = runFile;
  o.outDir = t.Out("batch");
  o.quiet = true;
  ASSERT_EQ(cli::RunCommand(o, log), 0) << log.str() << text;
  const auto gui = DataFiles(t.Out("gui")), batch = DataFiles(t.Out("batch"));
  ASSERT_EQ(gui.size(), 2u);
  ASSERT_EQ(batch.size(), gui.size());
  for (std::size_t i = 0; i < gui.size(); ++i) {
    EXPECT_EQ(gui[i].filename(), batch[i].filename());
    EXPECT_EQ(ReadAll(gui[i]), ReadAll(batch[i])) << gui[i];
    // The side files list the same layers.
    fs::path side = gui[i], sideBatch = batch[i];
    side.replace_extension(".TXT");
    sideBatch.replace_extension(".TXT");
    EXPECT_EQ(ReadAll(side), ReadAll(sideBatch)) << side;
    EXPECT_NE(ReadAll(side).find("L2 Simple metall Al: "), std::string::npos) << ReadAll(side);
  }
}

TEST(Printing, DialogFormPrintsToPdfWithoutItsButtons) {
  QTemporaryDir dir;
  PdfPrinter pdf(dir.filePath("visc.pdf"));
  SimContext ctx;
  TAViscDialog visc(ctx);
  DialogForm form(visc, nullptr);
  form.show();
  bool hiddenWhilePrinting = false;
  // The OK button is seen hidden while the form is rendered.
  PrintHooks::SetupPrinter = [&](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf.path);
    QTimer::singleShot(0, [] {});
    return true;
  };
  struct Probe : QObject {
    QPushButton* ok;
    bool* seen;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint && ok->isHidden()) *seen = true;
      return false;
    }
  } probe;
  probe.ok = form.OkButton();
  probe.seen = &hiddenWhilePrinting;
  form.findChild<QWidget*>("ViscType")->installEventFilter(&probe);
  ASSERT_TRUE(form.Print());
  EXPECT_TRUE(pdf.Printed());
  EXPECT_TRUE(hiddenWhilePrinting);
  EXPECT_FALSE(form.OkButton()->isHidden());
  EXPECT_FALSE(form.PrintButton()->isHidden());

  // A cancelled printer set-up prints nothing and changes nothing.
  QFile::remove(pdf.path);
  PrintHooks::SetupPrinter = [](QPrinter&) { return false; };
  EXPECT_FALSE(form.Print());
  EXPECT_FALSE(QFile::exists(pdf.path));
  EXPECT_FALSE(form.OkButton()->isHidden());
}

TEST(Printing, SaveSettingsYesPrintsTheOpenDialog) {
  QTemporaryDir dir;
  PdfPrinter pdf(dir.filePath("eos.pdf"));
  Tube t;
  t.answers.table["Save(print) settings?"] = Button::Yes;
  t.fillers["eos"] = [](DialogForm& f) {
    Type(f, {{"EqType", "Ideal gas"}, {"gamma", "1.4"}, {"AtomMass", "1"}});
  };
  // The init dialog asks the question after its build.
  t.w.EosDialog(false);
  t.w.EosDialog(true);
  t.w.ThermalDialog();
  t.w.InitShiftClick();
  EXPECT_TRUE(t.answers.WasAsked("Save(print) settings?"));
  EXPECT_TRUE(pdf.Printed());
}

TEST(Printing, PictureScaleChoiceIsKept) {
  QTemporaryDir dir;
  PdfPrinter pdf(dir.filePath("graph.pdf"));
  QImage picture(300, 200, QImage::Format_RGB888);
  picture.fill(Qt::blue);
  PrintScale scale = PrintScale::Proportional;
  PrintHooks::ChooseScale = [](PrintScale) { return PrintScale::None; };
  ASSERT_TRUE(PrintPicture(picture, scale));
  EXPECT_EQ(scale, PrintScale::None);
  EXPECT_TRUE(pdf.Printed());
  QFile::remove(pdf.path);
  PrintHooks::ChooseScale = [](PrintScale) { return std::optional<PrintScale>(); };
  EXPECT_FALSE(PrintPicture(picture, scale));
  EXPECT_EQ(scale, PrintScale::None);
  EXPECT_FALSE(QFile::exists(pdf.path));
}

TEST(Printing, ScalingDialogFocusesTheCurrentScale) {
  for (PrintScale s : {PrintScale::None, PrintScale::Proportional, PrintScale::PrintToFit}) {
    PrintScalingDialog dlg(s);
    EXPECT_EQ(dlg.windowTitle(), "Print Scaling");
    dlg.show();
    QApplication::processEvents();
    EXPECT_TRUE(dlg.ButtonOf(s)->hasFocus());
    dlg.ButtonOf(PrintScale::PrintToFit)->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.Scale(), PrintScale::PrintToFit);
  }
}

// --- Question port ---

TEST(QtQuestionPort, FiltersInQtForm) {
  struct Case {
    const char* in;
    const char* out;
  };
  for (const Case& c : {Case{"Data file|*.dat|All files|*.*", "Data file (*.dat);;All files (*.*)"},
                        Case{"Text|*.txt", "Text (*.txt)"},
                        Case{"Pictures|*.bmp;*.jpg", "Pictures (*.bmp *.jpg)"}, Case{"", ""}})
    EXPECT_EQ(QtFilter(c.in).toStdString(), c.out) << c.in;
  EXPECT_EQ(FilterIndexOf("A (*.a);;B (*.b)", "B (*.b)"), 2);
  EXPECT_EQ(FilterIndexOf("A (*.a);;B (*.b)", "C"), 1);
  EXPECT_EQ(WithDefaultExtension("/d/name", "DAT"), "/d/name.DAT");
  EXPECT_EQ(WithDefaultExtension("/d/name.txt", "DAT"), "/d/name.txt");
}

TEST(QtQuestionPort, MessageBoxShowsExactlyTheButtonsAndTheText) {
  QtQuestionPort port;
  QStringList seenButtons;
  QString seenText;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    seenText = box->text();
    for (QAbstractButton* b : box->buttons())
      seenButtons << QString::number(static_cast<int>(box->standardButton(b)), 16);
    box->button(QMessageBox::YesToAll)->click();
  });
  const Button b = port.Ask(
      "Iteration did not agree! Ignore and continue?",
      {Button::Yes, Button::No, Button::Cancel, Button::Retry, Button::NoToAll, Button::YesToAll});
  EXPECT_EQ(b, Button::YesToAll);
  EXPECT_EQ(seenText, "Iteration did not agree! Ignore and continue?");
  seenButtons.sort();
  QStringList want;
  for (auto s : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel, QMessageBox::Retry,
                 QMessageBox::NoToAll, QMessageBox::YesToAll})
    want << QString::number(static_cast<int>(s), 16);
  want.sort();
  EXPECT_EQ(seenButtons, want);
  ASSERT_EQ(port.Asked().size(), 1u);
  EXPECT_EQ(port.Asked()[0].second, Button::YesToAll);

  // Closed without a button: Cancel when offered.
  QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
  EXPECT_EQ(port.Ask("Save(print) settings?", {Button::Yes, Button::No, Button::Cancel}),
            Button::Cancel);
}

// --- Numeric edit ---

TEST(RealEditWidget, FiltersKeysAcceptsWithEnterRestoresWithEsc) {
  QtQuestionPort port;
  RealEditWidget w(&port);
  w.show();
  w.setFocus();
  w.SetValue(2);
  w.selectAll();
  QTest::keyClicks(&w, "1.5e3x");  // x is refused with a beep
  EXPECT_EQ(w.text(), "1.5E3");
  ASSERT_FALSE(port.Sounds().empty());
  EXPECT_EQ(port.Sounds().back(), Sound::Beep);
  QTest::keyClick(&w, Qt::Key_Return);
  EXPECT_EQ(w.Value(), 1500);
  w.selectAll();
  QTest::keyClicks(&w, "7");
  QTest::keyClick(&w, Qt::Key_Escape);  // back to the value last accepted
  EXPECT_EQ(w.text(), "1500");
  EXPECT_EQ(w.Value(), 1500);
  EXPECT_FALSE(w.Modified());
}

// --- Generic forms ---

TEST(DialogForm, FieldExitRefreshesVisibilityAndRefusesBadValues) {
  Answers answers;
  QtQuestionPort port;
  answers.Install(port);
  TSaveFileOptions so;
  DialogForm form(so, &port);
  form.show();
  QWidget* formatType = form.findChild<QWidget*>("FormatType");
  ASSERT_NE(formatType, nullptr);
  form.Editors().Enter("RadioGroup1", "Fixed");
  EXPECT_TRUE(formatType->isVisible());
  form.Editors().Enter("RadioGroup1", "Auto");
  EXPECT_FALSE(formatType->isVisible());
  // Leaving Scal runs its exit rule: the unit follows the scale.
  form.Editors().Enter("Scal", "1e12");
  EXPECT_EQ(qobject_cast<QLineEdit*>(form.findChild<QWidget*>("AddStr"))->text(), "ps");
  // Out of range: refused with a message naming the field.
  form.Editors().Enter("Press", "99");
  ASSERT_FALSE(answers.messages.empty());
  EXPECT_NE(answers.messages.back().find("Press"), std::string::npos);
  EXPECT_EQ(so.Press, 4);
  // Tool tips come from the descriptors.
  EXPECT_EQ(form.findChild<QWidget*>("AddStr")->toolTip().toStdString(),
            so.At("AddStr").HelpText());
}

// The EOS form packs the fields of the chosen type: every editor shown has a
// place of its own in the grid, none lies on another, after each change of
// type and of the options.
TEST(DialogForm, PackedEosFormPlacesEveryShownField) {
  Answers answers;
  QtQuestionPort port;
  answers.Install(port);
  SimContext ctx(&port);
  TEosDialog eos(ctx);
  DialogFormOptions o;
  o.packVisible = true;
  DialogForm form(eos, &port, o);
  form.show();
  auto check = [&](const char* what) {
    SCOPED_TRACE(what);
    form.layout()->activate();
    std::vector<QWidget*> shown;
    for (const Field& f : eos.Fields()) {
      QWidget* w = form.findChild<QWidget*>(QString::fromStdString(f.Name()));
      ASSERT_NE(w, nullptr) << f.Name();
      EXPECT_EQ(w->isVisible(), f.Visible()) << f.Name();
      if (w->isVisible() && f.Kind() != FieldKind::Button) shown.push_back(w);
    }
    for (std::size_t i = 0; i < shown.size(); ++i) {
      EXPECT_TRUE(form.rect().contains(shown[i]->geometry()))
          << shown[i]->objectName().toStdString();
      for (std::size_t j = i + 1; j < shown.size(); ++j)
        EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
            << shown[i]->objectName().toStdString() << " on "
            << shown[j]->objectName().toStdString();
    }
  };
  for (const char* type : {"MieGrun", "Rose", "SilGlass", "PGlass", "Water-a", "Ti", "LinEOS",
                           "Comb L+S", "Ideal gas"}) {
    form.Editors().Enter("EqType", type);
    check(type);
  }
  form.Editors().Enter("EqType", "MieGrun");
  form.Editors().Enter("Metall", "Sn");
  form.Editors().Enter("CheckKappa", "true");
  form.Editors().Enter("kappaFnTCheck", "true");
  EXPECT_TRUE(form.findChild<QWidget*>("a0tEdit")->isVisible());
  EXPECT_TRUE(form.findChild<QWidget*>("TdEdit")->isVisible());
  EXPECT_FALSE(form.findChild<QWidget*>("CvEdit")->isVisible());
  check("MieGrun Sn with kappa FnT");
}

// An OK that a check refuses asks nothing; the dialog names what needs
// attention and focuses it, also when it is a button rather than a field.
TEST(MainWindow, RefusedInitialStateNamesWhatNeedsAttention) {
  MainWindow w;
  Answers answers;
  answers.Install(w.Port());
  w.show();
  QString hint;
  bool focused = false;
  w.ExecDialog = [&](DialogForm& form) {
    form.show();
    form.Editors().Enter("Len", "1");
    form.PressOk();  // no heat-conduction model chosen yet
    for (QLabel* l : form.findChildren<QLabel*>())
      if (l->text().startsWith("Needs attention")) hint = l->text();
    for (QPushButton* b : form.findChildren<QPushButton*>())
      if (b->text().remove('&') == "El. Thermal Parameters") focused = form.focusWidget() == b;
    form.hide();
    return int(QDialog::Rejected);
  };
  w.InitShiftClick();
  EXPECT_EQ(hint.toStdString(),
            "Needs attention: El. Thermal Parameters \u2014 no heat conduction model yet: choose "
            "the electron thermal parameters (NoConduct there runs without conduction)");
  EXPECT_TRUE(focused);
  EXPECT_TRUE(answers.asked.empty());
  EXPECT_TRUE(answers.messages.empty());
}

// Ticking "&Q external" in the initial-state dialog opens the source dialog;
// its PreHt button opens the pre-heating dialog; the accepted source shows in
// the initial-state dialog's labels and goes into a saved run file.
TEST(MainWindow, QExternalTickedOpensTheSourceDialogAndShowsItsLabels) {
  QTemporaryDir dir;
  MainWindow w;
  Answers answers;
  answers.Install(w.Port());
  w.show();
  std::vector<std::string> opened;
  std::map<std::string, QString> labels;
  bool preHtShown = false;
  w.ExecDialog = [&](DialogForm& form) {
    form.show();
    const std::string key = form.Model().Key();
    opened.push_back(key);
    if (key == "init") {
      form.findChild<QCheckBox*>("Qext")->click();
      for (const char* name : {"QILabel", "QLabel", "QPrLabel"}) {
        auto* l = form.findChild<QLabel*>(name);
        labels[name] = l && l->isVisible() ? l->text() : QString("(hidden)");
      }
      form.reject();
    } else if (key == "source") {
      Type(form, {{"AEdit", "100"},
                  {"tSelect", "exp(-t/tau)"},
                  {"tEdit", "100"},
                  {"xSelect", "exp((x-x0)/d)"},
                  {"dEdit", "-10"}});
      QAbstractButton* preHt = form.FindButton("PreHt");
      preHtShown = preHt && preHt->isVisible();
      if (preHt) preHt->click();
      form.PressOk();
    } else if (key == "source_preheat") {
      Type(form, {{"AEdit", "50"}, {"xSelect", "[1, (x0-x)/d <= 1]"}, {"dEdit", "5"}});
      form.PressOk();
    }
    form.hide();
    return form.result();
  };
  w.InitShiftClick();
  EXPECT_EQ(opened, (std::vector<std::string>{"init", "source", "source_preheat"}));
  EXPECT_TRUE(preHtShown);
  EXPECT_EQ(labels["QILabel"], "Q = F/(d*tau) * exp(-t/tau) * exp((x-x0)/d)");
  EXPECT_EQ(labels["QLabel"], "(F=100mJ/cm^2, d=-10nm, tau=100fsec)");
  EXPECT_EQ(labels["QPrLabel"], "( -: F=50mJ/cm^2, d=5nm [=])");
  EXPECT_TRUE(w.Session().Init().Qext);
  EXPECT_TRUE(w.Session().Qext().Accepted());
  const std::string runFile = dir.filePath("source.toml").toStdString();
  ASSERT_TRUE(w.SaveRunFile(runFile));
  const std::string text = ReadAll(runFile);
  EXPECT_NE(text.find("[source]\nAEdit = 100\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[source_preheat]"), std::string::npos) << text;
  EXPECT_TRUE(answers.messages.empty());

  // Opening that run file with "&Q external" ticked takes its [source]
  // without showing the dialog. (The [init] here is refused later: no length.)
  {
    std::ofstream(runFile, std::ios::app) << "\n[init]\nQext = true\n";
    MainWindow w2;
    Answers a2;
    a2.Install(w2.Port());
    std::vector<std::string> shown;
    w2.ExecDialog = [&shown](DialogForm& form) {
      shown.push_back(form.Model().Key());
      return int(QDialog::Rejected);
    };
    EXPECT_FALSE(w2.OpenRunFile(runFile));
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(w2.Session().Init().Qext);
    EXPECT_EQ(w2.Session().Init().QPrLabel, "( -: F=50mJ/cm^2, d=5nm [=])");
    ASSERT_FALSE(a2.messages.empty());
    EXPECT_NE(a2.messages.back().find("[init]"), std::string::npos) << a2.messages.back();
  }
}

// "CalcRefr" on a material page of the electron dialog opens the reflectance
// dialog over it. Closed without OK it leaves no history switched on (no R0
// yet); its OK takes R0 from the state and ticks the box; a saved run file
// then holds [reflectance] with that R0.
TEST(MainWindow, CalcRefrOpensTheReflectanceDialog) {
  Tube t;
  t.Build();
  TSession& s = t.w.Session();
  bool closeReflectance = true;
  std::vector<std::string> shown;
  bool boxAfter = true;
  t.fillers["thermal"] = [&](DialogForm& f) {
    Type(f, {{"Page", "Simple metall"}});
    auto* box = f.findChild<QCheckBox*>("CalcRefrCheck");
    ASSERT_TRUE(box && box->isVisible());
    box->click();
    boxAfter = box->isChecked();
    f.reject();
  };
  const auto others = t.w.ExecDialog;
  t.w.ExecDialog = [&, others](DialogForm& f) {
    if (f.Model().Key() != "reflectance") return others(f);
    f.show();
    shown.push_back(f.windowTitle().toStdString());
    EXPECT_EQ(f.PrintButton(), nullptr);  // its own "&Print" stands for it
    EXPECT_NE(f.FindButton("&Set R0"), nullptr);
    EXPECT_NE(f.FindButton("&CalcCurrent"), nullptr);
    if (closeReflectance)
      f.reject();  // closed by the window
    else
      f.PressOk();
    f.hide();
    return f.result();
  };
  t.w.ThermalDialog();
  EXPECT_EQ(shown, (std::vector<std::string>{"reflectance"}));
  EXPECT_FALSE(boxAfter);
  EXPECT_FALSE(s.Ctx.WriteR);
  EXPECT_EQ(s.Ctx.Refl.R0, 0);

  closeReflectance = false;  // OK
  t.w.ThermalDialog();
  EXPECT_TRUE(boxAfter);
  EXPECT_TRUE(s.Ctx.WriteR);
  EXPECT_GT(s.Ctx.Refl.R0, 0);
  EXPECT_TRUE(t.answers.WasAsked("Print/Save?"));
  EXPECT_FALSE(s.Ctx.EpsFunc.Empty());
  const std::string runFile = t.Out("refl.toml");
  ASSERT_TRUE(t.w.SaveRunFile(runFile));
  const std::string text = ReadAll(runFile);
  const auto at = text.find("[reflectance]\n");
  ASSERT_NE(at, std::string::npos) << text;
  EXPECT_NE(text.find("R0Edit = ", at), std::string::npos) << text;
  EXPECT_LT(text.find("[init]"), at) << text;  // after the target it takes R0 from
}

// The complex edit: Enter in the real field moves to the imaginary one, the
// value is read from both, and resizing splits the width left by the caption.
TEST(ComplexEditWidget, EnterMovesToTheImaginaryFieldAndResizeSplitsTheWidth) {
  QtQuestionPort port;
  QWidget top;
  ComplexEditWidget w(&port, &top);
  QLineEdit after(&top);
  w.Logic().SetNextOnEnter([&after] { after.setFocus(); });
  top.show();
  QApplication::setActiveWindow(&top);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&top));
  EXPECT_EQ(w.size(), QSize(kComplexEditWidth, kComplexEditHeight));
  EXPECT_EQ(w.CaptionLabel()->text(), " +_i* ");
  EXPECT_EQ(w.ImEdit()->geometry().right(), w.width() - 1);  // anchored right
  int changes = 0;
  QObject::connect(&w, &ComplexEditWidget::changed, [&changes] { ++changes; });
  w.ReEdit()->setFocus();
  w.ReEdit()->selectAll();
  QTest::keyClicks(w.ReEdit(), "1.5");
  QTest::keyClick(w.ReEdit(), Qt::Key_Return);
  EXPECT_TRUE(w.ImEdit()->hasFocus());
  w.ImEdit()->selectAll();
  QTest::keyClicks(w.ImEdit(), "-2");
  QTest::keyClick(w.ImEdit(), Qt::Key_Return);
  EXPECT_TRUE(after.hasFocus());
  EXPECT_EQ(w.Value(), (TComplex{1.5L, -2}));
  EXPECT_GT(changes, 0);
  w.SetPolar({2, 0});
  EXPECT_EQ(w.ReEdit()->text(), "2");
  EXPECT_EQ(w.ImEdit()->text(), "0");
  w.resize(400, 30);
  const int caption = w.CaptionLabel()->fontMetrics().horizontalAdvance(" +_i* ");
  EXPECT_EQ(w.ReEdit()->width(), (400 - caption) / 2);
  EXPECT_EQ(w.ImEdit()->width(), (400 - caption) / 2);
  EXPECT_EQ(w.ImEdit()->geometry().right(), 399);
}

TEST(ResultTableModel, TitlesRowIsTheHeaderAndCellsFollow) {
  TResultTable t;
  t.SetSize(3, 10001);
  for (int c = 0; c < 3; ++c) t.Cell(c, 0) = "col" + std::to_string(c);
  t.Cell(2, 10000) = "last";
  t.Cell(0, 1) = "first";
  ResultTableModel m(t);
  m.Reload();
  EXPECT_EQ(m.rowCount(), 10000);
  EXPECT_EQ(m.columnCount(), 3);
  EXPECT_EQ(m.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "col1");
  EXPECT_EQ(m.index(0, 0).data().toString(), "first");
  EXPECT_EQ(m.index(9999, 2).data().toString(), "last");
  QTableView view;
  view.setModel(&m);
  SetUpResultView(&view);
  FitColumns(&view, t);
  view.resize(400, 300);
  view.show();
  view.scrollToBottom();
  QApplication::processEvents();
  EXPECT_EQ(view.rowAt(view.viewport()->height() - 2), 9999);
}

// --- Regridding from the Dialogs menu ---

// The tube thinned out by the regridding dialog: the window's table follows
// the new cell count; without a state the dialog is not shown at all.
TEST(MainWindow, RegridDialogThinsTheTubeAndTheTableFollows) {
  Tube t(200);
  bool shown = false;
  t.fillers["regrid"] = [&shown](DialogForm& f) {
    shown = true;
    Type(f, {{"Operation", "Thin out"}, {"Mult", "4"}});
  };
  t.w.RegridClick();  // no state yet: a message, no dialog
  EXPECT_FALSE(shown);
  ASSERT_FALSE(t.answers.messages.empty());
  EXPECT_NE(t.answers.messages.back().find("no state to regrid"), std::string::npos);
  t.Build();
  ASSERT_EQ(t.w.Session().Ctx.State->CellCount(), 200);
  t.w.RegridClick();
  EXPECT_TRUE(shown);
  EXPECT_EQ(t.w.Session().Ctx.State->CellCount(), 50);
  EXPECT_EQ(t.w.Session().Form.Dimension, 50);
  EXPECT_EQ(t.w.Session().Ctx.ShiftDiv, 25);
}

}  // namespace
}  // namespace tessmar::app

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setApplicationName("Tessmar");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
