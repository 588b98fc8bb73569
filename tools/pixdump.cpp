// pixdump FILE: loads an image the way the tool does and prints its size, then
// one line per row of AARRGGBB words; "none" and exit status 1 when nothing loads.
#include <cstdio>
#include <string>

#include "platform/image/pixmap.h"

namespace {

void AppendHex(std::string& out, uint32_t word) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  char text[8];
  for (int i = 7; i >= 0; --i, word >>= 4) text[i] = kDigits[word & 0xF];
  out.append(text, 8);
}

bool WriteAll(const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: pixdump FILE\n");
    return 2;
  }
  const auto pixmap = LoadPixmap(argv[1]);
  if (!pixmap) {
    std::puts("none");
    return 1;
  }
  std::string line = std::to_string(pixmap->width) + " " + std::to_string(pixmap->height) + "\n";
  bool ok = WriteAll(line);
  for (int32_t y = 0; y < pixmap->height && ok; ++y) {
    line.clear();
    for (int32_t x = 0; x < pixmap->width; ++x) {
      if (x > 0) line += ' ';
      AppendHex(line, ReadPixel(*pixmap, x, y));
    }
    line += '\n';
    ok = WriteAll(line);
  }
  return ok && std::fflush(stdout) == 0 ? 0 : 1;
}
