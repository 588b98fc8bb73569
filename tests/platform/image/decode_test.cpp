// Image loading against the PngSuite corpus and its json twins, loading by
// content rather than by name, large pictures from files and from memory,
// every decoder on cut files, and the size limits of every pixmap.
#include "platform/image/image_decoders.h"
#include "platform/image/pixmap.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "decoder_samples.h"
#include "support/bmp_file.h"
#include "support/jpeg_file.h"
#include "support/photo_like.h"
#include "support/png_file.h"
#include "support/pngsuite_json.h"
#include "support/tga_file.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kSuite = fs::path(PC_TESTDATA) / "pngsuite";

std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<uint32_t> ReadSamples(const fs::path& path) { return JsonSamples(path.string()); }

// Stems of the files in a suite folder, those whose name starts with x (the
// broken ones) or the others.
std::vector<std::string> SuiteStems(const char* folder, bool broken) {
  std::vector<std::string> stems;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(kSuite / folder, error)) {
    const std::string stem = entry.path().stem().string();
    if ((stem[0] == 'x') == broken) stems.push_back(stem);
  }
  std::sort(stems.begin(), stems.end());
  return stems;
}

std::string Hex(uint32_t word) {
  char text[9];
  std::snprintf(text, sizeof text, "%08X", word);
  return text;
}

struct Twin {
  std::vector<uint32_t> samples;
  int shift = 0;  // 8 for 16-bit samples, whose high byte is compared
};

Twin ReadTwin(const std::string& stem, bool preferTo8) {
  const fs::path to8 = kSuite / "json" / (stem + "_to8.json");
  if (preferTo8 && fs::exists(to8)) return {ReadSamples(to8), 0};
  // PngSuite names end in the bit depth.
  const bool sixteen = stem.size() >= 8 && stem.substr(6, 2) == "16";
  return {ReadSamples(kSuite / "json" / (stem + ".json")), sixteen ? 8 : 0};
}

