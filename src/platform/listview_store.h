// The rows, columns and cells of a list view, kept apart from its Qt widgets,
// and the automatic width of column 0 (LVSCW_AUTOSIZE_USEHEADER after every
// appended row). The list is rebuilt from scratch very often: cell texts go
// into one byte arena per rebuild, and the width is worked out only when
// somebody looks, yet always as it stood after the last appended row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A heading or cell text: 8-bit bytes as the messages hand them over (shown
// as Latin-1), or UTF-8 as a list box row gets it. A view into the store,
// valid until the store next changes.
struct ListText {
  std::string_view bytes;
  bool utf8 = false;

  // True when `latin1` (8-bit bytes, NUL-terminated) shows the same text.
  bool ShowsAs(const char* latin1) const;
};

class ListStore {
  struct CellRef {
    size_t offset = 0;
    uint32_t size = 0;
    bool utf8 = false;
  };
  // Row-major cell references into a byte arena; overwritten texts stay in
  // the arena as garbage until it is compacted or cleared.
  struct Rows {
    std::vector<CellRef> cells;
    std::vector<char> arena;  // its size is the capacity; `used` bytes hold texts
    size_t used = 0;
    size_t live = 0;
    int count = 0;

    void Reset() { used = live = 0, count = 0; }
  };

 public:
  // Pixel width of a text in the view's font.
  using Measure = std::function<int(ListText)>;
  // Added to the widest text when column 0 is fitted, for header and cells alike.
  static constexpr int kFitMargin = 12;

  ListStore(Measure measure, int firstColumnWidth);

  int RowCount() const { return rows_.count; }
  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  ListText Cell(int row, int column) const {
    const CellRef& ref = rows_.cells[static_cast<size_t>(row) * columns_.size() + column];
    return {std::string_view(rows_.arena.data() + ref.offset, ref.size), ref.utf8};
  }
  ListText Heading(int column) const { return {columns_[column].heading, false}; }
  int Format(int column) const { return columns_[column].format; }
  int Width(int column);  // settles a pending fit of column 0

  // Column changes; indexes must be valid (InsertColumn: 0 to count).
  // Headings are 8-bit.
  void InsertColumn(int index, int width, int format, std::string heading);
  void SetWidth(int column, int width);
  void SetFormat(int column, int format);
  void SetHeading(int column, std::string heading);

  // Rows. AddRow fits column 0; SetCell and Clear leave its width alone.
  void AddRow(std::string_view utf8);
  void SetCell(int row, int column, const char* latin1);  // NUL-terminated
  void Clear();

  // The font changed: measured widths no longer hold.
  void ForgetWidths();

 private:
  struct Column {
    int width = 0;
    int format = 0;
    std::string heading;
  };
  CellRef& Ref(int row, int column) { return rows_.cells[static_cast<size_t>(row) * columns_.size() + column]; }
  CellRef Append(std::string_view bytes, bool utf8);
  void SetLongCell(CellRef& ref, int column, const char* latin1);
  void Reserve(size_t extra) {
    if (rows_.used + extra > rows_.arena.size()) Grow(extra);
  }
  void Grow(size_t extra);
  void Replace(CellRef& ref, CellRef text);
  void Compact();
  void Settle();
  int FitOf(const Rows& rows);
  int MeasureCached(ListText text);

  Measure measure_;
  std::vector<Column> columns_;
  Rows rows_;
  // Column 0 is owed the fit over the current rows (a row was appended since
  // its width was last settled, and column 0 has not changed since).
  bool fitPending_ = false;
  // Rows cleared while a fit was pending; they decide the width until the
  // next row is appended. Swapped, not copied, with rows_.
  Rows cleared_;
  bool clearedFitPending_ = false;
  std::unordered_map<std::string, int> latin1Widths_;
  std::unordered_map<std::string, int> utf8Widths_;
};
