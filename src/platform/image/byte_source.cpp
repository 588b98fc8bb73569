// ByteSource: memory is one window over all the bytes; a file is read into a
// buffer of kMaxPeek bytes, refilled as the decoder moves on.
#include "platform/image/byte_source.h"

#include <algorithm>
#include <cstring>

#include "platform/base/files.h"

ByteSource::ByteSource(std::span<const uint8_t> bytes) : window_(bytes), size_(bytes.size()) {}

ByteSource::ByteSource(InFile& file, uint64_t size) : file_(&file), size_(size) {
  buffer_.resize(kMaxPeek);
}

std::span<const uint8_t> ByteSource::Peek(size_t count) {
  count = static_cast<size_t>(std::min<uint64_t>({count, kMaxPeek, remaining()}));
  if (window_.size() < count) Refill();
  return window_.first(std::min(count, window_.size()));
}

bool ByteSource::Skip(uint64_t count) {
  if (count > remaining()) return false;
  while (count > window_.size()) {
    count -= window_.size();
    Consume(window_.size());
    if (!Refill()) return false;
  }
  Consume(static_cast<size_t>(count));
  return true;
}

bool ByteSource::Read(uint8_t* out, size_t count) {
  if (count > remaining()) return false;
  while (count > 0) {
    const std::span<const uint8_t> piece = Peek(count);
    if (piece.empty()) return false;
    std::memcpy(out, piece.data(), piece.size());
    Consume(piece.size());
    out += piece.size();
    count -= piece.size();
  }
  return true;
}

void ByteSource::Consume(size_t count) {
  window_ = window_.subspan(count);
  position_ += count;
}

// Keeps the unread bytes, moved to the front, and reads behind them as much
// as the buffer holds and the size allows. False when nothing more came.
bool ByteSource::Refill() {
  if (!file_ || ended_) return false;
  const size_t kept = window_.size();
  if (kept > 0) std::memmove(buffer_.data(), window_.data(), kept);
  const uint64_t unread = remaining() - kept;
  const size_t want = static_cast<size_t>(std::min<uint64_t>(buffer_.size() - kept, unread));
  const size_t got = want == 0 ? 0 : ReadBlock(*file_, buffer_.data() + kept, want);
  if (got < want) ended_ = true;
  window_ = std::span<const uint8_t>(buffer_.data(), kept + got);
  return got > 0;
}
