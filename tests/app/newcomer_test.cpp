// The desktop program as a newcomer meets it: a refused OK says why, a text
// that is not a number is told in words, every window fits a 1280x800 screen
// with its numbers shown whole, and what a run file sets can be clicked.
// Screenshots of every form go to the test binary's directory
// ("screenshots/") for a person to look at; they are not compared.

#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "answers.h"
#include "app/dialog_form.h"
#include "app/graph_view.h"
#include "app/layers_window.h"
#include "app/main_window.h"
#include "app/print.h"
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

// A button whose action a check refuses (a page's own OK, PreHt) says why as
// OK does; so does the OK of the source dialog.
TEST(Newcomer, RefusingButtonsAndTheSourceDialogSayWhy) {
  MainWindow w;
  Answers answers;
  answers.Install(w.Port());
  std::map<std::string, QString> hints;
  w.ExecDialog = [&](DialogForm& form) {
    form.show();
    const std::string key = form.Model().Key();
    auto click = [&form](const char* button) {
      if (auto* b = form.findChild<QPushButton*>(button)) b->click();
    };
    if (key == "thermal") {
      form.Editors().Enter("Page", "0");
      form.Editors().Enter("rho0Edit", "0");
      click("OkBitBtn2");
      hints["thermal OK"] = HintOf(form);
    } else if (key == "source") {
      form.Editors().Enter("AEdit", "10");
      form.Editors().Enter("dEdit", "-20");
      form.Editors().Enter("tEdit", "0");
      form.PressOk();
      hints["source OK"] = HintOf(form);
      click("PreHtBtn");
      hints["PreHt"] = HintOf(form);
      // A field left afterwards takes the note away; a button that goes
      // through does not bring it back.
      form.Editors().Enter("tEdit", "100");
      hints["after the fix"] = HintOf(form);
    }
    form.hide();
    return int(QDialog::Rejected);
  };
  w.ThermalDialog();
  w.SourceDialog();
  const std::map<std::string, QString> expected = {
      {"thermal OK", "Needs attention: rho_0 = \u2014 cannot be 0"},
      {"source OK", "Needs attention: tau, fsec \u2014 cannot be 0: the duration of the pulse"},
      {"PreHt",
       "Needs attention: tau, fsec \u2014 must be greater than 0 before PreHt: the pre-heating "
       "follows this pulse"},
      {"after the fix", ""},
  };
  EXPECT_EQ(hints, expected);
  EXPECT_EQ(w.Port().LastStatus(), expected.at("PreHt"));
}

// The electron pages are tabs above their fields: a tab shows its page, a
// page this build lacks is refused and its tab is not taken.
TEST(Newcomer, ElectronPagesAreTabs) {
  MainWindow w;
  Answers answers;
  answers.Install(w.Port());
  struct Seen {
    int tabs = 0;
    std::vector<std::string> captions;
    int pageAfterNoble = -1, tabAfterNoble = -1;
    int pageAfterNoMetall = -1, tabAfterNoMetall = -1;
    bool nobleFieldShown = false, simpleFieldHidden = false;
  } seen;
  w.ExecDialog = [&](DialogForm& form) {
    form.show();
    QTabBar* tabs = form.Tabs();
    if (!tabs) return int(QDialog::Rejected);
    seen.tabs = tabs->count();
    for (int i = 0; i < tabs->count(); ++i) seen.captions.push_back(tabs->tabText(i).toStdString());
    auto& th = static_cast<TThermParamDialog&>(form.Model());
    tabs->setCurrentIndex(el_page::kNobleMetall);
    seen.pageAfterNoble = th.Page;
    seen.tabAfterNoble = tabs->currentIndex();
    seen.nobleFieldShown = th.At("rho_mdEdit").Visible();
    seen.simpleFieldHidden = !th.At("nu0Edit").Visible();
    tabs->setCurrentIndex(el_page::kNoMetall);
    seen.pageAfterNoMetall = th.Page;
    seen.tabAfterNoMetall = tabs->currentIndex();
    form.hide();
    return int(QDialog::Rejected);
  };
  w.ThermalDialog();
  EXPECT_EQ(seen.tabs, el_page::kCount);
  ASSERT_GT(seen.captions.size(), 1u);
  EXPECT_EQ(seen.captions[1], "Simple metall");
  EXPECT_EQ(seen.pageAfterNoble, el_page::kNobleMetall);
  EXPECT_EQ(seen.tabAfterNoble, el_page::kNobleMetall);
  EXPECT_TRUE(seen.nobleFieldShown);
  EXPECT_TRUE(seen.simpleFieldHidden);
  EXPECT_EQ(seen.pageAfterNoMetall, el_page::kNoMetall);
  EXPECT_EQ(seen.tabAfterNoMetall, el_page::kNoMetall);
}

