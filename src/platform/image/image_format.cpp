// The signatures of the formats that have one.
#include "platform/image/image_format.h"

#include <algorithm>
#include <array>

namespace {

bool StartsWith(std::span<const uint8_t> head, std::span<const uint8_t> signature) {
  return head.size() >= signature.size() && std::equal(signature.begin(), signature.end(), head.begin());
}

constexpr std::array<uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Start of image and the first byte of the next marker.
constexpr std::array<uint8_t, 3> kJpegSignature = {0xFF, 0xD8, 0xFF};
constexpr std::array<uint8_t, 2> kBmpSignature = {'B', 'M'};

}  // namespace

ImageFormat DetectFormat(std::span<const uint8_t> head) {
  if (StartsWith(head, kPngSignature)) return ImageFormat::kPng;
  if (StartsWith(head, kJpegSignature)) return ImageFormat::kJpeg;
  if (StartsWith(head, kBmpSignature)) return ImageFormat::kBmp;
  return ImageFormat::kTga;
}
