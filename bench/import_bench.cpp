// Importing a rule file through the real windows: the import button and its
// requester, until the rules list shows one row per line. Argument: the
// number of lines.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_program.h"
#include "driver/made_files.h"
#include "frontend/main_window.h"

namespace {

// Lines of every kind the list shows: defined and undefined components,
// repeated and negative tiles.
std::string RuleFile(int lines) {
  std::string text;
  for (int line = 0; line < lines; ++line) {
    const int tile = line % 7 == 0 ? -line : line;
    text += std::to_string(tile) + " = " + std::to_string(line % 300) + ", " +
            std::to_string((line * 7) % 256) + ", " + std::to_string(line % 5 == 0 ? 256 : line % 256) +
            "\n";
  }
  return text;
}

void BM_Import(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  BenchProgram program;
  // The import button is enabled only while the list has rows.
  const std::string tileset = program.PathOf("tileset.png");
  const std::string rules = program.PathOf("regeln.plr");
  std::string error;
  if (!WriteImageFile(tileset, 16, 16, 1, 1, {0x808080}, error) ||
      !WriteFileBytes(rules, RuleFile(lines))) {
    state.SkipWithError("cannot write the files");
    return;
  }
  program.PrepareTileset(tileset, 0);
  program.user().Click(LTW_Save);
  for (auto _ : state) {
    program.user().AnswerRequester(rules);
    program.user().Click(importreglement);
    if (!program.Shows(state, lines)) break;
  }
  state.counters["lines"] = lines;
}
BENCHMARK(BM_Import)->Arg(4096)->Arg(16384)->Arg(32768)->Arg(65536)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
