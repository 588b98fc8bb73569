// The rules list view `reglement`: set-up of its four columns, the list-view
// helpers that talk to the native list view, and the rebuild from RegelList,
// at once or when the list is next looked at.
#include "frontend/rules_view.h"

#include <vector>

#include "core/rules.h"
#include "platform/base/text.h"
#include "platform/gui/listview/listview.h"

// Shows RegelList as rows of a native list view: row n is rule n, with tile, red, green and blue
// in columns 0 to 3. Rows are added through gadget calls, while headings, widths and cell texts go
// as Win32 messages to the control's handle. UpdateReglement rebuilds at once;
// RequestReglementUpdate only notes the wish, and SettleReglement carries it out. Code that reads
// the rows therefore has to settle first.
Gadget reglement;

namespace {

// One flag for any number of requests: 50 appended rules set it 50 times and cost one rebuild.
bool updateOwed = false;

HWND NativeHandle(Gadget ListBox) { return static_cast<HWND>(QueryGadget(ListBox, 1)); }

LRESULT Send(Gadget ListBox, UINT message, WPARAM wParam, void* record) {
  return SendMessageA(NativeHandle(ListBox), message, wParam, reinterpret_cast<LPARAM>(record));
}

void ShowHeaderRow(HWND ListBoxHwnd) {
  int32_t ListBoxStyle = GetWindowLongA(ListBoxHwnd, GWL_STYLE);
  // The style is written back only if the header is hidden, so later headings leave the window
  // style alone.
  if (ListBoxStyle & LVS_NOCOLUMNHEADER) {
    ListBoxStyle &= ~LVS_NOCOLUMNHEADER;
    SetWindowLongA(ListBoxHwnd, GWL_STYLE, ListBoxStyle);
  }
}

// The record that sets or reads the text of a cell; `size` is cchTextMax.
LVITEM TextRecord(int RowNr, int ColumnNr, char* text, size_t size) {
  LVITEM item;
  item.mask = LVIF_TEXT;
  item.iItem = RowNr;
  item.iSubItem = ColumnNr;
  item.pszText = text;
  item.cchTextMax = static_cast<int32_t>(size);
  return item;
}

std::string ComponentText(int32_t component) {
  // 255 is shown as a number, 256 and above as "n.d.".
  return component >= 256 ? std::string("n.d.") : IntToText(component);
}

}  // namespace

void AddListBoxColumn(Gadget ListBox, int ColumnNr, int Width) {
  LVCOLUMN column;
  column.mask = LVCF_WIDTH;
  column.cx = Width;
  Send(ListBox, LVM_INSERTCOLUMNA, static_cast<WPARAM>(ColumnNr), &column);
}

void SetListBoxHeading(Gadget ListBox, int ColumnNr, const std::string& HeadingText, int Style) {
  // The record only points at this text, so the string has to live until the message has been
  // sent.
  std::string text = To8Bit(HeadingText);
  LVCOLUMN column;
  column.mask = LVCF_FMT | LVCF_TEXT;
  column.fmt = Style;
  column.pszText = text.data();
  ShowHeaderRow(NativeHandle(ListBox));
  Send(ListBox, LVM_SETCOLUMNA, static_cast<WPARAM>(ColumnNr), &column);
}

void SetListBoxColumnWidth(Gadget ListBox, int ColumnNr, int Width) {
  LVCOLUMN column;
  column.mask = LVCF_WIDTH;
  column.cx = Width;
  Send(ListBox, LVM_SETCOLUMNA, static_cast<WPARAM>(ColumnNr), &column);
}

void ModifyListBoxItem(Gadget ListBox, int RowNr, int ColumnNr, const std::string& Text) {
  // Cell texts are short: converted on the stack, a rebuild makes no heap
  // string per cell.
  char buffer[64];
  std::string longText;
  char* text = buffer;
  const size_t length = To8Bit(Text, buffer, sizeof buffer);
  // The terminating zero needs room too: 63 characters fit the buffer, 64 take the heap string.
  // longText is declared outside this block so that it outlives the send.
  if (length >= sizeof buffer) {
    longText = To8Bit(Text);
    text = longText.data();
  }
  LVITEM item = TextRecord(RowNr, ColumnNr, text, length + 1);
  Send(ListBox, LVM_SETITEMA, 0, &item);
}

std::string GetListBoxItemText(Gadget ListBox, int RowNr, int ColumnNr) {
  std::string ReturnText;
  std::vector<char> TextBank(1024, '\0');
  LVITEM item = TextRecord(RowNr, ColumnNr, TextBank.data(), 255);
  if (Send(ListBox, LVM_GETITEMA, 0, &item) != 0 && item.pszText != nullptr) {
    // Read through the record and not from TextBank, because a list view may point pszText at its
    // own storage instead of filling the buffer.
    ReturnText = Latin1ToUtf8(item.pszText);
  }
  return ReturnText;
}

void SetListBoxExtendedStyle(Gadget ListBox, int Style) {
  SendMessageA(NativeHandle(ListBox), LVM_SETLISTBOXEXSTYLE, static_cast<WPARAM>(Style),
               static_cast<LPARAM>(Style));
}

void SetUpReglement(Gadget parent) {
  reglement = CreateListBox(10, 220, 380, 300, parent, 0);
  // Column 0 is already there and only gets a width; the other three are inserted. The widths 110
  // + 3 * 90 add up to the list's 380.
  SetListBoxColumnWidth(reglement, 0, 110);
  SetListBoxHeading(reglement, 0, "Tile", 0);
  AddListBoxColumn(reglement, 1, 90);
  SetListBoxHeading(reglement, 1, "Rot", 0);
  AddListBoxColumn(reglement, 2, 90);
  SetListBoxHeading(reglement, 2, "Grün", 0);
  AddListBoxColumn(reglement, 3, 90);
  SetListBoxHeading(reglement, 3, "Blau", 0);
}

void UpdateReglement() {
  // A direct rebuild also settles a request still open, so the next SettleReglement does not
  // repeat it.
  updateOwed = false;
  ClearGadgetItems(reglement);
  // Counts along with the rows added to the emptied list, so it is the index of the row just
  // created.
  int RowCounter = 0;
  for (const TRegel& rule : RegelList) {
    const std::string tile = IntToText(rule.Tile);
    AddGadgetItem(reglement, tile, 0, -1, "", nullptr);
    ModifyListBoxItem(reglement, RowCounter, 0, tile);
    ModifyListBoxItem(reglement, RowCounter, 1, ComponentText(rule.Red));
    ModifyListBoxItem(reglement, RowCounter, 2, ComponentText(rule.Green));
    ModifyListBoxItem(reglement, RowCounter, 3, ComponentText(rule.Blue));
    ++RowCounter;
  }
}

void RequestReglementUpdate() { updateOwed = true; }

void SettleReglement() {
  if (updateOwed) UpdateReglement();
}
