// Short texts (up to 15 bytes) packed into two little-endian words, zero
// padded. The list view copies and compares a few short texts per cell of
// every rebuild; a word at a time in straight-line code beats a byte loop.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

struct ShortText {
  static constexpr size_t kCapacity = 15;
  static constexpr uint64_t kHighBits = 0x8080808080808080u;

  uint64_t low = 0;   // bytes 0 to 7
  uint64_t high = 0;  // bytes 8 to 15; byte 15 is always 0

  // The bytes of `text`, at most kCapacity of them; no byte past its end is read.
  [[gnu::always_inline]] static ShortText Of(std::string_view text);
  // Up to kCapacity bytes of a NUL-terminated text; `size` gets their count,
  // or kCapacity + 1 when the text is longer. No byte past the NUL is read.
  [[gnu::always_inline]] static ShortText OfTerminated(const char* text, size_t& size);

  bool IsAscii() const { return ((low | high) & kHighBits) == 0; }
  // Index of the first zero byte of the 16 (the one after the text at the latest).
  size_t FirstZero() const {
    const uint64_t zeros = ZeroBytes(low);
    return zeros ? std::countr_zero(zeros) / 8 : 8 + std::countr_zero(ZeroBytes(high)) / 8;
  }
  // Writes all 16 bytes.
  void CopyTo(char* out) const {
    std::memcpy(out, &low, 8);
    std::memcpy(out + 8, &high, 8);
  }

 private:
  static_assert(std::endian::native == std::endian::little);

  // The top bit of each byte of `word` that is 0.
  static uint64_t ZeroBytes(uint64_t word) {
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
    return ~(((word & kLow7) + kLow7) | word | kLow7);
  }
  template <typename Word>
  static uint64_t Load(const char* bytes) {
    Word word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
  }
  static uint64_t Byte(const char* bytes, size_t i) {
    return uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * (i % 8));
  }
  // One byte of a NUL-terminated text, in straight-line code: a loop would
  // cost a jump per byte.
  template <size_t I>
  [[gnu::always_inline]] bool Take(const char* text, size_t& size) {
    if (text[I] == '\0') return false;
    if constexpr (I < kCapacity) (I < 8 ? low : high) |= Byte(text, I);
    size = I + 1;
    return true;
  }
  template <size_t... I>
  [[gnu::always_inline]] void TakeEach(const char* text, size_t& size, std::index_sequence<I...>) {
    (void)(Take<I>(text, size) && ...);
  }
};

inline ShortText ShortText::Of(std::string_view text) {
  const char* bytes = text.data();
  const size_t size = text.size();
  // Overlapping loads that cover the text exactly, whatever its length.
  ShortText packed;
  if (size >= 8) {
    packed.low = Load<uint64_t>(bytes);
    if (size > 8) packed.high = Load<uint64_t>(bytes + size - 8) >> (8 * (16 - size));
  } else if (size >= 4) {
    packed.low = Load<uint32_t>(bytes) | Load<uint32_t>(bytes + size - 4) << (8 * (size - 4));
  } else if (size > 0) {
    packed.low = Byte(bytes, 0) | Byte(bytes, size / 2) | Byte(bytes, size - 1);
  }
  return packed;
}

inline ShortText ShortText::OfTerminated(const char* text, size_t& size) {
  ShortText packed;
  size = 0;
  packed.TakeEach(text, size, std::make_index_sequence<kCapacity + 1>());
  return packed;
}
