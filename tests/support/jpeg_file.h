// JPEG files for tests and benchmarks: pictures compressed with libjpeg, and
// bare files put together by hand (tables, a frame header, scan headers with
// or without entropy-coded data) that declare whatever size they like.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <jpeglib.h>

// ---- Compressed with libjpeg ---------------------------------------------

struct JpegPicture {
  int width = 0;
  int height = 0;
  int components = 1;
  J_COLOR_SPACE space = JCS_GRAYSCALE;
  std::function<void(int y, uint8_t* row)> fillRow;  // components samples per pixel
};

struct JpegSettings {
  bool progressive = false;
  int quality = 100;
};

// Into `file` when one is given (the result is then empty), else into memory.
inline std::vector<uint8_t> CompressJpeg(const JpegPicture& picture, JpegSettings settings = {},
                                         FILE* file = nullptr) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr error{};
  cinfo.err = jpeg_std_error(&error);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  if (file) {
    jpeg_stdio_dest(&cinfo, file);
  } else {
    jpeg_mem_dest(&cinfo, &buffer, &size);
  }
  cinfo.image_width = static_cast<JDIMENSION>(picture.width);
  cinfo.image_height = static_cast<JDIMENSION>(picture.height);
  cinfo.input_components = picture.components;
  cinfo.in_color_space = picture.space;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, settings.quality, TRUE);
  if (settings.progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(picture.width) * picture.components);
  while (cinfo.next_scanline < cinfo.image_height) {
    picture.fillRow(static_cast<int>(cinfo.next_scanline), row.data());
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::vector<uint8_t> out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

// ---- Put together by hand --------------------------------------------------

// Entropy-coded bits: a zero byte stuffed behind every 0xFF, the last byte
// padded with ones.
class JpegBits {
 public:
  void Put(uint32_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
      byte_ = static_cast<uint8_t>(byte_ << 1 | ((value >> i) & 1));
      if (++filled_ == 8) Flush();
    }
  }
  std::vector<uint8_t> Finish() {
    while (filled_ != 0) Put(1, 1);
    return std::move(out_);
  }

 private:
  void Flush() {
    out_.push_back(byte_);
    if (byte_ == 0xFF) out_.push_back(0);
    byte_ = 0;
    filled_ = 0;
  }
  std::vector<uint8_t> out_;
  uint8_t byte_ = 0;
  int filled_ = 0;
};

struct BareScan {
  std::vector<int> components;  // indices into the frame's components
  int ss = 0, se = 63, ah = 0, al = 0;
  std::vector<uint8_t> data;  // entropy-coded; empty for none at all
};

struct BareJpeg {
  // C0 sequential and C2 progressive Huffman, C9 sequential and CA
  // progressive arithmetic coding.
  uint8_t frame = 0xC0;
  uint16_t width = 0;
  uint16_t height = 0;
  std::vector<uint8_t> sampling = {0x11};  // per component: h << 4 | v
  std::vector<BareScan> scans;
  uint16_t padding = 0;  // bytes of an application segment that libjpeg skips, at most 65533
};

inline void PutBe16(std::vector<uint8_t>& out, size_t value) {
  out.push_back(static_cast<uint8_t>(value >> 8));
  out.push_back(static_cast<uint8_t>(value));
}

// One Huffman table: `symbols[i]` gets a code of `lengths[i]` bits, the
// lengths in rising order.
inline void PutHuffmanTable(std::vector<uint8_t>& out, uint8_t classAndId,
                            const std::vector<std::pair<int, uint8_t>>& codes) {
  out.insert(out.end(), {0xFF, 0xC4});
  PutBe16(out, 2 + 1 + 16 + codes.size());
  out.push_back(classAndId);
  for (int length = 1; length <= 16; ++length) {
    uint8_t count = 0;
    for (const auto& code : codes) count += code.first == length;
    out.push_back(count);
  }
  for (const auto& code : codes) out.push_back(code.second);
}

