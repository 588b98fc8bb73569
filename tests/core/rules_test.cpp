// The rule set, the colour lookup (plain walk and index) and image loading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/rule_index.h"
#include "core/rules.h"
#include "fake_ui.h"
#include "test_files.h"

namespace {

// RegelList is global and outlives a test, so it is emptied on both sides: no rule leaks in from
// an earlier test or out to a later one.
class RulesTest : public ::testing::Test {
 protected:
  void SetUp() override { RegelList.clear(); }
  void TearDown() override { RegelList.clear(); }
  FakeUi ui;
};

Pixmap OnePixel(uint32_t argb) {
  Pixmap pixmap;
  pixmap.width = 1;
  pixmap.height = 1;
  pixmap.pixels = {argb};
  return pixmap;
}

TEST_F(RulesTest, CreateRuleAppendsInTheRecordsOrderAndRebuildsTheView) {
  CreateRule(4, 9, 9, 9);
  CreateRule(7, 1, 2, 3);
  ASSERT_EQ(RegelList.size(), 2u);
  EXPECT_EQ(RegelList.back(), Rule(7, 1, 2, 3));
  // Checks two fields by name, because comparing with Rule(...) alone would not notice if both
  // sides mixed up tile and colour in the same way.
  EXPECT_EQ(RegelList.back().Red, 1);
  EXPECT_EQ(RegelList.back().Tile, 7);
  EXPECT_EQ(ui.calls, (std::vector<std::string>{"Rebuild", "Rebuild"}));
  // The sizes show that the rule is already in the list when the view rebuilds.
  EXPECT_EQ(ui.sizeAtRebuild, (std::vector<size_t>{1, 2}));
  ASSERT_FALSE(ui.rows.empty());
  EXPECT_EQ(ui.rows.back(), Rule(7, 1, 2, 3));
}

struct LookupCase {
  const char* what;
  std::vector<TRegel> rules;
  // Alpha, red, green and blue from the top byte down: 0xFF030201 is red 3, green 2, blue 1.
  uint32_t pixel;
  // 0 stands both for no match and for a rule whose tile is 0; the lookup's result does not tell
  // them apart.
  int32_t tile;
};

TEST_F(RulesTest, LookupGivesTheFirstRuleOfThePixelsColour) {
  // Alpha plays no part in the match. A rule channel outside 0 to 255 matches no pixel and must
  // not be cut to its low byte: 256 would become 0 and match black, -1 would become 255 and match
  // white. Such a rule does not block a later one of the pixel's real colour.
  const std::vector<LookupCase> cases = {
      {"empty rule set", {}, 0xFF000000, 0},
      {"no rule of that colour", {Rule(3, 1, 2, 3), Rule(4, 3, 2, 1)}, 0xFF010204, 0},
      {"first of two equal colours", {Rule(5, 1, 2, 3), Rule(6, 1, 2, 3)}, 0xFF010203, 5},
      {"later rule of a colour", {Rule(9, 0, 0, 0), Rule(5, 1, 2, 3), Rule(6, 1, 2, 3)},
       0xFF010203, 5},
      {"same tile, first colour", {Rule(4, 1, 1, 1), Rule(4, 2, 2, 2)}, 0xFF010101, 4},
      {"same tile, second colour", {Rule(4, 1, 1, 1), Rule(4, 2, 2, 2)}, 0xFF020202, 4},
      {"channels in order", {Rule(1, 1, 2, 3), Rule(2, 3, 2, 1)}, 0xFF030201, 2},
      {"tileset rule 256", {Rule(3, 256, 256, 256)}, 0xFF000000, 0},
      {"256 is not 0", {Rule(9, 256, 0, 0)}, 0xFF000000, 0},
      {"512 is not 0", {Rule(9, 0, 512, 0)}, 0xFF000000, 0},
      {"-256 is not 0", {Rule(9, 0, 0, -256)}, 0xFF000000, 0},
      {"-1 is not 255", {Rule(9, -1, 255, 255)}, 0xFFFFFFFF, 0},
      {"undefined first, defined later", {Rule(8, 0, 0, 256), Rule(2, 0, 0, 0)}, 0xFF000000, 2},
      {"transparent black", {Rule(8, 0, 0, 0)}, 0x00000000, 8},
      {"half transparent", {Rule(8, 1, 2, 3)}, 0x7F010203, 8},
      {"tile 0 and no match alike", {Rule(0, 5, 5, 5)}, 0xFF050505, 0},
      {"negative tile", {Rule(-7, 5, 5, 5)}, 0xFF050505, -7},
      {"white", {Rule(1, 255, 255, 254), Rule(2, 255, 255, 255)}, 0xFFFFFFFF, 2},
  };
  for (const LookupCase& c : cases) {
    // GetTileID reads the global list while RuleIndex is built from the rules it is handed, so
    // both get the same set and must give the same tile.
    RegelList = c.rules;
    const Pixmap pixmap = OnePixel(c.pixel);
    EXPECT_EQ(GetTileID(pixmap, 0, 0), c.tile) << c.what << " (walk)";
    EXPECT_EQ(RuleIndex(c.rules).Find(c.pixel), c.tile) << c.what << " (index)";
  }
}

TEST_F(RulesTest, LookupReadsThePixelAtColumnAndRow) {
  Pixmap pixmap;
  pixmap.width = 3;
  pixmap.height = 2;
  // Rows lie one after another, so a pixel sits at row * width + column. Column 0 of row 1 is
  // entry 3 with blue 4, which the rules below map to tile 40. Unequal sides make a swap of column
  // and row visible.
  pixmap.pixels = {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004, 0xFF000005, 0xFF000006};
  for (int32_t blue = 1; blue <= 6; ++blue) CreateRule(10 * blue, 0, 0, blue);
  EXPECT_EQ(GetTileID(pixmap, 0, 0), 10);
  EXPECT_EQ(GetTileID(pixmap, 2, 0), 30);
  EXPECT_EQ(GetTileID(pixmap, 0, 1), 40);
  EXPECT_EQ(GetTileID(pixmap, 2, 1), 60);
}

// A pixel that the json twin lists, found by a property of its samples.
struct SuitePixel {
  // x stays -1 when no pixel qualifies; callers check this before using the position.
  int x = -1, y = -1;
  // Samples keep the depth of the file, so those of a 16-bit image go beyond 255.
  uint32_t red = 0, green = 0, blue = 0, alpha = 0;
};
// The samples are a flat list with four values per pixel, so the caller supplies the width to turn
// a position into x and y. Sample 132 at width 32 belongs to pixel 33, which is x 1, y 1. The
// first pixel that satisfies the condition is returned.
template <typename Wanted>
SuitePixel FindSuitePixel(const std::string& name, int width, Wanted wanted) {
  const std::vector<uint32_t> samples = PngSuiteSamples(name);
  // Adding 3 on the left avoids size() - 3, which would wrap to a huge unsigned number for an
  // empty list.
  for (size_t i = 0; i + 3 < samples.size(); i += 4) {
    SuitePixel p;
    p.x = static_cast<int>(i / 4) % width;
    p.y = static_cast<int>(i / 4) / width;
    p.red = samples[i];
    p.green = samples[i + 1];
    p.blue = samples[i + 2];
    p.alpha = samples[i + 3];
    if (wanted(p)) return p;
  }
  return SuitePixel();
}

TEST_F(RulesTest, DecodedPngPixelsMatchRulesOfTheirEightBitColour) {
  struct Case {
    const char* file;
    SuitePixel pixel;
    TRegel rule;  // the rule it must match
  };
  const SuitePixel grey128 = FindSuitePixel("basn0g08", 32, [](const SuitePixel& p) {
    return p.red == 128;
  });
  const SuitePixel greyAlpha = FindSuitePixel("basn4a08", 32, [](const SuitePixel& p) {
    // A partly transparent mid grey: had the decoder multiplied colour by alpha, the value would
    // shrink and the rule would no longer match.
    return p.alpha > 0 && p.alpha < 255 && p.red > 100 && p.red < 160;
  });
  // A 16-bit red sample 0x12xx with a low byte that rounding would carry.
  const SuitePixel deep = FindSuitePixel("basn6a16", 32, [](const SuitePixel& p) {
    // The lookup expects the high byte alone. A sample of 0x12C0 must give 0x12, where rounding
    // would give 0x13.
    return (p.red >> 8) == 0x12 && (p.red & 0xFF) >= 0x80;
  });
  ASSERT_GE(grey128.x, 0);
  ASSERT_GE(greyAlpha.x, 0);
  ASSERT_GE(deep.x, 0);
  const int32_t g = static_cast<int32_t>(greyAlpha.red);
  const std::vector<Case> cases = {
      {"basn0g08.png", grey128, Rule(1, 128, 128, 128)},
      {"basn4a08.png", greyAlpha, Rule(2, g, g, g)},
      {"basn6a16.png", deep,
       Rule(3, 0x12, static_cast<int32_t>(deep.green >> 8), static_cast<int32_t>(deep.blue >> 8))},
  };
  for (const Case& c : cases) {
    std::unique_ptr<Pixmap> pixmap = LoadFileToPixmap(PngSuite(c.file));
    ASSERT_NE(pixmap, nullptr) << c.file;
    // The first rule is a near miss with red one higher. For the 16-bit file that is 0x13, the
    // rounded-up value, so a decoder that rounds red would return tile 99.
    RegelList = {Rule(99, c.rule.Red + 1, c.rule.Green, c.rule.Blue), c.rule};
    EXPECT_EQ(GetTileID(*pixmap, c.pixel.x, c.pixel.y), c.rule.Tile) << c.file;
  }
}

// The content decides the format, not the name. Folders, pipes and endless devices such as
// /dev/zero must give null without blocking or reading forever.
TEST_F(RulesTest, LoadFileToPixmapGivesAnImageOnlyForADecodableFile) {
  TempDir dir;
  WriteFileBytes(dir / "notes.txt", "Dies ist kein Bild.\n");
  WriteFileBytes(dir / "picture.bmp", ReadFileBytes(PngSuite("basn2c08.png")));
  WriteFileBytes(dir / "small.tga", TgaBytes(5, 3, 10, 20, 30));
  std::filesystem::create_directory(dir / "folder.png");

  struct Case {
    std::string path;
    int width, height;  // 0 for none
  };
  const std::vector<Case> cases = {
      {"", 0, 0},
      {dir / "missing.png", 0, 0},
      {dir / "folder.png", 0, 0},
      {dir / "notes.txt", 0, 0},
      {MakeFifo(dir / "pipe.png"), 0, 0},
      {"/dev/zero", 0, 0},
      {"/dev/urandom", 0, 0},
      {dir / "picture.bmp", 32, 32},
      {dir / "small.tga", 5, 3},
  };
  for (const Case& c : cases) {
    std::unique_ptr<Pixmap> pixmap = LoadFileToPixmap(c.path);
    if (c.width == 0) {
      EXPECT_EQ(pixmap, nullptr) << c.path;
      continue;
    }
    ASSERT_NE(pixmap, nullptr) << c.path;
    EXPECT_EQ(pixmap->width, c.width) << c.path;
    EXPECT_EQ(pixmap->height, c.height) << c.path;
  }
  // The PNG under a .bmp name decodes as the PNG it is.
  std::unique_ptr<Pixmap> png = LoadFileToPixmap(dir / "picture.bmp");
  const std::vector<uint32_t> samples = PngSuiteSamples("basn2c08");
  ASSERT_NE(png, nullptr);
  ASSERT_GE(samples.size(), 4u);
  // The mask drops alpha, since the expected value is built from the three colour samples.
  EXPECT_EQ(ReadPixel(*png, 0, 0) & 0xFFFFFF, (samples[0] << 16) | (samples[1] << 8) | samples[2]);
  std::unique_ptr<Pixmap> tga = LoadFileToPixmap(dir / "small.tga");
  ASSERT_NE(tga, nullptr);
  // The last pixel of the 5 x 3 image. 0x0A141E is 10, 20, 30, which also shows that the
  // blue-first order of TGA data was turned round.
  EXPECT_EQ(ReadPixel(*tga, 4, 2) & 0xFFFFFF, 0x0A141Eu);
  // Failed loads report nothing to the view; the null result is the sole sign, and telling the
  // user is left to the caller.
  EXPECT_TRUE(ui.calls.empty());
}

}  // namespace
