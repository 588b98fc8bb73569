// Files for the core's tests: a temporary folder, whole-file reads and writes,
// named pipes, and tiny BMP and TGA images of a given size.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/pngsuite_json.h"

// A fresh folder, removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/pc_core_XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    path_ = mkdtemp(name.data());
    chmod(path_.c_str(), 0755);
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// A named pipe that nothing writes to: opening it to read would wait forever.
inline std::string MakeFifo(const std::string& path) {
  mkfifo(path.c_str(), 0600);
  return path;
}

inline void PutLe(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// An uncompressed 24-bit BMP, every pixel of one colour.
inline std::string BmpBytes(int width, int height, uint8_t red, uint8_t green, uint8_t blue) {
  const uint32_t rowBytes = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
  const uint32_t dataBytes = rowBytes * static_cast<uint32_t>(height);
  std::string out = "BM";
  PutLe(out, 54 + dataBytes, 4);
  PutLe(out, 0, 4);
  PutLe(out, 54, 4);
  PutLe(out, 40, 4);
  PutLe(out, static_cast<uint32_t>(width), 4);
  PutLe(out, static_cast<uint32_t>(height), 4);
  PutLe(out, 1, 2);
  PutLe(out, 24, 2);
  PutLe(out, 0, 4);
  PutLe(out, dataBytes, 4);
  PutLe(out, 2835, 4);
  PutLe(out, 2835, 4);
  PutLe(out, 0, 4);
  PutLe(out, 0, 4);
  for (int y = 0; y < height; ++y) {
    std::string row;
    for (int x = 0; x < width; ++x) {
      row.push_back(static_cast<char>(blue));
      row.push_back(static_cast<char>(green));
      row.push_back(static_cast<char>(red));
    }
    row.resize(rowBytes, '\0');
    out += row;
  }
  return out;
}

// An uncompressed 24-bit TGA, top row first, every pixel of one colour.
inline std::string TgaBytes(int width, int height, uint8_t red, uint8_t green, uint8_t blue) {
  std::string out;
  out.push_back(0);  // no image id
  out.push_back(0);  // no colour map
  out.push_back(2);  // true colour, uncompressed
  out.append(5, '\0');
  PutLe(out, 0, 2);
  PutLe(out, 0, 2);
  PutLe(out, static_cast<uint32_t>(width), 2);
  PutLe(out, static_cast<uint32_t>(height), 2);
  out.push_back(24);
  out.push_back(0x20);  // top-left origin
  for (int i = 0; i < width * height; ++i) {
    out.push_back(static_cast<char>(blue));
    out.push_back(static_cast<char>(green));
    out.push_back(static_cast<char>(red));
  }
  return out;
}

inline std::string PngSuite(const std::string& name) {
  return std::string(PC_TESTDATA) + "/pngsuite/png/" + name;
}

// The pixel samples of a PngSuite file's json twin.
inline std::vector<uint32_t> PngSuiteSamples(const std::string& name) {
  return JsonSamples(std::string(PC_TESTDATA) + "/pngsuite/json/" + name + ".json");
}
