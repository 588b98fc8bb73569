// Opening and reading a regular file through the system's calls.
#include "platform/base/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

std::unique_ptr<RegularFile> RegularFile::Open(const std::string& path) {
  if (path.empty()) return nullptr;
  // O_NONBLOCK: a FIFO without a writer would otherwise block the open for good.
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return nullptr;
  struct stat info {};
  const int flags = ::fcntl(fd, F_GETFL);
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flags < 0 ||
      ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<RegularFile>(new RegularFile(fd, static_cast<uint64_t>(info.st_size)));
}

RegularFile::~RegularFile() { ::close(fd_); }

long RegularFile::Read(char* into, size_t size) {
  ssize_t got;
  do {
    got = ::read(fd_, into, size);
  } while (got < 0 && errno == EINTR);
  return static_cast<long>(got);
}
