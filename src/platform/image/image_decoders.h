// The individual decoders behind LoadPixmap and DecodeImage. Each reads its
// source from the start, checks its format's signature where it has one, and
// gives nullptr for anything it does not accept, truncated, damaged or too
// large input included.
#pragma once

#include "platform/image/byte_source.h"
#include "platform/image/pixmap.h"

std::unique_ptr<Pixmap> DecodePng(ByteSource& source);
std::unique_ptr<Pixmap> DecodeJpeg(ByteSource& source);
std::unique_ptr<Pixmap> DecodeBmp(ByteSource& source);
std::unique_ptr<Pixmap> DecodeTga(ByteSource& source);

// The same decoders over bytes in memory.
std::unique_ptr<Pixmap> DecodePng(std::span<const uint8_t> bytes);
std::unique_ptr<Pixmap> DecodeJpeg(std::span<const uint8_t> bytes);
std::unique_ptr<Pixmap> DecodeBmp(std::span<const uint8_t> bytes);
std::unique_ptr<Pixmap> DecodeTga(std::span<const uint8_t> bytes);

// The decoder that the source's first bytes call for.
std::unique_ptr<Pixmap> DecodeByFormat(ByteSource& source);

// A pixmap of width x height, or nullptr when the size is not positive, the
// pixel count exceeds 2^31 - 1 or the pixmap would exceed kMaxPixmapBytes.
std::unique_ptr<Pixmap> AllocatePixmap(int64_t width, int64_t height);
// True when AllocatePixmap would accept the size.
bool PixmapSizeAllowed(int64_t width, int64_t height);
