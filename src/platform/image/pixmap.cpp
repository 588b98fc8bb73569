// Pixmap allocation with size limits, and loading an image by content: the
// first bytes choose the decoder, which reads the file in pieces.
#include "platform/image/pixmap.h"

#include <limits>
#include <new>
#include <string>

#include "platform/base/files.h"
#include "platform/image/image_decoders.h"
#include "platform/image/image_format.h"

bool PixmapSizeAllowed(int64_t width, int64_t height) {
  constexpr int64_t kMaxCount = std::numeric_limits<int32_t>::max();
  if (width <= 0 || height <= 0 || width > kMaxCount || height > kMaxCount) return false;
  // Both factors are below 2^31, so the product fits in 64 bits.
  const uint64_t count = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  return count <= static_cast<uint64_t>(kMaxCount) && count * sizeof(uint32_t) <= kMaxPixmapBytes;
}

std::unique_ptr<Pixmap> AllocatePixmap(int64_t width, int64_t height) {
  if (!PixmapSizeAllowed(width, height)) return nullptr;
  try {
    auto pixmap = std::make_unique<Pixmap>();
    pixmap->width = static_cast<int32_t>(width);
    pixmap->height = static_cast<int32_t>(height);
    pixmap->pixels.assign(static_cast<size_t>(width * height), 0xFF000000u);
    return pixmap;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

std::unique_ptr<Pixmap> DecodeByFormat(ByteSource& source) {
  switch (DetectFormat(source.Peek(kSignatureBytes))) {
    case ImageFormat::kPng: return DecodePng(source);
    case ImageFormat::kJpeg: return DecodeJpeg(source);
    case ImageFormat::kBmp: return DecodeBmp(source);
    case ImageFormat::kTga: return DecodeTga(source);
  }
  return nullptr;
}

std::unique_ptr<Pixmap> DecodeImage(std::span<const uint8_t> bytes) {
  ByteSource source(bytes);
  return DecodeByFormat(source);
}

std::unique_ptr<Pixmap> LoadPixmap(std::string_view path) {
  // Nothing, a folder or any other file than a regular one: none.
  std::unique_ptr<InFile> file = ReadFile(path);
  if (!file) return nullptr;
  // The source never reads past the size at opening, so the decoders see one
  // consistent file even while it changes.
  const uint64_t size = FileSize(*file);
  if (size > kMaxImageFileBytes) return nullptr;
  ByteSource source(*file, size);
  return DecodeByFormat(source);
}