// The tables of a Huffman frame, as short as codes get. DC: difference
// category 0 in 1 bit. AC, sequential: end of block in 1 bit; progressive:
// end-of-block runs, a run of 2^14 and more in 1 bit, shorter ones in 5.
inline void PutHuffmanTables(std::vector<uint8_t>& out, bool progressive) {
  PutHuffmanTable(out, 0x00, {{1, 0x00}});
  if (!progressive) {
    PutHuffmanTable(out, 0x10, {{1, 0x00}});
    return;
  }
  std::vector<std::pair<int, uint8_t>> runs = {{1, 0xE0}};
  for (uint8_t r = 0; r < 14; ++r) runs.push_back({5, static_cast<uint8_t>(r << 4)});
  PutHuffmanTable(out, 0x10, runs);
}

inline std::vector<uint8_t> BareJpegBytes(const BareJpeg& jpeg) {
  std::vector<uint8_t> out = {0xFF, 0xD8};
  if (jpeg.padding > 0) {
    out.insert(out.end(), {0xFF, 0xEF});
    PutBe16(out, 2 + size_t{jpeg.padding});
    out.insert(out.end(), jpeg.padding, 0);
  }
  out.insert(out.end(), {0xFF, 0xDB});  // one quantisation table of ones
  PutBe16(out, 67);
  out.push_back(0);
  out.insert(out.end(), 64, 1);
  out.insert(out.end(), {0xFF, jpeg.frame});
  PutBe16(out, 8 + 3 * jpeg.sampling.size());
  out.push_back(8);
  PutBe16(out, jpeg.height);
  PutBe16(out, jpeg.width);
  out.push_back(static_cast<uint8_t>(jpeg.sampling.size()));
  for (size_t i = 0; i < jpeg.sampling.size(); ++i) {
    out.insert(out.end(), {static_cast<uint8_t>(i + 1), jpeg.sampling[i], 0});
  }
  if (jpeg.frame < 0xC8) PutHuffmanTables(out, jpeg.frame == 0xC2);
  for (const BareScan& scan : jpeg.scans) {
    out.insert(out.end(), {0xFF, 0xDA});
    PutBe16(out, 6 + 2 * scan.components.size());
    out.push_back(static_cast<uint8_t>(scan.components.size()));
    for (int c : scan.components) out.insert(out.end(), {static_cast<uint8_t>(c + 1), 0x00});
    out.insert(out.end(), {static_cast<uint8_t>(scan.ss), static_cast<uint8_t>(scan.se),
                           static_cast<uint8_t>(scan.ah << 4 | scan.al)});
    out.insert(out.end(), scan.data.begin(), scan.data.end());
  }
  out.insert(out.end(), {0xFF, 0xD9});
  return out;
}

// Data for the tables above: `blocks` blocks whose coefficients are all zero.
// A sequential block is a DC code and an end of block; a first DC scan codes
// one bit per block; a first AC scan codes end-of-block runs.
inline std::vector<uint8_t> ZeroBlocks(uint64_t blocks, uint8_t frame, bool dcScan) {
  JpegBits bits;
  if (frame == 0xC0 || dcScan) {
    for (uint64_t b = 0; b < blocks; ++b) bits.Put(0, frame == 0xC0 ? 2 : 1);
    return bits.Finish();
  }
  while (blocks > 0) {
    const uint32_t run = static_cast<uint32_t>(std::min<uint64_t>(blocks, 32767));
    const int r = 31 - __builtin_clz(run);
    if (r == 14) {
      bits.Put(0, 1);
    } else {
      bits.Put(0x10 + static_cast<uint32_t>(r), 5);
    }
    bits.Put(run - (1u << r), r);
    blocks -= run;
  }
  return bits.Finish();
}

// Small files that declare large pictures, each with what a decoder should
// make of it. Arithmetic decoding reads missing data as zero bytes, which
// stand for coefficients of their own; Huffman-coded blocks of zeros decode
// to mid-grey.
struct BareJpegCase {
  std::string name;
  std::vector<uint8_t> bytes;
  bool accepted;
  bool midGrey = false;
};

