// The list view's row store on its own: cell and item texts of every length
// around the in-place limit, overwrites, inserted columns, and the lazy fit
// of column 0 measured with a stand-in font (10 pixels per byte).
#include "platform/gui/listview/listview_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int kPixelsPerByte = 10;

class ListStoreTest : public ::testing::Test {
 protected:
  ListStoreTest() : store_([this](ListText text) { return Measure(text); }, 110) {
    for (int column = 1; column <= 3; ++column) store_.InsertColumn(column, 90, 0, "");
  }

  int Measure(ListText text) {
    ++measured_;
    return static_cast<int>(text.bytes.size()) * kPixelsPerByte;
  }
  // What column 0 is owed for these texts and the heading "".
  static int FitFor(const std::vector<std::string>& texts) {
    size_t widest = 0;
    for (const std::string& text : texts) widest = std::max(widest, text.size());
    return static_cast<int>(widest) * kPixelsPerByte + ListStore::kFitMargin;
  }
  std::string Cell(int row, int column) const { return std::string(store_.Cell(row, column).bytes); }
  std::string Item(int row) const { return std::string(store_.Item(row).bytes); }

  ListStore store_;
  int measured_ = 0;
};

// Texts of 0 to 40 bytes: in place up to 15, in the side table from 16 on.
std::vector<std::string> TextsOfEveryLength() {
  std::vector<std::string> texts;
  for (size_t size = 0; size <= 40; ++size) {
    std::string text;
    for (size_t i = 0; i < size; ++i) text.push_back(static_cast<char>('a' + (size + i) % 26));
    texts.push_back(text);
  }
  return texts;
}

TEST_F(ListStoreTest, CellsAndItemsOfEveryLengthReadBackAsGiven) {
  const std::vector<std::string> texts = TextsOfEveryLength();
  for (const std::string& text : texts) store_.AddRow(text);
  for (int row = 0; row < store_.RowCount(); ++row) {
    const std::string& text = texts[static_cast<size_t>(row)];
    store_.SetCell(row, 1 + row % 3, text.c_str());
  }
  for (int row = 0; row < store_.RowCount(); ++row) {
    const std::string& text = texts[static_cast<size_t>(row)];
    EXPECT_EQ(Item(row), text) << row;
    EXPECT_TRUE(store_.Item(row).utf8);
    EXPECT_EQ(Cell(row, 0), text) << row;
    EXPECT_EQ(Cell(row, 1 + row % 3), text) << row;
    EXPECT_FALSE(store_.Cell(row, 1 + row % 3).utf8);
    EXPECT_EQ(Cell(row, 1 + (row + 1) % 3), "") << row;  // a new row's other cells are empty
  }
}

TEST_F(ListStoreTest, OverwritesBetweenShortAndLongKeepEveryOtherCell) {
  const std::vector<std::string> texts = TextsOfEveryLength();
  for (int row = 0; row < 4; ++row) store_.AddRow("r" + std::to_string(row));
  for (int row = 0; row < 4; ++row) {
    for (int column = 1; column <= 3; ++column) {
      store_.SetCell(row, column, ("c" + std::to_string(row * 10 + column)).c_str());
    }
  }
  // Cell (1, 2) goes through every length, up and down, many times over.
  for (int round = 0; round < 200; ++round) {
    const std::string& text = texts[static_cast<size_t>((round * 7) % texts.size())];
    store_.SetCell(1, 2, text.c_str());
    ASSERT_EQ(Cell(1, 2), text) << round;
  }
  for (int row = 0; row < 4; ++row) {
    EXPECT_EQ(Item(row), "r" + std::to_string(row));
    for (int column = 1; column <= 3; ++column) {
      if (row == 1 && column == 2) continue;
      EXPECT_EQ(Cell(row, column), "c" + std::to_string(row * 10 + column)) << row << ',' << column;
    }
  }
}

