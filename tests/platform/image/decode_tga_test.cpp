// The TGA decoder on small hand-made files: the accepted kinds, the four
// origins, and the strict header check that keeps other files out.
#include "platform/image/image_decoders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "decoder_samples.h"
#include "support/tga_file.h"

namespace {

std::vector<uint32_t> Words(std::initializer_list<uint32_t> rgb) {
  std::vector<uint32_t> out;
  for (uint32_t c : rgb) out.push_back(0xFF000000u | c);
  return out;
}

// Map entries (blue, green, red): red, green, blue.
const std::vector<uint8_t> kMap24 = {0, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0};

struct AcceptCase {
  const char* name;
  TgaFile file;
  std::vector<uint32_t> pixels;  // ARGB, row 0 at the top
};

std::vector<AcceptCase> AcceptCases() {
  return {
      {"true colour 24, rows from the bottom",
       {.width = 2, .height = 2, .descriptor = 0, .data = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
       Words({0x090807, 0x0C0B0A, 0x030201, 0x060504})},
      {"true colour 32 with alpha",
       {.width = 2, .depth = 32, .descriptor = 0x28, .data = {1, 2, 3, 0x80, 4, 5, 6, 0xFF}},
       {0x80030201u, 0xFF060504u}},
      {"true colour 32 without alpha bits",
       {.width = 2, .depth = 32, .descriptor = 0x20, .data = {1, 2, 3, 0x80, 4, 5, 6, 0}},
       Words({0x030201, 0x060504})},
      {"RLE true colour 24, packets across rows",
       {.imageType = 10, .width = 3, .height = 2, .data = {0x83, 1, 2, 3, 0x01, 4, 5, 6, 7, 8, 9}},
       Words({0x030201, 0x030201, 0x030201, 0x030201, 0x060504, 0x090807})},
      {"RLE true colour 32",
       {.imageType = 10, .width = 2, .depth = 32, .descriptor = 0x28, .data = {0x81, 1, 2, 3, 0x40}},
       {0x40030201u, 0x40030201u}},
      {"colour-mapped, 24-bit map",
       {.imageType = 1, .mapType = 1, .mapLength = 3, .mapDepth = 24, .width = 3, .depth = 8,
        .map = kMap24, .data = {2, 0, 1}},
       Words({0x0000FF, 0xFF0000, 0x00FF00})},
      {"colour-mapped, 32-bit map from entry 5",
       {.imageType = 1, .mapType = 1, .mapFirst = 5, .mapLength = 2, .mapDepth = 32, .width = 2,
        .depth = 8, .descriptor = 0x28, .map = {1, 2, 3, 0x10, 4, 5, 6, 0x20}, .data = {6, 5}},
       {0x20060504u, 0x10030201u}},
      {"RLE colour-mapped",
       {.imageType = 9, .mapType = 1, .mapLength = 3, .mapDepth = 24, .width = 4, .depth = 8,
        .map = kMap24, .data = {0x82, 1, 0x00, 2}},
       Words({0x00FF00, 0x00FF00, 0x00FF00, 0x0000FF})},
      {"grey, rows from the bottom",
       {.imageType = 3, .width = 2, .height = 2, .depth = 8, .descriptor = 0, .data = {10, 20, 30, 40}},
       Words({0x1E1E1E, 0x282828, 0x0A0A0A, 0x141414})},
      {"RLE grey",
       {.imageType = 11, .width = 3, .depth = 8, .data = {0x81, 0x80, 0x00, 0x7F}},
       Words({0x808080, 0x808080, 0x7F7F7F})},
      {"ID field and an unused colour map are skipped",
       {.mapType = 1, .mapLength = 2, .mapDepth = 16, .map = {9, 9, 9, 9}, .data = {1, 2, 3},
        .id = "Kachel"},
       Words({0x030201})},
      {"an RLE packet longer than the picture stops at its end",
       {.imageType = 10, .width = 2, .data = {0xFF, 1, 2, 3}},
       Words({0x030201, 0x030201})},
  };
}

TEST(DecodeTga, DecodesEveryAcceptedKind) {
  for (const auto& c : AcceptCases()) {
    const auto pixmap = DecodeTga(TgaBytes(c.file));
    ASSERT_NE(pixmap, nullptr) << c.name;
    EXPECT_EQ(pixmap->width, c.file.width) << c.name;
    EXPECT_EQ(pixmap->height, c.file.height) << c.name;
    EXPECT_EQ(pixmap->pixels, c.pixels) << c.name;
  }
}

TEST(DecodeTga, HonoursEachOrigin) {
  // Stored rows a b c / d e f, raw and as RLE raw packets.
  const std::vector<uint8_t> raw = {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6};
  std::vector<uint8_t> rle = {0x02, 1, 1, 1, 2, 2, 2, 3, 3, 3, 0x02, 4, 4, 4, 5, 5, 5, 6, 6, 6};
  const uint32_t a = 0x010101, b = 0x020202, c = 0x030303, d = 0x040404, e = 0x050505, f = 0x060606;
  const struct { uint8_t descriptor; std::vector<uint32_t> pixels; } cases[] = {
      {0x00, Words({d, e, f, a, b, c})},  // bottom left
      {0x10, Words({f, e, d, c, b, a})},  // bottom right
      {0x20, Words({a, b, c, d, e, f})},  // top left
      {0x30, Words({c, b, a, f, e, d})},  // top right
  };
  for (const auto& o : cases) {
    for (uint8_t type : {2, 10}) {
      const TgaFile file{.imageType = type, .width = 3, .height = 2, .descriptor = o.descriptor,
                         .data = type == 2 ? raw : rle};
      const auto pixmap = DecodeTga(TgaBytes(file));
      ASSERT_NE(pixmap, nullptr) << "descriptor " << int{o.descriptor} << ", type " << int{type};
      EXPECT_EQ(pixmap->pixels, o.pixels) << "descriptor " << int{o.descriptor} << ", type " << int{type};
    }
  }
}

TEST(DecodeTga, RefusesOtherHeaders) {
  const std::vector<uint8_t> data(64, 1);
  const TgaFile mapped{.imageType = 1, .mapType = 1, .mapLength = 3, .mapDepth = 24, .depth = 8,
                       .map = kMap24, .data = {1}};
  auto with = [](TgaFile f, auto change) {
    change(f);
    return f;
  };
  const struct { const char* name; TgaFile file; } cases[] = {
      {"no image data (type 0)", {.imageType = 0, .data = data}},
      {"type 4", {.imageType = 4, .data = data}},
      {"type 32", {.imageType = 32, .data = data}},
      {"colour map type 2", {.mapType = 2, .data = data}},
      {"true colour 16 bits", {.depth = 16, .data = data}},
      {"true colour 8 bits", {.depth = 8, .data = data}},
      {"grey 16 bits", {.imageType = 3, .depth = 16, .data = data}},
      {"colour-mapped without a map", with(mapped, [](TgaFile& f) { f.mapType = 0; })},
      {"colour-mapped with 16-bit indices", with(mapped, [](TgaFile& f) { f.depth = 16; })},
      {"colour map of 8 bits", with(mapped, [](TgaFile& f) { f.mapDepth = 8; })},
      {"colour map of no entries", with(mapped, [](TgaFile& f) { f.mapLength = 0; })},
      {"index past the map", with(mapped, [](TgaFile& f) { f.data = {3}; })},
      {"index before the map", with(mapped, [](TgaFile& f) { f.mapFirst = 1; f.data = {0}; })},
      {"map fields without a map", {.mapLength = 3, .data = data}},
      {"interleaved rows", {.descriptor = 0x60, .data = data}},
      {"alpha bits on 24-bit pixels", {.descriptor = 0x28, .data = data}},
      {"zero width", {.width = 0, .data = data}},
      {"zero height", {.height = 0, .data = data}},
      {"65535 x 65535", {.width = 65535, .height = 65535, .data = data}},
      {"RLE 65535 x 65535", {.imageType = 10, .width = 65535, .height = 65535, .data = data}},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeTga(TgaBytes(c.file)), nullptr) << c.name;
}

// Without a signature only the header check keeps other files out.
TEST(DecodeTga, TakesNoOtherFile) {
  const std::string text = "Hallo Welt, dies ist nur ein Text und keine Grafik.\n";
  EXPECT_EQ(DecodeTga({reinterpret_cast<const uint8_t*>(text.data()), text.size()}), nullptr);
  const auto suite = std::filesystem::path(PC_TESTDATA) / "pngsuite";
  size_t seen = 0;
  for (const char* folder : {"png", "bmp", "json"}) {
    for (const auto& entry : std::filesystem::directory_iterator(suite / folder)) {
      std::ifstream in(entry.path(), std::ios::binary);
      const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
      EXPECT_EQ(DecodeTga(bytes), nullptr) << entry.path();
      ++seen;
    }
  }
  EXPECT_GT(seen, 500u);
}

}  // namespace

std::vector<DecoderSample> TgaSamples() {
  std::vector<DecoderSample> samples;
  for (const auto& c : AcceptCases()) {
    std::vector<uint8_t> bytes = TgaBytes(c.file);
    const size_t size = bytes.size();
    samples.push_back({std::string("TGA ") + c.name, DecodeTga, std::move(bytes), size});
  }
  return samples;
}
