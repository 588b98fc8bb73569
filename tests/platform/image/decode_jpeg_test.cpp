// The JPEG decoder on files made here with libjpeg's compressor (grey, colour,
// progressive, a large photo-like picture against libjpeg's own output) and
// on bare files put together by hand that declare large pictures.
#include "platform/image/image_decoders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <jpeglib.h>

#include "decoder_samples.h"
#include "support/jpeg_file.h"
#include "support/photo_like.h"

namespace {

// A picture held in memory, row by row, components samples per pixel.
struct Picture {
  int width = 0;
  int height = 0;
  int components = 1;
  J_COLOR_SPACE space = JCS_GRAYSCALE;
  std::vector<uint8_t> samples;
};

std::vector<uint8_t> Compress(const Picture& picture, bool progressive = false) {
  const size_t stride = static_cast<size_t>(picture.width) * picture.components;
  const JpegPicture source{picture.width, picture.height, picture.components, picture.space,
                           [&](int y, uint8_t* row) {
                             std::copy_n(&picture.samples[static_cast<size_t>(y) * stride], stride, row);
                           }};
  return CompressJpeg(source, {.progressive = progressive});
}

// A left-to-right ramp of grey levels.
Picture GreyRamp() {
  Picture p{32, 16, 1, JCS_GRAYSCALE, {}};
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) p.samples.push_back(static_cast<uint8_t>(x * 8));
  }
  return p;
}

const uint32_t kQuadrants[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xC86432};

// Four flat 16 x 16 quadrants of colour.
Picture ColourQuadrants(J_COLOR_SPACE space = JCS_RGB, int components = 3) {
  Picture p{32, 32, components, space, {}};
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const uint32_t c = kQuadrants[(y / 16) * 2 + x / 16];
      for (int k = 0; k < components; ++k) {
        p.samples.push_back(static_cast<uint8_t>(k < 3 ? c >> (16 - 8 * k) : 0));
      }
    }
  }
  return p;
}

int Channel(uint32_t word, int shift) { return static_cast<int>((word >> shift) & 0xFF); }

TEST(DecodeJpeg, GreyGivesEqualRedGreenBlue) {
  const Picture source = GreyRamp();
  const auto pixmap = DecodeJpeg(Compress(source));
  ASSERT_NE(pixmap, nullptr);
  ASSERT_EQ(pixmap->width, source.width);
  ASSERT_EQ(pixmap->height, source.height);
  for (int32_t y = 0; y < pixmap->height; ++y) {
    for (int32_t x = 0; x < pixmap->width; ++x) {
      const uint32_t p = ReadPixel(*pixmap, x, y);
      EXPECT_EQ(p >> 24, 0xFFu);
      EXPECT_EQ(Channel(p, 16), Channel(p, 8)) << x << "," << y;
      EXPECT_EQ(Channel(p, 8), Channel(p, 0)) << x << "," << y;
      EXPECT_NEAR(Channel(p, 0), source.samples[static_cast<size_t>(y) * source.width + x], 3)
          << x << "," << y;
    }
  }
}

TEST(DecodeJpeg, ColourKeepsItsChannels) {
  for (bool progressive : {false, true}) {
    const auto pixmap = DecodeJpeg(Compress(ColourQuadrants(), progressive));
    ASSERT_NE(pixmap, nullptr) << "progressive " << progressive;
    ASSERT_EQ(pixmap->width, 32);
    ASSERT_EQ(pixmap->height, 32);
    // The middle of each quadrant, away from the edges that subsampling blurs.
    for (int q = 0; q < 4; ++q) {
      const uint32_t p = ReadPixel(*pixmap, (q % 2) * 16 + 8, (q / 2) * 16 + 8);
      EXPECT_EQ(p >> 24, 0xFFu);
      for (int shift : {16, 8, 0}) {
        EXPECT_NEAR(Channel(p, shift), Channel(kQuadrants[q], shift), 4)
            << "quadrant " << q << ", progressive " << progressive;
      }
    }
  }
}

TEST(DecodeJpeg, RefusesFourComponents) {
  const auto cmyk = Compress(ColourQuadrants(JCS_CMYK, 4));
  ASSERT_GT(cmyk.size(), 100u);
  EXPECT_EQ(DecodeJpeg(cmyk), nullptr);
}

