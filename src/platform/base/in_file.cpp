// Reading files: the buffered reader behind ReadFile and ReadBytes, its lines
// (8-bit text, every CR dropped) and its blocks.
#include <algorithm>
#include <cstring>

#include "platform/base/files.h"
#include "platform/base/regular_file.h"

namespace {

constexpr size_t kReadChunk = 64 * 1024;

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

}  // namespace

// The bytes come either from a regular file, a chunk at a time, or all at
// once from memory (no file).
class InFile {
 public:
  explicit InFile(std::unique_ptr<RegularFile> file)
      : file_(std::move(file)), size_(file_->size()) {}
  explicit InFile(std::string bytes) : buffer_(std::move(bytes)), size_(buffer_.size()) {}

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
    if (!file_ || ended_) return false;
    buffer_.resize(kReadChunk);
    pos_ = 0;
    const long got = file_->Read(buffer_.data(), buffer_.size());
    if (got <= 0) {
      failed_ = failed_ || got < 0;
      ended_ = true;
      buffer_.clear();
      return false;
    }
    buffer_.resize(static_cast<size_t>(got));
    return true;
  }

  std::unique_ptr<RegularFile> file_;
  std::string buffer_;
  size_t pos_ = 0;
  uint64_t size_;  // when it was opened
  bool ended_ = false;
  bool failed_ = false;
};

void std::default_delete<InFile>::operator()(InFile* file) const { delete file; }

std::unique_ptr<InFile> ReadFile(std::string_view path) {
  std::unique_ptr<RegularFile> file = RegularFile::Open(std::string(path));
  if (!file) return nullptr;
  return std::unique_ptr<InFile>(new InFile(std::move(file)));
}

std::unique_ptr<InFile> ReadBytes(std::string bytes) {
  return std::unique_ptr<InFile>(new InFile(std::move(bytes)));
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
