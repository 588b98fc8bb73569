// Text rules shared by every module: text to integer and integer to text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/short_text.h"

// Leading white space (blank, tab, LF, VT, FF, CR) is skipped, then at most one
// sign, then "%" and binary digits, "$" and hexadecimal digits, or decimal
// digits. Reading stops at the first character that does not belong; no digits
// give 0; the value wraps modulo 2^32 into a signed 32-bit integer.
int32_t TextToInt(std::string_view text);

// Decimal text: a minus sign for negative values, no plus sign, no leading zeros.
std::string IntToText(int32_t value);

// Latin-1 bytes (one character per byte) to UTF-8.
std::string Latin1ToUtf8(std::string_view latin1);

// UTF-8 to 8-bit text: one byte per UTF-16 code unit, its low 8 bits; a unit
// whose low byte is 0 ends the text (U+0141 gives 0x41, U+0100 ends it).
std::string To8Bit(std::string_view utf8);

// The same into a caller's buffer, as snprintf does: writes at most
// capacity - 1 bytes and a NUL (nothing when capacity is 0; maybe more zeros
// after the NUL, within capacity) and gives the length of the whole 8-bit
// text, which is never more than utf8.size().
//
// The list view gets a text for every cell of every rebuild: a short ASCII
// one goes over inline, as it is, in two words (the zero padding brings the
// NUL; an ASCII NUL ends the text as U+0000 does).
size_t To8BitOfAnyText(std::string_view utf8, char* out, size_t capacity);
inline size_t To8Bit(std::string_view utf8, char* out, size_t capacity) {
  if (utf8.size() <= ShortText::kCapacity && capacity > ShortText::kCapacity) [[likely]] {
    const ShortText text = ShortText::Of(utf8);
    if (text.IsAscii()) [[likely]] {
      text.CopyTo(out);
      return text.FirstZero();
    }
  }
  return To8BitOfAnyText(utf8, out, capacity);
}
