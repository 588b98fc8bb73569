// make_bench_png PICTURE.png RULES.plr [SIDE [RULES]]: a square blocky picture
// (8-bit RGB PNG) and a rule file for its colours, for convert_file.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "blocky_picture.h"
#include "support/png_file.h"

namespace {

bool WritePicture(const Pixmap& pixmap, const char* path) {
  return WritePng(path, pixmap.width, pixmap.height, [&](int32_t y, uint8_t* row) {
    for (int32_t x = 0; x < pixmap.width; ++x) {
      // Pixels are packed as 0xAARRGGBB and the PNG has no alpha, so 0xFF102030 becomes the bytes
      // 10, 20, 30 (hex).
      const uint32_t argb = pixmap.pixels[static_cast<size_t>(y) * pixmap.width + x];
      row[3 * x] = static_cast<uint8_t>(argb >> 16);
      row[3 * x + 1] = static_cast<uint8_t>(argb >> 8);
      row[3 * x + 2] = static_cast<uint8_t>(argb);
    }
  });
}

bool WriteRules(const std::vector<TRegel>& rules, const char* path) {
  FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  for (const TRegel& r : rules) std::fprintf(file, "%d = %d, %d, %d\r\n", r.Tile, r.Red, r.Green, r.Blue);
  // Closing flushes what is still buffered, so a write error can first show here; no rules give an
  // empty file and true.
  return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 5) {
    std::fprintf(stderr, "usage: %s PICTURE.png RULES.plr [SIDE [RULES]]\n", argv[0]);
    return 2;
  }
  const int32_t side = argc > 3 ? std::atoi(argv[3]) : 4096;
  const int32_t count = argc > 4 ? std::atoi(argv[4]) : 64;
  // atoi turns text that is no number into 0: refused as SIDE, but accepted as RULES, where every
  // block then gets a random colour.
  if (side <= 0 || count < 0) return 2;
  // Both seeds follow from the count (64 gives 71 and 75) as in convert_bench, so equal arguments
  // repeat the same picture.
  const std::vector<TRegel> rules = DistinctRules(count, 7u + static_cast<uint32_t>(count));
  const Pixmap pixmap = BlockyPicture(side, side, rules, 11u + static_cast<uint32_t>(count));
  if (!WritePicture(pixmap, argv[1]) || !WriteRules(rules, argv[2])) {
    std::fprintf(stderr, "could not write the files\n");
    return 1;
  }
  return 0;
}
