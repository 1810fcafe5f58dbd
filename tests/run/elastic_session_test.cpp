// An aluminium plate on the elastic-plastic solver, set up as a run file sets
// it up: the result table's elastic layout and the stress curve of the
// pressure graph, and a run continued from a saved profile that keeps the
// stress the plate carried.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "base/question_port.h"
#include "core/hydr_stat.h"
#include "run/session_fixture.h"
#include "setup/elast_dialog.h"
#include "setup/init_dialog.h"

namespace tessmar {
namespace {

namespace fs = std::filesystem;
using test::ApplyTable;

// No printing, no graph shift; a profile is read as the elastic solver.
class QuietPort : public ScriptedQuestionPort {
 public:
  Button Ask(std::string_view text, ButtonSet buttons, MessageKind kind) override {
    if (text == "2 Temp" || text == "Elast/plast") return Button::Yes;
    if (text == "Save(print) settings?" || text == "Shift graph x0 to right (L0)?")
      return Button::No;
    return ScriptedQuestionPort::Ask(text, buttons, kind);
  }
};

// The materials of the plate: Rose Al with free electrons, G = 26 GPa and
// an elastic limit of 0.2 GPa.
void Materials(TSession& s) {
  ApplyTable(s, "eos", {{"EqType", std::string("Rose")}, {"Metalls", std::string("Al")}});
  ApplyTable(s, "thermal",
             {{"Page", std::string("Simple metall")}, {"Metalls", std::string("Al")}});
  ApplyTable(s, "elastic", {{"GEdit", Real{26}}, {"HELEdit", 0.2L}});
  ApplyTable(s, "viscosity", {{"ViscType", std::string("Loc")}, {"ViscMult", Real{4}}});
}

// 250 nm of it, held at x = 0 and loaded by 3 GPa at x = L.
void Plate(TSession& s) {
  Materials(s);
  ApplyTable(s, "init",
             {{"Len", Real{250}},
              {"x1Edit", 1e-7L},
              {"Dimension", 100LL},
              {"Rho0", 2.7145187012789487L},
              {"RadioGroup1", std::string("Temp")},
              {"Tini", Real{300}},
              {"xf", Real{250}},
              {"Pout", Real{3}},
              {"MoveType", std::string("v0 = 0")},
              {"InitProfile", std::string("Eq: Te = Ti")},
              {"CheckElast", true}});
}

class ElasticSession : public ::testing::Test {
 protected:
  ElasticSession() {
    root = fs::temp_directory_path() / ("tessmar-elastic-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "whole");
    fs::create_directories(root / "continued");
  }
  ~ElasticSession() override { fs::remove_all(root); }
  fs::path root;
};

TEST_F(ElasticSession, ThePlateShowsTheElasticLayoutAndTheStressCurve) {
  QuietPort port;
  TSession s(&port);
  Plate(s);
  ASSERT_TRUE(s.Ctx.State);
  ASSERT_EQ(s.Ctx.State->Class(), SolverClass::Hydro2Telast);
  EXPECT_EQ(s.Ctx.ShearG, 26);
  EXPECT_EQ(s.Ctx.HEL, 0.2L);
  s.SetSaveDir((root / "whole").string());
  // 10 ps (in units of L/v1 = 250 ps).
  ApplyTable(s, "run", {{"dtLV", 0.04L}, {"EndTmLV", 0.04L}});
  const auto& el = static_cast<const THydro2Telast&>(*s.Ctx.State);
  const int N = el.CellCount();
  int yielded = 0;
  for (int i = 0; i < N; ++i) yielded += std::fabs(std::fabs(el.Sxx[i]) - 0.2L) < 1e-12L;
  EXPECT_GT(yielded, 0) << "the plastic wave holds the stress at the limit";

  const TResultTable& t = s.Form.Data;
  std::vector<std::string> titles;
  for (int c = 0; c < t.ColCount(); ++c) titles.push_back(t.Cell(c, 0));
  for (const char* want : {"Pxx(n+1/2)[GPa]", "Ph(n+1/2)[GPa]", "Sxx(n+1/2)[GPa]"})
    EXPECT_NE(std::find(titles.begin(), titles.end(), want), titles.end()) << want;

  const TImageFrame& p = s.Form.PGraph;
  auto line = [&p](const std::string& label) -> const TGraphLine* {
    for (const TGraphLine& l : p.Lines)
      if (l.Label == label) return &l;
    return nullptr;
  };
  ASSERT_TRUE(line("Pxx"));
  const TGraphLine* sxx = line("Sxx");
  ASSERT_TRUE(sxx);
  EXPECT_EQ(sxx->Color, colors::kAqua);
  ASSERT_GE(sxx->Data.size(), static_cast<std::size_t>(N));
  Real lowest = 0;
  for (const Real v : sxx->Data) lowest = std::min(lowest, v);
  EXPECT_NEAR(lowest, -0.2L, 1e-12L);
}

TEST(ElasticPreset, AMetalPresetGivesTheDialogItsShearModulus) {
  QuietPort port;
  TSession s(&port);
  ApplyTable(s, "eos", {{"EqType", std::string("Rose")}, {"Metalls", std::string("Al")}});
  ApplyTable(s, "thermal",
             {{"Page", std::string("Simple metall")}, {"Metalls", std::string("Al")}});
  EXPECT_EQ(s.Elast().GEdit, 26);
  EXPECT_EQ(s.Ctx.ShearG, 0) << "stored by the elastic dialog's OK only";
  // A modulus typed later stays through an OK of the same preset.
  s.Elast().GEdit = 30;
  ApplyTable(s, "thermal", {});
  EXPECT_EQ(s.Elast().GEdit, 30);
  ApplyTable(s, "elastic", {});
  EXPECT_EQ(s.Ctx.ShearG, 30);
}

TEST_F(ElasticSession, ARunContinuedFromAProfileKeepsTheStress) {
  QuietPort port;
  TSession whole(&port);
  Plate(whole);
  whole.SetSaveDir((root / "whole").string());
  ApplyTable(whole, "run", {{"dtLV", 0.04L}, {"EndTmLV", 0.08L}});
  const std::string mid = whole.Form.SaveOptions.FileBaseName(1e-11L) + ".DAT";
  ASSERT_TRUE(fs::exists(mid)) << mid;
  const auto& a = static_cast<const THydro2Telast&>(*whole.Ctx.State);

  QuietPort port2;
  TSession cont(&port2);
  Materials(cont);
  // The initial-state dialog keeps its fields across the load, as [init]
  // gives them before --from.
  cont.Init().At("MoveType").SetText("v0 = 0");
  cont.Init().At("Pout").Set(Real{3});
  // "&Elast" is left as it is: the profile's stress column ticks it.
  ASSERT_TRUE(cont.LoadProfile(mid)) << cont.Init().Focus() << " " << cont.Init().FocusReason();
  ASSERT_EQ(cont.Ctx.State->Class(), SolverClass::Hydro2Telast);
  EXPECT_TRUE(cont.Init().CheckElast);
  const auto& loaded = static_cast<const THydro2Telast&>(*cont.Ctx.State);
  Real carried = 0;
  for (int i = 0; i < loaded.CellCount(); ++i)
    carried = std::max(carried, std::fabs(loaded.Sxx[i]));
  EXPECT_NEAR(carried, 0.2L, 1e-5L) << "the profile's stress is the state's";
  cont.SetCurrentTime(1e-11L);
  cont.SetSaveDir((root / "continued").string());
  ApplyTable(cont, "run", {{"dtLV", 0.04L}, {"EndTmLV", 0.08L}});
  const auto& b = static_cast<const THydro2Telast&>(*cont.Ctx.State);
  ASSERT_EQ(a.CellCount(), b.CellCount());
  // The profile keeps six digits: the continued run ends within a few
  // thousandths of the limit of the uninterrupted one.
  Real worst = 0;
  for (int i = 0; i < a.CellCount(); ++i) worst = std::max(worst, std::fabs(a.Sxx[i] - b.Sxx[i]));
  EXPECT_LT(worst, 0.004L) << "largest difference of Sxx, GPa";
  RecordProperty("largest_sxx_difference", std::to_string(static_cast<double>(worst)));
}

}  // namespace
}  // namespace tessmar
