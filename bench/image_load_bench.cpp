// image_load_bench [SIDE]: what loading a picture costs, each load in a child
// process of its own. First a SIDE x SIDE photo-like picture (16384 unless
// told) in every format, written to a file and loaded from there: the peak of
// resident memory while loading, against the pixmap itself, and the time.
// Then the bare JPEGs and PNGs of the tests, small files that declare large
// pictures or chunks, decoded from memory: their outcome, time and peak.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/image/image_decoders.h"
#include "platform/image/pixmap.h"
#include "process_memory.h"
#include "support/bmp_file.h"
#include "support/child_process.h"
#include "support/jpeg_file.h"
#include "support/photo_like.h"
#include "support/png_file.h"
#include "support/tga_file.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

bool Put(FILE* file, const std::vector<uint8_t>& bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

// Rows of blue, green, red bytes, bottom-up for BMP, top-down for TGA.
bool WriteBgrRows(FILE* file, int side, bool bottomUp, size_t stride) {
  const PhotoLike photo(side, 3);
  std::vector<uint8_t> row(stride, 0);
  for (int r = 0; r < side; ++r) {
    photo.Row(bottomUp ? side - 1 - r : r, row.data());
    for (int x = 0; x < side; ++x) std::swap(row[3 * x], row[3 * x + 2]);
    if (std::fwrite(row.data(), 1, stride, file) != stride) return false;
  }
  return true;
}

bool WriteBmp(FILE* file, int side) {
  const uint64_t stride = BmpStride(side, 24);
  return Put(file, BmpHead(BmpFile{.width = side, .height = side}, stride * side)) &&
         WriteBgrRows(file, side, true, stride);
}

bool WriteTga(FILE* file, int side) {
  const TgaFile header{.width = static_cast<uint16_t>(side), .height = static_cast<uint16_t>(side)};
  return Put(file, TgaHead(header)) && WriteBgrRows(file, side, false, static_cast<size_t>(side) * 3);
}

// Runs of 64 pixels of one colour, four to a packet of 128 bytes or so.
bool WriteTgaRle(FILE* file, int side) {
  const TgaFile header{.imageType = 10, .width = static_cast<uint16_t>(side),
                       .height = static_cast<uint16_t>(side)};
  if (!Put(file, TgaHead(header))) return false;
  const PhotoLike photo(side, 3);
  std::vector<uint8_t> row(static_cast<size_t>(side) * 3);
  for (int y = 0; y < side; ++y) {
    photo.Row(y, row.data());
    for (int x = 0; x < side; x += 64) {
      const int run = std::min(64, side - x);
      const uint8_t* p = &row[static_cast<size_t>(x) * 3];
      if (!Put(file, {static_cast<uint8_t>(0x80 | (run - 1)), p[2], p[1], p[0]})) return false;
    }
  }
  return true;
}

bool WriteJpeg(FILE* file, int side, bool progressive) {
  const PhotoLike photo(side, 3);
  const JpegPicture picture{side, side, 3, JCS_RGB, [&](int y, uint8_t* row) { photo.Row(y, row); }};
  CompressJpeg(picture, {.progressive = progressive, .quality = 90}, file);
  return std::ferror(file) == 0;
}

struct Format {
  const char* name;
  std::function<bool(FILE*, int)> write;
};

std::vector<Format> Formats() {
  return {
      {"PNG", nullptr},
      {"JPEG", [](FILE* f, int side) { return WriteJpeg(f, side, false); }},
      {"JPEG progressive", [](FILE* f, int side) { return WriteJpeg(f, side, true); }},
      {"BMP 24 bits", WriteBmp},
      {"TGA", WriteTga},
      {"TGA RLE", WriteTgaRle},
  };
}

bool WritePicture(const Format& format, const std::string& path, int side) {
  if (!format.write) {
    const PhotoLike photo(side, 3);
    return WritePng(path.c_str(), side, side, [&](int32_t y, uint8_t* row) { photo.Row(y, row); }, 1);
  }
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = format.write(file, side);
  return std::fclose(file) == 0 && written;
}

// What one load cost, as the child reports it.
struct Cost {
  bool loaded = false;
  double pixmapMiB = 0;
  double baseMiB = 0;
  double peakMiB = 0;
  double seconds = 0;
};

// Runs the load in a child whose peak is reset first, so nothing of the
// parent's past counts.
Cost MeasureInChild(const std::function<std::unique_ptr<Pixmap>()>& load) {
  const ChildResult child = RunInChild([&] {
    ResetPeak();
    const long base = StatusKiB("VmRSS");
    const Clock::time_point start = Clock::now();
    const std::unique_ptr<Pixmap> pixmap = load();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const long peak = StatusKiB("VmHWM");
    const double pixmapMiB = pixmap ? pixmap->pixels.size() * 4.0 / (1 << 20) : 0.0;
    char report[128];
    std::snprintf(report, sizeof report, "%d %f %f %f %f", pixmap ? 1 : 0, pixmapMiB,
                  base / 1024.0, peak / 1024.0, seconds);
    return std::string(report);
  });
  Cost cost;
  int loaded = 0;
  if (!child.exitedWithZero ||
      std::sscanf(child.report.c_str(), "%d %lf %lf %lf %lf", &loaded, &cost.pixmapMiB,
                  &cost.baseMiB, &cost.peakMiB, &cost.seconds) != 5) {
    std::fprintf(stderr, "the child failed (status %d)\n", child.status);
    std::exit(1);
  }
  cost.loaded = loaded != 0;
  return cost;
}

void LargePictures(int side) {
  std::printf("%d x %d pictures, loaded from a file\n", side, side);
  std::printf("%-18s %10s %11s %10s %13s %9s\n", "format", "file MiB", "pixmap MiB", "peak MiB",
              "over pixmap", "seconds");
  const fs::path folder = fs::temp_directory_path() / ("image_load_bench_" + std::to_string(getpid()));
  fs::create_directories(folder);
  for (const Format& format : Formats()) {
    const std::string path = (folder / "picture").string();
    const ChildResult written =
        RunInChild([&] { return std::string(WritePicture(format, path, side) ? "ok" : "failed"); });
    if (written.report != "ok") {
      std::fprintf(stderr, "%s: could not write %s\n", format.name, path.c_str());
      continue;
    }
    const Cost cost = MeasureInChild([&] { return LoadPixmap(path); });
    const double fileMiB = static_cast<double>(fs::file_size(path)) / (1 << 20);
    std::printf("%-18s %10.1f %11.1f %10.1f %13.1f %9.2f%s\n", format.name, fileMiB,
                cost.pixmapMiB, cost.peakMiB, cost.peakMiB - cost.baseMiB - cost.pixmapMiB,
                cost.seconds, cost.loaded ? "" : "  (not loaded)");
    std::fflush(stdout);
    fs::remove(path);
  }
  fs::remove_all(folder);
}

// A bare JPEG padded to just under 64 KiB.
std::vector<uint8_t> Padded(BareJpeg jpeg) {
  const size_t bare = BareJpegBytes(jpeg).size();
  jpeg.padding = static_cast<uint16_t>(64 * 1024 - 1 - bare - 4);
  return BareJpegBytes(jpeg);
}

// The tests' cases, and files of 64 KiB as costly as the decoder's bounds
// allow: 8192 x 5112 grey is just under 10 blocks a byte, 25 scans of it
// just under 256 block visits a byte.
std::vector<BareJpegCase> CasesAtTheBounds() {
  std::vector<BareJpegCase> cases = BareJpegCases();
  const BareScan all{{0}, 0, 63, 0, 0, {}};
  cases.push_back({"64 KiB: progressive arithmetic, 8192 x 5112 grey, 25 empty scans",
                   Padded({0xCA, 8192, 5112, {0x11}, RepeatedScans(kEmptyDcScan, kEmptyAcScan, 25)}),
                   true});
  cases.push_back({"64 KiB: progressive arithmetic, 4096 x 4096 grey, 1000 empty scans",
                   Padded({0xCA, 4096, 4096, {0x11}, RepeatedScans(kEmptyDcScan, kEmptyAcScan, 1000)}),
                   false});
  cases.push_back({"64 KiB: sequential arithmetic, 8192 x 5112 grey, empty",
                   Padded({0xC9, 8192, 5112, {0x11}, {all}}), true});
  return cases;
}

// Each case decoded in a child of its own: its outcome, time and peak.
template <typename Case>
void SmallFiles(const char* title, const std::vector<Case>& cases,
                std::unique_ptr<Pixmap> (*decode)(std::span<const uint8_t>)) {
  std::printf("\n%s, decoded from memory\n", title);
  std::printf("%-84s %9s %9s %9s %14s\n", "file", "bytes", "outcome", "seconds", "peak over MiB");
  for (const Case& c : cases) {
    const Cost cost = MeasureInChild([&] { return decode(c.bytes); });
    std::printf("%-84s %9zu %9s %9.3f %14.1f\n", c.name.c_str(), c.bytes.size(),
                cost.loaded ? "decoded" : "refused", cost.seconds, cost.peakMiB - cost.baseMiB);
    std::fflush(stdout);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int side = argc > 1 ? std::atoi(argv[1]) : 16384;
  if (argc > 2 || side <= 0 || side > 65535) {
    std::fprintf(stderr, "usage: %s [SIDE]\n", argv[0]);
    return 2;
  }
  LargePictures(side);
  SmallFiles("bare JPEGs", CasesAtTheBounds(), DecodeJpeg);
  SmallFiles("bare PNGs", BarePngCases(), DecodePng);
  return 0;
}
