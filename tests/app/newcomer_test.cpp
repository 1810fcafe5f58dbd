// The desktop program as a newcomer meets it: a refused OK says why, a text
// that is not a number is told in words, every window fits a 1280x800 screen
// with its numbers shown whole, and what a run file sets can be clicked.
// Screenshots of every form go to the test binary's directory
// ("screenshots/") for a person to look at; they are not compared.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QTest>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "answers.h"
#include "app/dialog_form.h"
#include "app/layers_window.h"
#include "app/main_window.h"
#include "app/qt_question_port.h"
#include "app/real_edit_widget.h"
#include "materials/electrons/thermal_dialog.h"
#include "materials/eos/eos_dialog.h"
#include "materials/eos/eos_select.h"
#include "run/profile_files.h"
#include "run/session.h"
#include "setup/init_dialog.h"

namespace tessmar::app {
namespace {

// The screen the program must fit: the free area of a 1280x800 desktop.
const QRect kScreen(0, 0, 1280, 800);
// A window manager's borders and title bar around a window's own size.
constexpr int kFrameWidth = 16, kFrameHeight = 48;

using test::Answers;

QString HintOf(const QWidget& form) {
  for (QLabel* l : form.findChildren<QLabel*>())
    if (l->isVisible() && l->text().startsWith("Needs attention")) return l->text();
  return {};
}

// ---------------------------------------------------------------------------
// A refused OK names the field and why.

// A model whose check refuses with the focus and reason a case gives.
class CheckedModel : public DialogModel {
 public:
  CheckedModel() : DialogModel("checked", "Checked") {
    AddReal("gamma", "&gamma", gamma, 1);
    AddInteger("Div", "Di&v", div, 1).Range(1, 100);
    AddReal("Len", "Init &Length ", len, 0).Help("length of the target, x1 units");
    AddReal("T_rho", "+", tRho, 0);
  }
  Real gamma = 1, len = 0, tRho = 0;
  int div = 1;
};

TEST(Newcomer, RefusedOkNamesTheFieldAndWhy) {
  struct Case {
    std::string focus, reason;
    QString hint;
  };
  const std::vector<Case> cases = {
      // The check's own reason beside the caption.
      {"gamma", "must differ from 1", "Needs attention: gamma \u2014 must differ from 1"},
      // No reason: the field's range, else its help text.
      {"Div", "", "Needs attention: Div \u2014 must be from 1 to 100"},
      {"Len", "", "Needs attention: Init Length \u2014 length of the target, x1 units"},
      // A caption that names nothing gives way to the field's name.
      {"T_rho", "", "Needs attention: T_rho"},
  };
  QStatusBar bar;
  QtQuestionPort port;
  port.SetStatusBar(&bar);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.focus);
    CheckedModel m;
    DialogFormOptions o;
    o.accept = [&] {
      m.SetFocus(c.focus, c.reason);
      return 0;
    };
    DialogForm form(m, &port, o);
    form.show();
    form.PressOk();
    EXPECT_EQ(HintOf(form), c.hint);
    EXPECT_EQ(bar.currentMessage(), c.hint);
    EXPECT_TRUE(form.isVisible());
  }
}

// The checks of the initial-state and EOS dialogs give their reasons.
TEST(Newcomer, InitialStateAndEosChecksSayWhy) {
  MainWindow w;
  Answers answers;
  answers.Install(w.Port());
  QString eosHint, initHint;
  w.ExecDialog = [&](DialogForm& form) {
    form.show();
    if (form.Model().Key() == "eos") {
      form.Editors().Enter("EqType", "LJ - Ree");
      form.Editors().Enter("AtomMass", "27");
      form.Editors().Enter("gamma", "1");
      form.PressOk();
      eosHint = HintOf(form);
    } else if (form.Model().Key() == "init") {
      form.Editors().Enter("Len", "0");
      form.PressOk();
      initHint = HintOf(form);
    }
    form.hide();
    return int(QDialog::Rejected);
  };
  w.EosDialog(false);
  w.InitShiftClick();
  EXPECT_EQ(eosHint, "Needs attention: gamma \u2014 must differ from 1");
  EXPECT_EQ(initHint,
            "Needs attention: Init Length \u2014 the length of the target must be greater than 0");
  EXPECT_TRUE(answers.messages.empty());
}