// Patches the size in the frame header (SOF0 or SOF2).
std::vector<uint8_t> WithSize(std::vector<uint8_t> bytes, uint16_t width, uint16_t height) {
  for (size_t i = 2; i + 9 < bytes.size(); ++i) {
    if (bytes[i] == 0xFF && (bytes[i + 1] == 0xC0 || bytes[i + 1] == 0xC2)) {
      bytes[i + 5] = static_cast<uint8_t>(height >> 8);
      bytes[i + 6] = static_cast<uint8_t>(height);
      bytes[i + 7] = static_cast<uint8_t>(width >> 8);
      bytes[i + 8] = static_cast<uint8_t>(width);
      return bytes;
    }
  }
  ADD_FAILURE() << "no frame header";
  return bytes;
}

TEST(DecodeJpeg, HugeHeadersGiveNone) {
  for (bool progressive : {false, true}) {
    const auto bytes = Compress(GreyRamp(), progressive);
    ASSERT_NE(DecodeJpeg(WithSize(bytes, 32, 16)), nullptr);
    EXPECT_EQ(DecodeJpeg(WithSize(bytes, 65500, 65500)), nullptr);
    EXPECT_EQ(DecodeJpeg(WithSize(bytes, 40000, 30000)), nullptr);
    EXPECT_EQ(DecodeJpeg(WithSize(bytes, 4000, 3000)), nullptr);  // plausible, but the data ends early
  }
}

TEST(DecodeJpeg, TakesTheJpegAmongOtherDecoders) {
  const auto bytes = Compress(GreyRamp());
  const auto viaImage = DecodeImage(bytes);
  const auto direct = DecodeJpeg(bytes);
  ASSERT_NE(viaImage, nullptr);
  ASSERT_NE(direct, nullptr);
  EXPECT_EQ(viaImage->pixels, direct->pixels);
  EXPECT_EQ(DecodePng(bytes), nullptr);
  EXPECT_EQ(DecodeBmp(bytes), nullptr);
  EXPECT_EQ(DecodeTga(bytes), nullptr);
}

// What libjpeg's default decompression makes of a file, as ARGB words.
std::vector<uint32_t> LibjpegPixels(const std::vector<uint8_t>& bytes) {
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr error{};
  cinfo.err = jpeg_std_error(&error);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
  jpeg_start_decompress(&cinfo);
  const int components = cinfo.output_components;
  std::vector<uint8_t> row(static_cast<size_t>(cinfo.output_width) * components);
  std::vector<uint32_t> pixels;
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW rows[1] = {row.data()};
    jpeg_read_scanlines(&cinfo, rows, 1);
    for (JDIMENSION x = 0; x < cinfo.output_width; ++x) {
      const uint8_t* p = &row[x * components];
      const uint32_t r = p[0], g = p[components == 3 ? 1 : 0], b = p[components == 3 ? 2 : 0];
      pixels.push_back(0xFF000000u | r << 16 | g << 8 | b);
    }
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return pixels;
}

// The bounds on what a small file may declare leave a large photo alone.
TEST(DecodeJpeg, LargePhotoGivesLibjpegsPixels) {
  constexpr int kSide = 4096;
  const PhotoLike picture(kSide, 3);
  const JpegPicture photo{kSide, kSide, 3, JCS_RGB, [&](int y, uint8_t* row) { picture.Row(y, row); }};
  for (bool progressive : {false, true}) {
    const auto bytes = CompressJpeg(photo, {.progressive = progressive, .quality = 90});
    const auto pixmap = DecodeJpeg(bytes);
    ASSERT_NE(pixmap, nullptr) << "progressive " << progressive;
    EXPECT_EQ(pixmap->width, kSide);
    EXPECT_EQ(pixmap->height, kSide);
    EXPECT_TRUE(pixmap->pixels == LibjpegPixels(bytes)) << "progressive " << progressive;
  }
}

TEST(DecodeJpeg, BareHeadersOfLargePicturesAreRefused) {
  for (const BareJpegCase& c : BareJpegCases()) {
    ASSERT_LT(c.bytes.size(), 64u * 1024) << c.name;
    const auto pixmap = DecodeJpeg(c.bytes);
    EXPECT_EQ(pixmap != nullptr, c.accepted) << c.name;
    if (!pixmap || !c.midGrey) continue;
    EXPECT_EQ(std::count(pixmap->pixels.begin(), pixmap->pixels.end(), 0xFF808080u),
              static_cast<std::ptrdiff_t>(pixmap->pixels.size()))
        << c.name;
  }
}

}  // namespace

std::vector<DecoderSample> JpegSamples() {
  std::vector<DecoderSample> samples;
  for (bool progressive : {false, true}) {
    std::vector<uint8_t> bytes = Compress(ColourQuadrants(), progressive);
    const size_t size = bytes.size();
    samples.push_back({progressive ? "JPEG progressive" : "JPEG", DecodeJpeg, std::move(bytes), size});
  }
  return samples;
}
