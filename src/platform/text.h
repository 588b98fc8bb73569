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

// Latin-1 bytes (one character per byte) to UTF-8, and back (characters above
// U+00FF keep only the low byte of their code; used by the 8-bit list view).
std::string Latin1ToUtf8(std::string_view latin1);