// ---------------------------------------------------------------------------
// A text that is not a number is told in words; a beep is only a beep.

struct EditFixture {
  QStatusBar bar;
  QtQuestionPort port;
  RealEditWidget edit{&port};
  std::vector<QString> told;
  EditFixture() {
    port.SetStatusBar(&bar);
    edit.setObjectName("gamma");
    edit.SetValue(1.5L);
    QObject::connect(&edit, &RealEditWidget::notANumber,
                     [this](const QString& m) { told.push_back(m); });
    edit.show();
    edit.setFocus();
  }
};

TEST(Newcomer, TextThatIsNotANumberIsToldInWords) {
  {
    SCOPED_TRACE("a refused key, over a selection that stays");
    EditFixture f;
    f.edit.selectAll();
    QTest::keyClick(&f.edit, Qt::Key_A);
    EXPECT_EQ(f.bar.currentMessage(), "gamma: \"a\" is not a number");
    EXPECT_EQ(f.edit.text(), "1.5");
    EXPECT_EQ(f.port.Sounds().back(), Sound::Beep);
    QTest::keyClick(&f.edit, Qt::Key_End);
    QTest::keyClick(&f.edit, Qt::Key_X);
    EXPECT_EQ(f.bar.currentMessage(), "gamma: \"1.5x\" is not a number");
    EXPECT_EQ(f.told.size(), 2U);
  }
  {
    SCOPED_TRACE("a pasted text that does not read, taken with Enter");
    EditFixture f;
    QApplication::clipboard()->setText("abc");
    f.edit.selectAll();
    f.edit.paste();
    ASSERT_TRUE(f.edit.Modified());
    QTest::keyClick(&f.edit, Qt::Key_Return);
    EXPECT_EQ(f.bar.currentMessage(), "gamma: \"ABC\" is not a number");
    EXPECT_EQ(f.edit.text(), "1.5");  // the value stays
    EXPECT_EQ(f.edit.Value(), 1.5L);
  }
  {
    SCOPED_TRACE("a pasted text that does not read, left with the focus");
    EditFixture f;
    QApplication::clipboard()->setText("1..2");
    f.edit.selectAll();
    f.edit.paste();
    EXPECT_EQ(f.edit.Value(), 1.5L);
    ASSERT_FALSE(f.told.empty());
    EXPECT_EQ(f.told.back(), "gamma: \"1..2\" is not a number");
  }
  {
    SCOPED_TRACE("a number typed is no news");
    EditFixture f;
    f.edit.selectAll();
    QTest::keyClicks(&f.edit, "2.5");
    QTest::keyClick(&f.edit, Qt::Key_Return);
    EXPECT_EQ(f.edit.Value(), 2.5L);
    EXPECT_TRUE(f.told.empty());
    EXPECT_TRUE(f.bar.currentMessage().isEmpty());
  }
}

TEST(Newcomer, SoundsOnlyNoteWhatTheyTell) {
  QStatusBar bar;
  QtQuestionPort port;
  port.SetStatusBar(&bar);
  bar.showMessage("x = 0.5");
  port.Notify(Sound::Beep);
  port.Notify(Sound::Error);
  EXPECT_EQ(bar.currentMessage(), "x = 0.5");  // a plain beep leaves the bar alone
  port.Notify(Sound::Exclamation);
  EXPECT_EQ(bar.currentMessage(), "Run finished");
  port.Notify(Sound::Question);
  EXPECT_EQ(bar.currentMessage(), "End time reached");
}

// ---------------------------------------------------------------------------
// Every window at 1280x800.

QString ShotDir() {
  const QString dir = QCoreApplication::applicationDirPath() + "/screenshots";
  QDir().mkpath(dir);
  return dir;
}

