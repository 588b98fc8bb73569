// TGA decoder: true-colour (24 and 32 bits), colour-mapped (8-bit indices) and
// grey (8 bits), uncompressed or RLE, in any of the four origins. TGA has no
// signature, so the header is checked strictly before anything is decoded.
#include <algorithm>
#include <vector>

#include "platform/image/image_decoders.h"
#include "platform/image/little_endian.h"

namespace {

constexpr size_t kHeaderSize = 18;
constexpr int kColorMapped = 1;
constexpr int kTrueColor = 2;
constexpr int kGrey = 3;
constexpr int kRleFlag = 8;
constexpr int kRightToLeft = 0x10;
constexpr int kTopDown = 0x20;

struct TgaHeader {
  int idLength = 0;
  int mapType = 0;
  int kind = 0;  // kColorMapped, kTrueColor or kGrey
  bool rle = false;
  uint32_t mapFirst = 0;
  uint32_t mapLength = 0;
  int mapDepth = 0;
  int64_t width = 0;
  int64_t height = 0;
  int pixelDepth = 0;
  int descriptor = 0;
  bool alpha = false;  // the 32-bit pixels or map entries carry alpha
};

bool CheckMapFields(const TgaHeader& h) {
  if (h.mapType == 0) return h.kind != kColorMapped && h.mapFirst == 0 && h.mapLength == 0;
  if (h.mapType != 1 || h.mapLength == 0) return false;
  if (h.kind == kColorMapped) return h.mapDepth == 24 || h.mapDepth == 32;
  // Another kind may carry a map it does not use; it is skipped.
  return h.mapDepth == 15 || h.mapDepth == 16 || h.mapDepth == 24 || h.mapDepth == 32;
}

bool CheckPixelFields(const TgaHeader& h) {
  const int alphaBits = h.descriptor & 0x0F;
  if ((h.descriptor & 0xC0) != 0 || h.width <= 0 || h.height <= 0) return false;
  int sourceDepth = h.pixelDepth;
  switch (h.kind) {
    case kColorMapped:
      if (h.pixelDepth != 8) return false;
      sourceDepth = h.mapDepth;
      break;
    case kTrueColor:
      if (h.pixelDepth != 24 && h.pixelDepth != 32) return false;
      break;
    default:
      if (h.pixelDepth != 8) return false;
      break;
  }
  return alphaBits == 0 || (alphaBits == 8 && sourceDepth == 32);
}

bool ReadHeader(std::span<const uint8_t> bytes, TgaHeader& h) {
  if (bytes.size() < kHeaderSize) return false;
  const uint8_t* b = bytes.data();
  const int imageType = b[2];
  if (imageType & ~(kRleFlag | 7)) return false;
  h.idLength = b[0];
  h.mapType = b[1];
  h.kind = imageType & 7;
  h.rle = (imageType & kRleFlag) != 0;
  h.mapFirst = ReadLe16(b, 3);
  h.mapLength = ReadLe16(b, 5);
  h.mapDepth = b[7];
  h.width = ReadLe16(b, 12);
  h.height = ReadLe16(b, 14);
  h.pixelDepth = b[16];
  h.descriptor = b[17];
  h.alpha = (h.descriptor & 0x0F) == 8;
  if (h.kind != kColorMapped && h.kind != kTrueColor && h.kind != kGrey) return false;
  return CheckMapFields(h) && CheckPixelFields(h);
}

// Turns the stored bytes of one pixel into an ARGB word.
struct PixelReader {
  int kind = 0;
  bool alpha = false;
  size_t bytesPerPixel = 0;
  uint32_t mapFirst = 0;
  std::vector<uint32_t> map;

  bool Read(const uint8_t* p, uint32_t& out) const {
    switch (kind) {
      case kGrey:
        out = 0xFF000000u | uint32_t{p[0]} * 0x010101u;
        return true;
      case kTrueColor:
        out = Color(p, bytesPerPixel == 4);
        return true;
      default:
        if (p[0] < mapFirst || p[0] - mapFirst >= map.size()) return false;
        out = map[p[0] - mapFirst];
        return true;
    }
  }

