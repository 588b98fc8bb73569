// The native list view: its messages, style words, automatic width of
// column 0, and selection by a user clicking the real Qt widget.
#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/text.h"
#include "platform/gui/gui.h"
#include "platform/gui/listview/listview.h"
#include "platform/gui/listview/listview_impl.h"
#include "support/toolkit_fixture.h"

namespace {

using Actions = std::vector<NativeListView::UserAction>;
constexpr auto kSelect = NativeListView::UserAction::kSelectionChanged;
constexpr auto kDoubleClick = NativeListView::UserAction::kDoubleClickOnRow;
constexpr auto kRightClick = NativeListView::UserAction::kRightClickOnRow;

// Started as every test of this program starts it (translation, signals):
// a bare QApplication made here first would keep the toolkit from doing so.
void EnsureApplication() {
  // Qt reads this variable when the application object is created, so it has to be set before
  // StartToolkit. A platform already chosen in the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ASSERT_TRUE(StartToolkit());
}

// Drives one list view the way a program does, through window messages and the NativeListView
// methods, and checks the result both there and in the Qt table behind it. SetUp gives each test a
// new window and view, so no styles, rows or events carry over.
class ListViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApplication();
    window_ = std::make_unique<QWidget>();
    window_->resize(400, 340);
    view_ = CreateNativeListView(window_.get(), 10, 10, 380, 300);
    // Actions are appended in the order they arrive, so a test can check their order and number as
    // well as their kind.
    view_->onUserAction = [this](NativeListView::UserAction action) { events_.push_back(action); };
  }

  HWND Handle() { return view_.get(); }
  QTableView* Table() { return static_cast<QTableView*>(view_->Widget()); }

  // The mask names the width alone, so the new column starts with an empty heading. The result is
  // the index the column got, which may differ from the one asked for, or -1 on failure.
  LRESULT InsertColumn(WPARAM index, int width) {
    LVCOLUMN column;
    column.mask = LVCF_WIDTH;
    column.cx = width;
    return SendMessageA(Handle(), LVM_INSERTCOLUMNA, index, reinterpret_cast<LPARAM>(&column));
  }
  // The text is taken by value because pszText needs a writable buffer, and the copy lives until
  // SendMessageA has returned. The result is 1, or 0 when the column does not exist.
  LRESULT SetHeading(WPARAM index, std::string bytes) {
    LVCOLUMN column;
    column.mask = LVCF_FMT | LVCF_TEXT;
    column.pszText = bytes.data();
    return SendMessageA(Handle(), LVM_SETCOLUMNA, index, reinterpret_cast<LPARAM>(&column));
  }
  LRESULT SetWidth(WPARAM index, int width) {
    LVCOLUMN column;
    column.mask = LVCF_WIDTH;
    column.cx = width;
    return SendMessageA(Handle(), LVM_SETCOLUMNA, index, reinterpret_cast<LPARAM>(&column));
  }
  // Takes raw 8-bit text, not UTF-8; callers with UTF-8 convert it with To8Bit first. cchTextMax
  // counts the terminating zero, hence the + 1. The result is 1, or 0 for a missing row or column.
  LRESULT SetCell(int row, int col, std::string bytes) {
    LVITEM item;
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.iSubItem = col;
    item.pszText = bytes.data();
    item.cchTextMax = static_cast<int32_t>(bytes.size() + 1);
    return SendMessageA(Handle(), LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
  }
  // The cell as LVM_GETITEMA copies it into a 1024-byte buffer; "<failed>"
  // when the message fails.
  std::string GetCell(int row, int col, int cchTextMax = 255) {
    // The 'x' filling shows whether a failed read touched the buffer, and the zero at the end
    // keeps the string bounded when it is read back.
    std::vector<char> buffer(1024, 'x');
    buffer.back() = '\0';
    LVITEM item;
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.iSubItem = col;
    item.pszText = buffer.data();
    item.cchTextMax = cchTextMax;
    if (SendMessageA(Handle(), LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)) == 0) {
      EXPECT_EQ(buffer[0], 'x') << "a failed read wrote into the buffer";
      return "<failed>";
    }
    return item.pszText;
  }
  // Only bits in the mask change, except that a mask of 0 stands for all of them. The result is
  // the style as it was before the call.
  LRESULT SetExStyle(WPARAM mask, LPARAM values) {
    return SendMessageA(Handle(), LVM_SETLISTBOXEXSTYLE, mask, values);
  }
  int32_t ExStyle() { return static_cast<int32_t>(SendMessageA(Handle(), LVM_GETLISTBOXEXSTYLE, 0, 0)); }

  // The rules list's four columns: "Tile" 110, "Rot", "Grün", "Blau" 90 each.
  void MakeRulesColumns() {
    // Column 0 exists from the start, so it is given a width and heading here, while the other
    // three are inserted. The headings are 8-bit, so the ü is the single byte 0xFC.
    SetWidth(0, 110);
    SetHeading(0, "Tile");
    const char* headings[] = {"Rot", "Gr\xFCn", "Blau"};
    for (int c = 1; c <= 3; ++c) {
      ASSERT_EQ(InsertColumn(c, 90), c);
      SetHeading(c, headings[c - 1]);
    }
  }
  void AddRowWithCells(const std::string& tile, const std::string& r, const std::string& g,
                       const std::string& b) {
    // The count before the append is the index of the new row. AddRow already fills cell 0 from
    // the UTF-8 text; the loop then overwrites it with the 8-bit form, along with the other three
    // cells.
    const int row = view_->RowCount();
    view_->AddRow(tile);
    const std::string texts[] = {tile, r, g, b};
    for (int c = 0; c < 4; ++c) ASSERT_EQ(SetCell(row, c, To8Bit(texts[c])), 1);
  }
  // CellText gives the cell as it is shown, in UTF-8, whereas GetCell gives the stored 8-bit
  // bytes. For "Grün" the two differ.
  std::vector<std::string> RowCells(int row) {
    std::vector<std::string> cells;
    for (int c = 0; c < ColumnCount(*view_); ++c) cells.push_back(CellText(*view_, row, c));
    return cells;
  }
  std::vector<std::string> Headings() {
    std::vector<std::string> headings;
    for (int c = 0; c < ColumnCount(*view_); ++c) headings.push_back(Heading(*view_, c));
    return headings;
  }
  std::vector<int> Widths() {
    std::vector<int> widths;
    for (int c = 0; c < ColumnCount(*view_); ++c) widths.push_back(ColumnWidth(*view_, c));
    return widths;
  }
  // Measured with the table's own font, so the expected widths hold whatever font the machine has.
  int TextWidth(const QString& text) { return Table()->fontMetrics().horizontalAdvance(text); }

  void Show() {
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  }
  // The view is flushed first so that the table knows the current rows; otherwise the rectangle
  // could belong to an earlier state. The point is in viewport coordinates, which is what Click
  // expects.
  QPoint RowPoint(int row) {
    FlushView(*view_);
    return Table()->visualRect(Table()->model()->index(row, 1)).center();
  }
  // Five pixels above the lower edge of the viewport, which is empty as long as the rows do not
  // reach that far down.
  QPoint BelowRows() { return QPoint(20, Table()->viewport()->height() - 5); }
  void Click(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(Table()->viewport(), button, {}, at);
  }

  // Members are destroyed in reverse order, so the view goes before the window it was created in.
  std::unique_ptr<QWidget> window_;
  std::unique_ptr<NativeListView> view_;
  Actions events_;
};

