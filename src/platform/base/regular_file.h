// A regular file open for reading: the one place where the system's own file
// calls are made, because only they can open a file without waiting and look
// at what was opened before reading from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class RegularFile {
 public:
  // nullptr when the path cannot be opened or names anything but a regular
  // file (a folder, a FIFO, a device, a socket). Never waits.
  static std::unique_ptr<RegularFile> Open(const std::string& path);
  ~RegularFile();
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;

  // Up to `size` bytes; 0 at the end of the file, -1 on a read error.
  long Read(char* into, size_t size);
  // The size when it was opened.
  uint64_t size() const { return size_; }

 private:
  RegularFile(int fd, uint64_t size) : fd_(fd), size_(size) {}

  int fd_;
  uint64_t size_;
};
