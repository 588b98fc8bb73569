// The BMP decoder on small hand-made files: every accepted kind, and the ones
// it must refuse.
#include "platform/image/image_decoders.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "decoder_samples.h"
#include "support/bmp_file.h"

namespace {

constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3, kJpeg = 4, kPng = 5;

// Adds full alpha to plain RGB values: 0x102030 becomes 0xFF102030.
std::vector<uint32_t> Words(std::initializer_list<uint32_t> rgb) {
  std::vector<uint32_t> out;
  for (uint32_t c : rgb) out.push_back(0xFF000000u | c);
  return out;
}

struct AcceptCase {
  const char* name;
  BmpFile file;
  // The size of the decoded picture, so the height is positive even where the file stores a
  // negative one for top-down rows.
  int32_t width, height;
  std::vector<uint32_t> pixels;  // ARGB, row 0 at the top
};

// The three channels differ within each colour, so swapped red and blue cannot pass.
const uint32_t kC0 = 0x102030, kC1 = 0xA0B0C0;

std::vector<uint32_t> Grey16() {
  std::vector<uint32_t> palette;
  // The colour tells its index: 5 gives 0x555555, so a wrong or swapped half-byte is visible in
  // the result.
  for (uint32_t i = 0; i < 16; ++i) palette.push_back(0x111111u * i);
  return palette;
}

// A file lists header size, width, height, bits per pixel, compression, colours used, palette,
// masks and rows, the rows in stored order. In the first case 0xA0 is 101 in its top three bits
// and forms the bottom row kC1 kC0 kC1, while 0x60 is 011 and forms the top row kC0 kC1 kC1.
std::vector<AcceptCase> AcceptCases() {
  // In the narrow mask case the bytes 0x10 0x42 read as 0x4210, which puts 16 into each 5-bit
  // channel. Scaled from 0..31 to 0..255 that is 132, or 0x84; a plain shift by three would give
  // 0x80 and never reach 0xFF for 31.
  return {
      {"1 bpp bottom-up", {40, 3, 2, 1, kRgb, 0, {kC0, kC1}, {}, {{0xA0}, {0x60}}},
       3, 2, Words({kC0, kC1, kC1, kC1, kC0, kC1})},
      {"1 bpp top-down", {40, 3, -2, 1, kRgb, 0, {kC0, kC1}, {}, {{0xA0}, {0x60}}},
       3, 2, Words({kC1, kC0, kC1, kC0, kC1, kC1})},
      {"4 bpp bottom-up", {40, 3, 2, 4, kRgb, 0, Grey16(), {}, {{0x12, 0x30}, {0xF0, 0x50}}},
       3, 2, Words({0xFFFFFF, 0x000000, 0x555555, 0x111111, 0x222222, 0x333333})},
      {"4 bpp top-down", {40, 3, -2, 4, kRgb, 0, Grey16(), {}, {{0x12, 0x30}, {0xF0, 0x50}}},
       3, 2, Words({0x111111, 0x222222, 0x333333, 0xFFFFFF, 0x000000, 0x555555})},
      {"8 bpp bottom-up, 3 colours used",
       {40, 2, 2, 8, kRgb, 3, {0xFF0000, 0x00FF00, 0x0000FF}, {}, {{0, 1}, {2, 0}}},
       2, 2, Words({0x0000FF, 0xFF0000, 0xFF0000, 0x00FF00})},
      {"8 bpp top-down", {40, 2, -2, 8, kRgb, 3, {0xFF0000, 0x00FF00, 0x0000FF}, {}, {{0, 1}, {2, 0}}},
       2, 2, Words({0xFF0000, 0x00FF00, 0x0000FF, 0xFF0000})},
      {"24 bpp bottom-up, padded rows",
       {40, 2, 2, 24, kRgb, 0, {}, {}, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}},
       2, 2, Words({0x090807, 0x0C0B0A, 0x030201, 0x060504})},
      {"24 bpp top-down", {40, 2, -2, 24, kRgb, 0, {}, {}, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}},
       2, 2, Words({0x030201, 0x060504, 0x090807, 0x0C0B0A})},
      {"32 bpp without masks: the fourth byte is no alpha",
       {40, 2, 1, 32, kRgb, 0, {}, {}, {{1, 2, 3, 0, 4, 5, 6, 77}}},
       2, 1, Words({0x030201, 0x060504})},
      {"OS/2 header, 8 bpp", {12, 2, 2, 8, kRgb, 0, {kC0, kC1, 0x00FF00}, {}, {{0, 1}, {2, 0}}},
       2, 2, Words({0x00FF00, kC0, kC0, kC1})},
      {"OS/2 header, 24 bpp", {12, 1, 2, 24, kRgb, 0, {}, {}, {{1, 2, 3}, {4, 5, 6}}},
       1, 2, Words({0x060504, 0x030201})},
      {"OS/2 header, 1 bpp", {12, 9, 1, 1, kRgb, 0, {kC0, kC1}, {}, {{0x81, 0x80}}},
       9, 1, Words({kC1, kC0, kC0, kC0, kC0, kC0, kC0, kC1, kC1})},
      {"V5 header, bit fields with alpha",
       {124, 2, 1, 32, kBitfields, 0, {}, {0xFF0000, 0xFF00, 0xFF, 0xFF000000u},
        {{0x30, 0x20, 0x10, 0x80, 0xFF, 0xFF, 0xFF, 0x00}}},
       2, 1, {0x80102030u, 0x00FFFFFFu}},
      {"V4 header, bit fields in ABGR order",
       {108, 1, 1, 32, kBitfields, 0, {}, {0xFF, 0xFF00, 0xFF0000, 0xFF000000u}, {{0x11, 0x22, 0x33, 0x44}}},
       1, 1, {0x44112233u}},
      {"info header, masks behind it, no alpha",
       {40, 1, 1, 32, kBitfields, 0, {}, {0xFF00, 0xFF0000, 0xFF000000u}, {{0x99, 0x11, 0x22, 0x33}}},
       1, 1, Words({0x112233})},
      {"56-byte header, bit fields with alpha",
       {56, 1, 1, 32, kBitfields, 0, {}, {0xFF0000, 0xFF00, 0xFF, 0xFF000000u}, {{3, 2, 1, 0}}},
       1, 1, {0x00010203u}},
      {"narrow masks are scaled to 8 bits",
       {124, 2, 1, 32, kBitfields, 0, {}, {0x7C00, 0x3E0, 0x1F},
        {{0xFF, 0x7F, 0, 0, 0x10, 0x42, 0, 0}}},
       2, 1, Words({0xFFFFFF, 0x848484})},
  };
}

