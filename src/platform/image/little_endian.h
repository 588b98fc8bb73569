// Little-endian field reads for the hand-written decoders. The caller makes
// sure the field lies inside the buffer.
#pragma once

#include <cstddef>
#include <cstdint>

inline uint32_t ReadLe16(const uint8_t* bytes, size_t at) {
  return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8;
}

inline uint32_t ReadLe32(const uint8_t* bytes, size_t at) {
  return ReadLe16(bytes, at) | ReadLe16(bytes, at + 2) << 16;
}
