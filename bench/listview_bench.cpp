// Rebuilding the rules list view as the rule set grows: after every rule
// appended, the whole list is cleared and refilled (one row and four cells per
// rule), so n rules cost n rebuilds of 1, 2, ..., n rows.
#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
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
// stack (all the texts here are short), whose size goes in cchTextMax.
void SetCell(HWND list, int row, int column, const std::string& text) {
  char bytes[64];
  To8Bit(text, bytes, sizeof bytes);
  LVITEM item;
  item.mask = LVIF_TEXT;
  item.iItem = row;
  item.iSubItem = column;
  item.pszText = bytes;
  item.cchTextMax = static_cast<int32_t>(sizeof bytes);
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

// What the rules list's refresh does with the first `count` rules: the list
// box appends a row, then each cell goes as 8-bit text.
void Rebuild(NativeListView& view, const std::vector<RuleTexts>& rules, int count) {
  view.Clear();
  for (int row = 0; row < count; ++row) {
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

void BM_RebuildsWhileRulesGrow(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<RuleTexts> rules = MakeRules(n);
  for (auto _ : state) {
    state.PauseTiming();
    std::optional<ShownList> list;
    list.emplace();
    state.ResumeTiming();
    for (int count = 1; count <= n; ++count) Rebuild(*list->view, rules, count);
    // The screen catches up once the load is over.
    QApplication::processEvents();
    benchmark::DoNotOptimize(ColumnWidth(*list->view, 0));
    state.PauseTiming();
    list.reset();
    state.ResumeTiming();
  }
  state.counters["rows"] = static_cast<double>(n) * (n + 1) / 2;
}
BENCHMARK(BM_RebuildsWhileRulesGrow)->Arg(256)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);

// One refresh of a full list, shown on the screen before the next one (the
// rule editor's save).
void BM_OneRebuildShown(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<RuleTexts> rules = MakeRules(n);
  ShownList list;
  for (auto _ : state) {
    Rebuild(*list.view, rules, n);
    QApplication::processEvents();
  }
}
BENCHMARK(BM_OneRebuildShown)->Arg(256)->Arg(4096)->Unit(benchmark::kMicrosecond);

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
