// JPEG decoder over libjpeg's default decompression: grey or colour JPEGs
// (one or three components) come out as ARGB words. The bytes reach libjpeg
// in pieces through a source manager over a ByteSource, and what a file may
// cost is bounded by its size, as deflate's ratio bounds a PNG.
#include <csetjmp>
#include <cstdio>
#include <new>
#include <utility>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

#include "platform/image/image_decoders.h"
#include "platform/image/image_format.h"

namespace {

// Every Huffman-coded 8 x 8 block costs at least one bit (its code in the
// first DC scan of a progressive file; two codes in a sequential one), so a
// whole Huffman-coded file holds at most 8 blocks per byte; libjpeg's own
// densest files (flat pictures, optimised or progressive) hold 4, photos
// under 0.25. Arithmetic coding can go far below a bit per block, and
// libjpeg's arithmetic decoder reads missing data as zeros without a warning,
// so a file of a hundred bytes could otherwise declare a gigabyte of pixels.
// 10 leaves a quarter over the Huffman bound; a block costs at most 384 bytes
// (its 64 grey pixels and, in a multi-scan file, its coefficients).
constexpr uint64_t kMaxBlocksPerByte = 10;

// Absorbing the scans of a multi-scan file visits every block of each scan,
// about 10 ns a visit. libjpeg's progressive files visit each block 5 or 6
// times: 24 visits per byte for its densest (flat) pictures, under 1.1 for
// photos. Empty scans of ten bytes each could otherwise keep a small file
// busy for minutes. At both bounds a file of 64 KiB costs 0.4 s and 240 MiB
// (bench/image_load_bench).
constexpr uint64_t kMaxScanBlocksPerByte = 256;

// Each scan also costs a little on its own, however small the picture.
constexpr int kMaxScans = 1000;

struct JpegError {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

// Hands libjpeg the source's bytes a window at a time.
struct JpegSource {
  jpeg_source_mgr base;
  ByteSource* bytes;
  size_t handed;  // the window libjpeg holds, consumed at the next fill
};

// Counts the block visits while libjpeg absorbs the scans.
struct JpegProgress {
  jpeg_progress_mgr base;
  uint64_t visits;
  uint64_t budget;
};

// Everything that outlives a longjmp from libjpeg lives here, outside the
// frame that calls setjmp.
struct JpegState {
  jpeg_decompress_struct cinfo{};
  JpegError error{};
  JpegSource source{};
  JpegProgress progress{};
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

const JOCTET kFakeEoi[2] = {0xFF, JPEG_EOI};

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

// At the end, as libjpeg's own sources do: a warning and an end of image.
boolean FillInput(j_decompress_ptr cinfo) {
  auto* source = reinterpret_cast<JpegSource*>(cinfo->src);
  source->bytes->Skip(source->handed);
  const std::span<const uint8_t> window = source->bytes->Peek(ByteSource::kMaxPeek);
  source->handed = window.size();
  if (window.empty()) {
    WARNMS(cinfo, JWRN_JPEG_EOF);
    source->base.next_input_byte = kFakeEoi;
    source->base.bytes_in_buffer = sizeof kFakeEoi;
  } else {
    source->base.next_input_byte = window.data();
    source->base.bytes_in_buffer = window.size();
  }
  return TRUE;
}

void SkipInput(j_decompress_ptr cinfo, long count) {
  jpeg_source_mgr* source = cinfo->src;
  if (count <= 0) return;
  while (count > static_cast<long>(source->bytes_in_buffer)) {
    count -= static_cast<long>(source->bytes_in_buffer);
    FillInput(cinfo);
  }
  source->next_input_byte += count;
  source->bytes_in_buffer -= static_cast<size_t>(count);
}

void SetSource(JpegState* state, ByteSource& bytes) {
  JpegSource& source = state->source;
  source.base.init_source = InitSource;
  source.base.fill_input_buffer = FillInput;
  source.base.skip_input_data = SkipInput;
  source.base.resync_to_restart = jpeg_resync_to_restart;
  source.base.term_source = TermSource;
  source.bytes = &bytes;
  state->cinfo.src = &source.base;
}

// libjpeg calls this before each step of absorbing a scan: one iMCU row of
// the scan's components, or the markers up to the next scan.
void OnJpegProgress(j_common_ptr common) {
  auto* cinfo = reinterpret_cast<j_decompress_ptr>(common);
  auto* progress = reinterpret_cast<JpegProgress*>(cinfo->progress);
  if (cinfo->input_scan_number > kMaxScans) OnJpegError(common);
  for (int i = 0; i < cinfo->comps_in_scan; ++i) {
    const jpeg_component_info* component = cinfo->cur_comp_info[i];
    progress->visits += uint64_t{component->width_in_blocks} * component->v_samp_factor;
  }
  if (progress->visits > progress->budget) OnJpegError(common);
}

uint64_t DeclaredBlocks(const jpeg_decompress_struct& cinfo) {
  uint64_t blocks = 0;
  for (int i = 0; i < cinfo.num_components; ++i) {
    blocks += uint64_t{cinfo.comp_info[i].width_in_blocks} * cinfo.comp_info[i].height_in_blocks;
  }
  return blocks;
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
bool ReadJpeg(JpegState* state, ByteSource& bytes) {
  jpeg_decompress_struct& cinfo = state->cinfo;
  cinfo.err = jpeg_std_error(&state->error.base);
  state->error.base.error_exit = OnJpegError;
  state->error.base.emit_message = OnJpegMessage;
  state->error.base.output_message = OnJpegOutput;
  if (setjmp(state->error.jump)) return false;
  jpeg_create_decompress(&cinfo);
  // libjpeg has no backing store here: past this it refuses the file.
  cinfo.mem->max_memory_to_use = static_cast<long>(kMaxPixmapBytes);
  SetSource(state, bytes);
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) return false;
  if (cinfo.num_components != 1 && cinfo.num_components != 3) return false;
  // Refused before libjpeg sets up its buffers for the whole picture.
  if (!PixmapSizeAllowed(cinfo.image_width, cinfo.image_height)) return false;
  if (DeclaredBlocks(cinfo) > bytes.size() * kMaxBlocksPerByte) return false;
  state->progress.base.progress_monitor = OnJpegProgress;
  state->progress.budget = bytes.size() * kMaxScanBlocksPerByte;
  cinfo.progress = &state->progress.base;
  jpeg_start_decompress(&cinfo);
  cinfo.progress = nullptr;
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

std::unique_ptr<Pixmap> DecodeJpeg(ByteSource& source) {
  if (DetectFormat(source.Peek(kSignatureBytes)) != ImageFormat::kJpeg) return nullptr;
  JpegState state;
  const bool ok = ReadJpeg(&state, source);
  jpeg_destroy_decompress(&state.cinfo);
  if (!ok) return nullptr;
  auto pixmap = std::make_unique<Pixmap>();
  pixmap->width = static_cast<int32_t>(state.cinfo.output_width);
  pixmap->height = static_cast<int32_t>(state.cinfo.output_height);
  pixmap->pixels = std::move(state.pixels);
  return pixmap;
}

std::unique_ptr<Pixmap> DecodeJpeg(std::span<const uint8_t> bytes) {
  ByteSource source(bytes);
  return DecodeJpeg(source);
}
