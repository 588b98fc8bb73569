// BMP decoder: uncompressed 1, 4, 8, 24 and 32 bits per pixel (32 bits also
// through bit-field masks), OS/2, Windows and V4/V5 headers, either row order.
#include <algorithm>
#include <array>
#include <bit>

#include "platform/image/image_decoders.h"
#include "platform/image/image_format.h"
#include "platform/image/little_endian.h"

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kCoreHeaderSize = 12;
constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitfields = 3;
// All that is read before the pixel data lies in the first bytes: the file
// header, the largest info header, and its masks or a palette of 256 entries.
constexpr size_t kHeadBytes = kFileHeaderSize + 124 + 256 * 4;
// Rows are read in pieces of this many pixels; each starts on a whole byte at
// every depth and fits in one Peek.
constexpr int64_t kPiecePixels = 8192;
static_assert(kPiecePixels * 32 / 8 <= ByteSource::kMaxPeek);

// One channel of a bit-field pixel: where it sits and how wide it is.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
};

struct BmpHeader {
  int64_t width = 0;
  int64_t height = 0;
  bool topDown = false;
  int bitsPerPixel = 0;
  uint32_t compression = kBiRgb;
  uint32_t colorsUsed = 0;
  size_t paletteOffset = 0;
  size_t paletteEntrySize = 4;
  uint64_t dataOffset = 0;
  std::array<uint32_t, 4> masks{};  // red, green, blue, alpha
};

bool IsInfoHeaderSize(uint32_t size) {
  return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

bool ReadCoreHeader(std::span<const uint8_t> bytes, BmpHeader& header) {
  const uint8_t* b = bytes.data();
  header.width = ReadLe16(b, 18);
  header.height = ReadLe16(b, 20);
  if (ReadLe16(b, 22) != 1) return false;
  header.bitsPerPixel = static_cast<int>(ReadLe16(b, 24));
  header.paletteOffset = kFileHeaderSize + kCoreHeaderSize;
  header.paletteEntrySize = 3;
  return true;
}

bool ReadInfoHeader(std::span<const uint8_t> bytes, uint32_t headerSize, BmpHeader& header) {
  const uint8_t* b = bytes.data();
  if (bytes.size() < kFileHeaderSize + headerSize) return false;
  header.width = static_cast<int32_t>(ReadLe32(b, 18));
  header.height = static_cast<int32_t>(ReadLe32(b, 22));
  if (ReadLe16(b, 26) != 1) return false;
  header.bitsPerPixel = static_cast<int>(ReadLe16(b, 28));
  header.compression = ReadLe32(b, 30);
  header.colorsUsed = ReadLe32(b, 46);
  header.paletteOffset = kFileHeaderSize + headerSize;
  if (header.compression == kBiBitfields) {
    // A plain info header keeps its three masks just behind it.
    if (bytes.size() < kFileHeaderSize + 40 + 12) return false;
    for (size_t i = 0; i < 3; ++i) header.masks[i] = ReadLe32(b, 54 + 4 * i);
    if (headerSize >= 56) header.masks[3] = ReadLe32(b, 66);
  }
  if (header.height < 0) {
    header.height = -header.height;
    header.topDown = true;
  }
  return true;
}

bool ReadHeader(std::span<const uint8_t> bytes, BmpHeader& header) {
  if (bytes.size() < kFileHeaderSize + kCoreHeaderSize) return false;
  if (DetectFormat(bytes) != ImageFormat::kBmp) return false;
  header.dataOffset = ReadLe32(bytes.data(), 10);
  const uint32_t headerSize = ReadLe32(bytes.data(), 14);
  bool ok = false;
  if (headerSize == kCoreHeaderSize) {
    ok = ReadCoreHeader(bytes, header);
  } else if (IsInfoHeaderSize(headerSize)) {
    ok = ReadInfoHeader(bytes, headerSize, header);
  }
  if (!ok || header.dataOffset < kFileHeaderSize + headerSize) return false;
  const int bpp = header.bitsPerPixel;
  if (header.compression == kBiRgb) {
    return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 24 || bpp == 32;
  }
  return header.compression == kBiBitfields && bpp == 32;
}

// The palette, padded with opaque black for indices the file does not define.
// It ends where the pixel data begins, also when the header claims more colours.
bool ReadPalette(std::span<const uint8_t> bytes, const BmpHeader& header,
                 std::array<uint32_t, 256>& palette) {
  palette.fill(0xFF000000u);
  const size_t entry = header.paletteEntrySize;
  const uint64_t room = (header.dataOffset - header.paletteOffset) / entry;
  const uint32_t maxColors = uint32_t{1} << header.bitsPerPixel;
  uint64_t count = header.colorsUsed == 0 ? maxColors : header.colorsUsed;
  count = std::min<uint64_t>({count, maxColors, room});
  if (header.paletteOffset + count * entry > bytes.size()) return false;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = bytes.data() + header.paletteOffset + i * entry;
    palette[i] = 0xFF000000u | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
  }
  return true;
}

// False when a mask's bits are not one contiguous run.
bool MakeChannel(uint32_t mask, Channel& channel) {
  channel = Channel{mask, 0, 0};
  if (mask == 0) return true;
  channel.shift = std::countr_zero(mask);
  const uint32_t run = mask >> channel.shift;
  channel.bits = std::popcount(run);
  return (run & (run + 1)) == 0;
}

