// Images through QImage, bytes through std streams.
#include "driver/made_files.h"

#include <QImage>
#include <QString>

#include <fstream>
#include <iterator>

// Makes, writes and reads back the small files that scenarios work with. WriteImageFile paints
// coloured blocks, while the other functions move whole byte strings to and from disk, and
// BytesFromHex and HexOf turn those strings into hex text and back. Failures come back as false or
// nullopt, so a caller has to look at each result.
bool WriteImageFile(const std::filesystem::path& path, int width, int height, int blockWidth,
                    int blockHeight, const std::vector<uint32_t>& colours, std::string& error) {
  if (width <= 0 || height <= 0 || blockWidth <= 0 || blockHeight <= 0 || colours.empty()) {
    error = "an image needs a size and at least one colour";
    return false;
  }
  // Rounds up, so a block cut off by the edge still needs its own colour: 5 pixels in blocks of 2
  // give (5 + 1) / 2 = 3.
  const int across = (width + blockWidth - 1) / blockWidth;
  const int down = (height + blockHeight - 1) / blockHeight;
  const bool oneColour = colours.size() == 1;
  if (!oneColour && colours.size() != static_cast<size_t>(across) * static_cast<size_t>(down)) {
    error = "the image needs 1 or " + std::to_string(across * down) + " colours, not " +
            std::to_string(colours.size());
    return false;
  }
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // With 2x2 blocks and 3 across, pixel (4, 3) is in block 1 * 3 + 2 = 5, the sixth colour.
      const size_t block = static_cast<size_t>(y / blockHeight) * static_cast<size_t>(across) +
                           static_cast<size_t>(x / blockWidth);
      image.setPixel(x, y, 0xFF000000u | colours[oneColour ? 0 : block]);
    }
  }
  const std::string extension = path.extension().string();
  // Drops the dot and lowers the case, so "a.PNG" is saved as png.
  const QByteArray format = QByteArray::fromStdString(extension.empty() ? "" : extension.substr(1)).toLower();
  if (!image.save(QString::fromStdString(path.string()), format.constData(), 100)) {
    error = "cannot write the image " + path.string();
    return false;
  }
  return true;
}

bool WriteFileBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

std::optional<std::string> ReadFileBytes(const std::filesystem::path& path) {
  // A folder would throw while being read, a named pipe would wait for a writer.
  std::error_code error;
  // The error_code overload turns a missing path into false instead of an exception.
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::string> BytesFromHex(const std::string& hex) {
  std::string bytes;
  // -1 means that no first digit is waiting.
  int high = -1;
  for (char c : hex) {
    if (c == ' ' || c == '\t') continue;
    const int digit = HexDigit(c);
    if (digit < 0) return std::nullopt;
    if (high < 0) {
      high = digit;
    } else {
      bytes.push_back(static_cast<char>(high * 16 + digit));
      high = -1;
    }
  }
  // A digit without its partner makes the whole text invalid.
  if (high >= 0) return std::nullopt;
  return bytes;
}

std::string HexOf(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  // Unsigned, or bytes from 0x80 up could give a negative index.
  for (unsigned char byte : bytes) {
    hex.push_back(kDigits[byte >> 4]);
    hex.push_back(kDigits[byte & 15]);
  }
  return hex;
}
