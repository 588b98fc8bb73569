// TGA files for tests and benchmarks: the 18-byte header, an ID field, a
// colour map and the pixel data as given.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TgaFile {
  uint8_t imageType = 2;
  uint8_t mapType = 0;
  uint16_t mapFirst = 0;
  uint16_t mapLength = 0;
  uint8_t mapDepth = 0;
  uint16_t width = 1;
  uint16_t height = 1;
  uint8_t depth = 24;
  uint8_t descriptor = 0x20;  // top-left origin
  std::vector<uint8_t> map = {};
  std::vector<uint8_t> data = {};
  std::string id = {};
};

// Everything before the pixel data.
inline std::vector<uint8_t> TgaHead(const TgaFile& f) {
  std::vector<uint8_t> out = {static_cast<uint8_t>(f.id.size()), f.mapType, f.imageType};
  auto put16 = [&](uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  put16(f.mapFirst);
  put16(f.mapLength);
  out.push_back(f.mapDepth);
  put16(0);
  put16(0);
  put16(f.width);
  put16(f.height);
  out.push_back(f.depth);
  out.push_back(f.descriptor);
  out.insert(out.end(), f.id.begin(), f.id.end());
  out.insert(out.end(), f.map.begin(), f.map.end());
  return out;
}

inline std::vector<uint8_t> TgaBytes(const TgaFile& f) {
  std::vector<uint8_t> out = TgaHead(f);
  out.insert(out.end(), f.data.begin(), f.data.end());
  return out;
}
