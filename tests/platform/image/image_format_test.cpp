// The format that a picture's first bytes call for.
#include "platform/image/image_format.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// TGA has no signature at its start, so it is the answer for whatever matches none of the others:
// seven of PNG's eight bytes, or FF D8 without a third FF, must give kTga.
TEST(DetectFormat, ReadsTheSignature) {
  const struct {
    const char* name;
    // Holds exactly the bytes listed, down to none, so detection has to check the length before it
    // compares.
    std::vector<uint8_t> head;
    ImageFormat format;
  } cases[] = {
      {"PNG", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0}, ImageFormat::kPng},
      {"PNG signature alone", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, ImageFormat::kPng},
      {"PNG signature cut short", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A}, ImageFormat::kTga},
      {"PNG signature with a wrong byte", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\r'}, ImageFormat::kTga},
      {"JPEG", {0xFF, 0xD8, 0xFF, 0xE0}, ImageFormat::kJpeg},
      {"JPEG start without a marker behind it", {0xFF, 0xD8, 0x00}, ImageFormat::kTga},
      {"BMP", {'B', 'M', 0x36, 0}, ImageFormat::kBmp},
      {"BMP signature alone", {'B', 'M'}, ImageFormat::kBmp},
      {"lower-case bm", {'b', 'm', 0, 0}, ImageFormat::kTga},
      {"TGA header", {0, 0, 2, 0, 0, 0, 0, 0}, ImageFormat::kTga},
      {"text", {'H', 'a', 'l', 'l', 'o'}, ImageFormat::kTga},
      {"nothing", {}, ImageFormat::kTga},
  };
  // EXPECT_EQ lets the remaining rows run after a mismatch, and the name tells which row failed.
  for (const auto& c : cases) EXPECT_EQ(DetectFormat(c.head), c.format) << c.name;
}

}  // namespace
