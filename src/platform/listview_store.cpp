// The rows, columns and cells of a list view and the lazy fit of column 0.
#include "platform/listview_store.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Texts shorter than this are copied while their end is looked for.
constexpr uint32_t kShortText = 32;
// The arena is compacted once its garbage exceeds the live texts by this much.
constexpr size_t kGarbageSlack = 64 * 1024;

bool IsAscii(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

bool ListText::ShowsAs(const char* latin1) const {
  for (size_t i = 0; i < bytes.size(); ++i) {
    // The NUL test comes first, so `latin1` is never read past its end when it is the shorter
    // text.
    if (latin1[i] == '\0' || latin1[i] != bytes[i]) return false;
  }
  // Bytes from 0x80 up mean different characters in UTF-8 and Latin-1, so equal bytes prove equal
  // looks only when they are ASCII.
  return latin1[bytes.size()] == '\0' && (!utf8 || IsAscii(bytes));
}

ListStore::ListStore(Measure measure, int firstColumnWidth) : measure_(std::move(measure)) {
  columns_.push_back(Column{firstColumnWidth, 0, {}});
}

int ListStore::Width(int column) {
  if (column == 0) Settle();
  return columns_[column].width;
}

void ListStore::InsertColumn(int index, int width, int format, std::string heading) {
  Settle();
  const size_t oldCount = columns_.size();
  std::vector<CellRef> cells(static_cast<size_t>(rows_.count) * (oldCount + 1));
  for (size_t row = 0; row < static_cast<size_t>(rows_.count); ++row) {
    for (size_t c = 0; c < oldCount; ++c) {
      const size_t to = c < static_cast<size_t>(index) ? c : c + 1;
      cells[row * (oldCount + 1) + to] = rows_.cells[row * oldCount + c];
    }
  }
  rows_.cells = std::move(cells);
  columns_.insert(columns_.begin() + index, Column{width, format, std::move(heading)});
}

void ListStore::SetWidth(int column, int width) {
  // A width set by hand replaces an owed fit, which would otherwise overwrite it at the next
  // Settle.
  if (column == 0) fitPending_ = clearedFitPending_ = false;
  columns_[column].width = width;
}

void ListStore::SetFormat(int column, int format) { columns_[column].format = format; }

void ListStore::SetHeading(int column, std::string heading) {
  // The fit owed so far was made with the old heading.
  if (column == 0) Settle();
  columns_[column].heading = std::move(heading);
}

void ListStore::AddRow(std::string_view utf8) {
  clearedFitPending_ = false;
  const size_t count = columns_.size();
  const size_t first = static_cast<size_t>(rows_.count) * count;
  std::vector<CellRef>& cells = rows_.cells;
  if (cells.size() < first + count) cells.resize(std::max(first + count, cells.size() * 2));
  cells[first] = Append(utf8, true);
  std::fill(cells.begin() + first + 1, cells.begin() + first + count, CellRef{});
  ++rows_.count;
  fitPending_ = true;
}

void ListStore::SetCell(int row, int column, const char* latin1) {
  CellRef& ref = Ref(row, column);
  Reserve(kShortText);
  const char* present = rows_.arena.data() + ref.offset;
  char* to = rows_.arena.data() + rows_.used;
  // Copy a short text to the arena's end while comparing it with the present one.
  uint32_t size = 0;
  bool same = true;
  for (; size < kShortText && latin1[size] != '\0'; ++size) {
    to[size] = latin1[size];
    same = same && size < ref.size && present[size] == latin1[size];
  }
  if (size == kShortText) {
    SetLongCell(ref, column, latin1);
    return;
  }
  if (same && size == ref.size && (!ref.utf8 || IsAscii({present, size}))) {
    ref.utf8 = false;  // the same bytes, now 8-bit; the copy is dropped
    return;
  }
  // The owed fit holds the cell's present text; settle it before that changes.
  if (column == 0 && fitPending_) Settle();
  const CellRef text{rows_.used, size, false};
  rows_.used += size;
  rows_.live += size;
  Replace(ref, text);
}

void ListStore::SetLongCell(CellRef& ref, int column, const char* latin1) {
  if (column == 0 && fitPending_) Settle();
  Replace(ref, Append(latin1, false));
}

void ListStore::Clear() {
  // A second Clear with no row added in between skips this, so the rows that decide the width stay
  // in `cleared_`.
  if (fitPending_) {
    // Keep the cleared rows until the width is read or the next row makes
    // them moot.
    std::swap(rows_, cleared_);
    clearedFitPending_ = true;
    fitPending_ = false;
  }
  rows_.Reset();
}

void ListStore::ForgetWidths() {
  Settle();
  latin1Widths_.clear();
  utf8Widths_.clear();
}

void ListStore::Grow(size_t extra) {
  std::vector<char>& arena = rows_.arena;
  arena.resize(std::max({rows_.used + extra, arena.size() * 2, size_t{4096}}));
}

ListStore::CellRef ListStore::Append(std::string_view bytes, bool utf8) {
  Reserve(bytes.size());
  if (!bytes.empty()) std::memcpy(rows_.arena.data() + rows_.used, bytes.data(), bytes.size());
  const CellRef ref{rows_.used, static_cast<uint32_t>(bytes.size()), utf8};
  rows_.used += bytes.size();
  rows_.live += bytes.size();
  return ref;
}

void ListStore::Replace(CellRef& ref, CellRef text) {
  rows_.live -= ref.size;
  ref = text;
  if (rows_.used > 2 * rows_.live + kGarbageSlack) Compact();
}

void ListStore::Compact() {
  std::vector<char> arena(std::max(rows_.live, size_t{4096}));
  size_t used = 0;
  const size_t cells = static_cast<size_t>(rows_.count) * columns_.size();
  for (size_t i = 0; i < cells; ++i) {
    CellRef& ref = rows_.cells[i];
    if (ref.size) std::memcpy(arena.data() + used, rows_.arena.data() + ref.offset, ref.size);
    ref.offset = used;
    used += ref.size;
  }
  rows_.arena = std::move(arena);
  rows_.used = used;
}

// At most one of the two flags is set at a time: AddRow drops the cleared fit, and Clear turns the
// current one into it.
void ListStore::Settle() {
  if (clearedFitPending_) {
    columns_[0].width = FitOf(cleared_);
    clearedFitPending_ = false;
  }
  if (fitPending_) {
    columns_[0].width = FitOf(rows_);
    fitPending_ = false;
  }
}

int ListStore::FitOf(const Rows& rows) {
  int widest = MeasureCached(Heading(0));
  const size_t count = columns_.size();
  for (size_t row = 0; row < static_cast<size_t>(rows.count); ++row) {
    const CellRef& ref = rows.cells[row * count];
    widest = std::max(widest, MeasureCached({std::string_view(rows.arena.data() + ref.offset, ref.size), ref.utf8}));
  }
  return widest + kFitMargin;
}

int ListStore::MeasureCached(ListText text) {
  if (text.bytes.empty()) return 0;
  // Plain ASCII looks the same either way: one cache serves both.
  auto& widths = text.utf8 && !IsAscii(text.bytes) ? utf8Widths_ : latin1Widths_;
  std::string key(text.bytes);
  auto found = widths.find(key);
  if (found != widths.end()) return found->second;
  const int width = measure_(text);
  widths.emplace(std::move(key), width);
  return width;
}
