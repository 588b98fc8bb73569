// Files and streams over POSIX calls and QSaveFile: path queries, the buffered
// line reader, the buffered binary writer and the causes of its failures,
// folder creation and file copy.
#include "platform/base/files.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace {

constexpr size_t kReadChunk = 64 * 1024;
constexpr size_t kWriteBuffer = 64 * 1024;
constexpr size_t kCopyBlock = 4096;

// Closes the descriptor when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

 private:
  int fd_;
};

// Only a regular file is ever read. The open does not wait (a FIFO without a
// writer would block it for good), and whatever else it opened (a FIFO, a
// device, a socket, a folder) is closed again at once.
int OpenForReading(const std::string& path) {
  if (path.empty()) return -1;
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  struct stat info {};
  const int flags = ::fcntl(fd, F_GETFL);
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flags < 0 ||
      ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Reads up to size bytes; 0 at the end of the file, -1 on an error.
ssize_t ReadSome(int fd, char* into, size_t size) {
  ssize_t got;
  do {
    got = ::read(fd, into, size);
  } while (got < 0 && errno == EINTR);
  return got;
}

void AppendWithoutCr(std::string& line, const char* begin, const char* end) {
  while (begin != end) {
    const char* cr = static_cast<const char*>(std::memchr(begin, '\r', end - begin));
    const char* stop = cr ? cr : end;
    line.append(begin, stop);
    begin = cr ? cr + 1 : end;
  }
}

const char* FindLineEnd(const char* begin, const char* end) {
  for (const char* p = begin; p != end; ++p) {
    if (*p == '\n' || *p == '\0') return p;
  }
  return end;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// What the errno of a failed call says about a write.
WriteFailure FailureOf(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return WriteFailure::kDiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
      return WriteFailure::kNoPermission;
    case ENOENT:
    case ENOTDIR:
      return WriteFailure::kNoFolder;
    case EISDIR:
      return WriteFailure::kIsFolder;
    default:
      return WriteFailure::kOther;
  }
}

// The folder a path's last part lies in.
std::string FolderOf(const std::string& path) {
  const size_t at = path.rfind(kPathSeparator);
  if (at == std::string::npos) return ".";
  return path.substr(0, at == 0 ? 1 : at);
}

// False also when the folder cannot be looked at: then it may well be there.
bool FolderMissing(const std::string& folder) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) == 0) return !S_ISDIR(info.st_mode);
  return errno == ENOENT || errno == ENOTDIR;
}

// Why no file could be made at the path. The path itself tells a folder in
// its place and a missing folder; otherwise the failed call's errno decides.
WriteFailure OpenFailure(const std::string& path, WriteFailure fromCall) {
  if (FileType(path) == 2) return WriteFailure::kIsFolder;
  if (FolderMissing(FolderOf(path))) return WriteFailure::kNoFolder;
  return fromCall;
}

}  // namespace

// The bytes come either from a descriptor, a chunk at a time, or all at once
// from memory (fd -1).
class InFile {
 public:
  InFile(int fd, std::string bytes) : fd_(fd), buffer_(std::move(bytes)), size_(buffer_.size()) {
    struct stat info {};
    if (fd_ >= 0 && ::fstat(fd_, &info) == 0) size_ = static_cast<uint64_t>(info.st_size);
  }
  ~InFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  InFile(const InFile&) = delete;
  InFile& operator=(const InFile&) = delete;

  // True when unread bytes are in the buffer, refilling it when needed.
  bool HasBytes() {
    if (pos_ < buffer_.size()) return true;
    return Refill();
  }
  const char* begin() const { return buffer_.data() + pos_; }
  const char* end() const { return buffer_.data() + buffer_.size(); }
  void Skip(size_t count) { pos_ += count; }
  bool failed() const { return failed_; }
  uint64_t size() const { return size_; }

 private:
  bool Refill() {
    if (fd_ < 0 || ended_) return false;
    buffer_.resize(kReadChunk);
    pos_ = 0;
    const ssize_t got = ReadSome(fd_, buffer_.data(), buffer_.size());
    if (got <= 0) {
      failed_ = failed_ || got < 0;
      ended_ = true;
      buffer_.clear();
      return false;
    }
    buffer_.resize(static_cast<size_t>(got));
    return true;
  }

