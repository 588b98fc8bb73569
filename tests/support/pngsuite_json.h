// The pixel samples of a PngSuite json twin: one flat array of red, green,
// blue and alpha per pixel, row by row (16-bit files list 16-bit samples).
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

inline std::vector<uint32_t> JsonSamples(const std::string& path) {
  std::ifstream in(path);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<uint32_t> samples;
  uint32_t value = 0;
  bool inNumber = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      value = value * 10 + static_cast<uint32_t>(c - '0');
      inNumber = true;
    } else if (inNumber) {
      samples.push_back(value);
      value = 0;
      inNumber = false;
    }
  }
  return samples;
}