TEST_F(ListViewTest, StartsAsSingleSelectionReportWithOneUnnamedColumnAndNoHeader) {
  EXPECT_EQ(GetWindowLongA(Handle(), GWL_STYLE),
            LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER);
  EXPECT_EQ(ExStyle(), LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP);
  EXPECT_FALSE(HeaderVisible(*view_));
  EXPECT_EQ(Headings(), std::vector<std::string>{""});
  EXPECT_EQ(view_->RowCount(), 0);
  EXPECT_EQ(SendMessageA(Handle(), LVM_GETITEMCOUNT, 0, 0), 0);
  EXPECT_EQ(view_->SelectedRow(), -1);
  EXPECT_EQ(Table()->selectionMode(), QAbstractItemView::SingleSelection);
  EXPECT_EQ(Table()->selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_EQ(Table()->frameShadow(), QFrame::Sunken);
}

TEST_F(ListViewTest, HeaderRowFollowsTheNoColumnHeaderBit) {
  MakeRulesColumns();
  EXPECT_FALSE(HeaderVisible(*view_));
  const int32_t style = GetWindowLongA(Handle(), GWL_STYLE);
  // SetWindowLongA returns the style it replaced, so the expected value is the old one, with the
  // header bit still set.
  EXPECT_EQ(SetWindowLongA(Handle(), GWL_STYLE, style & ~LVS_NOCOLUMNHEADER), style);
  EXPECT_TRUE(HeaderVisible(*view_));
  // Headings and widths were given while the header was hidden and must still be there once it
  // shows. No row has been appended yet, so column 0 keeps its 110.
  EXPECT_EQ(Headings(), (std::vector<std::string>{"Tile", "Rot", "Grün", "Blau"}));
  EXPECT_EQ(Widths(), (std::vector<int>{110, 90, 90, 90}));

  // A heading set on a visible header changes the heading only.
  EXPECT_EQ(SetHeading(2, "Gelb"), 1);
  EXPECT_EQ(Headings(), (std::vector<std::string>{"Tile", "Rot", "Gelb", "Blau"}));
  EXPECT_EQ(GetWindowLongA(Handle(), GWL_STYLE), style & ~LVS_NOCOLUMNHEADER);

  SetWindowLongA(Handle(), GWL_STYLE, style);
  EXPECT_FALSE(HeaderVisible(*view_));
  EXPECT_EQ(GetWindowLongA(Handle(), GWL_STYLE), style);
}

TEST_F(ListViewTest, InsertingAColumnShiftsTheFollowingOnesRight) {
  MakeRulesColumns();
  AddRowWithCells("7", "1", "2", "3");
  EXPECT_EQ(InsertColumn(1, 50), 1);
  EXPECT_EQ(Headings(), (std::vector<std::string>{"Tile", "", "Rot", "Grün", "Blau"}));
  // The appended row has already refitted column 0, so its width depends on the font and is read
  // back instead of being written as 110.
  EXPECT_EQ(Widths(), (std::vector<int>{ColumnWidth(*view_, 0), 50, 90, 90, 90}));
  EXPECT_EQ(RowCells(0), (std::vector<std::string>{"7", "", "1", "2", "3"}));
  // An index past the end appends.
  EXPECT_EQ(InsertColumn(99, 40), 5);
  EXPECT_EQ(ColumnCount(*view_), 6);
  EXPECT_EQ(ColumnWidth(*view_, 5), 40);
  EXPECT_EQ(SendMessageA(Handle(), LVM_INSERTCOLUMNA, 0, 0), -1);  // no record
}

TEST_F(ListViewTest, CellsRoundTripAndReadsStopAtTheBufferSize) {
  MakeRulesColumns();
  AddRowWithCells("1", "2", "3", "4");
  const std::string long300(300, 'q');
  ASSERT_EQ(SetCell(0, 2, long300), 1);
  // cchTextMax includes the terminating zero, so a read yields at most one byte less: 255 gives
  // 254 letters, 10 gives 9, and 1 leaves room for the zero alone. The 300-byte text comes back
  // whole with 1024.
  const struct {
    int column;
    int cchTextMax;
    std::string expected;
  } cases[] = {
      {0, 255, "1"},
      {3, 255, "4"},
      {2, 255, std::string(254, 'q')},
      {2, 1024, long300},
      {2, 10, std::string(9, 'q')},
      {2, 1, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetCell(0, c.column, c.cchTextMax), c.expected)
        << "column " << c.column << ", cchTextMax " << c.cchTextMax;
  }
  // The short reads cut the copies, not the cell.
  EXPECT_EQ(CellText(*view_, 0, 2), long300);
}

TEST_F(ListViewTest, MissingRowOrColumnFailsAndChangesNothing) {
  MakeRulesColumns();
  AddRowWithCells("1", "2", "3", "4");
  AddRowWithCells("5", "6", "7", "8");
  const std::vector<std::string> before[] = {RowCells(0), RowCells(1)};
  const std::vector<std::string> headings = Headings();
  const std::vector<int> widths = Widths();
  // With two rows and four columns the valid indexes are 0 to 1 and 0 to 3. Row 2 and column 4 are
  // therefore the first ones past the end, and -1 lies just before the start.
  const struct {
    int row, column;
  } missing[] = {{2, 0}, {-1, 0}, {0, 4}, {1, -1}, {1000, 1000}};
  for (const auto& m : missing) {
    EXPECT_EQ(SetCell(m.row, m.column, "neu"), 0) << m.row << "," << m.column;
    EXPECT_EQ(GetCell(m.row, m.column), "<failed>") << m.row << "," << m.column;
  }
  EXPECT_EQ(SetHeading(4, "Alpha"), 0);
  EXPECT_EQ(SetWidth(4, 10), 0);
  EXPECT_EQ(SendMessageA(Handle(), LVM_GETCOLUMNWIDTH, 4, 0), 0);
  EXPECT_EQ(RowCells(0), before[0]);
  EXPECT_EQ(RowCells(1), before[1]);
  EXPECT_EQ(Headings(), headings);
  EXPECT_EQ(Widths(), widths);
  EXPECT_EQ(view_->RowCount(), 2);
}

TEST_F(ListViewTest, ExtendedStylesChangeTheMaskedBitsOnly) {
  // Each step starts from the style the one before left. The new style is the old one without the
  // masked bits, plus the value bits inside the mask. In the third step the mask is 1, so the 32
  // among the values is dropped and 1 | 1024 stays.
  const struct {
    WPARAM mask;
    LPARAM values;
    int32_t after;
  } steps[] = {
      {LVS_EX_GRIDLINES, LVS_EX_GRIDLINES, 1 | 32 | 1024},      // grid lines join the others
      {LVS_EX_FULLROWSELECT, 0, 1 | 1024},                      // only the masked bit goes
      {LVS_EX_GRIDLINES, LVS_EX_GRIDLINES | 32, 1 | 1024},      // unmasked value bits ignored
      {0, 0, 0},                                                // mask 0: every bit
      {0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES, 1 | 32},
  };
  int32_t previous = ExStyle();
  for (const auto& s : steps) {
    EXPECT_EQ(SetExStyle(s.mask, s.values), previous) << "mask " << s.mask;
    EXPECT_EQ(ExStyle(), s.after) << "mask " << s.mask;
    EXPECT_EQ(Table()->showGrid(), (s.after & LVS_EX_GRIDLINES) != 0) << "mask " << s.mask;
    previous = s.after;
  }
}

TEST_F(ListViewTest, InfoTipsAndFullRowSelectFollowTheirBits) {
  MakeRulesColumns();
  // Sixty W's cannot fit a column 90 pixels wide, so this cell is cut off and gets a tip, while
  // "2" beside it fits.
  const std::string tooWide(60, 'W');
  AddRowWithCells("1", tooWide, "2", "3");
  FlushView(*view_);
  const QAbstractItemModel* model = Table()->model();
  auto tip = [&](int column) {
    return model->data(model->index(0, column), Qt::ToolTipRole).toString().toStdString();
  };
  auto selectable = [&](int column) {
    return (model->flags(model->index(0, column)) & Qt::ItemIsSelectable) != 0;
  };
  EXPECT_EQ(tip(1), tooWide);
  EXPECT_EQ(tip(2), "");  // fits: no tip
  EXPECT_TRUE(selectable(0));
  EXPECT_TRUE(selectable(3));

  SetExStyle(LVS_EX_INFOTIP | LVS_EX_FULLROWSELECT, 0);
  // The model is asked directly, so the changed style has to reach it before the checks.
  FlushView(*view_);
  EXPECT_EQ(tip(1), "");
  EXPECT_TRUE(selectable(0));
  EXPECT_FALSE(selectable(3));  // only the row's own text is highlighted
}

TEST_F(ListViewTest, ManyOverwritesKeepEveryCell) {
  MakeRulesColumns();
  for (int i = 0; i < 3; ++i) AddRowWithCells(IntToText(i), "r" + IntToText(i), "g", "b" + IntToText(i));
  const std::vector<std::string> first = RowCells(0), last = RowCells(2);
  // Long texts, so that the old ones pile up and get compacted away.
  auto text = [](int i) { return std::string(40 + i % 7, static_cast<char>('a' + i % 26)) + IntToText(i); };
  for (int i = 0; i < 20000; ++i) {
    // Odd rounds write column 2 and even rounds column 3. The last round is 19999, so column 2
    // ends with text(19999) and column 3 with text(19998).
    ASSERT_EQ(SetCell(1, i % 2 ? 2 : 3, text(i)), 1);
    SetCell(1, 1, IntToText(i));
  }
  // Rows 0 and 2 were never written in the loop, so a text lost or mixed up while row 1 changed
  // would show here.
  EXPECT_EQ(RowCells(0), first);
  EXPECT_EQ(RowCells(2), last);
  EXPECT_EQ(GetCell(1, 2, 1024), text(19999));
  EXPECT_EQ(GetCell(1, 3, 1024), text(19998));
  EXPECT_EQ(GetCell(1, 1), "19999");
  EXPECT_EQ(GetCell(1, 0), "1");
}

TEST_F(ListViewTest, EightBitTextsShowAsLatin1) {
  view_->AddRow("x");
  const struct {
    const char* utf8;
    std::string bytes;
    const char* shown;
  } cases[] = {
      {"Gr\u00FCn", "Gr\xFCn", "Grün"},
      {"\u0141odz", "Aodz", "Aodz"},  // U+0141 keeps its low byte 0x41
      {"ab\u0100cd", "ab", "ab"},     // U+0100 ends the text
      {"n.d.", "n.d.", "n.d."},
  };
  // Each text is checked twice: GetCell must return the bytes that were stored, and CellText those
  // bytes read as Latin-1, so 0xFC shows as ü.
  for (const auto& c : cases) {
    ASSERT_EQ(SetCell(0, 0, To8Bit(c.utf8)), 1);
    EXPECT_EQ(GetCell(0, 0), c.bytes) << c.utf8;
    EXPECT_EQ(CellText(*view_, 0, 0), c.shown) << c.utf8;
  }
  SetHeading(0, To8Bit("Gr\u00FCn"));
  EXPECT_EQ(Heading(*view_, 0), "Grün");
}

TEST_F(ListViewTest, RowTextsShowWithoutTheEightBitCut) {
  view_->AddRow("\u0141\u00F3d\u017A");
  EXPECT_EQ(CellText(*view_, 0, 0), "\u0141\u00F3d\u017A");
  // The message still answers in 8 bits: U+0141 becomes 0x41, U+00F3 becomes 0xF3 and U+017A
  // becomes 0x7A, so the bytes read "A", 0xF3, "dz".
  EXPECT_EQ(GetCell(0, 0), To8Bit("\u0141\u00F3d\u017A"));
}

TEST_F(ListViewTest, AppendingARowFitsColumnZeroToHeaderAndCells) {
  MakeRulesColumns();
  // An empty row still triggers the fit, but leaves the heading as the widest text. Subtracting
  // the heading's own width then gives the margin used in the checks below.
  view_->AddRow("");
  const int headerFit = ColumnWidth(*view_, 0);
  EXPECT_NE(headerFit, 110);
  const int margin = headerFit - TextWidth("Tile");
  EXPECT_GT(margin, 0);

  const QString wide = "WWWWWWWWWWWWWWWW";
  AddRowWithCells(wide.toStdString(), "1", "2", "3");
  AddRowWithCells("5", "1", "2", "3");  // the widest row need not be the last
  const int fit = ColumnWidth(*view_, 0);
  EXPECT_EQ(fit, TextWidth(wide) + margin);  // the same margin for cells as for the header
  EXPECT_EQ(SendMessageA(Handle(), LVM_GETCOLUMNWIDTH, 0, 0), fit);
  // The fit must not fall below what Qt itself asks for the cells, and the next check asks the
  // same for the header.
  EXPECT_GE(fit, static_cast<QAbstractItemView*>(Table())->sizeHintForColumn(0));
  EXPECT_GE(headerFit, Table()->horizontalHeader()->sectionSizeHint(0));
  EXPECT_EQ(Widths(), (std::vector<int>{fit, 90, 90, 90}));

  // Only appending fits: a cell changed after the last append, a clear and a
  // new heading keep the width the append gave.
  AddRowWithCells("6", "1", "2", "3");
  // Row 3 is the "6" just appended. Its 40 W's would be wider than the 16 that gave the current
  // width, so a fit made too late would show.
  SetCell(3, 0, std::string(40, 'W'));
  view_->Clear();
  SetHeading(0, "Tile");
  EXPECT_EQ(ColumnWidth(*view_, 0), fit);

  const QString wider(30, 'W');
  // The width is not looked at between this append and the clear. The fit to the 30 W's must
  // survive both the clear and the longer heading set after it.
  view_->AddRow(wider.toStdString());
  view_->Clear();
  // The literal is split because a hex escape takes every hex digit that follows, and the b and e
  // of the next word would count as such.
  const std::string heading = "Eine sehr lange \xDC" "berschrift";
  SetHeading(0, heading);
  EXPECT_EQ(ColumnWidth(*view_, 0), TextWidth(wider) + margin);

  // The next append fits to the rows present then, and the new heading.
  view_->AddRow("1");
  EXPECT_EQ(ColumnWidth(*view_, 0), TextWidth(QString::fromLatin1(heading)) + margin);
}

TEST_F(ListViewTest, EveryRebuildIsExactWhenLookedAt) {
  MakeRulesColumns();
  int margin = 0;
  for (int n = 1; n <= 40; ++n) {
    view_->Clear();
    for (int i = 0; i < n; ++i) {
      AddRowWithCells(IntToText(i * 37), IntToText(i), "n.d.", IntToText(-i));
    }
    // Every third round lets the event loop run before the checks; the others look at the view
    // straight after the rebuild. Both must give the same result.
    if (n % 3 == 0) QApplication::processEvents();
    ASSERT_EQ(view_->RowCount(), n);
    EXPECT_EQ(RowCells(n - 1),
              (std::vector<std::string>{IntToText((n - 1) * 37), IntToText(n - 1), "n.d.", IntToText(1 - n)}));
    EXPECT_EQ(Table()->model()->rowCount(), n);
    int widest = TextWidth("Tile");
    // All rows are measured because the largest number need not be the widest in a proportional
    // font.
    for (int i = 0; i < n; ++i) widest = std::max(widest, TextWidth(QString::number(i * 37)));
    // The margin is taken once, from the round with one row, and all later rounds must use the
    // same one.
    if (n == 1) margin = ColumnWidth(*view_, 0) - widest;
    EXPECT_EQ(ColumnWidth(*view_, 0), widest + margin) << n;
    EXPECT_EQ(view_->SelectedRow(), -1);
  }
}

TEST_F(ListViewTest, UserClicksSelectRowsAndTellTheOwner) {
  MakeRulesColumns();
  for (int i = 0; i < 3; ++i) AddRowWithCells(IntToText(i), "0", "0", "0");
  Show();

  Click(RowPoint(1));
  EXPECT_EQ(view_->SelectedRow(), 1);
  EXPECT_TRUE(Table()->selectionModel()->isRowSelected(1, {}));
  EXPECT_EQ(events_, Actions{kSelect});

  Click(RowPoint(1));  // no change, no event
  EXPECT_EQ(events_, Actions{kSelect});

  // A right click on another row selects it first, so the owner already finds the new row selected
  // when the right click is reported.
  Click(RowPoint(2), Qt::RightButton);
  EXPECT_EQ(view_->SelectedRow(), 2);
  EXPECT_EQ(events_, (Actions{kSelect, kSelect, kRightClick}));

  events_.clear();
  // The row changes with the first press, so the selection event comes before the double click.
  QTest::mouseDClick(Table()->viewport(), Qt::LeftButton, {}, RowPoint(0));
  EXPECT_EQ(view_->SelectedRow(), 0);
  EXPECT_EQ(events_, (Actions{kSelect, kDoubleClick}));

  events_.clear();
  // A click on the empty area removes the selection, and that too is reported as a change.
  Click(BelowRows());
  EXPECT_EQ(view_->SelectedRow(), -1);
  EXPECT_FALSE(Table()->selectionModel()->hasSelection());
  EXPECT_EQ(events_, Actions{kSelect});
}

TEST_F(ListViewTest, ProgramChangesKeepOrClearTheSelectionSilently) {
  MakeRulesColumns();
  for (int i = 0; i < 3; ++i) AddRowWithCells(IntToText(i), "0", "0", "0");
  Show();
  Click(RowPoint(2));
  ASSERT_EQ(view_->SelectedRow(), 2);
  events_.clear();

  SetCell(2, 1, "99");
  EXPECT_EQ(view_->SelectedRow(), 2);
  // The row number is right at once; the table's own selection is checked after pending changes
  // have been applied.
  FlushView(*view_);
  EXPECT_TRUE(Table()->selectionModel()->isRowSelected(2, {}));

  view_->Clear();
  EXPECT_EQ(view_->SelectedRow(), -1);
  // The new rows have the same count and texts as before, yet row 2 must not become selected
  // again, not even once the event loop has run.
  for (int i = 0; i < 3; ++i) AddRowWithCells(IntToText(i), "0", "0", "0");
  QApplication::processEvents();
  EXPECT_EQ(view_->SelectedRow(), -1);
  EXPECT_FALSE(Table()->selectionModel()->hasSelection());
  EXPECT_TRUE(events_.empty());
}

TEST_F(ListViewTest, ClickRightAfterARebuildHitsTheNewRows) {
  MakeRulesColumns();
  for (int i = 0; i < 3; ++i) AddRowWithCells(IntToText(i), "0", "0", "0");
  Show();
  // Rows have one height; row 4 lies two rows below row 2.
  const QPoint row4 = RowPoint(2) + QPoint(0, 2 * Table()->rowHeight(0));
  // Rebuilt with more rows and no event-loop pass in between: the click
  // still finds row 4.
  view_->Clear();
  for (int i = 0; i < 5; ++i) AddRowWithCells(IntToText(10 + i), "0", "0", "0");
  Click(row4);
  EXPECT_EQ(view_->SelectedRow(), 4);
  EXPECT_EQ(events_, Actions{kSelect});
  // The fifth new row was built from 10 + 4.
  EXPECT_EQ(CellText(*view_, 4, 0), "14");
}

}  // namespace