// Where the twin is fully transparent and alphaOnly is set, only alpha counts.
testing::AssertionResult MatchesTwin(const Pixmap& pixmap, const Twin& twin, bool alphaOnly) {
  const size_t count = static_cast<size_t>(pixmap.width) * static_cast<size_t>(pixmap.height);
  if (twin.samples.size() != count * 4) {
    return testing::AssertionFailure() << pixmap.width << "x" << pixmap.height << " pixels, twin holds "
                                       << twin.samples.size() << " samples";
  }
  size_t wrong = 0;
  std::string first;
  for (int32_t y = 0; y < pixmap.height; ++y) {
    for (int32_t x = 0; x < pixmap.width; ++x) {
      const uint32_t* s = &twin.samples[(static_cast<size_t>(y) * pixmap.width + x) * 4];
      const uint32_t want = (s[3] >> twin.shift) << 24 | (s[0] >> twin.shift) << 16 |
                            (s[1] >> twin.shift) << 8 | (s[2] >> twin.shift);
      const uint32_t mask = alphaOnly && (want >> 24) == 0 ? 0xFF000000u : 0xFFFFFFFFu;
      const uint32_t got = ReadPixel(pixmap, x, y);
      if ((got & mask) == (want & mask)) continue;
      if (wrong++ == 0) {
        first = "(" + std::to_string(x) + "," + std::to_string(y) + "): got " + Hex(got) +
                ", want " + Hex(want);
      }
    }
  }
  if (wrong == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << wrong << " pixels differ, first at " << first;
}

std::string StemName(const testing::TestParamInfo<std::string>& info) { return info.param; }

class ValidPng : public testing::TestWithParam<std::string> {};
class BrokenPng : public testing::TestWithParam<std::string> {};
class SuiteBmp : public testing::TestWithParam<std::string> {};

TEST_P(ValidPng, DecodesToItsTwin) {
  const auto pixmap = LoadPixmap((kSuite / "png" / (GetParam() + ".png")).string());
  ASSERT_NE(pixmap, nullptr);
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
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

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
  EXPECT_EQ(fromPng->pixels, fromBmp->pixels);
  EXPECT_EQ(fromPng->pixels, unnamed->pixels);
}

TEST_F(LoadPixmapTest, GivesNoneWithoutAnImage) {
  const std::string text = "Dies ist keine Grafik.\r\nZweite Zeile\n";
  EXPECT_EQ(LoadPixmap(Write("notes.png", {text.begin(), text.end()})), nullptr);
  EXPECT_EQ(LoadPixmap(Write("empty.bmp", {})), nullptr);
  EXPECT_EQ(LoadPixmap((folder_ / "missing.png").string()), nullptr);
  EXPECT_EQ(LoadPixmap(folder_.string()), nullptr);
  fs::create_directory(folder_ / "folder.png");
  EXPECT_EQ(LoadPixmap((folder_ / "folder.png").string()), nullptr);
}

TEST_F(LoadPixmapTest, ABackslashIsPartOfTheName) {
  // "sub\image.png" names a file of its own, not image.png in the folder sub.
  fs::create_directory(folder_ / "sub");
  Write("sub/image.png", ReadBytes(kSuite / "png" / "basn0g08.png"));
  const std::string backslashed = (folder_ / "sub\\image.png").string();
  EXPECT_EQ(LoadPixmap(backslashed), nullptr);
  Write("sub\\image.png", ReadBytes(kSuite / "png" / "basn0g08.png"));
  EXPECT_NE(LoadPixmap(backslashed), nullptr);
}

TEST_F(LoadPixmapTest, RefusesFilesLargerThanAnyPicture) {
  const std::string path = Write("padded.png", ReadBytes(kSuite / "png" / "basn0g08.png"));
  // Sparse: the zeros behind the PNG's end take no room on the disk.
  fs::resize_file(path, kMaxImageFileBytes);
  EXPECT_NE(LoadPixmap(path), nullptr);
  fs::resize_file(path, kMaxImageFileBytes + 1);
  EXPECT_EQ(LoadPixmap(path), nullptr);
}

// A photo-like picture as opaque ARGB words; `keep` masks each sample, and a
// coarse mask gives long runs of one colour.
Pixmap Photo(int width, int height, uint8_t keep = 0xFF) {
  const PhotoLike photo(width, 3);
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  Pixmap pixmap{width, height, {}};
  for (int y = 0; y < height; ++y) {
    photo.Row(y, row.data());
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = &row[static_cast<size_t>(x) * 3];
      pixmap.pixels.push_back(0xFF000000u | uint32_t(p[0] & keep) << 16 | uint32_t(p[1] & keep) << 8 |
                              (p[2] & keep));
    }
  }
  return pixmap;
}

// Bottom-up rows of 1 (the picture must be black and white), 24 or 32 bits.
std::vector<uint8_t> AsBmp(const Pixmap& pixmap, uint16_t bits) {
  BmpFile file{.width = pixmap.width, .height = pixmap.height, .bitsPerPixel = bits};
  if (bits == 1) file.palette = {0x000000, 0xFFFFFF};
  for (int32_t y = pixmap.height - 1; y >= 0; --y) {
    std::vector<uint8_t> row((static_cast<size_t>(pixmap.width) * bits + 7) / 8);
    for (int32_t x = 0; x < pixmap.width; ++x) {
      const uint32_t c = ReadPixel(pixmap, x, y);
      if (bits == 1) {
        row[x / 8] |= static_cast<uint8_t>((c & 1) << (7 - x % 8));
        continue;
      }
      uint8_t* p = &row[static_cast<size_t>(x) * bits / 8];
      p[0] = static_cast<uint8_t>(c);
      p[1] = static_cast<uint8_t>(c >> 8);
      p[2] = static_cast<uint8_t>(c >> 16);
    }
    file.rows.push_back(std::move(row));
  }
  return BmpBytes(file);
}

