// Which decoder a picture's first bytes call for: PNG, JPEG and BMP by their
// signatures, TGA (which has none) for everything else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

enum class ImageFormat { kPng, kJpeg, kBmp, kTga };

// DetectFormat looks at no more than this many bytes.
inline constexpr size_t kSignatureBytes = 8;

ImageFormat DetectFormat(std::span<const uint8_t> head);
