// The native list view behind a list box gadget: a report-mode table over Qt
// that keeps its rows itself and answers the messages of listview.h. The list
// box gadget (listbox.cpp) wraps one; its handle is what QueryGadget(list, 1) gives.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/gui/listview/listview.h"

class QWidget;

class NativeListView {
 public:
  virtual ~NativeListView() = default;

  // The view widget, for placing, showing and enabling.
  virtual QWidget* Widget() = 0;

  // Rows, as the list box gadget uses them. AddRow appends a row whose
  // column 0 shows `text` (UTF-8, no 8-bit cut) and re-fits column 0 as
  // LVSCW_AUTOSIZE_USEHEADER does. Clear removes every row and the selection.
  virtual void AddRow(std::string_view text) = 0;
  virtual void Clear() = 0;
  virtual int RowCount() const = 0;
  // The text `row` was appended with, whatever its cell 0 shows since.
  virtual std::string ItemText(int row) const = 0;
  virtual int SelectedRow() const = 0;  // -1 when none

  // Style words (GetWindowLongA/SetWindowLongA with GWL_STYLE, and the
  // extended styles of LVM_SETLISTBOXEXSTYLE).
  virtual int32_t Style() const = 0;
  virtual void SetStyle(int32_t style) = 0;

  // The messages of listview.h.
  virtual LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam) = 0;

  // What the user did; program changes call nothing.
  enum class UserAction { kSelectionChanged, kDoubleClickOnRow, kRightClickOnRow };
  std::function<void(UserAction)> onUserAction;
};

// A list view in `parent` at x, y with the given size: one column 0 without a
// heading, header row hidden, single selection, full-row select, info tips.
std::unique_ptr<NativeListView> CreateNativeListView(QWidget* parent, int x, int y,
                                                     int width, int height);

// Brings the Qt widgets up to date with the rows now; otherwise that happens
// on the next pass of the event loop or before the next user input.
void FlushView(const NativeListView& view);

// For tests and tools: what the view shows, as its Qt widgets show it.
bool HeaderVisible(const NativeListView& view);
int ColumnCount(const NativeListView& view);
int ColumnWidth(const NativeListView& view, int column);
std::string Heading(const NativeListView& view, int column);  // UTF-8
std::string CellText(const NativeListView& view, int row, int column);  // UTF-8
