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
// Largest file LoadPixmap reads: a larger one cannot hold a picture we accept,
// with room for headers and ancillary chunks.
inline constexpr uint64_t kMaxImageFileBytes = kMaxPixmapBytes + (uint64_t{1} << 24);

// Opens the path and gives the file to the decoder that its first bytes call
// for (PNG, JPEG, BMP, else TGA; chosen by content, never by name), which
// reads it in pieces. nullptr when nothing can be loaded.
std::unique_ptr<Pixmap> LoadPixmap(std::string_view path);

// Decodes an image held in memory in the same way; nullptr when its decoder
// does not accept it.
std::unique_ptr<Pixmap> DecodeImage(std::span<const uint8_t> bytes);

inline uint32_t ReadPixel(const Pixmap& pixmap, int32_t x, int32_t y) {
  return pixmap.pixels[static_cast<size_t>(y) * static_cast<size_t>(pixmap.width) +
                       static_cast<size_t>(x)];
}
