// The map writer on generated 4096 x 4096 pictures, against the plain
// algorithm (a walk of the rule set per pixel, a progress test and one write
// per cell) and against a loop that only moves every pixel into its cell.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "blocky_picture.h"
#include "core/map_writer.h"
#include "platform/base/files.h"
#include "support/literal_map_writer.h"

namespace {

constexpr int32_t kSide = 4096;

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The time to write the cells into the stream, and the time to close it
// (writing out, syncing and moving the file into place).
struct Timing {
  double cells = 1e30;
  double close = 1e30;
  double total() const { return cells + close; }
};

// The best of `times` runs, by total.
Timing Measure(int times, const std::string& path, const std::function<void(OutStream&)>& write) {
  Timing best;
  for (int i = 0; i < times; ++i) {
    std::unique_ptr<OutStream> stream = WriteStream(path);
    if (!stream) {
      std::fprintf(stderr, "%s: cannot be created\n", path.c_str());
      std::exit(1);
    }
    Timing t;
    Clock::time_point start = Clock::now();
    write(*stream);
    FlushStream(*stream);
    t.cells = Since(start);
    start = Clock::now();
    if (!CloseStream(stream)) {
      std::fprintf(stderr, "%s: cannot be written\n", path.c_str());
      std::exit(1);
    }
    t.close = Since(start);
    if (t.total() < best.total()) best = t;
  }
  return best;
}

void PrefetchRow(const uint32_t* row, size_t columns) {
  const char* bytes = reinterpret_cast<const char*>(row);
  for (size_t offset = 0; offset < columns * 4; offset += 64) __builtin_prefetch(bytes + offset);
}

// Every pixel read once and written into its cell (its low byte, or the
// whole word) in map order, with no lookup and no progress: strips of
// columns, read ahead and buffered as the map writer does.
void CopyPixelsToCells(OutStream& stream, const Pixmap& image, bool oneByte) {
  WriteInt(stream, image.width - 1);
  WriteInt(stream, image.height - 1);
  const size_t cell = oneByte ? 1 : 4;
  const size_t width = static_cast<size_t>(image.width);
  const size_t height = static_cast<size_t>(image.height);
  const size_t strip = 128;
  const size_t pitch = height * cell + 64;
  std::vector<uint8_t> buffer(strip * pitch);
  for (size_t x0 = 0; x0 < width; x0 += strip) {
    const size_t columns = std::min(strip, width - x0);
    for (size_t y = 0; y < height; ++y) {
      const uint32_t* row = image.pixels.data() + y * width + x0;
      if (y + 8 < height) PrefetchRow(row + 8 * width, columns);
      uint8_t* at = buffer.data() + y * cell;
      for (size_t c = 0; c < columns; ++c, at += pitch) {
        if (oneByte)
          *at = static_cast<uint8_t>(row[c]);
        else
          for (size_t i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(row[c] >> (8 * i));
      }
    }
    for (size_t c = 0; c < columns; ++c) WriteBytes(stream, buffer.data() + c * pitch, height * cell);
  }
}

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Print(const char* what, const Timing& t) {
  std::printf("  %-18s cells %7.1f ms   close %6.1f ms   total %7.1f ms\n", what, t.cells * 1e3,
              t.close * 1e3, t.total() * 1e3);
}

void Run(int32_t ruleCount, const std::string& folder) {
  const std::vector<TRegel> rules = DistinctRules(ruleCount, 7u + ruleCount);
  const Pixmap image = BlockyPicture(kSide, kSide, rules, 11u + ruleCount);
  const bool oneByte = rules.size() < 256;
  const std::string fast = folder + "/fast.map";
  const std::string plain = folder + "/plain.map";
  const std::string copy = folder + "/copy.map";

  const Timing fastTime =
      Measure(5, fast, [&](OutStream& out) { WriteMap(out, image, rules, nullptr); });
  const Timing copyTime =
      Measure(5, copy, [&](OutStream& out) { CopyPixelsToCells(out, image, oneByte); });
  RegelList = rules;
  const Timing plainTime =
      Measure(1, plain, [&](OutStream& out) { WriteMapLiterally(out, image, nullptr); });
  RegelList.clear();
  const bool same = Contents(fast) == Contents(plain);

  std::printf("%d rules, %d-byte cells, %d x %d pixels\n", ruleCount, oneByte ? 1 : 4, kSide,
              kSide);
  Print("plain algorithm", plainTime);
  Print("map writer", fastTime);
  Print("pixels to cells", copyTime);
  std::printf("  map writer against plain: %.1fx faster (cells alone %.1fx); map %s\n",
              plainTime.total() / fastTime.total(), plainTime.cells / fastTime.cells,
              same ? "identical" : "DIFFERENT");
  std::printf("  map writer against pixels to cells: %.2fx its time (cells alone %.2fx)\n",
              fastTime.total() / copyTime.total(), fastTime.cells / copyTime.cells);
  std::filesystem::remove(fast);
  std::filesystem::remove(plain);
  std::filesystem::remove(copy);
}

}  // namespace

int main() {
  std::string pattern = (std::filesystem::temp_directory_path() / "convert_bench_XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  Run(64, pattern);
  Run(1024, pattern);
  std::filesystem::remove_all(pattern);
  return 0;
}
