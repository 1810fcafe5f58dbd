// The table dialog on screen: pages, sheets as grids with their fixed rows
// and column, the buttons the model shows, editing and the selection that
// follows from sheet to sheet.

#include "app/table_window.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include "base/question_port.h"
#include "materials/tables/table_files.h"

namespace tessmar::app {
namespace {

constexpr const char* kExample = TESSMAR_EXAMPLES_DIR "/tables/smooth-al/smooth-al.man";

TEST(TableWindow, SheetsAsGridsAndTheButtonsOfTheModel) {
  ScriptedQuestionPort port;
  SimContext ctx(&port);
  TTablesDialog model(ctx, false);
  TableWindow w(model);
  EXPECT_EQ(w.Pages()->count(), 2);  // "&Main" and "&Data"
  EXPECT_TRUE(w.Button("ReSetBtn")->isVisibleTo(&w));
  EXPECT_FALSE(w.Button("OkBtn")->isVisibleTo(&w));

  port.QueueFile(FileAnswer{kExample, 1});
  w.Click("LoadFileBtn");
  EXPECT_TRUE(w.Button("ContinueBtn")->isVisibleTo(&w));
  w.Click("ContinueBtn");
  ASSERT_EQ(w.Pages()->count(), 5);
  EXPECT_EQ(w.Pages()->tabText(2), "Pressu");
  EXPECT_EQ(w.Pages()->tabText(4), "physid");
  EXPECT_TRUE(w.Button("OkBtn")->isVisibleTo(&w));
  EXPECT_FALSE(w.Button("ContinueBtn")->isVisibleTo(&w));

  QAbstractItemModel* p = w.SheetView(0)->model();
  EXPECT_EQ(p->rowCount(), 62);
  EXPECT_EQ(p->columnCount(), 61);
  EXPECT_EQ(p->index(0, 0).data().toString(), "     \\rho");
  EXPECT_EQ(p->index(1, 0).data().toString(), "T \\ P \\ V");
  EXPECT_EQ(p->index(2, 0).data().toString(), "200");
  EXPECT_EQ(p->index(1, 1).data().toString(), "0.15");
  EXPECT_EQ(p->index(2, 1).data().toString(),
            QString::fromStdString(CellText(*model.Set(), model.Set()->Sheets[0], 0, 0)));
  EXPECT_EQ(w.SheetView(2)->model()->index(2, 1).data().toString(), " S");

  // The same cell in every sheet.
  w.SheetView(0)->setCurrentIndex(p->index(7, 9));
  EXPECT_EQ(w.SheetView(1)->currentIndex().row(), 7);
  EXPECT_EQ(w.SheetView(2)->currentIndex().column(), 9);

  // Cells are editable only after "&Edit".
  EXPECT_FALSE(p->flags(p->index(2, 1)) & Qt::ItemIsEditable);
  w.Click("EditBtn");
  EXPECT_TRUE(p->flags(p->index(2, 1)) & Qt::ItemIsEditable);
  EXPECT_FALSE(p->flags(p->index(0, 1)) & Qt::ItemIsEditable);
  EXPECT_TRUE(w.Button("SaveBtn")->isVisibleTo(&w));
  EXPECT_TRUE(p->setData(p->index(2, 1), "12.5"));
  EXPECT_FALSE(p->setData(p->index(2, 2), "twelve"));
  EXPECT_EQ(p->index(2, 1).data().toString(), "12.5");

  EXPECT_FALSE(ctx.TabSet);
  w.Click("OkBtn");
  EXPECT_EQ(w.Result(), TablesResult::kOk);
  ASSERT_TRUE(ctx.TabSet);
  EXPECT_EQ(ctx.TabSet->Sheets[0].Values[0], 12.5L);
}

}  // namespace
}  // namespace tessmar::app
