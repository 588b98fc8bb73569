// Fuzz target: the line reader on arbitrary bytes, read line by line to the end.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/base/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto file = ReadBytes(std::string(reinterpret_cast<const char*>(data), size));
  if (!file) std::abort();
  // Every line consumes at least one byte, and no line holds its own end.
  size_t lines = 0;
  size_t characters = 0;
  while (!Eof(*file)) {
    const std::string line = ReadLine(*file);
    if (line.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) std::abort();
    characters += line.size();
    if (++lines > size || characters > size) std::abort();
  }
  if (!ReadLine(*file).empty() || ReadFailed(*file)) std::abort();
  CloseFile(file);
  return 0;
}
