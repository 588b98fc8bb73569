// The rules list as rules are imported: the width of column 0 fitted to its
// texts after each appended row, the item texts the rule editor compares, and
// every row of a load shown as soon as its action is over.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QWidget>

#include <string>

#include "driver/screen.h"
#include "frontend/rules_view.h"
#include "platform/gui/gui_qt.h"
#include "program_fixture.h"

namespace {

class RulesListTest : public ProgramTest {
 protected:
  void Import(const std::string& text) {
    ASSERT_TRUE(WriteFileBytes(PathOf("regeln.plr"), text));
    user().AnswerRequester(PathOf("regeln.plr"));
    user().Click(importreglement);
  }

  int TextWidth(const std::string& text) {
    return QFontMetrics(WidgetOf(reglement)->font()).horizontalAdvance(QString::fromStdString(text));
  }
};

// From the first row on, column 0 is as wide as its widest text, the heading
// included, plus a fixed margin; the start width 110 is gone, columns 1 to 3
// keep theirs.
TEST_F(RulesListTest, ColumnZeroIsFittedToItsTextsFromTheFirstRowOn) {
  ASSERT_EQ(ShownColumnWidth(reglement, 0), 110);
  LoadTileset(1);
  const int headingFit = ShownColumnWidth(reglement, 0);
  EXPECT_NE(headingFit, 110);
  EXPECT_GT(headingFit, TextWidth("Tile"));
  EXPECT_LT(headingFit, TextWidth("Tile") + 40);

  Import("-2147483648 = 1, 2, 3\n5 = 4, 5, 6\n");
  const int numberFit = ShownColumnWidth(reglement, 0);
  ASSERT_GT(TextWidth("-2147483648"), TextWidth("Tile"));
  EXPECT_EQ(numberFit - headingFit, TextWidth("-2147483648") - TextWidth("Tile"));

  // A rebuild with short texts only fits the column to them again.
  Import("5 = 4, 5, 6\n");
  EXPECT_EQ(ShownColumnWidth(reglement, 0), headingFit);
  for (int column = 1; column <= 3; ++column) EXPECT_EQ(ShownColumnWidth(reglement, column), 90);
}

// Each row's item text is its tile as decimal text, the same as column 0;
// equal tiles give equal texts.
TEST_F(RulesListTest, ItemTextsAreTheTilesAsDecimalText) {
  LoadTileset(1);
  Import("3 = 1, 1, 1\n-7 = 2, 2, 2\n3 = 0, 0, 0\n");
  ASSERT_EQ(CountGadgetItems(reglement), 3);
  const char* expected[] = {"3", "-7", "3"};
  for (int row = 0; row < 3; ++row) {
    EXPECT_EQ(GadgetItemText(reglement, row), expected[row]);
    EXPECT_EQ(ShownCell(reglement, row, 0), expected[row]);
    EXPECT_EQ(GetListBoxItemText(reglement, row, 0), expected[row]);
  }
  EXPECT_EQ(SelectedGadgetItem(reglement), -1);
}

// Held passes: right after the dispatch of a load, before the next polling
// step, the list already shows the load's rows and texts.
TEST_F(RulesListTest, ALoadShowsAllItsRowsWhenItsActionIsOver) {
  LoadTileset(1);
  ASSERT_TRUE(WriteFileBytes(PathOf("regeln.plr"), "4 = 1, 2, 300\n-7 = 0, 0, 0\n"));
  user().HoldPasses(true);
  user().AnswerRequester(PathOf("regeln.plr"));
  user().Click(importreglement);
  user().DispatchOne();
  ASSERT_EQ(ShownRows(reglement), 2);
  EXPECT_EQ(ShownCell(reglement, 0, 3), "n.d.");
  EXPECT_EQ(ShownCell(reglement, 1, 0), "-7");

  const std::string tiles = MakeImage("tiles3.png", 48, 16);
  user().HoldPasses(false);
  user().Click(UseTileSet);
  user().AnswerRequester(tiles);
  user().Click(LTW_SearchTilesetPath);
  user().HoldPasses(true);
  user().Click(LTW_Save);
  user().DispatchOne();
  ASSERT_EQ(ShownRows(reglement), 3);
  EXPECT_EQ(ShownCell(reglement, 2, 0), "2");
  EXPECT_EQ(ShownCell(reglement, 2, 1), "n.d.");
  user().PollOnce();
  user().HoldPasses(false);
}

}  // namespace