// A first DC scan, then `count - 1` times the other scan.
inline std::vector<BareScan> RepeatedScans(const BareScan& first, const BareScan& then, int count) {
  std::vector<BareScan> scans = {first};
  scans.insert(scans.end(), static_cast<size_t>(count - 1), then);
  return scans;
}

// Grey scans with no data: a first DC scan, and a first AC scan.
inline const BareScan kEmptyDcScan{{0}, 0, 0, 0, 0, {}};
inline const BareScan kEmptyAcScan{{0}, 1, 63, 0, 0, {}};

inline std::vector<BareJpegCase> BareJpegCases() {
  const BareScan& dc = kEmptyDcScan;
  const BareScan& ac = kEmptyAcScan;
  const BareScan all{{0}, 0, 63, 0, 0, {}};
  const BareScan colourDc{{0, 1, 2}, 0, 0, 0, 0, {}};
  const BareScan colourAll{{0, 1, 2}, 0, 63, 0, 0, {}};
  const std::vector<uint8_t> colour = {0x22, 0x11, 0x11};
  BareScan denseDc = dc;
  denseDc.data = ZeroBlocks(256 * 256, 0xC2, true);
  BareScan denseAc = ac;
  denseAc.data = ZeroBlocks(256 * 256, 0xC2, false);
  BareScan denseAll = all;
  denseAll.data = ZeroBlocks(128 * 128, 0xC0, false);
  return {
      {"progressive arithmetic, 16384 x 16384 grey, 900 empty scans",
       BareJpegBytes({0xCA, 16384, 16384, {0x11}, RepeatedScans(dc, ac, 900)}), false},
      {"progressive arithmetic, 16384 x 16384 colour, 10 empty scans",
       BareJpegBytes({0xCA, 16384, 16384, colour, RepeatedScans(colourDc, ac, 10)}), false},
      {"sequential arithmetic, 16384 x 16384 grey, empty",
       BareJpegBytes({0xC9, 16384, 16384, {0x11}, {all}}), false},
      {"sequential arithmetic, 16384 x 16384 colour, empty",
       BareJpegBytes({0xC9, 16384, 16384, colour, {colourAll}}), false},
      {"progressive Huffman, 16384 x 16384 grey, 10 empty scans",
       BareJpegBytes({0xC2, 16384, 16384, {0x11}, RepeatedScans(dc, ac, 10)}), false},
      {"sequential Huffman, 16384 x 16384 colour, empty",
       BareJpegBytes({0xC0, 16384, 16384, colour, {colourAll}}), false},
      {"progressive arithmetic, 1024 x 1024 grey, 900 empty scans",
       BareJpegBytes({0xCA, 1024, 1024, {0x11}, RepeatedScans(dc, ac, 900)}), false},
      {"progressive Huffman, 2048 x 2048 grey, 1 bit per block, 900 end-of-block-run scans",
       BareJpegBytes({0xC2, 2048, 2048, {0x11}, RepeatedScans(denseDc, denseAc, 900)}), false},
      {"progressive arithmetic, 256 x 256 grey, 10 empty scans",
       BareJpegBytes({0xCA, 256, 256, {0x11}, RepeatedScans(dc, ac, 10)}), true},
      {"sequential arithmetic, 128 x 128 colour, empty",
       BareJpegBytes({0xC9, 128, 128, colour, {colourAll}}), true},
      {"progressive Huffman, 2048 x 2048 grey, 1 bit per block, 10 end-of-block-run scans",
       BareJpegBytes({0xC2, 2048, 2048, {0x11}, RepeatedScans(denseDc, denseAc, 10)}), true, true},
      {"sequential Huffman, 1024 x 1024 grey, 2 bits per block",
       BareJpegBytes({0xC0, 1024, 1024, {0x11}, {denseAll}}), true, true},
  };
}
