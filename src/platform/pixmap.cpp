// Pixmap allocation with size limits, and loading an image file by content.
#include "pixmap.h"

#include <limits>
#include <new>
#include <string>

#include "files.h"
#include "image_decoders.h"

namespace {

// A file larger than the largest pixmap plus room for headers and ancillary
// chunks cannot hold an image we would accept anyway.
constexpr uint64_t kMaxImageFileBytes = kMaxPixmapBytes + (uint64_t{1} << 24);

}  // namespace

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

std::unique_ptr<Pixmap> DecodeImage(std::span<const uint8_t> bytes) {
  using Decoder = std::unique_ptr<Pixmap> (*)(std::span<const uint8_t>);
  // TGA has no signature and the loosest check, so it comes last.
  for (Decoder decode : {DecodePng, DecodeJpeg, DecodeBmp, DecodeTga}) {
    if (auto pixmap = decode(bytes)) return pixmap;
  }
  return nullptr;
}

std::unique_ptr<Pixmap> LoadPixmap(std::string_view path) {
  if (FileType(path) != 1) return nullptr;
  std::string bytes;
  if (!ReadWholeFile(path, bytes, kMaxImageFileBytes)) return nullptr;
  return DecodeImage({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
}