TEST_F(ListStoreTest, ItemTextStaysWhenCellZeroChanges) {
  const std::string longItem = "Tile \xC5\x81\xC3\xB3" "d\xC5\xBA number forty-two";  // UTF-8, 29 bytes
  store_.AddRow("7");
  store_.AddRow(longItem);
  store_.SetCell(0, 0, "something else, and long too");
  store_.SetCell(1, 0, "x");
  EXPECT_EQ(Item(0), "7");
  EXPECT_EQ(Item(1), longItem);
  EXPECT_EQ(Cell(0, 0), "something else, and long too");
  EXPECT_EQ(Cell(1, 0), "x");

  // After a clear the rows are new ones, whatever the memory held.
  store_.Clear();
  EXPECT_EQ(store_.RowCount(), 0);
  store_.AddRow("12");
  store_.AddRow("");
  EXPECT_EQ(Item(0), "12");
  EXPECT_EQ(Item(1), "");
  EXPECT_EQ(Cell(1, 0), "");
  EXPECT_EQ(Cell(0, 3), "");
}

TEST_F(ListStoreTest, InsertingAColumnKeepsItemsAndMovesTheCells) {
  store_.AddRow("a");
  store_.AddRow("a long item text, long enough");
  for (int row = 0; row < 2; ++row) {
    for (int column = 0; column <= 3; ++column) {
      store_.SetCell(row, column, ("v" + std::to_string(row) + std::to_string(column)).c_str());
    }
  }
  store_.InsertColumn(2, 50, 0, "");
  ASSERT_EQ(store_.ColumnCount(), 5);
  EXPECT_EQ(Item(0), "a");
  EXPECT_EQ(Item(1), "a long item text, long enough");
  for (int row = 0; row < 2; ++row) {
    const std::string prefix = "v" + std::to_string(row);
    EXPECT_EQ(Cell(row, 0), prefix + "0");
    EXPECT_EQ(Cell(row, 1), prefix + "1");
    EXPECT_EQ(Cell(row, 2), "");
    EXPECT_EQ(Cell(row, 3), prefix + "2");
    EXPECT_EQ(Cell(row, 4), prefix + "3");
  }
  store_.AddRow("b");
  EXPECT_EQ(Item(2), "b");
  EXPECT_EQ(Cell(2, 0), "b");
  EXPECT_EQ(Cell(2, 4), "");
}

// The fit as it stood after the last row appended, over that rebuild's rows
// with their texts at the time, however the rows were refilled since.
TEST_F(ListStoreTest, ColumnZeroFitsTheLastAppendWhenLookedAt) {
  std::vector<std::string> rows;
  for (int count = 1; count <= 30; ++count) {
    store_.Clear();
    rows.clear();
    for (int row = 0; row < count; ++row) {
      const std::string text(static_cast<size_t>((row * 7) % 23), 'w');
      store_.AddRow(text);
      store_.SetCell(row, 0, text.c_str());  // the same text again, now 8-bit
      rows.push_back(text);
    }
    if (count % 4 == 0) {
      ASSERT_EQ(store_.Width(0), FitFor(rows)) << count;
    }
  }
  EXPECT_EQ(store_.Width(0), FitFor(rows));

  // A cell 0 changed after the last append does not count; the next append
  // fits to the rows as they are then.
  store_.SetCell(0, 0, std::string(40, 'w').c_str());
  EXPECT_EQ(store_.Width(0), FitFor(rows));
  store_.AddRow("w");
  rows[0] = std::string(40, 'w');
  rows.push_back("w");
  EXPECT_EQ(store_.Width(0), FitFor(rows));

  // Cleared rows keep deciding the width until the next append.
  store_.Clear();
  EXPECT_EQ(store_.Width(0), FitFor(rows));
  store_.AddRow("ww");
  EXPECT_EQ(store_.Width(0), FitFor({"ww"}));
}

// A rebuild measures nothing until the width is looked at; then each distinct
// text once, also over later rebuilds of the same texts.
TEST_F(ListStoreTest, RebuildsMeasureWhenLookedAtEachTextOnce) {
  for (int round = 0; round < 3; ++round) {
    store_.Clear();
    for (int row = 0; row < 50; ++row) {
      const std::string text = std::to_string(row);
      store_.AddRow(text);
      store_.SetCell(row, 0, text.c_str());
      store_.SetCell(row, 1, "n.d.");
    }
    if (round == 0) {
      EXPECT_EQ(measured_, 0);
    }
    EXPECT_EQ(store_.Width(0), FitFor({"49"}));
    // The 50 texts; the empty heading is not measured.
    EXPECT_EQ(measured_, 50) << round;
  }
}

}  // namespace
