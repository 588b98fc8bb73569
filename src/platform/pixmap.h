// Decoded images: 32-bit ARGB pixels (alpha in the top byte), row 0 at the top.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

struct Pixmap {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;  // row-major, width * height words
};

// Largest pixmap a decoder may allocate, in bytes (a named cap; 1 GiB).
inline constexpr uint64_t kMaxPixmapBytes = uint64_t{1} << 30;

// Opens the path and offers its bytes to each decoder in turn (PNG, JPEG, BMP,
// TGA; chosen by content, never by name). nullptr when nothing can be loaded.
std::unique_ptr<Pixmap> LoadPixmap(std::string_view path);

// Decodes an image held in memory; nullptr when no decoder accepts it.
std::unique_ptr<Pixmap> DecodeImage(std::span<const uint8_t> bytes);

inline uint32_t ReadPixel(const Pixmap& pixmap, int32_t x, int32_t y) {
  return pixmap.pixels[static_cast<size_t>(y) * static_cast<size_t>(pixmap.width) +
                       static_cast<size_t>(x)];
}
