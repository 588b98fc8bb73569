// Image loading against the PngSuite corpus and its json twins, loading by
// content rather than by name, and the size limits of every pixmap.
#include "platform/image_decoders.h"
#include "platform/pixmap.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "support/pngsuite_json.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The generators at the bottom read this path. Google Test runs them from InitGoogleTest, after
// static initialisation, so it is set by then.
const fs::path kSuite = fs::path(PC_TESTDATA) / "pngsuite";

std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that can't be opened gives an empty vector and no error, so callers that depend on the
  // content have to check it.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<uint32_t> ReadSamples(const fs::path& path) { return JsonSamples(path.string()); }

// Stems of the files in a suite folder, those whose name starts with x (the
// broken ones) or the others.
std::vector<std::string> SuiteStems(const char* folder, bool broken) {
  std::vector<std::string> stems;
  // With an error code a missing folder gives an empty list where the plain form would throw. The
  // suites would then have no cases, which is why PngSuite.IsComplete checks the counts.
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(kSuite / folder, error)) {
    const std::string stem = entry.path().stem().string();
    if ((stem[0] == 'x') == broken) stems.push_back(stem);
  }
  // Directory order is unspecified; sorting keeps the order of the tests the same between runs.
  std::sort(stems.begin(), stems.end());
  return stems;
}

std::string Hex(uint32_t word) {
  char text[9];
  std::snprintf(text, sizeof text, "%08X", word);
  return text;
}

// Samples lie row by row, four to a pixel, in the order red, green, blue, alpha.
struct Twin {
  std::vector<uint32_t> samples;
  int shift = 0;  // 8 for 16-bit samples, whose high byte is compared
};

Twin ReadTwin(const std::string& stem, bool preferTo8) {
  const fs::path to8 = kSuite / "json" / (stem + "_to8.json");
  // A _to8 twin already holds 8-bit samples, so it needs no shift even where the stem ends in 16.
  if (preferTo8 && fs::exists(to8)) return {ReadSamples(to8), 0};
  // PngSuite names end in the bit depth.
  const bool sixteen = stem.size() >= 8 && stem.substr(6, 2) == "16";
  // For "basi6a16" the characters at 6 and 7 are "16", so a sample 0xABCD is later compared as
  // 0xAB. "basn2c08" gives "08" and no shift.
  return {ReadSamples(kSuite / "json" / (stem + ".json")), sixteen ? 8 : 0};
}