TEST(DecodeBmp, DecodesEveryAcceptedKind) {
  for (const auto& c : AcceptCases()) {
    // The file's bytes are a temporary that is gone after this statement, so the pixmap has to
    // hold pixels of its own.
    const auto pixmap = DecodeBmp(BmpBytes(c.file));
    ASSERT_NE(pixmap, nullptr) << c.name;
    EXPECT_EQ(pixmap->width, c.width) << c.name;
    EXPECT_EQ(pixmap->height, c.height) << c.name;
    EXPECT_EQ(pixmap->pixels, c.pixels) << c.name;
  }
}

TEST(DecodeBmp, AcceptsALastRowWithoutPadding) {
  // 2 x 2 at 24 bits: rows of 6 bytes padded to 8.
  const auto bytes = BmpBytes({40, 2, 2, 24, kRgb, 0, {}, {}, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}});
  // The pixel data is 16 bytes, of which 8 + 6 are needed. Two bytes less cost just the padding of
  // the last stored row; a third takes a colour byte, and the file must be refused.
  EXPECT_NE(DecodeBmp(std::span(bytes).first(bytes.size() - 2)), nullptr);
  EXPECT_EQ(DecodeBmp(std::span(bytes).first(bytes.size() - 3)), nullptr);
}

TEST(DecodeBmp, RefusesOtherKinds) {
  // A complete row for two pixels at 16 bits or one at 32, so those cases are not refused merely
  // for being short.
  const std::vector<uint8_t> bytes4 = {1, 2, 3, 4};
  // The large sizes probe the arithmetic: 30000 x 30000 pixels of 4 bytes are 3,600,000,000 bytes,
  // too many for a signed 32-bit count but not for an unsigned one. INT32_MIN has no positive
  // counterpart in 32 bits, so it cannot simply be negated. The split mask has two separate runs
  // of bits.
  const struct { const char* name; BmpFile file; } cases[] = {
      {"RLE8", {40, 2, 1, 8, kRle8, 0, {kC0, kC1}, {}, {{2, 1, 0, 1}}}},
      {"RLE4", {40, 2, 1, 4, kRle4, 0, {kC0, kC1}, {}, {{2, 0x11, 0, 1}}}},
      {"16 bpp", {40, 2, 1, 16, kRgb, 0, {}, {}, {bytes4}}},
      {"16 bpp bit fields", {40, 2, 1, 16, kBitfields, 0, {}, {0x7C00, 0x3E0, 0x1F}, {bytes4}}},
      {"24 bpp bit fields", {40, 1, 1, 24, kBitfields, 0, {}, {0xFF0000, 0xFF00, 0xFF}, {{1, 2, 3}}}},
      {"embedded JPEG", {40, 1, 1, 24, kJpeg, 0, {}, {}, {{0xFF, 0xD8, 0xFF, 0xE0}}}},
      {"embedded PNG", {40, 1, 1, 24, kPng, 0, {}, {}, {{0x89, 'P', 'N', 'G'}}}},
      {"2 bpp", {40, 2, 1, 2, kRgb, 0, {kC0, kC1, kC0, kC1}, {}, {{0x40}}}},
      {"64-byte OS/2 header", {64, 1, 1, 24, kRgb, 0, {}, {}, {{1, 2, 3}}}},
      {"zero width", {40, 0, 1, 24, kRgb, 0, {}, {}, {{1, 2, 3}}}},
      {"zero height", {40, 1, 0, 24, kRgb, 0, {}, {}, {{1, 2, 3}}}},
      {"split mask", {124, 1, 1, 32, kBitfields, 0, {}, {0xF00F0000u, 0xFF00, 0xFF}, {bytes4}}},
      {"no pixel data", {40, 4, 4, 24, kRgb, 0, {}, {}, {}}},
      {"100000 x 100000", {40, 100000, 100000, 24, kRgb, 0, {}, {}, {{1, 2, 3}}}},
      {"30000 x 30000", {40, 30000, 30000, 32, kRgb, 0, {}, {}, {bytes4, bytes4}}},
      {"least height", {40, 1, INT32_MIN, 24, kRgb, 0, {}, {}, {{1, 2, 3}}}},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeBmp(BmpBytes(c.file)), nullptr) << c.name;
}

