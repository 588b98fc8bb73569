// Files and streams: path queries, a line reader for 8-bit text files, a binary
// writer that never harms an existing file and tells why a write failed,
// folder creation and file copy. Paths reach the system exactly as given; only
// the program's own joins put a separator in, kPathSeparator.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class InFile;     // an open file, read line by line
class OutStream;  // writes to a temporary file beside the target

// Both classes stay opaque; their deleters live beside their definitions so a
// unique_ptr to them can be destroyed anywhere.
template <>
struct std::default_delete<InFile> {
  void operator()(InFile* file) const;
};
template <>
struct std::default_delete<OutStream> {
  void operator()(OutStream* stream) const;
};

// The folder separator of this system; a backslash is part of a name here.
inline constexpr char kPathSeparator = '/';

// `folder`, the separator and `name`.
std::string JoinPath(std::string_view folder, std::string_view name);

// 0 when the path names nothing (the empty path included), 1 a file, 2 a folder.
int FileType(std::string_view path);

// ---- Reading text files -------------------------------------------------

// Opens a regular file for reading from its start; nullptr when it cannot be
// opened or is anything else (a folder, a FIFO, a device, a socket). Never waits.
std::unique_ptr<InFile> ReadFile(std::string_view path);
// Reads the given bytes as if they were a file's content.
std::unique_ptr<InFile> ReadBytes(std::string bytes);
// The next line, one byte per character (Latin-1): it ends at LF, NUL or the
// end of the file; the ending byte is consumed and every CR is dropped.
// Gives the empty text at the end of the file.
std::string ReadLine(InFile& file);
// Reads up to `size` bytes into `out`; fewer only at the end of the file or
// on a read error (ReadFailed tells which).
size_t ReadBlock(InFile& file, uint8_t* out, size_t size);
// True once everything up to the end of the file has been read.
bool Eof(InFile& file);
// True when a read error occurred since the file was opened.
bool ReadFailed(const InFile& file);
// The file's size in bytes when it was opened (of the bytes, for ReadBytes).
uint64_t FileSize(const InFile& file);
void CloseFile(std::unique_ptr<InFile>& file);

// ---- Writing binary files -------------------------------------------------

// Why a file could not be written, as far as the system tells.
enum class WriteFailure {
  kNone,
  kDiskFull,      // no space left, or the quota is used up
  kNoPermission,  // no right to write there, or a read-only file system
  kNoFolder,      // the folder the file would go into does not exist
  kIsFolder,      // the path names a folder
  kOther,
};

// Opens a stream for the path; nullptr when the file cannot be created or the
// path names a folder, a pipe, a device or a socket, the cause then in
// `failure` when given. Nothing at the path changes until CloseStream succeeds.
std::unique_ptr<OutStream> WriteStream(std::string_view path, WriteFailure* failure = nullptr);
void WriteInt(OutStream& stream, int32_t value);  // 4 bytes, little-endian
void WriteByte(OutStream& stream, int32_t value); // the low 8 bits
void WriteBytes(OutStream& stream, const uint8_t* data, size_t size);
// Writes out the buffer; false when any write so far has failed.
bool FlushStream(OutStream& stream);
// The cause of the first failed write; kNone while every write succeeded.
WriteFailure StreamFailure(const OutStream& stream);
// Writes out the buffer and moves the file into place. False when any write or
// the commit failed, the cause then in `failure` when given; the temporary
// file is removed and an existing file at the path is left as it was.
bool CloseStream(std::unique_ptr<OutStream>& stream, WriteFailure* failure = nullptr);
// Drops the stream without touching the target.
void DiscardStream(std::unique_ptr<OutStream>& stream);

// ---- Path helpers ---------------------------------------------------------
// Without the last "." and what follows it when the path holds a "." that no
// separator follows; otherwise the path unchanged.
std::string StripExt(std::string_view path);
// The part after the last separator (the whole path without one).
std::string StripDir(std::string_view path);

// Creates a folder: flag 0 the last level only (the parent must exist), flag 1
// every missing level. 1 when the path names a folder afterwards, else 0.
int CreateDir(std::string_view path, int flag);

// Copies a regular file to target in blocks of 4096 bytes, replacing the
// target. 1 on success, 0 otherwise: the copy stops at its first failed write
// and leaves the target as it was. When both name the same file it stays
// unchanged.
int CopyFile(std::string_view source, std::string_view target);