// 24-bit pixels, top row first; RLE as runs of one colour and raw packets.
std::vector<uint8_t> AsTga(const Pixmap& pixmap, bool rle) {
  TgaFile file{.imageType = static_cast<uint8_t>(rle ? 10 : 2),
               .width = static_cast<uint16_t>(pixmap.width),
               .height = static_cast<uint16_t>(pixmap.height)};
  auto put = [&](uint32_t c) {
    file.data.insert(file.data.end(), {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8),
                                       static_cast<uint8_t>(c >> 16)});
  };
  const std::vector<uint32_t>& pixels = pixmap.pixels;
  for (size_t i = 0; i < pixels.size();) {
    size_t run = 1;
    while (rle && run < 128 && i + run < pixels.size() && pixels[i + run] == pixels[i]) ++run;
    if (!rle) {
      put(pixels[i++]);
    } else if (run > 1) {
      file.data.push_back(static_cast<uint8_t>(0x80 | (run - 1)));
      put(pixels[i]);
      i += run;
    } else {
      file.data.push_back(0);
      put(pixels[i++]);
    }
  }
  return TgaBytes(file);
}

// The pictures are opaque: red, green and blue say all.
std::vector<uint8_t> AsPng(const Pixmap& pixmap) {
  return PngBytes(pixmap.width, pixmap.height, [&](int32_t y, uint8_t* row) {
    for (int32_t x = 0; x < pixmap.width; ++x) {
      const uint32_t argb = ReadPixel(pixmap, x, y);
      row[3 * x] = static_cast<uint8_t>(argb >> 16);
      row[3 * x + 1] = static_cast<uint8_t>(argb >> 8);
      row[3 * x + 2] = static_cast<uint8_t>(argb);
    }
  });
}

// Pictures larger than a few of the source's windows load from a file as
// from memory, and give none when cut.
TEST_F(LoadPixmapTest, LargePicturesLoadWhole) {
  const Pixmap photo = Photo(300, 300);
  const Pixmap wide = Photo(20000, 4);
  const Pixmap banded = Photo(400, 300, 0xC0);
  Pixmap blackAndWhite = Photo(9024, 120);
  for (uint32_t& c : blackAndWhite.pixels) c = (c & 0x8000) ? 0xFFFFFFFFu : 0xFF000000u;
  const PhotoLike grey(1024, 1);
  const JpegPicture jpeg{1024, 1024, 1, JCS_GRAYSCALE, [&](int y, uint8_t* row) { grey.Row(y, row); }};
  const struct {
    const char* name;
    const Pixmap* picture;  // none for the lossy JPEG
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"PNG", &photo, AsPng(photo)},
      {"BMP 24 bits", &photo, AsBmp(photo, 24)},
      {"BMP 32 bits, rows of 80000 bytes", &wide, AsBmp(wide, 32)},
      {"BMP 1 bit, rows of 9024 pixels", &blackAndWhite, AsBmp(blackAndWhite, 1)},
      {"TGA", &photo, AsTga(photo, false)},
      {"TGA RLE", &banded, AsTga(banded, true)},
      {"JPEG progressive", nullptr, CompressJpeg(jpeg, {.progressive = true, .quality = 90})},
  };
  constexpr size_t kWindow = ByteSource::kMaxPeek;
  for (const auto& c : cases) {
    ASSERT_GT(c.bytes.size(), 2 * kWindow) << c.name;
    const auto memory = DecodeImage(c.bytes);
    const auto file = LoadPixmap(Write("picture", c.bytes));
    ASSERT_NE(memory, nullptr) << c.name;
    ASSERT_NE(file, nullptr) << c.name;
    if (c.picture) {
      EXPECT_TRUE(memory->pixels == c.picture->pixels) << c.name;
    }
    EXPECT_TRUE(file->pixels == memory->pixels) << c.name;
    for (size_t cut : {kWindow - 1, kWindow + 1, 2 * kWindow, c.bytes.size() - 1}) {
      const std::vector<uint8_t> part(c.bytes.begin(), c.bytes.begin() + static_cast<ptrdiff_t>(cut));
      EXPECT_EQ(DecodeImage(part), nullptr) << c.name << " cut at " << cut;
      EXPECT_EQ(LoadPixmap(Write("picture", part)), nullptr) << c.name << " cut at " << cut;
    }
  }
}