// Every field a user types into, picks or presses says in plain words what
// it is (the tooltip and the status bar show it): the captions stay as
// terse as they are.
TEST(Newcomer, EveryFieldHasAHelpText) {
  MainWindow w;
  std::vector<std::string> missing;
  std::set<const DialogModel*> seen;
  for (const RunTable& t : w.Session().Tables()) {
    if (!t.Model || !seen.insert(t.Model).second) continue;
    for (const Field& f : t.Model->Fields())
      if (!f.ReadOnly() && f.HelpText().empty()) missing.push_back(t.Key + "." + f.Name());
  }
  EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

// The help text of a field is its tooltip, beside the caption too, and the
// status bar shows it while the pointer is over the field, also in a dialog
// (which has no status bar of its own).
TEST(Newcomer, HelpShowsAsTooltipAndInTheStatusBar) {
  MainWindow w;
  Answers answers;
  answers.Install(w.Port());
  w.show();
  struct Seen {
    QString tip, labelTip, whileOver, afterLeaving, overCaption;
  };
  std::map<std::string, Seen> seen;
  w.ExecDialog = [&](DialogForm& form) {
    form.show();
    for (const char* name : {"T_rho", "DisT", "NoElEOS"}) {
      QWidget* e = form.Editors().Editor(name);
      QLabel* l = form.Editors().Label(name);
      Seen& s = seen[name];
      s.tip = e->toolTip();
      s.labelTip = l ? l->toolTip() : e->toolTip();
      QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
      QApplication::sendEvent(e, &enter);
      s.whileOver = w.statusBar()->currentMessage();
      QEvent leave(QEvent::Leave);
      QApplication::sendEvent(e, &leave);
      s.afterLeaving = w.statusBar()->currentMessage();
      QWidget* caption = l ? static_cast<QWidget*>(l) : e;
      QApplication::sendEvent(caption, &enter);
      s.overCaption = w.statusBar()->currentMessage();
      QApplication::sendEvent(caption, &leave);
    }
    form.hide();
    return int(QDialog::Rejected);
  };
  w.EosDialog(false);
  const TEosDialog& eos = w.Session().Eos();
  for (const char* name : {"T_rho", "DisT", "NoElEOS"}) {
    SCOPED_TRACE(name);
    const QString help = QString::fromStdString(eos.Find(name)->HelpText());
    ASSERT_FALSE(help.isEmpty());
    EXPECT_EQ(seen[name].tip, help);
    EXPECT_EQ(seen[name].labelTip, help);
    EXPECT_EQ(seen[name].whileOver, help);
    EXPECT_EQ(seen[name].afterLeaving, "");
    EXPECT_EQ(seen[name].overCaption, help);
  }
  // The main window's own fields too.
  for (const char* name : {"Len", "Dimension", "DrawFrom", "dt1"}) {
    QWidget* e = w.findChild<QWidget*>(name);
    ASSERT_TRUE(e) << name;
    EXPECT_FALSE(e->statusTip().isEmpty()) << name;
    EXPECT_EQ(e->statusTip(), e->toolTip()) << name;
  }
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

// The window fits the screen with its frame; every line edit, spinner and
// combo box shown is wide enough for its text. A screenshot is saved as
// `name`.png.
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
  for (QLineEdit* e : window.findChildren<QLineEdit*>()) {
    if (!e->isVisibleTo(&window) || e->text().isEmpty()) continue;
    // A spinner's or combo box's line edit: measured by its owner below.
    if (qobject_cast<QAbstractSpinBox*>(e->parentWidget()) ||
        qobject_cast<QComboBox*>(e->parentWidget()))
      continue;
    QStyleOptionFrame opt;
    opt.initFrom(e);
    const int frame = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e);
    const int needed = e->fontMetrics().horizontalAdvance(e->text()) + 2 * frame + 4;
    EXPECT_LE(needed, e->width()) << e->objectName().toStdString() << " \""
                                  << e->text().toStdString() << "\" is " << e->width()
                                  << " px wide";
  }
  for (QAbstractSpinBox* b : window.findChildren<QAbstractSpinBox*>()) {
    if (!b->isVisibleTo(&window)) continue;
    EXPECT_LE(b->sizeHint().width(), b->width())
        << b->objectName().toStdString() << " \"" << b->text().toStdString() << "\"";
  }
  for (QComboBox* c : window.findChildren<QComboBox*>()) {
    if (!c->isVisibleTo(&window) || c->currentText().isEmpty()) continue;
    const int needed = c->fontMetrics().horizontalAdvance(c->currentText()) + 30;
    EXPECT_LE(needed, c->width()) << c->objectName().toStdString() << " \""
                                  << c->currentText().toStdString() << "\"";
  }
  window.grab().save(ShotDir() + "/" + name + ".png");
}

