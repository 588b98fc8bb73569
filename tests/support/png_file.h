// Writes an 8-bit RGB PNG row by row, to a file (so that even a very large
// picture never has to be in memory whole) or into memory.
#pragma once

#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

// `fillRow(y, row)` gives row y as red, green, blue bytes.
using PngRowFiller = std::function<void(int32_t y, uint8_t* row)>;

namespace png_file_detail {

using Sink = std::function<void(const uint8_t* bytes, size_t size)>;

inline void WriteToSink(png_structp png, png_bytep bytes, size_t size) {
  (*static_cast<Sink*>(png_get_io_ptr(png)))(bytes, size);
}

inline bool WritePngTo(Sink sink, int32_t width, int32_t height, const PngRowFiller& fillRow,
                       int level) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<png_byte> row(static_cast<size_t>(width) * 3);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &sink, WriteToSink, nullptr);
  png_set_compression_level(png, level);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int32_t y = 0; y < height; ++y) {
    fillRow(y, row.data());
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace png_file_detail

// False when the file cannot be written.
inline bool WritePng(const char* path, int32_t width, int32_t height, const PngRowFiller& fillRow,
                     int level = Z_DEFAULT_COMPRESSION) {
  FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  bool good = true;
  const bool made = png_file_detail::WritePngTo(
      [&](const uint8_t* bytes, size_t size) { good = good && std::fwrite(bytes, 1, size, file) == size; },
      width, height, fillRow, level);
  return std::fclose(file) == 0 && made && good;
}

inline std::vector<uint8_t> PngBytes(int32_t width, int32_t height, const PngRowFiller& fillRow,
                                     int level = Z_DEFAULT_COMPRESSION) {
  std::vector<uint8_t> out;
  png_file_detail::WritePngTo(
      [&](const uint8_t* bytes, size_t size) { out.insert(out.end(), bytes, bytes + size); }, width,
      height, fillRow, level);
  return out;
}