std::vector<DecoderSample> AllSamples() {
  std::vector<DecoderSample> all;
  for (auto samples : {PngSamples(), JpegSamples(), BmpSamples(), TgaSamples()}) {
    for (auto& sample : samples) all.push_back(std::move(sample));
  }
  return all;
}

std::string SampleName(const testing::TestParamInfo<DecoderSample>& info) {
  std::string name = info.param.name;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

class EveryDecoder : public testing::TestWithParam<DecoderSample> {};

// Each decoder, and DecodeImage, gives none for every cut of a valid file and
// never crashes; the whole file goes to its own decoder.
TEST_P(EveryDecoder, GivesNoneForEveryCut) {
  const DecoderSample& sample = GetParam();
  const auto whole = sample.decode(sample.bytes);
  const auto chosen = DecodeImage(sample.bytes);
  ASSERT_NE(whole, nullptr);
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->pixels, whole->pixels);
  for (size_t size = 0; size < sample.shortest; ++size) {
    const auto cut = std::span(sample.bytes).first(size);
    EXPECT_EQ(sample.decode(cut), nullptr) << "cut at " << size;
    EXPECT_EQ(DecodeImage(cut), nullptr) << "cut at " << size;
  }
}

INSTANTIATE_TEST_SUITE_P(Samples, EveryDecoder, testing::ValuesIn(AllSamples()), SampleName);

TEST(DecodeImage, DamagedPngGivesNone) {
  auto bytes = ReadBytes(kSuite / "png" / "basn2c08.png");
  ASSERT_GT(bytes.size(), 100u);
  bytes[bytes.size() / 2] ^= 0x55;  // inside the image data: its CRC no longer fits
  EXPECT_EQ(DecodePng(bytes), nullptr);
}

TEST(DecodeImage, HugePngHeadersGiveNone) {
  ASSERT_NE(DecodePng(PngClaiming(1, 1)), nullptr);  // the fixture itself is sound
  for (auto [w, h] : {std::pair{100000u, 100000u}, {65536u, 32768u}, {32768u, 32768u},
                      {0x7FFFFFFFu, 1u}, {1u, 0x7FFFFFFFu}, {20000u, 20000u}}) {
    EXPECT_EQ(DecodePng(PngClaiming(w, h)), nullptr) << w << "x" << h;
  }
}

TEST(DecodeImage, PngChunksThePixelsDoNotNeedCostNothing) {
  const auto plain = DecodePng(PngClaiming(1, 1));
  ASSERT_NE(plain, nullptr);
  for (const BarePngCase& c : BarePngCases()) {
    const auto pixmap = DecodePng(c.bytes);
    EXPECT_EQ(pixmap != nullptr, c.accepted) << c.name;
    if (pixmap) {
      EXPECT_EQ(pixmap->pixels, plain->pixels) << c.name;
    }
  }
}

TEST(AllocatePixmap, ChecksEverySize) {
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
    EXPECT_EQ(pixmap->pixels.size(), static_cast<size_t>(c.width * c.height));
  }
}

}  // namespace

std::vector<DecoderSample> PngSamples() {
  std::vector<DecoderSample> samples;
  for (const char* name : {"basn3p08", "basi6a16"}) {
    std::vector<uint8_t> bytes = ReadBytes(kSuite / "png" / (std::string(name) + ".png"));
    const size_t size = bytes.size();
    samples.push_back({std::string("PngSuite ") + name, DecodePng, std::move(bytes), size});
  }
  // Its rows need no padding, so every cut is short of a row.
  std::vector<uint8_t> bmp = ReadBytes(kSuite / "bmp" / "basn3p04.bmp");
  const size_t size = bmp.size();
  samples.push_back({"PngSuite basn3p04 as BMP", DecodeBmp, std::move(bmp), size});
  return samples;
}
