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

#include "support/bmp_file.h"
#include "support/pngsuite_json.h"
#include "support/tga_file.h"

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
  std::vector<uint8_t> row;
  for (int x = 0; x < width; ++x) row.insert(row.end(), {blue, green, red});
  BmpFile file{.width = width, .height = height};
  file.rows.assign(static_cast<size_t>(height), row);
  const std::vector<uint8_t> bytes = BmpBytes(file);
  return std::string(bytes.begin(), bytes.end());
}

// An uncompressed 24-bit TGA, top row first, every pixel of one colour.
inline std::string TgaBytes(int width, int height, uint8_t red, uint8_t green, uint8_t blue) {
  TgaFile file{.width = static_cast<uint16_t>(width), .height = static_cast<uint16_t>(height)};
  for (int i = 0; i < width * height; ++i) file.data.insert(file.data.end(), {blue, green, red});
  const std::vector<uint8_t> bytes = TgaBytes(file);
  return std::string(bytes.begin(), bytes.end());
}

inline std::string PngSuite(const std::string& name) {
  return std::string(PC_TESTDATA) + "/pngsuite/png/" + name;
}

// The pixel samples of a PngSuite file's json twin.
inline std::vector<uint32_t> PngSuiteSamples(const std::string& name) {
  return JsonSamples(std::string(PC_TESTDATA) + "/pngsuite/json/" + name + ".json");
}
