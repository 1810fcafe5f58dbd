// The table dialog: loading a description and its tables, the buttons shown,
// editing and saving, and what reaches the material (only OK).

#include "materials/tables/tables_dialog.h"

#include <gtest/gtest.h>

#include "base/question_port.h"
#include "materials/tables/table_files.h"
#include "table_sets.h"

namespace tessmar {
namespace {

using namespace testing_tables;

class TablesDialogTest : public testing::Test {
 protected:
  bool Shown(const char* button) { return dlg.At(button).Visible(); }
  std::vector<bool> Buttons() {
    return {Shown("ContinueBtn"), Shown("OkBtn"), Shown("ReSetBtn"), Shown("EditBtn"),
            Shown("SaveBtn")};
  }
  SetRecipe Gas() {
    SetRecipe s = IdealGasRecipe();
    s.code = [](Real T, Real) { return T < 1000 ? 1 : 3; };
    return s;
  }

  ScratchDir dir;
  ScriptedQuestionPort port;
  SimContext ctx{&port};
  TTablesDialog dlg{ctx, false};
};

TEST_F(TablesDialogTest, LoadContinueOk) {
  EXPECT_EQ(dlg.Caption(), "StatEquation Tables");
  EXPECT_EQ(dlg.MainText, kTablesHint);
  //                                Continue OK    ReSet Edit   Save
  EXPECT_EQ(Buttons(), (std::vector<bool>{false, false, true, false, false}));
  const std::string man = WriteSet(dir.Path() / "gas", Gas());
  port.QueueFile(FileAnswer{man, 1});
  ASSERT_TRUE(dlg.LoadFileClick());
  EXPECT_EQ(port.fileRequests.back().filter, "Tables discription file|*.man");
  EXPECT_EQ(dlg.MainText, DescriptionText(Gas()));
  EXPECT_EQ(Buttons(), (std::vector<bool>{true, false, true, false, false}));
  ASSERT_TRUE(dlg.ContinueClick());
  EXPECT_EQ(Buttons(), (std::vector<bool>{false, true, false, true, false}));
  EXPECT_NE(
      dlg.DataText().find("Temperature - initial: 100, final: 10000 K; points: 12, steps: Log"),
      std::string::npos)
      << dlg.DataText();
  EXPECT_FALSE(ctx.TabSet);  // nothing reaches the material before OK
  EXPECT_EQ(dlg.OkBtnClick(), TablesResult::kOk);
  ASSERT_TRUE(ctx.TabSet);
  EXPECT_EQ(ctx.TabSet->Name, "gas");
  EXPECT_NE(ctx.TabSet, dlg.Set());
}

TEST_F(TablesDialogTest, MissingPressureTable) {
  const std::string man = WriteSet(dir.Path() / "gas", Gas());
  fs::remove(dir.Path() / "gas/Pressu.tab");
  ASSERT_TRUE(dlg.LoadFile(man));
  EXPECT_FALSE(dlg.ContinueClick());
  EXPECT_EQ(dlg.MainText, DescriptionText(Gas()) + "\r\nNo pressure table");
  EXPECT_EQ(Buttons(), (std::vector<bool>{false, false, true, false, false}));
  EXPECT_TRUE(port.records.empty());
  EXPECT_EQ(dlg.ReSetClick(), TablesResult::kAbort);
  EXPECT_EQ(dlg.MainText, kTablesHint);
}

// A file that does not read is told and changes nothing: not the set shown,
// not the material's.
TEST_F(TablesDialogTest, FailedLoadsChangeNothing) {
  const std::string man = WriteSet(dir.Path() / "gas", Gas());
  ASSERT_TRUE(dlg.LoadFile(man));
  ASSERT_TRUE(dlg.ContinueClick());
  dlg.OkBtnClick();
  const auto inUse = ctx.TabSet;
  const auto shown = dlg.Set();
  WriteText(dir / "bad.man", "no description here\n");
  EXPECT_FALSE(dlg.LoadFile(dir / "bad.man"));
  EXPECT_EQ(port.Texts().back(), dir / "bad.man" +
                                     ": no line with \"material\" or \".eos\": not a "
                                     "table description");
  EXPECT_EQ(dlg.Set(), shown);
  // A description that reads, with a sheet that does not.
  const std::string other = WriteSet(dir.Path() / "other", Gas());
  WriteText(dir / "other/Energy.tab", "1 2 3\n");
  ASSERT_TRUE(dlg.LoadFile(other));
  EXPECT_FALSE(dlg.ContinueClick());
  EXPECT_EQ(port.Texts().back().rfind(dir / "other/Energy.tab:1: the file ends in row 1", 0), 0u);
  EXPECT_FALSE(dlg.Set()->Complete());
  EXPECT_EQ(dlg.CancelClick(), TablesResult::kCancel);
  EXPECT_EQ(ctx.TabSet, inUse);
  EXPECT_EQ(dlg.Set()->Name, "gas");
}

TEST_F(TablesDialogTest, EditAndSave) {
  const std::string man = WriteSet(dir.Path() / "gas", Gas());
  ASSERT_TRUE(dlg.LoadFile(man));
  ASSERT_TRUE(dlg.ContinueClick());
  EXPECT_FALSE(dlg.SetCell(0, 0, 0, "5"));  // not editable before "&Edit"
  dlg.EditClick();
  EXPECT_TRUE(Shown("SaveBtn"));
  const int phase = dlg.Set()->SheetOf(SheetKind::kPhase);
  EXPECT_TRUE(dlg.SetCell(0, 0, 0, "1.5e1"));
  EXPECT_TRUE(dlg.SetCell(phase, 0, 0, "mLG"));
  EXPECT_FALSE(dlg.SetCell(0, 0, 1, "abc"));
  EXPECT_FALSE(dlg.SetCell(0, 99, 0, "1"));
  EXPECT_EQ(dlg.Set()->Sheets[0].Values[0], 15);
  EXPECT_EQ(dlg.Set()->Code(0, 0), -4);
  EXPECT_EQ(dlg.Set()->P(dlg.Set()->TGrid[0], dlg.Set()->RhoGrid[0]), 15);
  dlg.MainText += "edited\r\n";
  fs::create_directories(dir.Path() / "out");
  port.QueueFile(FileAnswer{dir / "out/copy", 1});
  ASSERT_TRUE(dlg.SaveClick());
  const FileRequest& req = port.fileRequests.back();
  EXPECT_EQ(req.fileName, "data");
  EXPECT_EQ(req.defaultExt, "man");
  EXPECT_EQ(port.Texts().back(), "Saved: temper, volume, pressu, energy, physid");
  EXPECT_EQ(ReadText(dir / "out/copy.man"), DescriptionText(Gas()) + "edited\r\n");
  // The saved set reads back with the edits.
  ScriptedQuestionPort p2;
  const auto back = LoadTableSet(dir / "out/copy.man", p2);
  EXPECT_EQ(back->Sheets[0].Values[0], 15);
  EXPECT_EQ(back->Code(0, 0), -4);
  // The material's set is not the edited one until OK.
  EXPECT_FALSE(ctx.TabSet);
}

TEST_F(TablesDialogTest, ResetKeepsASetInUse) {
  ASSERT_TRUE(dlg.LoadFile(WriteSet(dir.Path() / "gas", Gas())));
  ASSERT_TRUE(dlg.ContinueClick());
  dlg.OkBtnClick();
  ctx.TabEOS = true;  // the slots of a table type read it
  dlg.FormShow();
  EXPECT_EQ(dlg.ReSetClick(), TablesResult::kAbort);
  EXPECT_TRUE(ctx.TabSet);
  ctx.TabEOS = false;
  dlg.FormShow();
  EXPECT_EQ(dlg.ReSetClick(), TablesResult::kAbort);
  EXPECT_FALSE(ctx.TabSet);
}

}  // namespace
}  // namespace tessmar
