// The individual decoders behind DecodeImage. Each recognises its format by
// content and gives nullptr for anything it does not accept, truncated,
// damaged or too large input included.
#pragma once

#include "pixmap.h"

std::unique_ptr<Pixmap> DecodePng(std::span<const uint8_t> bytes);
std::unique_ptr<Pixmap> DecodeJpeg(std::span<const uint8_t> bytes);
std::unique_ptr<Pixmap> DecodeBmp(std::span<const uint8_t> bytes);
std::unique_ptr<Pixmap> DecodeTga(std::span<const uint8_t> bytes);

// A pixmap of width x height, or nullptr when the size is not positive, the
// pixel count exceeds 2^31 - 1 or the pixmap would exceed kMaxPixmapBytes.
std::unique_ptr<Pixmap> AllocatePixmap(int64_t width, int64_t height);
// True when AllocatePixmap would accept the size.
bool PixmapSizeAllowed(int64_t width, int64_t height);
