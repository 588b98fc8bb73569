// Valid files for every decoder, each with the decoder that reads it, for the
// tests that treat all decoders alike. Each decoder's test file gives its own.
#pragma once

#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "platform/image/image_decoders.h"

struct DecoderSample {
  std::string name;
  std::unique_ptr<Pixmap> (*decode)(std::span<const uint8_t>);
  std::vector<uint8_t> bytes;
  size_t shortest;  // the shortest cut still accepted: a BMP's last row may lack its padding
};

// Test names and failure messages show the sample's name, not its bytes.
inline void PrintTo(const DecoderSample& sample, std::ostream* out) { *out << sample.name; }

std::vector<DecoderSample> PngSamples();   // decode_test.cpp
std::vector<DecoderSample> JpegSamples();  // decode_jpeg_test.cpp
std::vector<DecoderSample> BmpSamples();   // decode_bmp_test.cpp
std::vector<DecoderSample> TgaSamples();   // decode_tga_test.cpp
