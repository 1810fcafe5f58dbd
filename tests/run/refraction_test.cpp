// The refraction-data window in the main window's logic: its life from the
// "Refraction" button, the refresh that recalculates it, the initial-state
// OK, and "_opt.dat" beside a profile.
#include "run/refraction.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/hydr_stat.h"
#include "run/file_error.h"
#include "run/profile_files.h"
#include "run/session.h"
#include "session_fixture.h"

namespace tessmar {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct Fixture {
  ScriptedQuestionPort port;
  TSession s{&port};
  fs::path dir;

  Fixture() {
    dir = fs::temp_directory_path() /
          ("tessmar_refr_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    s.SetSaveDir(dir.string());
    test::QueueQuietAnswers(port, 2);
    test::SetUpSodTube(s, 40);
    // A transparent medium whose index grows with the density.
    s.Ctx.EpsFunc.Install([](Real rho, Real, Real, Real) { return cplx::Make(1 + 2 * rho, 0); });
  }
  ~Fixture() { fs::remove_all(dir); }

  // "Refraction" pressed, the window closed as `how` after its "Calculate"
  // chose the RP file `rp`.
  void Open(RefrClose how, const std::string& rp = "rp.DAT") {
    s.RefractionClick([&](TRefractData& w, bool modal) {
      EXPECT_TRUE(modal);
      port.QueueFile(FileAnswer{(dir / rp).string(), 1});
      EXPECT_EQ(w.CalcClick(), RefrCalcResult::kDone);
      return how;
    });
  }
};

TEST(RefractionWindow, ButtonCreatesShowsAgainAndExitDestroys) {
  Fixture fx;
  EXPECT_FALSE(fx.s.RefractionOpen());
  EXPECT_FALSE(fx.s.Form.Integr.RefrVisible);
  // "Close" leaves the window and the hidden field.
  fx.Open(RefrClose::kClose);
  EXPECT_TRUE(fx.s.RefractionOpen());
  EXPECT_FALSE(fx.s.Form.Integr.RefrVisible);
  // Later presses show the same window without waiting.
  bool shown = false;
  fx.s.RefractionClick([&](TRefractData&, bool modal) {
    EXPECT_FALSE(modal);
    shown = true;
    return RefrClose::kOk;
  });
  EXPECT_TRUE(shown);
  fx.s.RefractionClosed(RefrClose::kOk);
  EXPECT_TRUE(fx.s.Form.Integr.RefrVisible);
  // The field shows (R, P) as complex text.
  const TRefractData& w = fx.s.Refraction();
  EXPECT_EQ(fx.s.Form.Integr.RefrValue, cplx::Make(w.R, w.P));
  EXPECT_EQ(fx.s.Form.Integr.Refr,
            fx.s.Form.Integr.Text(w.R) + " +_i* " + fx.s.Form.Integr.Text(w.P));
  // "&Exit": the window goes; a new one starts without an RP file.
  fx.s.RefractionClosed(RefrClose::kExit);
  EXPECT_FALSE(fx.s.RefractionOpen());
  fx.Open(RefrClose::kOk, "second.DAT");
  EXPECT_EQ(fx.s.Refraction().RPFileName, (fx.dir / "second.DAT").string());
}

TEST(RefractionWindow, OptDataGoesBesideAProfileOnlyWhileShownAndOpen) {
  Fixture fx;
  const std::string name = (fx.dir / "p.DAT").string();
  fx.Open(RefrClose::kClose);
  ASSERT_TRUE(WriteProfile(fx.s.Form, name, false));
  EXPECT_FALSE(fs::exists(fx.dir / "p_opt.dat")) << "the value is not shown";
  fx.s.RefractionClosed(RefrClose::kOk);
  ASSERT_TRUE(WriteProfile(fx.s.Form, name, false));
  EXPECT_EQ(Slurp(fx.dir / "p_opt.dat"), fx.s.Refraction().OptDataText());
  const std::string side = Slurp(fx.dir / "p.TXT");
  EXPECT_NE(side.find("\r\nRefract = " + fx.s.Form.Integr.Refr + "\r\n"), std::string::npos);
  fs::remove(fx.dir / "p_opt.dat");
  fx.s.RefractionClosed(RefrClose::kExit);
  ASSERT_TRUE(WriteProfile(fx.s.Form, name, false));
  EXPECT_FALSE(fs::exists(fx.dir / "p_opt.dat")) << "the window is gone";
}

TEST(RefractionWindow, RefreshAfterAnIntervalAddsARowOrEndsTheRunOnAWriteError) {
  Fixture fx;
  fx.Open(RefrClose::kOk);
  const fs::path rp = fx.dir / "rp.DAT";
  const std::string before = Slurp(rp);
  fx.s.Ctx.Time = 2e-12L;
  RecalcRefraction(fx.s.Form, true);
  const std::string after = Slurp(rp);
  ASSERT_EQ(after.substr(0, before.size()), before);
  EXPECT_EQ(after.substr(before.size()).substr(0, 12), "           2");

  // The RP file cannot take the row: the run ends, a button press says so.
  fx.s.Refraction().RPFileName = (fx.dir / "gone" / "rp.DAT").string();
  EXPECT_THROW(RecalcRefraction(fx.s.Form, true), FileWriteError);
  const std::size_t said = fx.port.Texts().size();
  RecalcRefraction(fx.s.Form, false);
  ASSERT_EQ(fx.port.Texts().size(), said + 1);
  EXPECT_EQ(fx.port.Texts().back().rfind("Cannot write file ", 0), 0u);
}

TEST(RefractionWindow, ExpandedTargetDuringARunWritesNothingAndGoesOn) {
  Fixture fx;
  fx.Open(RefrClose::kOk);
  const fs::path rp = fx.dir / "rp.DAT";
  const std::string before = Slurp(rp);
  auto& s = *fx.s.Ctx.State;
  for (int i = 0; i <= s.CellCount(); ++i) s.x[i] *= 1e4L;  // every cell below 0.1
  EXPECT_NO_THROW(RecalcRefraction(fx.s.Form, true));
  EXPECT_EQ(Slurp(rp), before);
  ASSERT_FALSE(fx.port.Texts().empty());
  EXPECT_EQ(fx.port.Texts().back().rfind("No condensed layer", 0), 0u);
}

TEST(RefractionWindow, InitialStateOkChoosesTheRPFileAgainAndRecalculates) {
  Fixture fx;
  fx.Open(RefrClose::kOk);
  const std::size_t files = fx.port.fileRequests.size();
  // A new target: the save dialog proposes the RP file; Yes appends to it.
  fx.port.QueueFile(FileAnswer{(fx.dir / "rp.DAT").string(), 1});
  fx.port.QueueAnswer(Button::No);   // Save(print) settings?
  fx.port.QueueAnswer(Button::No);   // Shift graph x0 to right (L0)?
  fx.port.QueueAnswer(Button::Yes);  // Append new data to existing file
  test::ApplyTable(fx.s, "init", {{"Dimension", 20LL}, {"xShiftDiv", 10LL}});
  ASSERT_EQ(fx.port.fileRequests.size(), files + 1);
  EXPECT_EQ(fx.port.fileRequests.back().fileName, (fx.dir / "rp.DAT").string());
  const auto texts = fx.port.Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Append new data to existing file"), texts.end());
  // Header, the row of the first target, the row of the new one.
  const std::string rp = Slurp(fx.dir / "rp.DAT");
  EXPECT_EQ(std::count(rp.begin(), rp.end(), '\n'), 3);
}

}  // namespace
}  // namespace tessmar
