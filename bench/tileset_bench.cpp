// Loading a tileset through the real windows: n tiles rebuild the rules list
// n + 1 times. Reports the time for 256, 1024 and 4096 tiles of 16 x 16 pixels.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/rules.h"
#include "core/tileset.h"
#include "frontend/app.h"
#include "frontend/tileset_window.h"
#include "platform/gui/gui.h"
#include "platform/gui/gui_qt.h"
#include "support/bmp_file.h"

namespace {

// A grey 24-bit BMP: only its size matters to the tileset loader.
std::string WriteBmp(int width, int height) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("tileset_bench_" + std::to_string(width) + ".bmp")).string();
  const uint64_t dataSize = BmpStride(width, 24) * static_cast<uint64_t>(height);
  std::vector<uint8_t> file = BmpHead(BmpFile{.width = width, .height = height}, dataSize);
  file.resize(file.size() + dataSize, 0x80);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  return path;
}

void BM_LoadTileset(benchmark::State& state) {
  const int tiles = static_cast<int>(state.range(0));
  int side = 16;
  while ((side / 16) * (side / 16) < tiles) side *= 2;
  const std::string path = WriteBmp(side, side);
  SetButtonState(LTW_TakeThisHeight, 1);
  SetGadgetText(LTW_ThisWidth, "16");
  SetGadgetText(LTW_ThisHeight, "16");
  for (auto _ : state) {
    LoadTileset(path);
    ProcessToolkitEvents();  // the list view's deferred layout counts too
  }
  if (RegelList.size() != static_cast<size_t>(tiles)) state.SkipWithError("wrong tile count");
  state.counters["tiles"] = tiles;
  std::filesystem::remove(path);
}
BENCHMARK(BM_LoadTileset)->Arg(256)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (!InitToolkit(argc, argv)) return 1;
  Startup();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