// The window fits the screen with its frame; every numeric edit shown is
// wide enough for its text. A screenshot is saved as `name`.png.
void CheckFits(QWidget& window, const QString& name) {
  SCOPED_TRACE(name.toStdString());
  const QSize hint = window.sizeHint().expandedTo(window.minimumSizeHint());
  EXPECT_LE(window.minimumSizeHint().width() + kFrameWidth, kScreen.width());
  EXPECT_LE(window.minimumSizeHint().height() + kFrameHeight, kScreen.height());
  EXPECT_LE(hint.width() + kFrameWidth, kScreen.width()) << "wants " << hint.width();
  EXPECT_LE(hint.height() + kFrameHeight, kScreen.height()) << "wants " << hint.height();
  if (!window.isWindow() || window.objectName() != "main")
    window.resize(hint.boundedTo(kScreen.size() - QSize(kFrameWidth, kFrameHeight)));
  QApplication::processEvents();
  for (RealEditWidget* e : window.findChildren<RealEditWidget*>()) {
    if (!e->isVisibleTo(&window)) continue;
    QStyleOptionFrame opt;
    opt.initFrom(e);
    const int frame = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e);
    const int needed = e->fontMetrics().horizontalAdvance(e->text()) + 2 * frame + 4;
    EXPECT_LE(needed, e->width()) << e->objectName().toStdString() << " \""
                                  << e->text().toStdString() << "\" is " << e->width()
                                  << " px wide";
  }
  window.grab().save(ShotDir() + "/" + name + ".png");
}

TEST(Newcomer, MainWindowFitsA1280x800Screen) {
  MainWindow w;
  w.setObjectName("main");
  w.FitTo(kScreen);
  w.show();
  QApplication::processEvents();
  EXPECT_LE(w.width() + kFrameWidth, kScreen.width());
  EXPECT_LE(w.height() + kFrameHeight, kScreen.height());
  EXPECT_GE(w.width(), 1200);  // the room is used
  // The status bar and the bottom of the table (its scroll bar) are inside.
  const QRect inside = w.rect();
  EXPECT_TRUE(inside.contains(w.statusBar()->geometry()));
  const QRect table(w.Table()->mapTo(&w, QPoint(0, 0)), w.Table()->size());
  EXPECT_LE(table.bottom(), w.statusBar()->geometry().top());
  CheckFits(w, "main_window");
  w.FitTo(QRect(0, 0, 1920, 1080));
  EXPECT_EQ(w.size(), QSize(1280, 820));  // a larger screen: the designed size
}

TEST(Newcomer, EveryDialogFitsA1280x800Screen) {
  MainWindow w;
  Answers answers;
  answers.Install(w.Port());
  w.show();
  using Step = std::function<void(DialogForm&)>;
  std::map<std::string, std::vector<std::pair<QString, Step>>> views;
  // The EOS dialog with each type, the thermal pages, the initial state with
  // a second material and a layer boundary at each end.
  for (std::size_t t = 0; t < kEqTypeCaptions.size(); ++t) {
    const QString caption = QString::fromStdString(StripAmpersands(kEqTypeCaptions[t]));
    views["eos"].emplace_back("eos_" + QString::number(t), [t](DialogForm& f) {
      f.Editors().Enter("EqType", QString::number(t));
    });
  }
  views["thermal"] = {{"thermal_constant", [](DialogForm& f) { f.Editors().Enter("Page", "0"); }},
                      {"thermal_simple_metall", [](DialogForm& f) {
                         f.Editors().Enter("Page", "1");
                         f.Editors().Enter("mEdit", "10.0416166666667");
                       }}};
  views["init"] = {{"init", [](DialogForm&) {}}, {"init_second_material", [](DialogForm& f) {
                                                    f.Editors().Enter("Len", "1");
                                                    f.Editors().Enter("xShiftDiv", "10");
                                                    f.Editors().Enter("BoundQ", "0");
                                                    f.Editors().Enter("Bound0", "0");
                                                  }}};
  std::map<std::string, int> opened;
  w.ExecDialog = [&](DialogForm& form) {
    const std::string key = form.Model().Key();
    ++opened[key];
    form.show();
    QApplication::processEvents();
    auto it = views.find(key);
    if (it == views.end()) {
      CheckFits(form, QString::fromStdString(key));
    } else {
      for (const auto& [name, step] : it->second) {
        step(form);
        form.adjustSize();
        CheckFits(form, name);
      }
    }
    form.hide();
    return int(QDialog::Rejected);
  };
  // Choosing a table type opens the table window at once.
  int tableWindows = 0;
  w.ExecWindow = [&](QDialog& window) {
    if (tableWindows++ == 0) {
      window.show();
      QApplication::processEvents();
      CheckFits(window, "table_window");
      window.hide();
    }
    return int(QDialog::Rejected);
  };
  w.EosDialog(false);
  w.ThermalDialog();
  w.InitShiftClick();
  w.SourceDialog();
  w.VisClick(true);
  w.FormatClick();
  for (const char* key : {"eos", "thermal", "init", "source", "viscosity", "format"})
    EXPECT_EQ(opened[key], 1) << key;
  EXPECT_EQ(tableWindows, 2);  // "Table" and "Scaled Tab"

  LayersWindow& layers = *w.Layers();
  layers.Refresh();
  layers.show();
  CheckFits(layers, "layers_window");
  layers.hide();
}

