// A sequential source of bytes for the image decoders, over bytes in memory or
// over an open file read in pieces, so that no file has to fit in memory whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class InFile;

class ByteSource {
 public:
  // The most that one Peek gives, from memory and from a file alike.
  static constexpr size_t kMaxPeek = 64 * 1024;

  // Over bytes in memory, which must outlive the source.
  explicit ByteSource(std::span<const uint8_t> bytes);
  // Over a file of `size` bytes from its current position; nothing past
  // `size` is ever read. A file that ends early or fails to read ends the
  // source there.
  ByteSource(InFile& file, uint64_t size);

  ByteSource(const ByteSource&) = delete;
  ByteSource& operator=(const ByteSource&) = delete;

  // What the source holds in all, as told when it was made.
  uint64_t size() const { return size_; }
  uint64_t position() const { return position_; }
  uint64_t remaining() const { return size_ - position_; }

  // The next bytes without consuming them: `count` of them, capped at
  // kMaxPeek; fewer only where the source ends. Valid until the next call.
  std::span<const uint8_t> Peek(size_t count);
  // Consumes `count` bytes; false when the source ends first.
  bool Skip(uint64_t count);
  // Copies the next `count` bytes to `out`; false when the source ends first.
  bool Read(uint8_t* out, size_t count);

 private:
  void Consume(size_t count);
  bool Refill();

  InFile* file_ = nullptr;
  std::vector<uint8_t> buffer_;      // a file's bytes at hand
  std::span<const uint8_t> window_;  // the unread bytes at hand
  uint64_t size_ = 0;
  uint64_t position_ = 0;  // where window_ begins
  bool ended_ = false;
};
