// The rules list view `reglement`: set-up of its four columns, the list-view
// helpers that talk to the native list view, and the rebuild from RegelList,
// at once or when the list is next looked at.
#include "frontend/rules_view.h"

#include <algorithm>
#include <vector>

#include "core/rules.h"
#include "platform/listview.h"
#include "platform/text.h"

Gadget reglement;

namespace {

bool updateOwed = false;

// The rules list is refilled after every rule appended, a message per cell,
// so the last handle is kept: gadgets, and the handles they give, live as
// long as the process.
HWND NativeHandle(Gadget ListBox) {
  static Gadget known = nullptr;
  static HWND handle = nullptr;
  if (ListBox != known) [[unlikely]] {
    handle = static_cast<HWND>(QueryGadget(ListBox, 1));
    known = ListBox;
  }
  return handle;
}

LRESULT Send(Gadget ListBox, UINT message, WPARAM wParam, void* record) {
  return SendMessageA(NativeHandle(ListBox), message, wParam, reinterpret_cast<LPARAM>(record));
}

void ShowHeaderRow(HWND ListBoxHwnd) {
  int32_t ListBoxStyle = GetWindowLongA(ListBoxHwnd, GWL_STYLE);
  if (ListBoxStyle & LVS_NOCOLUMNHEADER) {
    ListBoxStyle &= ~LVS_NOCOLUMNHEADER;
    SetWindowLongA(ListBoxHwnd, GWL_STYLE, ListBoxStyle);
  }
}

// Cell texts up to this size are converted on the stack: the list is
// refilled so often that a heap string per cell would show.
constexpr size_t kShortText = 64;

// The record that sets a cell's text; `buffer` is the size of the buffer
// holding it, which is what cchTextMax gives.
LVITEM TextRecord(int RowNr, int ColumnNr, char* text, size_t buffer) {
  LVITEM item;
  item.mask = LVIF_TEXT;
  item.iItem = RowNr;
  item.iSubItem = ColumnNr;
  item.pszText = text;
  item.cchTextMax = static_cast<int32_t>(buffer);
  return item;
}

[[gnu::noinline]] void ModifyLongListBoxItem(Gadget ListBox, int RowNr, int ColumnNr,
                                             const std::string& Text) {
  std::string text = To8Bit(Text);
  LVITEM item = TextRecord(RowNr, ColumnNr, text.data(), text.size() + 1);
  Send(ListBox, LVM_SETITEMA, 0, &item);
}

// The texts of the refill are made once where they repeat: tile numbers and
// colour components. A value outside what is kept is made into `spare`.
constexpr int32_t kKeptTiles = 1 << 14;

std::vector<std::string> tileTexts;  // room for all kept tiles: a text never moves
const std::vector<std::string> componentTexts = [] {
  std::vector<std::string> texts;
  for (int32_t value = 0; value < 256; ++value) texts.push_back(IntToText(value));
  texts.push_back("n.d.");  // 256 and up: not defined
  return texts;
}();

[[gnu::noinline]] const std::string& NewTileText(int32_t tile, std::string& spare) {
  if (tile < 0 || tile >= kKeptTiles) {
    spare = IntToText(tile);
    return spare;
  }
  tileTexts.reserve(kKeptTiles);
  while (tileTexts.size() <= static_cast<size_t>(tile)) {
    tileTexts.push_back(IntToText(static_cast<int32_t>(tileTexts.size())));
  }
  return tileTexts[static_cast<size_t>(tile)];
}

const std::string& TileText(int32_t tile, std::string& spare) {
  const auto index = static_cast<size_t>(static_cast<uint32_t>(tile));
  if (index < tileTexts.size()) [[likely]] return tileTexts[index];
  return NewTileText(tile, spare);
}

const std::string& ComponentText(int32_t component, std::string& spare) {
  if (component < 0) [[unlikely]] {
    spare = IntToText(component);
    return spare;
  }
  return componentTexts[static_cast<size_t>(std::min(component, 256))];
}

}  // namespace

void AddListBoxColumn(Gadget ListBox, int ColumnNr, int Width) {
  LVCOLUMN column;
  column.mask = LVCF_WIDTH;
  column.cx = Width;
  Send(ListBox, LVM_INSERTCOLUMNA, static_cast<WPARAM>(ColumnNr), &column);
}

void SetListBoxHeading(Gadget ListBox, int ColumnNr, const std::string& HeadingText, int Style) {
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
  // The 8-bit text is never longer than the UTF-8 one. The record is made
  // first, so that little has to be kept across the calls.
  if (Text.size() >= kShortText) [[unlikely]] {
    ModifyLongListBoxItem(ListBox, RowNr, ColumnNr, Text);
    return;
  }
  char text[kShortText];
  LVITEM item = TextRecord(RowNr, ColumnNr, text, sizeof text);
  To8Bit(Text, text, sizeof text);
  Send(ListBox, LVM_SETITEMA, 0, &item);
}

std::string GetListBoxItemText(Gadget ListBox, int RowNr, int ColumnNr) {
  std::string ReturnText;
  std::vector<char> TextBank(1024, '\0');
  LVITEM item;
  item.mask = LVIF_TEXT;
  item.iItem = RowNr;
  item.iSubItem = ColumnNr;
  item.pszText = TextBank.data();
  item.cchTextMax = 255;
  if (Send(ListBox, LVM_GETITEMA, 0, &item) != 0 && item.pszText != nullptr) {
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
  updateOwed = false;
  ClearGadgetItems(reglement);
  int RowCounter = 0;
  std::string spare[4];
  for (const TRegel& rule : RegelList) {
    const std::string& tile = TileText(rule.Tile, spare[0]);
    AddGadgetItem(reglement, tile, 0, -1, "", nullptr);
    ModifyListBoxItem(reglement, RowCounter, 0, tile);
    ModifyListBoxItem(reglement, RowCounter, 1, ComponentText(rule.Red, spare[1]));
    ModifyListBoxItem(reglement, RowCounter, 2, ComponentText(rule.Green, spare[2]));
    ModifyListBoxItem(reglement, RowCounter, 3, ComponentText(rule.Blue, spare[3]));
    ++RowCounter;
  }
}

void RequestReglementUpdate() { updateOwed = true; }

void SettleReglement() {
  if (updateOwed) UpdateReglement();
}
