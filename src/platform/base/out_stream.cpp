// Writing binary files through QSaveFile, behind a buffer of our own, and the
// causes of a failed write.
#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "platform/base/files.h"

namespace {

constexpr size_t kWriteBuffer = 64 * 1024;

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
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(folder, error);
  if (status.type() == std::filesystem::file_type::not_found) return true;
  return !error && !std::filesystem::is_directory(status);
}

// What stands at the path when no file may be written there: a folder, or a
// named pipe, device or socket, which the temporary file's rename would
// replace by a plain file. kNone for a regular file, nothing, or a path that
// cannot be looked at.
WriteFailure Occupant(const std::string& path) {
  std::error_code error;
  switch (std::filesystem::status(path, error).type()) {
    case std::filesystem::file_type::directory:
      return WriteFailure::kIsFolder;
    case std::filesystem::file_type::none:
    case std::filesystem::file_type::not_found:
    case std::filesystem::file_type::regular:
      return WriteFailure::kNone;
    default:
      return WriteFailure::kOther;
  }
}

// Why no file could be made at the path: a missing folder, which the path
// tells; otherwise the failed call's errno decides.
WriteFailure OpenFailure(const std::string& path, WriteFailure fromCall) {
  if (FolderMissing(FolderOf(path))) return WriteFailure::kNoFolder;
  return fromCall;
}

}  // namespace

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

void std::default_delete<OutStream>::operator()(OutStream* stream) const { delete stream; }

namespace {

std::unique_ptr<OutStream> Refused(WriteFailure* failure, WriteFailure cause) {
  if (failure) *failure = cause;
  return nullptr;
}

}  // namespace

std::unique_ptr<OutStream> WriteStream(std::string_view path, WriteFailure* failure) {
  const std::string name(path);
  if (name.empty()) return Refused(failure, WriteFailure::kOther);
  if (const WriteFailure occupant = Occupant(name); occupant != WriteFailure::kNone)
    return Refused(failure, occupant);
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
