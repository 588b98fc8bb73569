// Paths and folders: the program's own joins, what a path names, the path
// helpers, folder creation and the file copy.
#include <filesystem>

#include "platform/base/files.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kCopyBlock = 4096;

}  // namespace

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string joined(folder);
  joined += kPathSeparator;
  joined += name;
  return joined;
}

int FileType(std::string_view path) {
  if (path.empty()) return 0;
  std::error_code error;
  const fs::file_status status = fs::status(fs::path(path), error);
  if (error || !fs::exists(status)) return 0;
  return fs::is_directory(status) ? 2 : 1;
}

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
  if (path.empty()) return 0;
  std::error_code error;
  if (flag == 1) {
    fs::create_directories(fs::path(path), error);
  } else {
    fs::create_directory(fs::path(path), error);
  }
  return FileType(path) == 2 ? 1 : 0;
}

int CopyFile(std::string_view source, std::string_view target) {
  std::unique_ptr<InFile> in = ReadFile(source);
  if (!in) return 0;
  // Any spelling of the same file, links included, is the same file.
  std::error_code error;
  if (fs::equivalent(fs::path(source), fs::path(target), error)) return 1;

  std::unique_ptr<OutStream> out = WriteStream(target);
  if (!out) return 0;
  uint8_t block[kCopyBlock];
  for (size_t got; (got = ReadBlock(*in, block, sizeof block)) != 0;) {
    WriteBytes(*out, block, got);
    // A failed write will not be followed by good ones: stop reading at once.
    if (StreamFailure(*out) != WriteFailure::kNone) break;
  }
  if (ReadFailed(*in) || StreamFailure(*out) != WriteFailure::kNone) {
    DiscardStream(out);
    return 0;
  }
  return CloseStream(out) ? 1 : 0;
}