TEST(DecodeBmp, DistrustsTheDataOffset) {
  const auto good = BmpBytes({40, 1, 1, 24, kRgb, 0, {}, {}, {{1, 2, 3}}});
  // The unchanged file has to decode, so that each refusal below is due to the offset alone.
  ASSERT_NE(DecodeBmp(good), nullptr);
  // The pixels belong at 14 + 40 = 54. 0, 13 and 53 point into the headers, 56 leaves two of the
  // three colour bytes, and the last value would wrap around in a 32-bit sum.
  for (uint32_t offset : {0u, 13u, 53u, 56u, 0xFFFFFFF0u}) {
    auto bytes = good;
    // The offset is stored at byte 10, lowest byte first: 56 becomes 38 00 00 00 in hexadecimal.
    for (int i = 0; i < 4; ++i) bytes[10 + i] = static_cast<uint8_t>(offset >> (8 * i));
    EXPECT_EQ(DecodeBmp(bytes), nullptr) << "offset " << offset;
  }
}

}  // namespace

// Stands outside the unnamed namespace so that other test sources can link to it. It hands on the
// accepted files together with the decoder to run on them.
std::vector<DecoderSample> BmpSamples() {
  std::vector<DecoderSample> samples;
  for (const auto& c : AcceptCases()) {
    std::vector<uint8_t> bytes = BmpBytes(c.file);
    // Rounds the bits of a row up to whole bytes without padding: 9 pixels at 1 bit give (9 + 7) /
    // 8 = 2.
    const uint64_t rowBytes = (static_cast<uint64_t>(c.file.width) * c.file.bitsPerPixel + 7) / 8;
    // The shortest length that still decodes, as the last stored row may lack its padding. For 2 x
    // 2 at 24 bits the stride is 8 and the row 6, so it is the full size less 2.
    const size_t shortest = bytes.size() - BmpStride(c.file.width, c.file.bitsPerPixel) + rowBytes;
    // The move empties bytes, so the length had to be worked out before this line.
    samples.push_back({std::string("BMP ") + c.name, DecodeBmp, std::move(bytes), shortest});
  }
  return samples;
}
