// Shared by the decoder fuzz targets: a pixmap a decoder hands out must be
// whole, or the target stops with a crash the fuzzer reports.
#pragma once

#include <cstdlib>

#include "platform/image/image_decoders.h"

inline void CheckPixmap(const std::unique_ptr<Pixmap>& pixmap) {
  if (!pixmap) return;
  const uint64_t count = uint64_t(pixmap->width) * uint64_t(pixmap->height);
  if (pixmap->width <= 0 || pixmap->height <= 0 || pixmap->pixels.size() != count) std::abort();
  // Read every pixel, so a sanitizer sees any that was never written.
  volatile uint32_t sum = 0;
  for (uint32_t word : pixmap->pixels) sum = sum + word;
}
