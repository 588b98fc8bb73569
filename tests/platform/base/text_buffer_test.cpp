// The quick forms of the text rules: 8-bit text into a caller's buffer, the
// packed short texts behind it, and integer to text over many values.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/short_text.h"
#include "platform/base/text.h"

namespace {

// Around the 15-byte limit of the quick path, ASCII or not, with a NUL or a
// unit that ends the text.
std::vector<std::string> Utf8Texts() {
  std::vector<std::string> texts = {
      "", "7", "n.d.", "Gr\xC3\xBCn", "\xC5\x81odz", "ab\xC4\x80" "cd", "\xF0\x9F\x98\x80",
      std::string("a\0b", 3), std::string("\0", 1), "\xFF\xFE", "123456789012345",
      "1234567890123456", "12345678901234\xC3\xBC", std::string(300, 'q'),
  };
  for (size_t size = 1; size <= 17; ++size) texts.push_back(std::string(size, static_cast<char>('a' + size)));
  return texts;
}

TEST(To8BitIntoABuffer, GivesWhatTheStringFormGives) {
  for (const std::string& utf8 : Utf8Texts()) {
    const std::string expected = To8Bit(utf8);
    for (size_t capacity : {size_t{1}, size_t{3}, size_t{16}, size_t{64}, utf8.size() + 1}) {
      std::vector<char> buffer(capacity + 8, '#');
      const size_t length = To8Bit(utf8, buffer.data(), capacity);
      EXPECT_EQ(length, expected.size()) << utf8 << " in " << capacity;
      // Cut to the buffer like snprintf, NUL-terminated, nothing written past it.
      const size_t kept = std::min(expected.size(), capacity - 1);
      EXPECT_EQ(std::string(buffer.data(), kept), expected.substr(0, kept)) << utf8 << " in " << capacity;
      EXPECT_EQ(buffer[kept], '\0') << utf8 << " in " << capacity;
      for (size_t i = capacity; i < buffer.size(); ++i) {
        ASSERT_EQ(buffer[i], '#') << utf8 << " in " << capacity;
      }
    }
    char untouched = '#';
    EXPECT_EQ(To8Bit(utf8, &untouched, 0), expected.size());
    EXPECT_EQ(untouched, '#');
  }
}

TEST(ShortText, PacksEveryLengthExactly) {
  const char source[] = "abcdefghijklmno\0zzzz";  // a NUL after 15 bytes
  for (size_t size = 0; size <= ShortText::kCapacity; ++size) {
    const ShortText packed = ShortText::Of(std::string_view(source, size));
    char bytes[16];
    packed.CopyTo(bytes);
    EXPECT_EQ(std::string(bytes, size), std::string(source, size)) << size;
    for (size_t i = size; i < 16; ++i) EXPECT_EQ(bytes[i], '\0') << size << ':' << i;
    EXPECT_EQ(packed.FirstZero(), size);

    // The same from a NUL-terminated copy.
    std::string terminated(source, size);
    size_t counted = 99;
    const ShortText same = ShortText::OfTerminated(terminated.c_str(), counted);
    EXPECT_EQ(counted, size);
    EXPECT_EQ(same.low, packed.low) << size;
    EXPECT_EQ(same.high, packed.high) << size;
  }
  // A longer text says so, and only its first 15 bytes are packed.
  const std::string longer = std::string(source, ShortText::kCapacity) + "p";
  size_t counted = 0;
  const ShortText cut = ShortText::OfTerminated(longer.c_str(), counted);
  EXPECT_EQ(counted, ShortText::kCapacity + 1);
  const ShortText first = ShortText::Of(std::string_view(source, ShortText::kCapacity));
  EXPECT_EQ(cut.low, first.low);
  EXPECT_EQ(cut.high, first.high);
  EXPECT_FALSE(ShortText::Of("gr\xC3\xBC").IsAscii());
  EXPECT_TRUE(ShortText::Of("n.d.").IsAscii());
}

TEST(IntToText, AgreesWithTheStandardLibrary) {
  std::vector<int32_t> values = {INT32_MIN, INT32_MIN + 1, INT32_MAX, INT32_MAX - 1, 1000000000, -1000000000,
                                 999999999, 99999999, 10000000};
  for (int32_t value = -12000; value <= 12000; ++value) values.push_back(value);
  for (int32_t power = 1; power <= 100000000; power *= 10) {
    for (int32_t value : {power - 1, power, power + 1, -power, 7 * power}) values.push_back(value);
  }
  for (int32_t value : values) ASSERT_EQ(IntToText(value), std::to_string(value)) << value;
}

}  // namespace
