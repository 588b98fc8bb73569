// PNG decoder over libpng: every colour type comes out as 8-bit ARGB words.
#include <png.h>

#include <bit>
#include <utility>
#include <vector>

#include "platform/image/image_decoders.h"
#include "platform/image/image_format.h"

namespace {

// deflate cannot expand its input by more than this factor.
constexpr uint64_t kMaxDeflateRatio = 1032;

// Everything that outlives a longjmp from libpng lives here, outside the frame
// that calls setjmp.
struct PngState {
  ByteSource* source = nullptr;
  std::unique_ptr<Pixmap> pixmap;
  std::vector<png_bytep> rows;
};

void ReadFromSource(png_structp png, png_bytep out, size_t length) {
  auto* source = static_cast<ByteSource*>(png_get_io_ptr(png));
  if (!source->Read(out, length)) png_error(png, "truncated");
}

[[noreturn]] void OnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnPngWarning(png_structp, png_const_charp) {}

void SetLimits(png_structp png) {
  // The pixel count and byte cap are checked by AllocatePixmap.
  png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  // The pixels need no ancillary chunk but tRNS. libpng would allocate and
  // clear the length a text, profile or palette chunk declares before reading
  // it, so a file of a hundred bytes could cost gigabytes; skipped, a chunk
  // is only read past.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
}

// Asks libpng for 8-bit samples laid out in memory as native ARGB words.
void SetTransforms(png_structp png) {
  png_set_strip_16(png);
  png_set_expand(png);  // palette to colour, grey to 8 bits, tRNS to alpha
  png_set_gray_to_rgb(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);  // only where there is no alpha
  if constexpr (std::endian::native == std::endian::little) {
    png_set_bgr(png);  // B G R A in memory
  } else {
    png_set_swap_alpha(png);  // A R G B in memory
  }
  png_set_interlace_handling(png);
}

// Reads the image once the header is known to be plausible for the input size.
// No object with a destructor lives in this frame: libpng longjmps back here.
bool ReadPng(png_structp png, png_infop info, PngState* state) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, state->source, ReadFromSource);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  const uint64_t rawBytes = uint64_t{height} * png_get_rowbytes(png, info);
  if (rawBytes / kMaxDeflateRatio > state->source->size()) return false;
  SetTransforms(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != uint64_t{width} * 4) return false;
  state->pixmap = AllocatePixmap(width, height);
  if (!state->pixmap) return false;
  state->rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) {
    state->rows[y] = reinterpret_cast<png_bytep>(&state->pixmap->pixels[size_t{y} * width]);
  }
  png_read_image(png, state->rows.data());
  png_read_end(png, nullptr);
  return true;
}

}  // namespace

std::unique_ptr<Pixmap> DecodePng(ByteSource& source) {
  if (DetectFormat(source.Peek(kSignatureBytes)) != ImageFormat::kPng) return nullptr;
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
  if (!png) return nullptr;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return nullptr;
  }
  SetLimits(png);
  PngState state;
  state.source = &source;
  const bool ok = ReadPng(png, info, &state);
  png_destroy_read_struct(&png, &info, nullptr);
  if (!ok) return nullptr;
  return std::move(state.pixmap);
}

std::unique_ptr<Pixmap> DecodePng(std::span<const uint8_t> bytes) {
  ByteSource source(bytes);
  return DecodePng(source);
}