  uint32_t Color(const uint8_t* p, bool fourBytes) const {
    const uint32_t a = fourBytes && alpha ? p[3] : 0xFF;
    return a << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
  }
};

// Reads the colour map (when there is one) and leaves the source at the pixel
// data.
bool MakePixelReader(ByteSource& source, const TgaHeader& h, PixelReader& reader) {
  reader.kind = h.kind;
  reader.alpha = h.alpha;
  reader.bytesPerPixel = static_cast<size_t>(h.pixelDepth) / 8;
  reader.mapFirst = h.mapFirst;
  const size_t at = kHeaderSize + static_cast<size_t>(h.idLength);
  const size_t entryBytes = (static_cast<size_t>(h.mapDepth) + 7) / 8;
  const size_t mapBytes = h.mapType == 1 ? h.mapLength * entryBytes : 0;
  if (at + mapBytes > source.size() || !source.Skip(at)) return false;
  if (h.kind != kColorMapped) return source.Skip(mapBytes);
  reader.map.resize(h.mapLength);
  for (uint32_t& entry : reader.map) {
    const std::span<const uint8_t> stored = source.Peek(entryBytes);
    if (stored.size() < entryBytes) return false;
    entry = reader.Color(stored.data(), entryBytes == 4);
    source.Skip(entryBytes);
  }
  return true;
}

// True when the remaining bytes could hold every pixel: raw data needs all of
// them, an RLE packet gives at most 128 pixels for at least 1 + pixel bytes.
bool DataCanHold(const TgaHeader& h, size_t bytesPerPixel, uint64_t available) {
  const uint64_t count = static_cast<uint64_t>(h.width) * static_cast<uint64_t>(h.height);
  if (!h.rle) return count * bytesPerPixel <= available;
  return (count + 127) / 128 * (1 + bytesPerPixel) <= available;
}

// Reads `count` stored pixels, which must lie in one Peek, into `out`.
bool ReadPixels(ByteSource& source, const PixelReader& reader, size_t count, uint32_t* out) {
  const size_t bytes = count * reader.bytesPerPixel;
  const std::span<const uint8_t> stored = source.Peek(bytes);
  if (stored.size() < bytes) return false;
  for (size_t i = 0; i < count; ++i) {
    if (!reader.Read(stored.data() + i * reader.bytesPerPixel, out[i])) return false;
  }
  return source.Skip(bytes);
}

bool DecodeRaw(ByteSource& source, const PixelReader& reader, std::vector<uint32_t>& out) {
  const size_t piece = ByteSource::kMaxPeek / reader.bytesPerPixel;
  for (size_t filled = 0; filled < out.size();) {
    const size_t count = std::min(piece, out.size() - filled);
    if (!ReadPixels(source, reader, count, &out[filled])) return false;
    filled += count;
  }
  return true;
}

// Packets may run across rows but never past the last pixel.
bool DecodeRle(ByteSource& source, const PixelReader& reader, std::vector<uint32_t>& out) {
  size_t filled = 0;
  while (filled < out.size()) {
    const std::span<const uint8_t> head = source.Peek(1);
    if (head.empty()) return false;
    const uint8_t packet = head[0];
    source.Skip(1);
    const size_t count = std::min<size_t>((packet & 0x7F) + 1, out.size() - filled);
    if (packet & 0x80) {
      if (!ReadPixels(source, reader, 1, &out[filled])) return false;
      std::fill_n(out.begin() + static_cast<ptrdiff_t>(filled + 1), count - 1, out[filled]);
    } else if (!ReadPixels(source, reader, count, &out[filled])) {
      return false;
    }
    filled += count;
  }
  return true;
}

// Brings the rows from their stored order to row 0 at the top, left to right.
void ApplyOrigin(Pixmap& pixmap, int descriptor) {
  const size_t width = static_cast<size_t>(pixmap.width);
  const size_t height = static_cast<size_t>(pixmap.height);
  auto row = [&](size_t y) { return pixmap.pixels.begin() + static_cast<ptrdiff_t>(y * width); };
  if (!(descriptor & kTopDown)) {
    for (size_t y = 0; y < height / 2; ++y) {
      std::swap_ranges(row(y), row(y + 1), row(height - 1 - y));
    }
  }
  if (descriptor & kRightToLeft) {
    for (size_t y = 0; y < height; ++y) std::reverse(row(y), row(y + 1));
  }
}

}  // namespace

std::unique_ptr<Pixmap> DecodeTga(ByteSource& source) {
  TgaHeader header;
  if (!ReadHeader(source.Peek(kHeaderSize), header)) return nullptr;
  PixelReader reader;
  if (!MakePixelReader(source, header, reader)) return nullptr;
  if (!DataCanHold(header, reader.bytesPerPixel, source.remaining())) return nullptr;
  auto pixmap = AllocatePixmap(header.width, header.height);
  if (!pixmap) return nullptr;
  const bool ok = header.rle ? DecodeRle(source, reader, pixmap->pixels)
                             : DecodeRaw(source, reader, pixmap->pixels);
  if (!ok) return nullptr;
  ApplyOrigin(*pixmap, header.descriptor);
  return pixmap;
}

std::unique_ptr<Pixmap> DecodeTga(std::span<const uint8_t> bytes) {
  ByteSource source(bytes);
  return DecodeTga(source);
}
