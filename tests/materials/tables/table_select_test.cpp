// The table types in the EOS slots and the EOS dialog: "Table" and "Scaled
// Tab" for the main and the left material, and a set named by its file.

#include "materials/tables/table_select.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/question_port.h"
#include "materials/eos/eos_dialog.h"
#include "materials/eos/eos_select.h"
#include "materials/eos/phase.h"
#include "materials/tables/table_files.h"
#include "table_sets.h"

namespace tessmar {
namespace {

using namespace testing_tables;

// An ideal gas with a phase sheet: solid-liquid (2) below 1000 K, solid-gas
// (6) above, metastable solid-gas (-6) at V > 1.2; a mixture sheet of 0.25.
SetRecipe PhasedGas() {
  SetRecipe s = IdealGasRecipe();
  s.code = [](Real T, Real V) { return T < 1000 ? 2 : (V > 1.2L ? -6 : 6); };
  s.mix = [](Real, Real) { return 0.25L; };
  return s;
}

class TableSelectTest : public testing::Test {
 protected:
  void Load(const SetRecipe& s, bool left = false) {
    LoadTableFile(ctx, WriteSet(dir.Path() / (left ? "left" : "main"), s), left);
  }
  const TStatEqTables& Set() const { return *ctx.TabSet; }

  ScratchDir dir;
  ScriptedQuestionPort port;
  SimContext ctx{&port};
  IdealGas gas;
};

TEST_F(TableSelectTest, TableTypeInstallsTheSetsFunctions) {
  Load(PhasedGas());
  SelectEOS(ctx, eq_type::kTable, 0, false, false);
  EXPECT_TRUE(ctx.TabEOS);
  EXPECT_EQ(ctx.UnitScale, 1e5L);
  for (Real T : {500.0L, 2500.0L})
    for (Real rho : {0.8L, 2.0L}) {
      SCOPED_TRACE(testing::Message() << static_cast<double>(T) << " " << static_cast<double>(rho));
      const Real E = ctx.EosE(T, rho), P = ctx.EosP(T, rho);
      EXPECT_EQ(E, Set().E(T, rho));
      EXPECT_NEAR(P / (gas.R * rho * T), 1, 1e-15L);
      EXPECT_NEAR(ctx.EosCv(T, rho) / gas.Cv(), 1, 1e-15L);
      EXPECT_NEAR(ctx.EosTofE(E, rho) / T, 1, 1e-15L);
      EXPECT_NEAR(ctx.EosTofP(P, rho) / T, 1, 1e-15L);
      EXPECT_NEAR(ctx.ModeldPdT(T, rho) / (gas.R * rho), 1, 1e-15L);
      EXPECT_NEAR(ctx.EosSound(T, rho) / std::sqrt(gas.gamma * P / rho), 1, 1e-14L);
      const int code = PhaseCode(ctx, T, rho);
      EXPECT_EQ(code, Set().PhaseCode(T, rho));
      EXPECT_EQ(ctx.PhaseColor(T, rho), TableColor(code));
      EXPECT_EQ(ctx.TabMixFn(T, rho), 0.25L);
    }
  // Solid-liquid: melted, solid fraction x, liquid 1 - x.
  EXPECT_EQ(PhaseCode(ctx, 500, 2), 2);
  EXPECT_TRUE(ctx.EosIsMelted(500, 2));
  EXPECT_FALSE(ctx.EosIsGas(500, 2));
  EXPECT_EQ(ctx.EosSolFrac(500, 2), 0.25L);
  EXPECT_EQ(ctx.EosLiqFrac(500, 2), 0.75L);
  // Solid-gas, stable and metastable: gas but no vapour; the metastable
  // state holds no solid.
  EXPECT_EQ(PhaseCode(ctx, 3000, 2), 6);
  EXPECT_TRUE(ctx.EosIsGas(3000, 2));
  EXPECT_FALSE(ctx.EosIsVapour(3000, 2));
  EXPECT_EQ(ctx.EosSolFrac(3000, 2), 0.25L);
  EXPECT_EQ(PhaseCode(ctx, 3000, 0.55L), -6);
  EXPECT_EQ(ctx.EosSolFrac(3000, 0.55L), 0);
}

TEST_F(TableSelectTest, ScaledTableReadsTheTableAtTheScaledTemperature) {
  Load(PhasedGas());
  ctx.TScall = 2;
  ctx.TSchift = -100;
  SelectEOS(ctx, eq_type::kScaledTab, 0, false, false);
  EXPECT_TRUE(ctx.TabEOS);
  for (Real T : {300.0L, 1234.5L}) {
    const Real Ts = 2 * T - 100, rho = 1.5L;
    EXPECT_EQ(ctx.EosE(T, rho), Set().E(Ts, rho));
    EXPECT_EQ(ctx.EosP(T, rho), Set().P(Ts, rho));
    EXPECT_EQ(ctx.EosCv(T, rho), 2 * Set().Cv(Ts, rho));
    EXPECT_EQ(ctx.ModeldPdT(T, rho), 2 * Set().dPdT(Ts, rho));
    EXPECT_NEAR(ctx.EosTofE(ctx.EosE(T, rho), rho) / T, 1, 1e-15L);
    EXPECT_NEAR(ctx.EosTofP(ctx.EosP(T, rho), rho) / T, 1, 1e-15L);
    EXPECT_EQ(ctx.EosSound(T, rho), Set().ComputedSound(Ts, rho));
  }
  // At T* the solid-gas code: vapour is the gas test here (true for 6).
  EXPECT_EQ(PhaseCode(ctx, 1500, 2), 6);
  EXPECT_TRUE(ctx.EosIsVapour(1500, 2));
  EXPECT_EQ(ctx.PhaseColor(1500, 2), TableColor(6));
  EXPECT_FALSE(ctx.EosLiqFrac);
  EXPECT_FALSE(ctx.EosSolFrac);
}

TEST_F(TableSelectTest, LeftMaterialHasItsOwnSetAndCornerCode) {
  Load(PhasedGas());
  SelectEOS(ctx, eq_type::kTable, 0, false, false);
  SetRecipe left = IdealGasRecipe();
  left.code = [](Real T, Real) { return T < 2000 ? 1 : 3; };
  Load(left, true);
  SelectEOS(ctx, eq_type::kTable, 0, false, true);
  EXPECT_TRUE(ctx.TabEOSl);
  EXPECT_TRUE(ctx.TabEOS);
  EXPECT_NE(ctx.TabSetl, ctx.TabSet);
  EXPECT_EQ(ctx.EosEl(900, 1), ctx.TabSetl->E(900, 1));
  // The grid cell's lower corner, without weighing: 1 up to the node above 2000 K.
  int i = 0;
  while (ctx.TabSetl->TGrid[i] < 2000) ++i;
  const Real Tnode = ctx.TabSetl->TGrid[i];
  EXPECT_EQ(PhaseCodel(ctx, Tnode * 0.999L, 1), 1);
  EXPECT_EQ(PhaseCodel(ctx, Tnode, 1), 3);
  EXPECT_EQ(ctx.PhaseColorl(Tnode, 1), colors::kLime);
  // A left selection of another type leaves the main material's table.
  SelectEOS(ctx, eq_type::kIdealGas, 0, false, true);
  EXPECT_FALSE(ctx.TabEOSl);
  EXPECT_FALSE(ctx.TabPhaseFnl);
  EXPECT_TRUE(ctx.TabEOS);
  EXPECT_EQ(PhaseCode(ctx, 500, 2), 2);
}

TEST_F(TableSelectTest, WithoutASetNothingIsInstalled) {
  SelectEOS(ctx, eq_type::kIdealGasOf, 0, false, false);
  for (int type : {eq_type::kTable, eq_type::kScaledTab})
    for (bool left : {false, true}) {
      EXPECT_THROW(SelectEOS(ctx, type, 0, false, left), TableUnavailableError);
      EXPECT_FALSE(ctx.TabEOS);
      EXPECT_FALSE(ctx.TabEOSl);
      EXPECT_EQ(ctx.EOSType, -1);
      EXPECT_TRUE(ctx.EosTofE);
    }
}

class TableDialogTest : public TableSelectTest {
 protected:
  TEosDialog dlg{ctx};
};

TEST_F(TableDialogTest, TableNamedByItsFileRelativeToTheRunFile) {
  WriteSet(dir.Path() / "tables/gas", PhasedGas());
  dlg.TableBaseDir = dir.Path().string();
  dlg.At("EqType").SetText("Table");
  EXPECT_TRUE(dlg.At("TabFile").Visible());
  dlg.At("TabFile").SetText("tables/gas/data.man");
  EXPECT_EQ(dlg.TabLabel, "gas");
  ASSERT_TRUE(ctx.TabSet);
  ASSERT_EQ(dlg.AcceptEOS(), EosDialogResult::kOk);
  EXPECT_EQ(dlg.Description.first, "Table: gas");
  EXPECT_EQ(ctx.EOSType, eq_type::kTable);
  EXPECT_TRUE(ctx.TabEOS);
  // Scaled, with the dialog's scale and shift.
  dlg.At("EqType").SetText("Scaled Tab");
  dlg.At("TScall").Set(1.5L);
  dlg.At("TSchift").Set(20.0L);
  ASSERT_EQ(dlg.AcceptEOS(), EosDialogResult::kOk);
  EXPECT_EQ(dlg.Description.first, "Table: gas (rho, T*1.5+20K)");
  EXPECT_EQ(ctx.EosE(100, 1), ctx.TabSet->E(170, 1));
}

// A file that does not load is refused with the reader's message, naming
// file and line, and the set in use stays as it was.
TEST_F(TableDialogTest, BadTableFilesChangeNothing) {
  const std::string good = WriteSet(dir.Path() / "good", PhasedGas());
  dlg.At("EqType").SetText("Table");
  dlg.At("TabFile").SetText(good);
  const auto before = ctx.TabSet;
  const Real e = ctx.TabSet->E(500, 1);
  ASSERT_EQ(dlg.AcceptEOS(), EosDialogResult::kOk);

  const struct {
    const char* what;
    std::function<std::string(const fs::path&)> make;  // returns the name to give
    std::string message;                               // after the directory
  } cases[] = {
      {"truncated sheet",
       [](const fs::path& d) {
         const std::string man = WriteSet(d, PhasedGas());
         const std::string row = "1 1 1 1 1 1 1 1 1\n";
         WriteText((d / "Energy.tab").string(), "head\n" + row + row + row + "1 2 3");
         return man;
       },
       "/Energy.tab:5: the file ends in row 4 of 12 (3 of 9 numbers)"},
      {"binary sheet",
       [](const fs::path& d) {
         const std::string man = WriteSet(d, PhasedGas());
         WriteText((d / "physid.tab").string(), std::string("1 2\n\x7f\0\x01", 7));
         return man;
       },
       "/physid.tab:2: a NUL byte: not a text file"},
      {"more rows than the sheets have",
       [](const fs::path& d) {
         SetRecipe s = PhasedGas();
         const std::string man = WriteSet(d, s);
         s.nT = 13;
         WriteText(man, DescriptionText(s));
         return man;
       },
       "/Pressu.tab:13: the file ends in row 13 of 13 (0 of 9 numbers)"},
      {"missing sheet",
       [](const fs::path& d) {
         const std::string man = WriteSet(d, PhasedGas());
         fs::remove(d / "Energy.tab");
         return man;
       },
       "/Energy.tab: No energy table"},
      {"a directory",
       [](const fs::path& d) {
         fs::create_directories(d / "x.man");
         return (d / "x.man").string();
       },
       "/x.man: is a directory, not a table file"},
  };
  int k = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path d = dir.Path() / ("bad" + std::to_string(k++));
    const std::string name = c.make(d);
    std::string error;
    try {
      dlg.At("TabFile").SetText(name);
    } catch (const FieldError& err) {
      error = err.what();
    }
    EXPECT_EQ(error.rfind("TabFile: " + d.string() + c.message, 0), 0u) << error;
    EXPECT_EQ(ctx.TabSet, before);
    EXPECT_EQ(dlg.TabLabel, "good");
    EXPECT_EQ(ctx.EosE(500, 1), e);
  }

  // Rows longer than the description's volumes only make a note, told
  // through the port; the set loads.
  const fs::path d = dir.Path() / "wide";
  SetRecipe s = PhasedGas();
  const std::string man = WriteSet(d, s);
  s.nV = 8;
  WriteText(man, DescriptionText(s));
  port.records.clear();
  dlg.At("TabFile").SetText(man);
  ASSERT_FALSE(port.Texts().empty());
  EXPECT_EQ(port.Texts()[0].rfind(d.string() + "/Pressu.tab:2: numbers beyond the 8 volumes", 0),
            0u)
      << port.Texts()[0];
  EXPECT_NE(ctx.TabSet, before);
}

}  // namespace
}  // namespace tessmar
