// Text rules shared by every module: text to integer and integer to text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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
