// Loading a tileset through the real windows: the tileset window's requester,
// typed tile sizes and "Speichern", until the rules list shows one row per
// tile. Arguments: the square image's side and the typed tile side.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_program.h"
#include "driver/made_files.h"
#include "frontend/tileset_window.h"

namespace {

void BM_LoadTileset(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const int tileSide = static_cast<int>(state.range(1));
  const int tiles = (side / tileSide) * (side / tileSide);
  BenchProgram program;
  const std::string path = program.PathOf("tileset.png");
  std::string error;
  if (!WriteImageFile(path, side, side, 1, 1, {0x808080}, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    program.PrepareTileset(path, tileSide);
    state.ResumeTiming();
    program.user().Click(LTW_Save);
    if (!program.Shows(state, tiles)) break;
  }
  state.counters["tiles"] = tiles;
}
BENCHMARK(BM_LoadTileset)
    ->Args({1024, 16})
    ->Args({128, 1})
    ->Args({1024, 4})
    ->Args({1024, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