  int fd_;
  std::string buffer_;
  size_t pos_ = 0;
  uint64_t size_;  // when it was opened
  bool ended_ = false;
  bool failed_ = false;
};

// Our own buffer in front of QSaveFile keeps single-byte writes cheap; after
// the first failed write nothing more is written. The cause of that failure
// comes from errno right after the call that failed.
class OutStream {
 public:
  explicit OutStream(const QString& path) : file_(path) { buffer_.reserve(kWriteBuffer); }

  bool Open() {
    if (file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return true;
    Fail(errno);
    return false;
  }

  void Put(uint8_t byte) {
    if (buffer_.size() == kWriteBuffer) Flush();
    buffer_.push_back(byte);
  }

  void Put(const uint8_t* data, size_t size) {
    if (buffer_.size() + size > kWriteBuffer) Flush();
    if (size >= kWriteBuffer) {
      WriteOut(data, size);
    } else {
      buffer_.insert(buffer_.end(), data, data + size);
    }
  }

  bool Flush() {
    WriteOut(buffer_.data(), buffer_.size());
    buffer_.clear();
    return !failed();
  }

  bool Commit() {
    Flush();
    if (failed()) file_.cancelWriting();
    // commit() removes the temporary file itself when it fails.
    const bool committed = file_.commit();
    if (!committed) Fail(errno);
    return committed && !failed();
  }

  // The temporary file goes when the QSaveFile does.
  void Cancel() {
    buffer_.clear();
    file_.cancelWriting();
  }

  WriteFailure failure() const { return failure_; }
  bool failed() const { return failure_ != WriteFailure::kNone; }

 private:
  void WriteOut(const uint8_t* data, size_t size) {
    if (failed() || size == 0) return;
    const qint64 wrote = file_.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    if (wrote != static_cast<qint64>(size)) Fail(errno);
  }

  // Only the first failure counts: later ones follow from it.
  void Fail(int error) {
    if (!failed()) failure_ = FailureOf(error);
  }

  QSaveFile file_;
  std::vector<uint8_t> buffer_;
  WriteFailure failure_ = WriteFailure::kNone;
};

void std::default_delete<InFile>::operator()(InFile* file) const { delete file; }
void std::default_delete<OutStream>::operator()(OutStream* stream) const { delete stream; }

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string joined(folder);
  joined += kPathSeparator;
  joined += name;
  return joined;
}

int FileType(std::string_view path) {
  const std::string name(path);
  struct stat info {};
  if (name.empty() || ::stat(name.c_str(), &info) != 0) return 0;
  return S_ISDIR(info.st_mode) ? 2 : 1;
}

// ---- Reading text files -------------------------------------------------

std::unique_ptr<InFile> ReadFile(std::string_view path) {
  const int fd = OpenForReading(std::string(path));
  if (fd < 0) return nullptr;
  return std::unique_ptr<InFile>(new InFile(fd, std::string()));
}

std::unique_ptr<InFile> ReadBytes(std::string bytes) {
  return std::unique_ptr<InFile>(new InFile(-1, std::move(bytes)));
}

std::string ReadLine(InFile& file) {
  std::string line;
  while (file.HasBytes()) {
    const char* begin = file.begin();
    const char* stop = FindLineEnd(begin, file.end());
    AppendWithoutCr(line, begin, stop);
    if (stop != file.end()) {
      file.Skip(stop - begin + 1);
      break;
    }
    file.Skip(stop - begin);
  }
  return line;
}

size_t ReadBlock(InFile& file, uint8_t* out, size_t size) {
  size_t done = 0;
  while (done < size && file.HasBytes()) {
    const size_t take = std::min<size_t>(size - done, file.end() - file.begin());
    std::memcpy(out + done, file.begin(), take);
    file.Skip(take);
    done += take;
  }
  return done;
}

bool Eof(InFile& file) { return !file.HasBytes(); }

