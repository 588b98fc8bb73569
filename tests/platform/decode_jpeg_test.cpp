// The JPEG decoder on files made here with libjpeg's compressor: grey, colour,
// progressive, and the ones it must refuse.
#include "platform/image_decoders.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace {

// The samples must hold width * height * components bytes; Compress indexes them without a check.
struct Picture {
  int width = 0;
  int height = 0;
  int components = 1;
  J_COLOR_SPACE space = JCS_GRAYSCALE;
  std::vector<uint8_t> samples;  // row by row, components per pixel
};

// The calls follow libjpeg's required order. Its standard error manager ends the whole process on
// a fatal error, so a picture the compressor rejects would stop the test program instead of
// failing one test.
std::vector<uint8_t> Compress(const Picture& picture, bool progressive = false) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr error{};
  // Set before the compressor is created, because creation can already report errors through it.
  cinfo.err = jpeg_std_error(&error);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // With a null buffer and size 0 libjpeg allocates the memory itself and enlarges it as needed.
  // Both variables are final only after jpeg_finish_compress.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(picture.width);
  cinfo.image_height = static_cast<JDIMENSION>(picture.height);
  cinfo.input_components = picture.components;
  cinfo.in_color_space = picture.space;
  // Derives its settings from the input colour space, which must therefore be set by now. Quality
  // and progression come after it, or the defaults would overwrite them.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 100, TRUE);
  if (progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  const size_t stride = static_cast<size_t>(picture.width) * picture.components;
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(&picture.samples[cinfo.next_scanline * stride]);
    // Advances next_scanline, which is what ends the loop.
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // Copied out before the free: destroying the compressor does not release the memory buffer,
  // which belongs to the caller.
  std::vector<uint8_t> out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

// A left-to-right ramp of grey levels.
Picture GreyRamp() {
  Picture p{32, 16, 1, JCS_GRAYSCALE, {}};
  for (int y = 0; y < p.height; ++y) {
    // The last column is 31 * 8 = 248, so the ramp stays within a byte.
    for (int x = 0; x < p.width; ++x) p.samples.push_back(static_cast<uint8_t>(x * 8));
  }
  return p;
}

// Top left, top right, bottom left, bottom right. The last colour has three different channels, so
// any swap of channels shows.
const uint32_t kQuadrants[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xC86432};

// Four flat 16 x 16 quadrants of colour.
Picture ColourQuadrants(J_COLOR_SPACE space = JCS_RGB, int components = 3) {
  Picture p{32, 32, components, space, {}};
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      // For x = 20, y = 5 the index is 0 * 2 + 1, the green quadrant.
      const uint32_t c = kQuadrants[(y / 16) * 2 + x / 16];
      for (int k = 0; k < components; ++k) {
        // Shifts of 16, 8 and 0 pick red, green and blue; a fourth component, used for CMYK, is 0.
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
      // The channels must match exactly, while the level itself may be off by 3 because JPEG is
      // lossy even at quality 100.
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
  // Makes sure there is a real file to refuse, since empty input would give none as well.
  ASSERT_GT(cmyk.size(), 100u);
  EXPECT_EQ(DecodeJpeg(cmyk), nullptr);
}

TEST(DecodeJpeg, TruncatedFilesGiveNone) {
  for (bool progressive : {false, true}) {
    const auto bytes = Compress(ColourQuadrants(), progressive);
    ASSERT_NE(DecodeJpeg(bytes), nullptr);
    // Tries every length up to 16 and then grows the step by a sixteenth of the size, which keeps
    // the number of decodes small. The loop can jump over the last byte, so that cut is checked
    // separately below.
    for (size_t size = 0; size < bytes.size(); size += 1 + size / 16) {
      EXPECT_EQ(DecodeJpeg(std::span(bytes).first(size)), nullptr) << "cut at " << size;
    }
    EXPECT_EQ(DecodeJpeg(std::span(bytes).first(bytes.size() - 1)), nullptr);
  }
}

// Patches the size in the frame header (SOF0 or SOF2).
std::vector<uint8_t> WithSize(std::vector<uint8_t> bytes, uint16_t width, uint16_t height) {
  // Starts behind the 2-byte start marker. The bound keeps the furthest write, at i + 8, inside
  // the file. After the marker come a 2-byte length and the precision, then height before width,
  // both high byte first.
  for (size_t i = 2; i + 9 < bytes.size(); ++i) {
    if (bytes[i] == 0xFF && (bytes[i + 1] == 0xC0 || bytes[i + 1] == 0xC2)) {
      bytes[i + 5] = static_cast<uint8_t>(height >> 8);
      bytes[i + 6] = static_cast<uint8_t>(height);
      bytes[i + 7] = static_cast<uint8_t>(width >> 8);
      bytes[i + 8] = static_cast<uint8_t>(width);
      return bytes;
    }
  }
  // Records the failure and goes on, so the caller still gets the unpatched bytes.
  ADD_FAILURE() << "no frame header";
  return bytes;
}

TEST(DecodeJpeg, HugeHeadersGiveNone) {
  for (bool progressive : {false, true}) {
    const auto bytes = Compress(GreyRamp(), progressive);
    // Writing the true size back must change nothing, which shows that the refusals below come
    // from the sizes and not from the patching. 65500 is the largest dimension libjpeg itself
    // allows.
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
  // The other decoders must each refuse the file by themselves, so the result does not hang on the
  // order in which DecodeImage tries them.
  EXPECT_EQ(DecodePng(bytes), nullptr);
  EXPECT_EQ(DecodeBmp(bytes), nullptr);
  EXPECT_EQ(DecodeTga(bytes), nullptr);
}

}  // namespace
