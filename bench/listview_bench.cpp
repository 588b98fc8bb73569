// Rebuilding a full rules list view, as a load and the rule editor's save do:
// the list is cleared and refilled (one row and four cells per rule), then
// shown on the screen.
#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/text.h"
#include "platform/gui/listview/listview.h"
#include "platform/gui/listview/listview_impl.h"

namespace {

// A rule's four cell texts (tile, red, green, blue) as the refresh makes them.
struct RuleTexts {
  std::string cells[4];
};

std::string ComponentText(int32_t component) {
  return component >= 256 ? std::string("n.d.") : IntToText(component);
}

std::vector<RuleTexts> MakeRules(int count) {
  std::vector<RuleTexts> rules;
  for (int i = 0; i < count; ++i) {
    rules.push_back({{IntToText(i), ComponentText(i % 300), ComponentText((i * 7) % 256),
                      ComponentText(i % 5 == 0 ? 256 : i % 256)}});
  }
  return rules;
}

// As the rules list's helper sends a cell: converted into a buffer on the
// stack (all the texts here are short), cchTextMax its length + 1.
void SetCell(HWND list, int row, int column, const std::string& text) {
  char bytes[64];
  const size_t length = To8Bit(text, bytes, sizeof bytes);
  LVITEM item;
  item.mask = LVIF_TEXT;
  item.iItem = row;
  item.iSubItem = column;
  item.pszText = bytes;
  item.cchTextMax = static_cast<int32_t>(length + 1);
  SendMessageA(list, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

void SetUpColumns(HWND list) {
  LVCOLUMN column;
  column.mask = LVCF_WIDTH;
  column.cx = 110;
  SendMessageA(list, LVM_SETCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
  column.cx = 90;
  for (WPARAM c = 1; c <= 3; ++c) SendMessageA(list, LVM_INSERTCOLUMNA, c, reinterpret_cast<LPARAM>(&column));
  SetWindowLongA(list, GWL_STYLE, GetWindowLongA(list, GWL_STYLE) & ~LVS_NOCOLUMNHEADER);
}

// What the rules list's refresh does: the list box appends a row, then each
// cell goes as 8-bit text.
void Rebuild(NativeListView& view, const std::vector<RuleTexts>& rules) {
  view.Clear();
  for (int row = 0; row < static_cast<int>(rules.size()); ++row) {
    const RuleTexts& rule = rules[row];
    view.AddRow(rule.cells[0]);
    for (int column = 0; column < 4; ++column) SetCell(&view, row, column, rule.cells[column]);
  }
}

struct ShownList {
  ShownList() : window(std::make_unique<QWidget>()) {
    window->resize(400, 540);
    view = CreateNativeListView(window.get(), 10, 220, 380, 300);
    SetUpColumns(view.get());
    window->show();
    QApplication::processEvents();
  }
  std::unique_ptr<QWidget> window;
  std::unique_ptr<NativeListView> view;
};

// One refresh of a full list, shown on the screen before the next one.
void BM_OneRebuildShown(benchmark::State& state) {
  const std::vector<RuleTexts> rules = MakeRules(static_cast<int>(state.range(0)));
  ShownList list;
  for (auto _ : state) {
    Rebuild(*list.view, rules);
    QApplication::processEvents();
  }
}
BENCHMARK(BM_OneRebuildShown)->Arg(256)->Arg(4096)->Arg(65536)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