// In the initial-state dialog each boundary's temperature sits beside its
// boundary choice.
TEST(Newcomer, BoundaryTemperaturesSitByTheirGroups) {
  MainWindow w;
  Answers answers;
  answers.Install(w.Port());
  bool checked = false;
  w.ExecDialog = [&](DialogForm& form) -> int {
    form.show();
    form.Editors().Enter("Bound0", "0");
    form.Editors().Enter("BoundQ", "0");
    QApplication::processEvents();
    for (const auto& [group, temperature] :
         std::vector<std::pair<const char*, const char*>>{{"Bound0", "T0"}, {"BoundQ", "Tq"}}) {
      SCOPED_TRACE(group);
      QWidget* g = form.findChild<QWidget*>(group);
      QWidget* t = form.findChild<QWidget*>(temperature);
      EXPECT_TRUE(g && t);
      if (!g || !t) continue;
      const QRect gr(g->mapTo(&form, QPoint(0, 0)), g->size());
      const QRect tr(t->mapTo(&form, QPoint(0, 0)), t->size());
      // Next to each other: the field starts within a row below the group,
      // or on its row, and overlaps it sideways.
      EXPECT_LE(std::abs(tr.top() - gr.bottom()), 2 * t->height())
          << "group at " << gr.top() << ", field at " << tr.top();
      EXPECT_LT(std::abs(tr.left() - gr.left()), gr.width() + t->width());
    }
    checked = true;
    form.hide();
    return int(QDialog::Rejected);
  };
  w.InitShiftClick();
  EXPECT_TRUE(checked);
}

// ---------------------------------------------------------------------------
// What the run files set can be clicked.

// The examples end the constant electron page with NoConduct; the button is
// on that page, and clicking it gives what the run file gives.
TEST(Newcomer, ConstantElectronPageEndsWithNoConduct) {
  MainWindow w;
  Answers answers;
  answers.table["No all thermodinamic?"] = Button::Yes;
  answers.table["Save(print) settings?"] = Button::No;
  answers.Install(w.Port());
  bool shown = false;
  w.ExecDialog = [&](DialogForm& form) {
    form.show();
    form.Editors().Enter("rho0Edit", "1");
    auto* b = form.findChild<QPushButton*>("NoCondBtn");
    shown = b && b->isVisible();
    if (shown) b->click();
    return form.result();
  };
  EXPECT_TRUE(w.ThermalDialog());
  ASSERT_TRUE(shown);
  const SimContext& ctx = w.Session().Ctx;
  EXPECT_TRUE(ctx.NoConduct);
  EXPECT_TRUE(ctx.NoThermo);
  EXPECT_EQ(w.Session().Thermal().CloseBy, 1);
  EXPECT_EQ(ctx.ElPage, el_page::kConstant);
  const auto used = w.UsedTables();
  EXPECT_NE(std::find(used.begin(), used.end(), "thermal"), used.end());
}

// A profile saved through the file chooser (at a Break, at the end, by Save)
// ends in ".DAT" like the profiles a run writes by itself, whatever case the
// chooser's "*.dat" filter left.
TEST(Newcomer, ProfileNamesKeepTheRunFilesExtensionCase) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/out/0001.dat", "/out/0001.DAT"}, {"/out/0001.Dat", "/out/0001.DAT"},
      {"/out/0001.DAT", "/out/0001.DAT"}, {"/out/0001.txt", "/out/0001.txt"},
      {"/out/.dat", "/out/.dat"},         {"0001", "0001"},
      {"/out.dat/0001", "/out.dat/0001"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(SameCaseAsRunFiles(in), out) << in;
}

}  // namespace
}  // namespace tessmar::app
