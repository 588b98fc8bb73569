// The rows, columns and cells of a list view, kept apart from its Qt widgets,
// each row's item text (what it was appended with), and the automatic width
// of column 0 (LVSCW_AUTOSIZE_USEHEADER after every appended row). A rebuild
// sends a message per cell: a cell holds a short text in place, clearing
// keeps the memory, and the width is worked out only when somebody looks (or
// the rows are cleared), yet always as it stood after the last appended row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/base/short_text.h"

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
  // A cell text of up to kInline bytes sits in the cell itself, zero padded;
  // a longer one (rare) in its rows' side table, the cell keeping its index
  // there. Handled as two words, so that a cell is written and compared in
  // one go; the tag is the last byte.
  struct Slot {
    static constexpr size_t kInline = 15;
    static constexpr uint8_t kSizeBits = 0x0F;
    static constexpr uint8_t kUtf8 = 0x10;
    static constexpr uint8_t kLong = 0x20;

    uint64_t words[2];

    const char* Bytes() const { return reinterpret_cast<const char*>(words); }
    uint8_t Tag() const { return static_cast<uint8_t>(words[1] >> 56); }
    bool IsUtf8() const { return Tag() & kUtf8; }
    bool IsLong() const { return Tag() & kLong; }
    uint32_t LongIndex() const { return static_cast<uint32_t>(words[0]); }

    static Slot Inline(const ShortText& text, size_t tag) {
      return {{text.low, text.high | uint64_t{tag} << 56}};
    }
  };
  static_assert(sizeof(Slot) == 16 && Slot::kInline == ShortText::kCapacity);

  struct Rows {
    // Row by row: the item text, then the cells; its size is the capacity.
    std::vector<Slot> cells;
    std::vector<std::string> longTexts;
    std::vector<uint32_t> freeLongTexts;  // slots of longTexts no cell uses
    int count = 0;

    ListText Text(const Slot& cell) const {
      if (cell.IsLong()) return {longTexts[cell.LongIndex()], cell.IsUtf8()};
      return {std::string_view(cell.Bytes(), cell.Tag() & Slot::kSizeBits), cell.IsUtf8()};
    }
    void Reset() {
      count = 0;
      longTexts.clear();
      freeLongTexts.clear();
    }
  };

 public:
  // Pixel width of a text in the view's font.
  using Measure = std::function<int(ListText)>;
  // Added to the widest text when column 0 is fitted, for header and cells alike.
  static constexpr int kFitMargin = 12;

  ListStore(Measure measure, int firstColumnWidth);

  int RowCount() const { return rows_.count; }
  int ColumnCount() const { return columnCount_; }
  ListText Cell(int row, int column) const { return rows_.Text(At(row, column)); }
  ListText Item(int row) const { return rows_.Text(rows_.cells[Index(row, -1)]); }  // UTF-8
  ListText Heading(int column) const { return {columns_[column].heading, false}; }
  int Format(int column) const { return columns_[column].format; }
  int Width(int column);  // settles a pending fit of column 0

  // Column changes; indexes must be valid (InsertColumn: 0 to count).
  // Headings are 8-bit.
  void InsertColumn(int index, int width, int format, std::string heading);
  void SetWidth(int column, int width);
  void SetFormat(int column, int format);
  void SetHeading(int column, std::string heading);

  // Rows. AddRow gives a row its item text and cell 0 and fits column 0;
  // SetCell and Clear leave its width alone.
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
  const Slot& At(int row, int column) const { return rows_.cells[Index(row, column)]; }
  Slot& At(int row, int column) { return rows_.cells[Index(row, column)]; }
  // Column -1 is the item text.
  size_t Index(int row, int column) const {
    return static_cast<size_t>(row) * stride_ + static_cast<size_t>(column + 1);
  }
  // True when the inline 8-bit text in `low` and `tagged` shows as `cell`
  // does: the same bytes, ASCII if the cell's are UTF-8.
  static bool ShowsSame(const Slot& cell, uint64_t low, uint64_t tagged) {
    constexpr uint64_t kTag = uint64_t{0xFF} << 56;
    const uint64_t utf8Tag = uint64_t{Slot::kUtf8} << 56;
    if (cell.words[0] != low || (cell.words[1] & ~utf8Tag) != tagged) return false;
    return !cell.IsUtf8() || ((low | (tagged & ~kTag)) & ShortText::kHighBits) == 0;
  }
  [[gnu::noinline]] void SetCellSlowly(Slot& cell, int column, const char* latin1, size_t size);
  [[gnu::noinline]] void AddRowSlowly(std::string_view utf8);
  void StoreLong(Slot& cell, std::string_view bytes, uint8_t utf8);
  void Settle();
  int Fit();
  int MeasureCached(ListText text);

  Measure measure_;
  std::vector<Column> columns_;
  int columnCount_ = 0;  // columns_.size(), wanted for every cell
  size_t stride_ = 0;    // slots per row: the item text and the cells
  Rows rows_;
  // Column 0 is owed the fit over the current rows (a row was appended since
  // its width was last settled, and column 0 has not changed since).
  bool fitPending_ = false;
  // Measured widths by text, looked up without a copy of the text.
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  using Widths = std::unordered_map<std::string, int, TextHash, std::equal_to<>>;
  Widths latin1Widths_;
  Widths utf8Widths_;
};

// The two calls of every rebuild, inline so that a message costs little more
// than the copy of its text. Anything unusual takes the long way, out of line.

[[gnu::always_inline]] inline void ListStore::AddRow(std::string_view utf8) {
  const size_t first = static_cast<size_t>(rows_.count) * stride_;
  if (rows_.cells.size() < first + stride_ || utf8.size() > Slot::kInline) [[unlikely]] {
    AddRowSlowly(utf8);
    return;
  }
  Slot* row = rows_.cells.data() + first;
  const Slot text = Slot::Inline(ShortText::Of(utf8), utf8.size() | Slot::kUtf8);
  row[0] = text;
  row[1] = text;
  for (size_t slot = 2; slot < stride_; ++slot) row[slot] = Slot{};
  ++rows_.count;
  fitPending_ = true;
}

[[gnu::always_inline]] inline void ListStore::SetCell(int row, int column, const char* latin1) {
  Slot& cell = At(row, column);
  // A short text goes straight into the slot while its end is looked for.
  size_t size;
  const ShortText text = ShortText::OfTerminated(latin1, size);
  const uint64_t tagged = text.high | uint64_t{size} << 56;
  if (size > Slot::kInline || cell.IsLong() ||
      (column == 0 && fitPending_ && !ShowsSame(cell, text.low, tagged))) [[unlikely]] {
    SetCellSlowly(cell, column, latin1, size);
    return;
  }
  // Word by word, never through memory: a slot read back whole right after
  // being written in halves waits for the stores.
  cell.words[0] = text.low;
  cell.words[1] = tagged;
}
