// Text to integer and integer to text, as every module reads and writes numbers.
#include "platform/base/text.h"

#include <algorithm>
#include <charconv>

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

}  // namespace

int32_t TextToInt(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  uint32_t base = 10;
  if (i < text.size() && text[i] == '%') {
    base = 2;
    ++i;
  } else if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  }
  // Unsigned arithmetic wraps modulo 2^32 by definition.
  uint32_t value = 0;
  for (; i < text.size(); ++i) {
    const int digit = DigitValue(text[i]);
    if (digit >= static_cast<int>(base)) break;
    value = value * base + static_cast<uint32_t>(digit);
  }
  if (negative) value = 0u - value;
  return static_cast<int32_t>(value);
}

std::string IntToText(int32_t value) {
  char buffer[12];  // "-2147483648" is the longest
  char* end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return std::string(buffer, end);
}

std::string Latin1ToUtf8(std::string_view latin1) {
  std::string out;
  out.reserve(latin1.size());
  for (const char ch : latin1) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

namespace {

// The next code point of UTF-8 text; malformed bytes stand for themselves.
char32_t NextCodePoint(std::string_view text, size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3
                                : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || i + length > text.size()) {
    ++i;
    return lead;
  }
  char32_t code = length == 1 ? lead : lead & (0x7F >> length);
  for (int k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) {
      ++i;
      return lead;
    }
    code = (code << 6) | (next & 0x3F);
  }
  i += length;
  return code;
}

}  // namespace

// To8Bit into a buffer for any text, long or not ASCII.
size_t To8BitOfAnyText(std::string_view utf8, char* out, size_t capacity) {
  if (capacity == 0) return To8Bit(utf8).size();
  const size_t room = capacity - 1;
  const size_t direct = std::min(utf8.size(), room);
  // The plain ASCII run (no NUL) that fits needs no decoding.
  size_t i = 0;
  while (i < direct && static_cast<unsigned char>(utf8[i]) - 1u < 0x7Fu) {
    out[i] = utf8[i];
    ++i;
  }
  size_t length = i;
  auto put = [&](char32_t unit) {
    if (length < room) out[length] = static_cast<char>(unit & 0xFF);
    ++length;
  };
  while (i < utf8.size()) {
    const char32_t code = NextCodePoint(utf8, i);
    if (code >= 0x10000) {
      // A surrogate pair: two units, each giving its low byte.
      const char32_t v = code - 0x10000;
      const char32_t high = 0xD800 + (v >> 10);
      const char32_t low = 0xDC00 + (v & 0x3FF);
      if ((high & 0xFF) == 0) break;
      put(high);
      if ((low & 0xFF) == 0) break;
      put(low);
      continue;
    }
    if ((code & 0xFF) == 0) break;
    put(code);
  }
  out[std::min(length, room)] = '\0';
  return length;
}

std::string To8Bit(std::string_view utf8) {
  // Never longer than its UTF-8 text.
  std::string out(utf8.size(), '\0');
  out.resize(To8Bit(utf8, out.data(), out.size() + 1));
  return out;
}
