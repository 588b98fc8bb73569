// The rows, columns and cells of a list view and the lazy fit of column 0.
#include "platform/gui/listview/listview_store.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

bool IsAscii(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

bool ListText::ShowsAs(const char* latin1) const {
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (latin1[i] == '\0' || latin1[i] != bytes[i]) return false;
  }
  return latin1[bytes.size()] == '\0' && (!utf8 || IsAscii(bytes));
}

ListStore::ListStore(Measure measure, int firstColumnWidth) : measure_(std::move(measure)) {
  columns_.push_back(Column{firstColumnWidth, 0, {}});
  columnCount_ = 1;
  stride_ = 2;
}

int ListStore::Width(int column) {
  if (column == 0) Settle();
  return columns_[column].width;
}

void ListStore::InsertColumn(int index, int width, int format, std::string heading) {
  Settle();
  // Slot 0 of a row is its item text, then come the cells.
  const size_t oldStride = stride_;
  const size_t newStride = oldStride + 1;
  const auto rows = static_cast<size_t>(rows_.count);
  std::vector<Slot> cells(rows * newStride, Slot{});
  for (size_t row = 0; row < rows; ++row) {
    for (size_t from = 0; from < oldStride; ++from) {
      const size_t to = from <= static_cast<size_t>(index) ? from : from + 1;
      cells[row * newStride + to] = rows_.cells[row * oldStride + from];
    }
  }
  rows_.cells = std::move(cells);
  columns_.insert(columns_.begin() + index, Column{width, format, std::move(heading)});
  columnCount_ = static_cast<int>(columns_.size());
  stride_ = newStride;
}

void ListStore::SetWidth(int column, int width) {
  if (column == 0) fitPending_ = false;
  columns_[column].width = width;
}

void ListStore::SetFormat(int column, int format) { columns_[column].format = format; }

void ListStore::SetHeading(int column, std::string heading) {
  // The fit owed so far was made with the old heading.
  if (column == 0) Settle();
  columns_[column].heading = std::move(heading);
}

void ListStore::AddRowSlowly(std::string_view utf8) {
  const size_t first = static_cast<size_t>(rows_.count) * stride_;
  std::vector<Slot>& cells = rows_.cells;
  const size_t needed = first + stride_;
  if (cells.size() < needed) cells.resize(std::max(needed, cells.size() * 2));
  std::fill(cells.begin() + first, cells.begin() + first + stride_, Slot{});
  // The item text and cell 0.
  for (size_t slot = first; slot < first + 2; ++slot) {
    if (utf8.size() <= Slot::kInline) {
      cells[slot] = Slot::Inline(ShortText::Of(utf8), utf8.size() | Slot::kUtf8);
    } else {
      StoreLong(cells[slot], utf8, Slot::kUtf8);
    }
  }
  ++rows_.count;
  fitPending_ = true;
}

void ListStore::SetCellSlowly(Slot& cell, int column, const char* latin1, size_t size) {
  // The owed fit holds the cell's present text; settle it before that
  // changes. (Settling early is never wrong, only slower.)
  if (column == 0 && fitPending_) Settle();
  if (size > Slot::kInline) {
    StoreLong(cell, std::string_view(latin1, Slot::kInline + std::strlen(latin1 + Slot::kInline)), 0);
    return;
  }
  if (cell.IsLong()) rows_.freeLongTexts.push_back(cell.LongIndex());
  cell = Slot::Inline(ShortText::OfTerminated(latin1, size), size);
}

void ListStore::StoreLong(Slot& cell, std::string_view bytes, uint8_t utf8) {
  if (!cell.IsLong()) {
    std::vector<std::string>& texts = rows_.longTexts;
    std::vector<uint32_t>& free = rows_.freeLongTexts;
    uint32_t index;
    if (free.empty()) {
      index = static_cast<uint32_t>(texts.size());
      texts.emplace_back();
    } else {
      index = free.back();
      free.pop_back();
    }
    cell.words[0] = index;
  }
  rows_.longTexts[cell.LongIndex()].assign(bytes);
  cell.words[1] = uint64_t{static_cast<uint8_t>(Slot::kLong | utf8)} << 56;
}

void ListStore::Clear() {
  // The cleared rows decide the width until the next row is appended.
  Settle();
  rows_.Reset();
}

void ListStore::ForgetWidths() {
  Settle();
  latin1Widths_.clear();
  utf8Widths_.clear();
}

void ListStore::Settle() {
  if (!fitPending_) return;
  columns_[0].width = Fit();
  fitPending_ = false;
}

int ListStore::Fit() {
  int widest = MeasureCached(Heading(0));
  for (int row = 0; row < rows_.count; ++row) widest = std::max(widest, MeasureCached(Cell(row, 0)));
  return widest + kFitMargin;
}

int ListStore::MeasureCached(ListText text) {
  if (text.bytes.empty()) return 0;
  // Plain ASCII looks the same either way: one cache serves both.
  auto& widths = text.utf8 && !IsAscii(text.bytes) ? utf8Widths_ : latin1Widths_;
  const auto found = widths.find(text.bytes);
  if (found != widths.end()) return found->second;
  const int width = measure_(text);
  widths.emplace(text.bytes, width);
  return width;
}