// Where the twin is fully transparent and alphaOnly is set, only alpha counts.
testing::AssertionResult MatchesTwin(const Pixmap& pixmap, const Twin& twin, bool alphaOnly) {
  const size_t count = static_cast<size_t>(pixmap.width) * static_cast<size_t>(pixmap.height);
  // This must come before the loop, which indexes the samples by the size of the pixmap and would
  // otherwise read past the end of a shorter twin.
  if (twin.samples.size() != count * 4) {
    return testing::AssertionFailure() << pixmap.width << "x" << pixmap.height << " pixels, twin holds "
                                       << twin.samples.size() << " samples";
  }
  size_t wrong = 0;
  std::string first;
  for (int32_t y = 0; y < pixmap.height; ++y) {
    for (int32_t x = 0; x < pixmap.width; ++x) {
      const uint32_t* s = &twin.samples[(static_cast<size_t>(y) * pixmap.width + x) * 4];
      // Reorders the samples into one word with alpha on top: red 12, green 34, blue 56 and alpha
      // FF give FF123456.
      const uint32_t want = (s[3] >> twin.shift) << 24 | (s[0] >> twin.shift) << 16 |
                            (s[1] >> twin.shift) << 8 | (s[2] >> twin.shift);
      // With alphaOnly and a wanted alpha of 0, a pixel 00ABCDEF matches 00000000, but 01000000
      // does not.
      const uint32_t mask = alphaOnly && (want >> 24) == 0 ? 0xFF000000u : 0xFFFFFFFFu;
      const uint32_t got = ReadPixel(pixmap, x, y);
      if ((got & mask) == (want & mask)) continue;
      // Only the first difference is written out; the rest are just counted, which keeps the
      // message short for a picture that is wrong throughout.
      if (wrong++ == 0) {
        first = "(" + std::to_string(x) + "," + std::to_string(y) + "): got " + Hex(got) +
                ", want " + Hex(want);
      }
    }
  }
  if (wrong == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << wrong << " pixels differ, first at " << first;
}

// Test names may hold only letters, digits and underscores and must be unique in a suite, so the
// file stems have to keep to that too.
std::string StemName(const testing::TestParamInfo<std::string>& info) { return info.param; }

// A parameterised suite is tied to its fixture class, so each list of files has an empty class of
// its own.
class ValidPng : public testing::TestWithParam<std::string> {};
class BrokenPng : public testing::TestWithParam<std::string> {};
class SuiteBmp : public testing::TestWithParam<std::string> {};

TEST_P(ValidPng, DecodesToItsTwin) {
  const auto pixmap = LoadPixmap((kSuite / "png" / (GetParam() + ".png")).string());
  ASSERT_NE(pixmap, nullptr);
  // The twin is taken at full depth and every bit counts, even the colour under transparent
  // pixels.
  EXPECT_TRUE(MatchesTwin(*pixmap, ReadTwin(GetParam(), false), false));
}

TEST_P(BrokenPng, GivesNone) {
  EXPECT_EQ(LoadPixmap((kSuite / "png" / (GetParam() + ".png")).string()), nullptr);
}

// The BMPs hold an 8-bit conversion and keep a colour of their own under
// fully transparent pixels.
TEST_P(SuiteBmp, DecodesToItsTwin) {
  const auto pixmap = LoadPixmap((kSuite / "bmp" / (GetParam() + ".bmp")).string());
  ASSERT_NE(pixmap, nullptr);
  EXPECT_TRUE(MatchesTwin(*pixmap, ReadTwin(GetParam(), true), true));
}

INSTANTIATE_TEST_SUITE_P(PngSuite, ValidPng, testing::ValuesIn(SuiteStems("png", false)), StemName);
INSTANTIATE_TEST_SUITE_P(PngSuite, BrokenPng, testing::ValuesIn(SuiteStems("png", true)), StemName);
INSTANTIATE_TEST_SUITE_P(PngSuite, SuiteBmp, testing::ValuesIn(SuiteStems("bmp", false)), StemName);

TEST(PngSuite, IsComplete) {
  EXPECT_EQ(SuiteStems("png", false).size(), 161u);
  EXPECT_EQ(SuiteStems("png", true).size(), 14u);
  EXPECT_EQ(SuiteStems("bmp", false).size(), 161u);
}

// A scratch folder of its own for each test.
class LoadPixmapTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(testing::TempDir()) /
              ("pixmap-" + std::to_string(getpid()) + "-" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process id and test name keep parallel runs apart. An id can come round again, so leftovers
    // are cleared first.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // The stream closes on return, so the bytes are on file before the caller passes the path on.
  // Folders within the name must exist already: the stream creates none, and a failed write goes
  // unreported here.
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(folder_ / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return (folder_ / name).string();
  }

  fs::path folder_;
};

TEST_F(LoadPixmapTest, ChoosesTheDecoderByContent) {
  const auto png = ReadBytes(kSuite / "png" / "basn2c08.png");
  const auto bmp = ReadBytes(kSuite / "bmp" / "basn2c08.bmp");
  const auto fromPng = LoadPixmap(Write("picture.bmp", png));
  const auto fromBmp = LoadPixmap(Write("picture.png", bmp));
  const auto unnamed = LoadPixmap(Write("picture", png));
  ASSERT_NE(fromPng, nullptr);
  ASSERT_NE(fromBmp, nullptr);
  ASSERT_NE(unnamed, nullptr);
  // The same picture has to give the same words from both decoders, whatever the name said.
  EXPECT_EQ(fromPng->pixels, fromBmp->pixels);
  EXPECT_EQ(fromPng->pixels, unnamed->pixels);
}

TEST_F(LoadPixmapTest, GivesNoneWithoutAnImage) {
  const std::string text = "Dies ist keine Grafik.\r\nZweite Zeile\n";
  EXPECT_EQ(LoadPixmap(Write("notes.png", {text.begin(), text.end()})), nullptr);
  EXPECT_EQ(LoadPixmap(Write("empty.bmp", {})), nullptr);
  EXPECT_EQ(LoadPixmap((folder_ / "missing.png").string()), nullptr);
  // Linux lets a directory be opened for reading and fails only at the read, so this is a
  // different case from the missing file above.
  EXPECT_EQ(LoadPixmap(folder_.string()), nullptr);
  fs::create_directory(folder_ / "folder.png");
  EXPECT_EQ(LoadPixmap((folder_ / "folder.png").string()), nullptr);
}

TEST_F(LoadPixmapTest, ABackslashIsPartOfTheName) {
  // "sub\image.png" names a file of its own, not image.png in the folder sub.
  fs::create_directory(folder_ / "sub");
  Write("sub/image.png", ReadBytes(kSuite / "png" / "basn0g08.png"));
  const std::string backslashed = (folder_ / "sub\\image.png").string();
  // sub/image.png exists by now, so a loader that turned the backslash into a slash would find it
  // and fail here.
  EXPECT_EQ(LoadPixmap(backslashed), nullptr);
  Write("sub\\image.png", ReadBytes(kSuite / "png" / "basn0g08.png"));
  EXPECT_NE(LoadPixmap(backslashed), nullptr);
}

// Every decoder gives none for every cut of a valid file, never a crash.
TEST(DecodeImage, TruncatedFilesGiveNone) {
  for (const char* name : {"png/basn3p08.png", "png/basi6a16.png", "bmp/basn3p04.bmp"}) {
    const auto bytes = ReadBytes(kSuite / name);
    ASSERT_FALSE(bytes.empty()) << name;
    // The whole file must decode first, or none for a cut would prove nothing.
    ASSERT_NE(DecodeImage(bytes), nullptr) << name;
    // Steps grow with the size: every cut from 0 to 8 bytes, then 10, 12, 14, 16, 19 and so on.
    // That is dense over the headers and still quick on long files; the cut by a single byte is
    // tested after the loop, which may skip it.
    for (size_t size = 0; size < bytes.size(); size += 1 + size / 8) {
      EXPECT_EQ(DecodeImage(std::span(bytes).first(size)), nullptr) << name << " cut at " << size;
    }
    EXPECT_EQ(DecodeImage(std::span(bytes).first(bytes.size() - 1)), nullptr) << name;
  }
}

TEST(DecodeImage, DamagedPngGivesNone) {
  auto bytes = ReadBytes(kSuite / "png" / "basn2c08.png");
  ASSERT_GT(bytes.size(), 100u);
  bytes[bytes.size() / 2] ^= 0x55;  // inside the image data: its CRC no longer fits
  EXPECT_EQ(DecodePng(bytes), nullptr);
}

void AppendBe32(std::vector<uint8_t>& out, uint32_t value) {
  // Most significant byte first, as PNG stores its numbers: 1 becomes 00 00 00 01. The shift is
  // signed so that it can drop below 0 and end the loop.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

uint32_t Crc32(const uint8_t* data, size_t size) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    // 0u - (crc & 1) is all ones when the low bit is set and 0 otherwise, so the polynomial is
    // applied only for a set bit. Over the four letters IEND alone the result is AE426082.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

void AppendChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  AppendBe32(out, static_cast<uint32_t>(data.size()));
  // Taken after the length is written, because the CRC covers type and data but not the length.
  // The length counts the data alone, so an empty chunk still takes 12 bytes.
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  AppendBe32(out, Crc32(out.data() + start, out.size() - start));
}

// A well-formed 8-bit grey PNG header of the given size with a little image data.
std::vector<uint8_t> PngClaiming(uint32_t width, uint32_t height) {
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  AppendBe32(header, width);
  AppendBe32(header, height);
  // With four bytes each for width and height, these five make up the 13 that IHDR must have.
  header.insert(header.end(), {8, 0, 0, 0, 0});
  AppendChunk(out, "IHDR", header);
  // The image data stay the same whatever size is claimed.
  AppendChunk(out, "IDAT", {0x78, 0x9C, 0x63, 0x60, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01});
  AppendChunk(out, "IEND", {});
  return out;
}

TEST(DecodeImage, HugePngHeadersGiveNone) {
  ASSERT_NE(DecodePng(PngClaiming(1, 1)), nullptr);  // the fixture itself is sound
  // 65536 x 32768 is 2^31 and overflows int32_t; 32768 x 32768 is 2^30 pixels, whose size at four
  // bytes each wraps to 0 in 32 bits. 20000 x 20000 overflows neither and must be refused all the
  // same.
  for (auto [w, h] : {std::pair{100000u, 100000u}, {65536u, 32768u}, {32768u, 32768u},
                      {0x7FFFFFFFu, 1u}, {1u, 0x7FFFFFFFu}, {20000u, 20000u}}) {
    EXPECT_EQ(DecodePng(PngClaiming(w, h)), nullptr) << w << "x" << h;
  }
}

TEST(AllocatePixmap, ChecksEverySize) {
  // 46341 is the smallest side whose square exceeds INT32_MAX. 16384 x 16385 is one row more than
  // 2^28 pixels. 2^32 x 2^32 would wrap to 0 in 64 bits, so checking the product alone would not
  // catch it.
  const struct { int64_t width, height; bool fits; } cases[] = {
      {1, 1, true},          {640, 480, true},          {1, 1 << 20, true},
      {0, 5, false},         {5, 0, false},             {-1, 5, false},
      {5, -1, false},        {46341, 46341, false},     {65536, 32768, false},
      {0x7FFFFFFF, 1, false}, {1, 0x80000000LL, false},  {16384, 16385, false},
      {int64_t{1} << 32, int64_t{1} << 32, false},       {INT64_MAX, INT64_MAX, false},
  };
  for (const auto& c : cases) {
    const auto pixmap = AllocatePixmap(c.width, c.height);
    EXPECT_EQ(pixmap != nullptr, c.fits) << c.width << "x" << c.height;
    if (!pixmap) continue;
    EXPECT_EQ(pixmap->width, c.width);
    EXPECT_EQ(pixmap->height, c.height);
    // The product is formed only for accepted sizes, so it can't overflow here.
    EXPECT_EQ(pixmap->pixels.size(), static_cast<size_t>(c.width * c.height));
  }
}

}  // namespace