bool ReadFailed(const InFile& file) { return file.failed(); }

uint64_t FileSize(const InFile& file) { return file.size(); }

void CloseFile(std::unique_ptr<InFile>& file) { file.reset(); }

// ---- Writing binary files -------------------------------------------------

namespace {

std::unique_ptr<OutStream> Refused(WriteFailure* failure, WriteFailure cause) {
  if (failure) *failure = cause;
  return nullptr;
}

}  // namespace

std::unique_ptr<OutStream> WriteStream(std::string_view path, WriteFailure* failure) {
  const std::string name(path);
  if (name.empty()) return Refused(failure, WriteFailure::kOther);
  if (FileType(name) == 2) return Refused(failure, WriteFailure::kIsFolder);
  std::unique_ptr<OutStream> stream(new OutStream(QFile::decodeName(QByteArray::fromStdString(name))));
  if (!stream->Open()) return Refused(failure, OpenFailure(name, stream->failure()));
  return stream;
}

void WriteInt(OutStream& stream, int32_t value) {
  const uint32_t bits = static_cast<uint32_t>(value);
  const uint8_t bytes[4] = {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                            static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)};
  stream.Put(bytes, sizeof bytes);
}

void WriteByte(OutStream& stream, int32_t value) { stream.Put(static_cast<uint8_t>(value)); }

void WriteBytes(OutStream& stream, const uint8_t* data, size_t size) { stream.Put(data, size); }

bool FlushStream(OutStream& stream) { return stream.Flush(); }

WriteFailure StreamFailure(const OutStream& stream) { return stream.failure(); }

bool CloseStream(std::unique_ptr<OutStream>& stream, WriteFailure* failure) {
  const bool committed = stream && stream->Commit();
  if (!committed && failure) *failure = stream ? stream->failure() : WriteFailure::kOther;
  stream.reset();
  return committed;
}

void DiscardStream(std::unique_ptr<OutStream>& stream) {
  if (stream) stream->Cancel();
  stream.reset();
}

// ---- Path helpers ---------------------------------------------------------

std::string StripExt(std::string_view path) {
  std::string stripped(path);
  const size_t dot = stripped.rfind('.');
  if (dot != std::string::npos && stripped.find(kPathSeparator, dot) == std::string::npos)
    stripped.erase(dot);
  return stripped;
}

std::string StripDir(std::string_view path) {
  const size_t at = path.rfind(kPathSeparator);
  return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}

int CreateDir(std::string_view path, int flag) {
  const std::string folder(path);
  if (folder.empty()) return 0;
  if (flag == 1) {
    // Each level above the last one; those already there just fail with EEXIST.
    for (size_t at = folder.find(kPathSeparator, 1); at != std::string::npos;
         at = folder.find(kPathSeparator, at + 1)) {
      ::mkdir(folder.substr(0, at).c_str(), 0777);
    }
  }
  ::mkdir(folder.c_str(), 0777);
  return FileType(folder) == 2 ? 1 : 0;
}

int CopyFile(std::string_view source, std::string_view target) {
  const Descriptor in(OpenForReading(std::string(source)));
  if (!in.valid()) return 0;
  struct stat from {};
  if (::fstat(in.get(), &from) != 0) return 0;

  // Any spelling of the same file, links included, leads to the same inode.
  const std::string to(target);
  struct stat existing {};
  if (!to.empty() && ::stat(to.c_str(), &existing) == 0 && SameFile(from, existing)) return 1;

  std::unique_ptr<OutStream> out = WriteStream(to);
  if (!out) return 0;
  uint8_t block[kCopyBlock];
  for (ssize_t got; (got = ReadSome(in.get(), reinterpret_cast<char*>(block), sizeof block)) != 0;) {
    if (got > 0) WriteBytes(*out, block, static_cast<size_t>(got));
    // A failed write will not be followed by good ones: stop reading at once.
    if (got < 0 || StreamFailure(*out) != WriteFailure::kNone) {
      DiscardStream(out);
      return 0;
    }
  }
  return CloseStream(out) ? 1 : 0;
}
