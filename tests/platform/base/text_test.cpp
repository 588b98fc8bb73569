// Text to integer and integer to text.
#include "platform/base/text.h"

#include <gtest/gtest.h>

#include <climits>

// A sign may stand before the $ (hex) or % (binary) prefix, and reading ends at the first
// character that is no digit of the base: "0x10" gives 0, and "%2" has no digit at all. Values
// wrap modulo 2^32, so 4294967297 gives 1.
TEST(TextToInt, ReadsEveryForm) {
  const struct { const char* text; int32_t value; } cases[] = {
      {"0", 0},          {"42", 42},          {"-7", -7},         {"+9", 9},
      {"$1F", 31},       {"$ff", 255},        {"$Ff", 255},       {"%101", 5},
      {"-$10", -16},     {"+%11", 3},         {" \t\n\v\f\r12", 12}, {"12ab", 12},
      {"3.9", 3},        {"0x10", 0},         {"1 2", 1},         {"", 0},
      {"abc", 0},        {"-", 0},            {"$", 0},           {"%2", 0},
      {"- 5", 0},        {"$ 5", 0},          {"+-5", 0},         {"16px", 16},
      {"4294967297", 1}, {"2147483648", INT32_MIN}, {"-2147483648", INT32_MIN},
      {"4294967295", -1}, {"$FFFFFFFF", -1},  {"$100000001", 1},
      {"\xEF\xBB\xBF" "7", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(TextToInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(IntToText, WritesPlainDecimal) {
  // INT32_MIN has no positive counterpart in int32_t, so negating it before writing its digits
  // would overflow.
  const struct { int32_t value; const char* text; } cases[] = {
      {0, "0"}, {7, "7"}, {-7, "-7"}, {256, "256"}, {INT32_MAX, "2147483647"},
      {INT32_MIN, "-2147483648"},
  };
  for (const auto& c : cases) EXPECT_EQ(IntToText(c.value), c.text);
}

TEST(Latin1ToUtf8, KeepsEachByteAsOneCharacter) {
  EXPECT_EQ(Latin1ToUtf8("Gr\xFCn"), "Gr\xC3\xBCn");
  EXPECT_EQ(Latin1ToUtf8(std::string_view("a\0b", 3)), std::string("a\0b", 3));
  // A byte order mark is kept like other text: EF turns into C3 AF.
  EXPECT_EQ(Latin1ToUtf8("\xEF\xBB\xBF"), "\xC3\xAF\xC2\xBB\xC2\xBF");
}

TEST(To8Bit, KeepsTheLowByteOfEachUnit) {
  // A hex escape swallows every hex digit after it, so literals are split before letters such as
  // "cd". Unit D83D has the low byte 3D, which is '='.
  const struct { const char* utf8; std::string bytes; } cases[] = {
      {"Tile", "Tile"},
      {"Grün", "Gr\xFCn"},
      {"n.d.", "n.d."},
      {"\xC5\x81" "x", "Ax"},           // U+0141 arrives as U+0041
      {"ab\xC4\x80" "cd", "ab"},        // U+0100 ends the text
      {"\xE2\x82\xAC", "\xAC"},         // U+20AC
      {"\xF0\x9F\x98\x80", "="},        // U+1F600: units D83D DE00; 00 ends it
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(To8Bit(c.utf8), c.bytes) << c.utf8;
}
