// The colour index answers as the walk of the rule set does, for rule sets
// full of repeated colours, undefined and negative components.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "core/rule_index.h"
#include "core/rules.h"

namespace {

// The lookup as the rule set's walk reads, without a pixmap.
int32_t Walk(const std::vector<TRegel>& rules, uint32_t argb) {
  // Alpha is left out of the comparison, and only the pixel is masked. A rule's components stay as
  // they are, so 256 matches no pixel rather than matching 0.
  const int32_t red = static_cast<int32_t>((argb >> 16) & 0xFF);
  const int32_t green = static_cast<int32_t>((argb >> 8) & 0xFF);
  const int32_t blue = static_cast<int32_t>(argb & 0xFF);
  for (const TRegel& rule : rules)
    if (rule.Red == red && rule.Green == green && rule.Blue == blue) return rule.Tile;
  // No match gives the same answer as a rule for tile 0.
  return 0;
}

TEST(RuleIndexTest, AgreesWithTheWalkOnRandomRuleSets) {
  // The fixed seed makes a failure repeatable.
  std::mt19937 random(12345);
  // Few distinct values, so colours repeat; some outside 0..255.
  const std::vector<int32_t> components = {0, 1, 2, 127, 128, 254, 255, 256, 300, -1, -256, 511};
  std::uniform_int_distribution<size_t> pick(0, components.size() - 1);
  std::uniform_int_distribution<int32_t> tile(-1000, 100000);
  std::uniform_int_distribution<uint32_t> alpha(0, 255);
  // Twelve component values allow 12 * 12 * 12 = 1728 colours, so 5000 rules must repeat some; the
  // index then has to give the first.
  for (size_t count : {0, 1, 2, 7, 64, 255, 256, 1000, 5000}) {
    std::vector<TRegel> rules(count);
    for (TRegel& rule : rules) {
      rule.Red = components[pick(random)];
      rule.Green = components[pick(random)];
      rule.Blue = components[pick(random)];
      rule.Tile = tile(random);
    }
    const RuleIndex index(rules);
    for (int i = 0; i < 3000; ++i) {
      // Masking turns 256 and -256 into 0, and -1 and 511 into 255. Pixels therefore often hit the
      // very values an index would confuse if it masked the rules as well.
      const uint32_t argb = (alpha(random) << 24) |
                            ((static_cast<uint32_t>(components[pick(random)]) & 0xFF) << 16) |
                            ((static_cast<uint32_t>(components[pick(random)]) & 0xFF) << 8) |
                            (static_cast<uint32_t>(components[pick(random)]) & 0xFF);
      ASSERT_EQ(index.Find(argb), Walk(rules, argb)) << count << " rules, pixel " << argb;
    }
  }
}

TEST(RuleIndexTest, HoldsManyDistinctColours) {
  std::vector<TRegel> rules;
  // Red and green hold the low 16 bits of i, so the first 65536 colours all differ and the
  // remaining 4464 repeat earlier ones. For i = 65541 the colour is 5, 0, 35 again, and the answer
  // must be tile 5.
  for (int32_t i = 0; i < 70000; ++i) {
    TRegel rule;
    rule.Red = i & 0xFF;
    rule.Green = (i >> 8) & 0xFF;
    rule.Blue = (i * 7) & 0xFF;
    rule.Tile = i;
    rules.push_back(rule);
  }
  const RuleIndex index(rules);
  for (int32_t i = 0; i < 70000; i += 7) {
    const uint32_t argb = 0xFF000000u | (static_cast<uint32_t>(i & 0xFF) << 16) |
                          (static_cast<uint32_t>((i >> 8) & 0xFF) << 8) |
                          static_cast<uint32_t>((i * 7) & 0xFF);
    EXPECT_EQ(index.Find(argb), Walk(rules, argb));
  }
  // A miss among many colours: red 0x12 and green 0x34 belong to i = 13330, whose blue is 0x7E and
  // not 0x56, so both sides give 0.
  EXPECT_EQ(index.Find(0xFF123456), Walk(rules, 0xFF123456));
}

}  // namespace