uint32_t ChannelValue(uint32_t word, const Channel& channel) {
  if (channel.bits == 0) return 0;
  const uint32_t value = (word & channel.mask) >> channel.shift;
  if (channel.bits >= 8) return value >> (channel.bits - 8);
  const uint32_t max = (uint32_t{1} << channel.bits) - 1;
  return (value * 255 + max / 2) / max;
}

struct RowDecoder {
  int bitsPerPixel = 0;
  bool bitfields = false;
  std::array<uint32_t, 256> palette{};
  std::array<Channel, 4> channels{};

  void Decode(const uint8_t* src, uint32_t* out, int64_t width) const {
    switch (bitsPerPixel) {
      case 1:
      case 4:
      case 8: DecodeIndexed(src, out, width); break;
      case 24:
        for (int64_t x = 0; x < width; ++x, src += 3) {
          out[x] = 0xFF000000u | uint32_t{src[2]} << 16 | uint32_t{src[1]} << 8 | src[0];
        }
        break;
      default: Decode32(src, out, width); break;
    }
  }

  void DecodeIndexed(const uint8_t* src, uint32_t* out, int64_t width) const {
    const int bpp = bitsPerPixel;
    const uint32_t mask = (1u << bpp) - 1;
    for (int64_t x = 0; x < width; ++x) {
      const int64_t bit = x * bpp;
      const int shift = 8 - bpp - static_cast<int>(bit % 8);
      out[x] = palette[(src[bit / 8] >> shift) & mask];
    }
  }

  void Decode32(const uint8_t* src, uint32_t* out, int64_t width) const {
    for (int64_t x = 0; x < width; ++x, src += 4) {
      const uint32_t word = ReadLe32(src, 0);
      if (!bitfields) {
        out[x] = 0xFF000000u | (word & 0x00FFFFFFu);
        continue;
      }
      const uint32_t a = channels[3].mask ? ChannelValue(word, channels[3]) : 255;
      out[x] = a << 24 | ChannelValue(word, channels[0]) << 16 |
               ChannelValue(word, channels[1]) << 8 | ChannelValue(word, channels[2]);
    }
  }
};

bool MakeRowDecoder(std::span<const uint8_t> bytes, const BmpHeader& header, RowDecoder& rows) {
  rows.bitsPerPixel = header.bitsPerPixel;
  rows.bitfields = header.compression == kBiBitfields;
  if (header.bitsPerPixel <= 8) return ReadPalette(bytes, header, rows.palette);
  for (size_t i = 0; i < 4; ++i) {
    if (!MakeChannel(header.masks[i], rows.channels[i])) return false;
  }
  return true;
}

// Each stored row goes to its place in the pixmap. The last row may lack its
// padding.
bool ReadRows(ByteSource& source, const BmpHeader& header, const RowDecoder& rows,
              uint64_t stride, Pixmap& pixmap) {
  const int64_t width = header.width;
  const uint64_t height = static_cast<uint64_t>(header.height);
  for (uint64_t r = 0; r < height; ++r) {
    uint32_t* out = &pixmap.pixels[(header.topDown ? r : height - 1 - r) * static_cast<uint64_t>(width)];
    uint64_t rowBytes = 0;
    for (int64_t x = 0; x < width; x += kPiecePixels) {
      const int64_t count = std::min(kPiecePixels, width - x);
      const size_t bytes = static_cast<size_t>((count * header.bitsPerPixel + 7) / 8);
      const std::span<const uint8_t> piece = source.Peek(bytes);
      if (piece.size() < bytes) return false;
      rows.Decode(piece.data(), out + x, count);
      source.Skip(bytes);
      rowBytes += bytes;
    }
    if (r + 1 < height && !source.Skip(stride - rowBytes)) return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<Pixmap> DecodeBmp(ByteSource& source) {
  const std::span<const uint8_t> head = source.Peek(kHeadBytes);
  BmpHeader header;
  if (!ReadHeader(head, header) || header.width <= 0 || header.height <= 0) return nullptr;
  RowDecoder rows;
  if (!MakeRowDecoder(head, header, rows)) return nullptr;

  // All in 64 bits: width < 2^31 and at most 32 bits per pixel.
  const uint64_t rowBytes = (static_cast<uint64_t>(header.width) * header.bitsPerPixel + 7) / 8;
  const uint64_t stride = (rowBytes + 3) / 4 * 4;
  if (header.dataOffset > source.size()) return nullptr;
  const uint64_t available = source.size() - header.dataOffset;
  const uint64_t height = static_cast<uint64_t>(header.height);
  // The last row may lack its padding.
  if (rowBytes > available || (available - rowBytes) / stride < height - 1) return nullptr;

  auto pixmap = AllocatePixmap(header.width, header.height);
  if (!pixmap || !source.Skip(header.dataOffset)) return nullptr;
  if (!ReadRows(source, header, rows, stride, *pixmap)) return nullptr;
  return pixmap;
}

std::unique_ptr<Pixmap> DecodeBmp(std::span<const uint8_t> bytes) {
  ByteSource source(bytes);
  return DecodeBmp(source);
}
