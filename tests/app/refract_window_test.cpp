// The refraction-data window on screen: opened from the integral values'
// "Refraction" modally the first time, its table after "Calculate", the Refr
// field shown after OK, and "&Exit" that lets the window go.

#include "app/refract_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include "answers.h"
#include "app/dialog_form.h"
#include "app/main_window.h"
#include "run/session_fixture.h"
#include "setup/refract_data.h"

namespace tessmar::app {
namespace {

QPushButton* ButtonOf(QWidget& w, const QString& caption) {
  for (auto* b : w.findChildren<QPushButton*>())
    if (b->text() == caption) return b;
  return nullptr;
}

TEST(RefractWindow, OpensModallyCalculatesShowsRefrAndExits) {
  MainWindow w;
  test::Answers answers;
  answers.table = {{"Save(print) settings?", Button::No},
                   {"Shift graph x0 to right (L0)?", Button::No}};
  answers.Install(w.Port());
  TSession& s = w.Session();
  tessmar::test::SetUpSodTube(s, 20);
  s.Ctx.EpsFunc.Install([](Real rho, Real, Real, Real) { return cplx::Make(1 + 2 * rho, 0); });
  QTemporaryDir dir;
  const std::string rp = dir.filePath("rp.DAT").toStdString();
  w.Port().File = [&](const FileRequest&) { return FileAnswer{rp, 1}; };

  auto* integr = w.findChild<QLineEdit*>("Refr");
  ASSERT_NE(integr, nullptr);
  int modal = 0;
  w.ExecWindow = [&](QDialog& window) {
    ++modal;
    auto& rw = dynamic_cast<RefractWindow&>(window);
    EXPECT_EQ(rw.windowTitle(), "RefractData");
    EXPECT_EQ(rw.Grid()->columnCount(), 7);
    EXPECT_EQ(rw.Grid()->horizontalHeaderItem(5)->text(), "n");
    // "Calculate": the tube's two media (the light half over the dense one).
    static_cast<QPushButton*>(rw.Editors().Editor("CalcBtn"))->click();
    EXPECT_EQ(rw.Grid()->rowCount(), 2);
    return int(QDialog::Accepted);
  };
  w.RefractionClick();
  EXPECT_EQ(modal, 1);
  ASSERT_NE(w.Refraction(), nullptr);
  EXPECT_TRUE(w.Refraction()->isVisible()) << "OK shows it again without waiting";
  EXPECT_TRUE(s.Form.Integr.RefrVisible);
  EXPECT_FALSE(integr->isHidden());
  EXPECT_EQ(integr->text().toStdString(), s.Form.Integr.Refr);
  EXPECT_NE(s.Form.Integr.Refr.find(" +_i* "), std::string::npos);

  // Later presses show the same window without a modal loop.
  w.Refraction()->hide();
  w.RefractionClick();
  EXPECT_EQ(modal, 1);
  EXPECT_TRUE(w.Refraction()->isVisible());

  // "&Exit": the window goes; the next press makes a new one, modally.
  ButtonOf(*w.Refraction(), "&Exit")->click();
  EXPECT_EQ(w.Refraction(), nullptr);
  EXPECT_FALSE(s.RefractionOpen());
  w.ExecWindow = [&](QDialog&) {
    ++modal;
    return int(QDialog::Rejected);  // "Close"
  };
  w.RefractionClick();
  EXPECT_EQ(modal, 2);
  EXPECT_TRUE(s.RefractionOpen());
  ASSERT_NE(w.Refraction(), nullptr);
  EXPECT_FALSE(w.Refraction()->isVisible());
}

}  // namespace
}  // namespace tessmar::app
