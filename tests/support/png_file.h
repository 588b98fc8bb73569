// Writes an 8-bit RGB PNG row by row, to a file (so that even a very large
// picture never has to be in memory whole) or into memory; and builds PNGs
// chunk by chunk, to say what their headers may claim.
#pragma once

#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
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

inline void AppendBe32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// A chunk of `data` whose length field says `declared`; the CRC is right only
// when the two agree.
inline void AppendChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data,
                        uint32_t declared) {
  AppendBe32(out, declared);
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  AppendBe32(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

inline void AppendChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  AppendChunk(out, type, data, static_cast<uint32_t>(data.size()));
}

// A well-formed 8-bit grey PNG of the given size with a little image data
// (enough for 1 x 1), with `extra` between the header and the image data and
// `late` between the image data and the end.
inline std::vector<uint8_t> PngClaiming(uint32_t width, uint32_t height,
                                        const std::vector<uint8_t>& extra = {},
                                        const std::vector<uint8_t>& late = {}) {
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  AppendBe32(header, width);
  AppendBe32(header, height);
  header.insert(header.end(), {8, 0, 0, 0, 0});
  AppendChunk(out, "IHDR", header);
  out.insert(out.end(), extra.begin(), extra.end());
  AppendChunk(out, "IDAT", {0x78, 0x9C, 0x63, 0x60, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01});
  out.insert(out.end(), late.begin(), late.end());
  AppendChunk(out, "IEND", {});
  return out;
}

// A keyword, its NUL, compression method 0 and `size` zero bytes deflated:
// the body of a zTXt or iCCP chunk that inflates a thousandfold.
inline std::vector<uint8_t> DeflatedZeros(const char* keyword, size_t size) {
  std::vector<uint8_t> body(keyword, keyword + std::char_traits<char>::length(keyword) + 1);
  body.push_back(0);
  const std::vector<uint8_t> zeros(size);
  uLongf packed = compressBound(static_cast<uLong>(size));
  std::vector<uint8_t> deflated(packed);
  compress(deflated.data(), &packed, zeros.data(), static_cast<uLong>(size));
  body.insert(body.end(), deflated.begin(), deflated.begin() + static_cast<std::ptrdiff_t>(packed));
  return body;
}

// 1 x 1 PNGs with chunks the pixels do not need: complete ones of a megabyte
// or inflating to many, which decode to the plain picture's pixel, and ones
// that declare more than the file holds, which are refused. None may cost
// more than its size.
struct BarePngCase {
  std::string name;
  std::vector<uint8_t> bytes;
  bool accepted;
};

inline std::vector<BarePngCase> BarePngCases() {
  constexpr uint32_t kHuge = 0x64000000;  // 1.6 GB
  const std::vector<uint8_t> megabyte(1 << 20, 'a');
  std::vector<uint8_t> palette = {'p', 0, 8};
  for (int entry = 0; entry < (1 << 20) / 6; ++entry) palette.insert(palette.end(), {1, 2, 3, 4, 0, 5});
  std::vector<uint8_t> text = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0};
  text.insert(text.end(), megabyte.begin(), megabyte.end());
  std::vector<BarePngCase> cases;
  for (const char* type : {"sPLT", "tEXt", "zTXt", "iTXt", "iCCP", "eXIf", "prIv"}) {
    std::vector<uint8_t> claim;
    AppendChunk(claim, type, {'a', 'b', 'c'}, kHuge);
    cases.push_back({std::string(type) + " declaring 1.6 GB before the image data", PngClaiming(1, 1, claim), false});
  }
  std::vector<uint8_t> lateClaim;
  AppendChunk(lateClaim, "tEXt", {'a', 'b', 'c'}, kHuge);
  cases.push_back({"tEXt declaring 1.6 GB after the image data", PngClaiming(1, 1, {}, lateClaim), false});
  const struct { const char* type; std::vector<uint8_t> body; } complete[] = {
      {"sPLT", palette}, {"tEXt", text}, {"prIv", megabyte},
      {"zTXt", DeflatedZeros("Comment", 16 << 20)}, {"iCCP", DeflatedZeros("Profil", 16 << 20)}};
  for (const auto& c : complete) {
    std::vector<uint8_t> chunk;
    AppendChunk(chunk, c.type, c.body);
    cases.push_back({std::string("complete ") + c.type + " of " + std::to_string(c.body.size()) + " bytes",
                     PngClaiming(1, 1, chunk), true});
  }
  return cases;
}
