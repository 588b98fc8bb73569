// JPEG decoder over libjpeg's default decompression: grey or colour JPEGs
// (one or three components) come out as ARGB words.
#include <csetjmp>
#include <cstdio>
#include <new>
#include <utility>
#include <vector>

#include <jpeglib.h>

#include "image_decoders.h"

namespace {

// Progressive files may split their data into any number of scans; each one
// walks the whole image, so a crafted file could spin for very long.
constexpr int kMaxScans = 1000;

struct JpegError {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

// Everything that outlives a longjmp from libjpeg lives here, outside the
// frame that calls setjmp.
struct JpegState {
  jpeg_decompress_struct cinfo{};
  JpegError error{};
  jpeg_progress_mgr progress{};
  // Filled row by row into reserved room, so that a file whose data ends
  // early costs memory only for the rows it really holds.
  std::vector<uint32_t> pixels;
};

[[noreturn]] void OnJpegError(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

// A warning means corrupt or truncated data: the file is not accepted.
void OnJpegMessage(j_common_ptr cinfo, int level) {
  if (level < 0) OnJpegError(cinfo);
}

void OnJpegOutput(j_common_ptr) {}

void OnJpegProgress(j_common_ptr cinfo) {
  auto* decompress = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (decompress->input_scan_number > kMaxScans) OnJpegError(cinfo);
}

bool Reserve(std::vector<uint32_t>& pixels, size_t count) {
  try {
    pixels.reserve(count);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void StoreRow(const JSAMPLE* row, int components, uint32_t* out, JDIMENSION width) {
  for (JDIMENSION x = 0; x < width; ++x, row += components) {
    const uint32_t r = row[0];
    const uint32_t g = components == 3 ? row[1] : r;
    const uint32_t b = components == 3 ? row[2] : r;
    out[x] = 0xFF000000u | r << 16 | g << 8 | b;
  }
}

// No object with a destructor lives in this frame: libjpeg longjmps back here.
bool ReadJpeg(JpegState* state, std::span<const uint8_t> bytes) {
  jpeg_decompress_struct& cinfo = state->cinfo;
  cinfo.err = jpeg_std_error(&state->error.base);
  state->error.base.error_exit = OnJpegError;
  state->error.base.emit_message = OnJpegMessage;
  state->error.base.output_message = OnJpegOutput;
  if (setjmp(state->error.jump)) return false;
  jpeg_create_decompress(&cinfo);
  cinfo.mem->max_memory_to_use = static_cast<long>(kMaxPixmapBytes);
  state->progress.progress_monitor = OnJpegProgress;
  cinfo.progress = &state->progress;
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) return false;
  if (cinfo.num_components != 1 && cinfo.num_components != 3) return false;
  // Refused before libjpeg sets up its buffers for the whole picture.
  if (!PixmapSizeAllowed(cinfo.image_width, cinfo.image_height)) return false;
  jpeg_start_decompress(&cinfo);
  const int components = cinfo.output_components;
  if (components != 1 && components != 3) return false;
  const size_t width = cinfo.output_width;
  if (!PixmapSizeAllowed(cinfo.output_width, cinfo.output_height)) return false;
  if (!Reserve(state->pixels, width * cinfo.output_height)) return false;
  JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                              cinfo.output_width * components, 1);
  while (cinfo.output_scanline < cinfo.output_height) {
    if (jpeg_read_scanlines(&cinfo, row, 1) != 1) return false;
    const size_t start = state->pixels.size();
    state->pixels.resize(start + width);
    StoreRow(row[0], components, &state->pixels[start], cinfo.output_width);
  }
  jpeg_finish_decompress(&cinfo);
  return true;
}

}  // namespace

std::unique_ptr<Pixmap> DecodeJpeg(std::span<const uint8_t> bytes) {
  if (bytes.size() < 3 || bytes[0] != 0xFF || bytes[1] != 0xD8 || bytes[2] != 0xFF) return nullptr;
  JpegState state;
  const bool ok = ReadJpeg(&state, bytes);
  jpeg_destroy_decompress(&state.cinfo);
  if (!ok) return nullptr;
  auto pixmap = std::make_unique<Pixmap>();
  pixmap->width = static_cast<int32_t>(state.cinfo.output_width);
  pixmap->height = static_cast<int32_t>(state.cinfo.output_height);
  pixmap->pixels = std::move(state.pixels);
  return pixmap;
}
