// BMP files for tests and benchmarks: every header the decoder reads (OS/2,
// info, 52, 56, V4 and V5 bytes), palette, bit-field masks and rows.
#pragma once

#include <cstdint>
#include <vector>

struct BmpFile {
  uint32_t headerSize = 40;
  int32_t width = 0;
  int32_t height = 0;  // negative: rows stored top-down
  uint16_t bitsPerPixel = 24;
  uint32_t compression = 0;
  uint32_t colorsUsed = 0;
  std::vector<uint32_t> palette = {};  // 0xRRGGBB
  std::vector<uint32_t> masks = {};    // red, green, blue and maybe alpha
  std::vector<std::vector<uint8_t>> rows = {};  // in stored order, without padding
};

inline constexpr uint32_t kBmpBitfields = 3;

inline void PutLe16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

inline void PutLe32(std::vector<uint8_t>& out, uint32_t v) {
  PutLe16(out, v & 0xFFFF);
  PutLe16(out, v >> 16);
}

// A stored row's bytes with the padding to four bytes.
inline uint64_t BmpStride(int32_t width, int bitsPerPixel) {
  return (static_cast<uint64_t>(width) * static_cast<uint64_t>(bitsPerPixel) + 31) / 32 * 4;
}

// Everything before the pixel data, for `dataBytes` bytes of it.
inline std::vector<uint8_t> BmpHead(const BmpFile& f, uint64_t dataBytes) {
  auto mask = [&](size_t i) { return i < f.masks.size() ? f.masks[i] : 0u; };
  std::vector<uint8_t> out = {'B', 'M'};
  PutLe32(out, 0);  // file size, patched below
  PutLe32(out, 0);
  PutLe32(out, 0);  // pixel data offset, patched below
  const size_t headerStart = out.size();
  PutLe32(out, f.headerSize);
  if (f.headerSize == 12) {
    PutLe16(out, static_cast<uint32_t>(f.width));
    PutLe16(out, static_cast<uint32_t>(f.height));
    PutLe16(out, 1);
    PutLe16(out, f.bitsPerPixel);
  } else {
    PutLe32(out, static_cast<uint32_t>(f.width));
    PutLe32(out, static_cast<uint32_t>(f.height));
    PutLe16(out, 1);
    PutLe16(out, f.bitsPerPixel);
    for (uint32_t v : {f.compression, 0u, 2835u, 2835u, f.colorsUsed, 0u}) PutLe32(out, v);
    for (size_t i = 0; i < 4 && out.size() + 4 <= headerStart + f.headerSize; ++i) PutLe32(out, mask(i));
    out.resize(headerStart + f.headerSize, 0);
    if (f.headerSize == 40 && f.compression == kBmpBitfields) {
      for (size_t i = 0; i < 3; ++i) PutLe32(out, mask(i));
    }
  }
  for (uint32_t c : f.palette) {
    out.insert(out.end(), {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8),
                           static_cast<uint8_t>(c >> 16)});
    if (f.headerSize != 12) out.push_back(0);
  }
  const uint64_t fileSize = out.size() + dataBytes;
  for (int i = 0; i < 4; ++i) {
    out[2 + i] = static_cast<uint8_t>(fileSize >> (8 * i));
    out[10 + i] = static_cast<uint8_t>(out.size() >> (8 * i));
  }
  return out;
}

// The whole file, each of its rows padded to four bytes.
inline std::vector<uint8_t> BmpBytes(const BmpFile& f) {
  std::vector<uint8_t> data;
  for (const auto& row : f.rows) {
    data.insert(data.end(), row.begin(), row.end());
    data.resize((data.size() + 3) / 4 * 4, 0);
  }
  std::vector<uint8_t> out = BmpHead(f, data.size());
  out.insert(out.end(), data.begin(), data.end());
  return out;
}