// The modal window a call opens (a message box, the print scaling dialog):
// checked, saved as `name`.png and closed.
void CheckModal(const QString& name, const std::function<void()>& open) {
  bool seen = false;
  QTimer::singleShot(0, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    seen = true;
    CheckFits(*modal, name);
    if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
  });
  open();
  EXPECT_TRUE(seen) << name.toStdString();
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
  // The second material's EOS with the types it takes.
  for (const char* type : {"0", "8", "9", "10", "11", "12", "13", "16"})
    views["eos_left"].emplace_back(QString("eos_left_") + type,
                                   [type](DialogForm& f) { f.Editors().Enter("EqType", type); });
  // The source heating the start (d < 0) offers PreHt; the pre-heating
  // dialog it opens is accepted, so that its label shows.
  views["source"] = {{"source", [](DialogForm&) {}},
                     {"source_heated_start", [](DialogForm& f) {
                        f.Editors().Enter("AEdit", "50");
                        f.Editors().Enter("tEdit", "100");
                        f.Editors().Enter("dEdit", "-20");
                        f.findChild<QPushButton*>("PreHtBtn")->click();
                      }}};
  views["source_preheat"] = {{"source_preheat", [](DialogForm& f) {
                                f.Editors().Enter("AEdit", "5");
                                f.Editors().Enter("dEdit", "30");
                              }}};
  // Save options with a long directory, in both name formats.
  views["save"] = {{"save_options", [](DialogForm&) {}}, {"save_options_fixed", [](DialogForm& f) {
                                                            f.Editors().Enter("RadioGroup1", "1");
                                                            f.Editors().Enter("FormatType", "1");
                                                          }}};
  std::map<std::string, int> opened;
  w.ExecDialog = [&](DialogForm& form) {
    const std::string key = form.windowTitle().endsWith("(second material)")
                                ? std::string("eos_left")
                                : form.Model().Key();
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
    // The pre-heating is accepted (its label shows in the source dialog).
    if (key == "source_preheat") form.PressOk();
    const int result = form.result();
    form.hide();
    return result == QDialog::Accepted ? result : int(QDialog::Rejected);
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
  w.EosDialog(true);
  w.ThermalDialog();
  w.InitShiftClick();
  w.SourceDialog();
  w.VisClick(true);
  w.ElastDialog();
  w.FormatClick();
  w.Form().SaveOptions.DirLabel = "/home/newcomer/simulations/aluminium-film/2024-05-17/run-03/";
  w.SaveOptionsDialog();
  for (const char* key : {"eos", "eos_left", "thermal", "init", "source", "source_preheat",
                          "viscosity", "elastic", "format", "save"})
    EXPECT_EQ(opened[key], 1) << key;
  EXPECT_TRUE(w.Session().Qext().PreHeatingShown());
  EXPECT_EQ(tableWindows, 2);  // "Table" and "Scaled Tab"

  LayersWindow& layers = *w.Layers();
  layers.Refresh();
  layers.show();
  CheckFits(layers, "layers_window");
  layers.hide();

  // The integral values with every panel shown.
  w.Form().Integr.RCPanelVisible = true;
  w.Form().Integr.kPanelVisible = true;
  w.Form().Integr.EkVisible = true;
  w.Form().Integr.T2PanelVisible = true;
  w.IntegrClick();
  QDialog* integr = nullptr;
  for (QDialog* d : w.findChildren<QDialog*>())
    if (d->windowTitle() == "IntegrValues") integr = d;
  ASSERT_NE(integr, nullptr);
  CheckFits(*integr, "integral_values");
  integr->hide();

  // The print scaling dialog of a graph, and the message boxes: a question
  // with three buttons and a long message.
  CheckModal("print_scaling", [&] {
    PrintScale scale = PrintScale::Proportional;
    ChoosePrintScale(scale, &w);
  });
  w.Port().Answer = nullptr;
  w.Port().Message = nullptr;
  CheckModal("question", [&] {
    w.Port().Ask("Save(print) settings?", {Button::Yes, Button::No, Button::Cancel});
  });
  CheckModal("long_message", [&] {
    w.Port().Inform(
        "The step 1234 from t = 0.0123456789 of length 1.2345678E-10 was refused at the smallest "
        "step length: the pressure is not a finite number in cell 17 (x = 0.0175, rho = 2.7); "
        "the record furthest from agreeing is the energy (0.0354 of its scale) in cell 123.",
        MessageKind::Error);
  });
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
// A newcomer's afternoon at 1280x800: the shock tube from its run file, a
// profile loaded and continued, the aluminium slab and the aluminium film
// opened and run, the layered film with its layers table. Every window seen
// on the way fits the screen (screenshots "walk_*").

struct Walk {
  QTemporaryDir dir;
  Answers answers;
  MainWindow w;
  std::string saveDir;  // typed into the save options when a run asks
  std::vector<std::string> dialogs;
  std::string file;                // what the file chooser answers when a file is opened
  std::vector<std::string> saved;  // what it answered when one was saved
  bool addLayer = false;           // the next initial-state dialog adds a layer
  Walk() {
    answers.table = {{"No all thermodinamic?", Button::Yes},
                     {"Save(print) settings?", Button::No},
                     {"Shift graph x0 to right (L0)?", Button::No},
                     {"Results not saved!", Button::No}};
    answers.Install(w.Port());
    // Opening: the file of the step. Saving (a profile at a Break): the
    // name proposed, in the directory the chooser starts in.
    w.Port().File = [this](const FileRequest& r) -> std::optional<FileAnswer> {
      FileAnswer a;
      a.fileName = file;
      a.filterIndex = r.filterIndex;
      if (r.mode == FileMode::Save) {
        const std::filesystem::path proposed(r.fileName);
        a.fileName = WithDefaultExtension(
            proposed.is_absolute() ? r.fileName
                                   : (std::filesystem::path(r.initialDir) / proposed).string(),
            r.defaultExt);
        saved.push_back(a.fileName);
      }
      return a;
    };
    w.ExecDialog = [this](DialogForm& form) {
      dialogs.push_back(form.Model().Key());
      form.show();
      QApplication::processEvents();
      CheckFits(form, QString::fromStdString("walk_" + std::to_string(dialogs.size()) + "_" +
                                             form.Model().Key()));
      if (form.Model().Key() == "save") {
        form.Editors().Enter("DirLabel", QString::fromStdString(saveDir));
        form.PressOk();
      }
      // "&Add layer" once: the dialog comes back for the next layer.
      if (form.Model().Key() == "init" && addLayer && !w.Session().Init().AddLayerMode) {
        addLayer = false;
        // Flat to the end, as the target stands.
        form.Editors().Enter("xf", QString::fromStdString(form.Model().At("Len").Text()));
        form.Editors().Enter("xShiftDiv", "0");
        form.findChild<QPushButton*>("AddLayerBtn")->click();
        EXPECT_EQ(HintOf(form).toStdString(), "");
      }
      const int r = form.result();
      form.hide();
      return r;
    };
    w.setObjectName("main");
    w.FitTo(kScreen);
    w.show();
    QApplication::processEvents();
  }
  void Shot(const char* name) {
    SCOPED_TRACE(name);
    QApplication::processEvents();
    CheckFits(w, QString("walk_") + name);
    // Every graph shown holds a picture.
    for (int i = 0; i < 4; ++i) {
      GraphView* g = w.Graph(i);
      if (g->isVisible() && w.Session().Ctx.State) {
        EXPECT_FALSE(g->Image().isNull()) << i;
      }
    }
    // No number of the table is cut: each column is as wide as its texts.
    const TResultTable& t = w.Form().Data;
    const QFontMetrics fm(w.Table()->font());
    for (int c = 0; c < t.ColCount(); ++c) {
      int widest = 0, row = 0;
      for (int r = 1; r < t.RowCount(); ++r)
        if (const int px = fm.horizontalAdvance(QString::fromStdString(t.Cell(c, r)));
            px > widest) {
          widest = px;
          row = r;
        }
      EXPECT_LE(widest + 8, w.Table()->columnWidth(c))
          << t.Cell(c, 0) << " \"" << t.Cell(c, row) << "\" in row " << row;
    }
  }
  std::string Out(const std::string& sub) {
    const std::string d = dir.filePath(QString::fromStdString(sub)).toStdString();
    std::filesystem::create_directories(d);
    return d;
  }
  // An example opened from a copy: nothing the walk saves can reach the sources.
  void Open(const std::string& example) {
    file = Out("examples") + "/" + example;
    std::filesystem::copy_file(std::string(TESSMAR_EXAMPLES_DIR) + "/" + example, file,
                               std::filesystem::copy_options::overwrite_existing);
    w.OpenRunFileClick();
  }
};

std::vector<std::string> Names(const std::string& dir, const std::string& ext) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().extension() == ext) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(Newcomer, AnAfternoonAt1280x800) {
  Walk walk;
  MainWindow& w = walk.w;
  walk.Shot("01_start");

  // The shock tube: opened, run to its end, asked for a save directory.
  walk.saveDir = walk.Out("tube");
  walk.Open("shock-tube.toml");
  EXPECT_EQ(w.Session().Ctx.State->CellCount(), 1000);
  walk.Shot("02_tube_opened");
  w.CalculateClick();
  EXPECT_NEAR(static_cast<double>(w.Session().Ctx.Time), 0.2, 1e-9);
  EXPECT_EQ(
      Names(walk.saveDir, ".DAT"),
      (std::vector<std::string>{"0000p050.DAT", "0000p100.DAT", "0000p150.DAT", "0000p200.DAT"}));
  walk.Shot("03_tube_run");
  // A closer look: the middle of the tube, the integral values, the profile
  // saved by hand (where the chooser proposes, with its picture).
  w.findChild<QSpinBox*>("DrawFrom")->setValue(400);
  w.findChild<QSpinBox*>("DrawTo")->setValue(900);
  walk.Shot("03_tube_middle");
  w.IntegrClick();
  for (QDialog* d : w.findChildren<QDialog*>())
    if (d->windowTitle() == "IntegrValues") {
      CheckFits(*d, "walk_03_integral_values");
      d->hide();
    }
  walk.answers.table["Save multi2x2 picture?"] = Button::Ok;
  w.SaveClick();
  ASSERT_EQ(walk.saved.size(), 2u) << ::testing::PrintToString(walk.saved);
  EXPECT_EQ(std::filesystem::path(walk.saved[0]).parent_path(), walk.saveDir);
  EXPECT_TRUE(std::filesystem::exists(walk.saved[0])) << walk.saved[0];
  EXPECT_TRUE(std::filesystem::exists(walk.saved[1])) << walk.saved[1];
  walk.saved.clear();

  // A profile of the tube loaded and continued to 0.3: the run goes on from
  // the profile's time.
  walk.file = walk.saveDir + "/0000p100.DAT";
  w.LoadFileClick();
  EXPECT_NEAR(static_cast<double>(w.Form().TotalTime), 0.1, 1e-9);
  walk.Shot("04_profile_loaded");
  w.RunFields().Enter("EndTime", "0.3");
  w.CalculateClick();
  EXPECT_NEAR(static_cast<double>(w.Session().Ctx.Time), 0.3, 1e-9);
  EXPECT_EQ(Names(walk.saveDir, ".DAT"),
            (std::vector<std::string>{"0000p050.DAT", "0000p100.DAT", "0000p150.DAT",
                                      "0000p200.DAT", "0000p250.DAT", "0000p300.DAT"}));
  walk.Shot("05_profile_continued");
  // The initial-state dialog over the loaded state (Shift, the regridding buttons).
  w.InitShiftClick();

  // The aluminium slab and the aluminium film from their run files.
  walk.saveDir = walk.Out("slab");
  walk.Open("al-slab-expansion.toml");
  walk.Shot("06_slab_opened");
  w.CalculateClick();
  walk.Shot("07_slab_run");
  walk.saveDir = walk.Out("film");
  walk.Open("metal-film-2t.toml");
  // Its dialogs as the run file left them (cancelled).
  w.EosDialog(false);
  w.ThermalDialog();
  w.InitShiftClick();
  // Broken off after a few steps (the button reads "X &Break Calc X" while
  // it runs), its profile and picture saved where the choosers propose, then
  // continued to the end by a new end time.
  const auto progress = w.Form().OnProgress;
  int steps = 0;
  w.Form().OnProgress = [&](const RunProgress& p) {
    progress(p);
    if (++steps == 40) w.CalculateClick();
  };
  w.CalculateClick();
  w.Form().OnProgress = progress;
  EXPECT_EQ(w.CalculateButton()->text(), "&Calculate");
  EXPECT_LT(w.Form().EndTime, 0);
  ASSERT_EQ(walk.saved.size(), 2u) << ::testing::PrintToString(walk.saved);
  for (const std::string& saved : walk.saved)
    EXPECT_EQ(std::filesystem::path(saved).parent_path(), std::filesystem::path(walk.Out("film")));
  EXPECT_EQ(std::filesystem::path(walk.saved[0]).extension(), ".DAT");
  EXPECT_EQ(std::filesystem::path(walk.saved[1]).extension(), ".jpg");
  EXPECT_TRUE(w.StatusNote().startsWith("Run stopped at t = ")) << w.StatusNote().toStdString();
  EXPECT_TRUE(w.StatusNote().endsWith(", after which the intervals are 1E-012 again."))
      << w.StatusNote().toStdString();
  EXPECT_TRUE(w.statusBar()->currentMessage().isEmpty());  // the note is in view
  walk.Shot("08_film_broken");
  w.RunFields().Enter("EndTmLV", "0.2");
  w.CalculateClick();
  EXPECT_NEAR(static_cast<double>(w.Session().Ctx.Time), 2e-11, 1e-20);
  // The broken interval is completed, then the run goes on in whole
  // picoseconds again: the profile of the Break, then 0 ps ... 20 ps.
  std::vector<std::string> film = {"#0p6ps.DAT"};
  for (int ps = 0; ps <= 20; ++ps) film.push_back(std::to_string(ps) + "ps.DAT");
  std::sort(film.begin(), film.end());
  EXPECT_EQ(Names(walk.Out("film"), ".DAT"), film);
  walk.Shot("08_film_run");

  // The layered film and its layers table.
  walk.saveDir = walk.Out("layered");
  walk.Open("layered-film.toml");
  w.RunFields().Enter("EndTmLV", "0.05");
  w.CalculateClick();
  walk.Shot("09_layered_run");
  w.LayersClick();
  CheckFits(*w.Layers(), "walk_10_layers_table");
  // Both tables show every column without scrolling sideways.
  EXPECT_EQ(w.Layers()->EosGrid()->horizontalScrollBar()->maximum(), 0);
  EXPECT_EQ(w.Layers()->LayerGrid()->horizontalScrollBar()->maximum(), 0);
  w.Layers()->hide();
  // One more layer by hand: the dialog in add-layer mode, then cancelled.
  walk.addLayer = true;
  w.InitShiftClick();

  // Every run wrote its profiles; nothing went wrong on the way.
  for (const char* run : {"slab", "film", "layered"})
    EXPECT_FALSE(Names(walk.Out(run), ".DAT").empty()) << run;
  EXPECT_TRUE(walk.answers.messages.empty()) << ::testing::PrintToString(walk.answers.messages);
  EXPECT_TRUE(w.StatusNote().isEmpty()) << w.StatusNote().toStdString();
  // A run file whose run writes files asks for the save directory when it
  // is opened; the initial-state dialog was opened by hand, twice for the
  // layer added at the end.
  EXPECT_EQ(walk.dialogs, (std::vector<std::string>{"save", "init", "save", "save", "eos",
                                                    "thermal", "init", "save", "init", "init"}));
  EXPECT_EQ(walk.saved.size(), 2u) << ::testing::PrintToString(walk.saved);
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
