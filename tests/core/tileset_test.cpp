// Rules made from a tileset image: the tile count, the order of the view's
// refreshes, and the failures that keep the old rules.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/tileset.h"
#include "fake_ui.h"
#include "test_files.h"

namespace {

// LoadTileset gets no more than a path. The tile size comes from the fields set on ui, and the
// outcome is read from the global RegelList and from what ui recorded.
class TilesetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegelList = {Rule(0, 1, 2, 3), Rule(1, 4, 5, 6), Rule(2, 7, 8, 9)};
    ui.rows = RegelList;
  }
  void TearDown() override { RegelList.clear(); }

  // The size is part of the name, so images of different sizes can exist side by side in one test.
  std::string Image(int width, int height) {
    const std::string path =
        dir / ("tiles_" + std::to_string(width) + "x" + std::to_string(height) + ".bmp");
    WriteFileBytes(path, BmpBytes(width, height, 40, 80, 120));
    return path;
  }

  // The rule set a tileset of `count` tiles gives.
  static std::vector<TRegel> FreshRules(int32_t count) {
    std::vector<TRegel> rules;
    // 256 lies outside the range of a colour channel, so these rules match no pixel until they are
    // given a real colour. Tiles count from 0.
    for (int32_t n = 0; n < count; ++n) rules.push_back(Rule(n, 256, 256, 256));
    return rules;
  }

  TempDir dir;
  FakeUi ui;
};

// Columns and rows are cut to whole tiles before they are multiplied: 100 x 50 with 16 x 32 tiles
// gives 6 * 1 = 6, whereas dividing the areas would give 9. Without a typed size the image height
// is the side of a square tile, so 100 x 32 gives 3 and 32 x 256 gives 0. A divisor of zero yields
// no count, which differs from a count of 0; a negative size passes through as a negative count.
TEST(TileCountTest, DividesTruncatingEachQuotientFirst) {
  struct Case {
    int32_t width, height;
    bool typed;
    int32_t tileWidth, tileHeight;
    std::optional<int32_t> count;
  };
  const std::vector<Case> cases = {
      {256, 32, false, 0, 0, 8},      {100, 32, false, 0, 0, 3},
      {32, 256, false, 0, 0, 0},      {31, 32, false, 0, 0, 0},
      {32, 32, false, 0, 0, 1},       {256, 64, true, 16, 16, 64},
      {100, 50, true, 32, 16, 9},     {100, 50, true, 16, 32, 6},
      {32, 32, true, 64, 64, 0},      {256, 64, true, -16, 16, -64},
      {256, 64, true, 16, 0, std::nullopt}, {256, 64, true, 0, 16, std::nullopt},
      {256, 0, false, 0, 0, std::nullopt},  {256, 64, false, 0, 0, 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TileCount(c.width, c.height, c.typed, c.tileWidth, c.tileHeight), c.count)
        << c.width << "x" << c.height << (c.typed ? " typed " : " auto ") << c.tileWidth << "x"
        << c.tileHeight;
  }
}

TEST_F(TilesetTest, MakesOneUndefinedRulePerTileAndRefreshesInOrder) {
  struct Case {
    int width, height;
    bool typed;
    std::string tileWidth, tileHeight;
    int32_t count;
  };
  // Typed sizes are read as leniently as rule numbers: " 16px" is 16 and "$20" is 32, so 100 x 50
  // gives 6 * 1 tiles. With typed off the texts are ignored, which is why "0" and "0" still give
  // 100 / 50 = 2.
  const std::vector<Case> cases = {
      {256, 32, false, "", "", 8},         {100, 32, false, "", "", 3},
      {256, 64, true, "16", "16", 64},     {100, 50, true, "32", "16", 9},
      {100, 50, true, "16", "32", 6},      {32, 256, false, "", "", 0},
      {32, 32, true, "64", "64", 0},       {100, 50, true, " 16px", "$20", 6},
      {100, 50, false, "0", "0", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " + c.tileWidth +
                 "/" + c.tileHeight);
    // Every case starts from three old rules again, so the size seen at Clear is 3 whatever the
    // case before left behind.
    RegelList = {Rule(0, 1, 2, 3), Rule(1, 4, 5, 6), Rule(2, 7, 8, 9)};
    ui.calls.clear();
    ui.sizeAtClear.clear();
    ui.sizeAtRebuild.clear();
    ui.typedSize = c.typed;
    ui.widthText = c.tileWidth;
    ui.heightText = c.tileHeight;

    LoadTileset(Image(c.width, c.height));

    EXPECT_EQ(RegelList, FreshRules(c.count));
    EXPECT_EQ(ui.rows, FreshRules(c.count));
    // The view is emptied while the old rules are still there, then rebuilt
    // after every new rule and once more at the end.
    std::vector<std::string> calls = {"Clear"};
    std::vector<size_t> sizes;
    for (int32_t n = 1; n <= c.count; ++n) sizes.push_back(static_cast<size_t>(n));
    // The closing rebuild sees the full list once more: 3 tiles give sizes 1, 2, 3, 3, and an
    // image without tiles still gives one rebuild at size 0.
    sizes.push_back(static_cast<size_t>(c.count));
    calls.insert(calls.end(), sizes.size(), "Rebuild");
    EXPECT_EQ(ui.calls, calls);
    EXPECT_EQ(ui.sizeAtClear, std::vector<size_t>{3});
    EXPECT_EQ(ui.sizeAtRebuild, sizes);
  }
}

TEST_F(TilesetTest, ReplacesEveryRuleAlsoWhenTheCountStaysTheSame) {
  RegelList.clear();
  // Eight old rules meet eight new tiles, so an import that merely adjusted the length of the list
  // would leave the old colours in place.
  for (int32_t n = 0; n < 8; ++n) RegelList.push_back(Rule(n, n, 2 * n, 3 * n));
  LoadTileset(Image(256, 32));
  EXPECT_EQ(RegelList, FreshRules(8));
}

TEST_F(TilesetTest, ImagesOfOneSizeGiveTheSameRulesWhateverTheirContentOrFormat) {
  WriteFileBytes(dir / "a.bmp", BmpBytes(32, 32, 0, 0, 0));
  WriteFileBytes(dir / "b.tga", TgaBytes(32, 32, 200, 100, 50));
  ui.typedSize = true;
  ui.widthText = "16";
  ui.heightText = "8";
  // All four are 32 x 32, so 16 x 8 tiles give 2 * 4 = 8 rules each time.
  for (const std::string& path : {dir / "a.bmp", dir / "b.tga", PngSuite("basn0g08.png"),
                                   PngSuite("basn6a16.png")}) {
    LoadTileset(path);
    EXPECT_EQ(RegelList, FreshRules(8)) << path;
  }
}

TEST_F(TilesetTest, FailuresKeepTheRulesAndTellWhy) {
  WriteFileBytes(dir / "notes.txt", "kein Bild");
  std::filesystem::create_directory(dir / "folder");
  // A good image, so the cases that use it can fail on the typed size alone.
  const std::string image = Image(64, 32);
  struct Case {
    std::string path;
    bool typed;
    std::string tileWidth, tileHeight;
    // Empty where the load ends silently, as with an empty path or a missing file; a folder, pipe
    // or device does get a notice.
    std::vector<std::string> notices;
  };
  const std::string noImage = "Das Tileset konnte nicht geladen werden.";
  const std::string badSize = "Die Tile-Größe ist ungültig.";
  // Texts without a usable number read as 0, and so does "-0". A zero on either side is enough to
  // refuse the size.
  const std::vector<Case> cases = {
      {"", false, "", "", {}},
      {dir / "missing.png", false, "", "", {}},
      {dir / "folder", false, "", "", {noImage}},
      {dir / "notes.txt", false, "", "", {noImage}},
      {MakeFifo(dir / "pipe.png"), false, "", "", {noImage}},
      {"/dev/zero", false, "", "", {noImage}},
      {image, true, "", "16", {badSize}},
      {image, true, "16", "", {badSize}},
      {image, true, "16", "abc", {badSize}},
      {image, true, "0", "0", {badSize}},
      {image, true, "-0", "16", {badSize}},
  };
  const std::vector<TRegel> before = RegelList;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " " + c.tileWidth + "/" + c.tileHeight);
    ui.calls.clear();
    ui.notices.clear();
    ui.typedSize = c.typed;
    ui.widthText = c.tileWidth;
    ui.heightText = c.tileHeight;
    LoadTileset(c.path);
    EXPECT_EQ(RegelList, before);
    EXPECT_EQ(ui.rows, before);
    EXPECT_EQ(ui.notices, c.notices);
    // Notices are recorded among the calls too, so equal counts mean that neither Clear nor
    // Rebuild ran. Both records are therefore emptied before each case.
    EXPECT_EQ(ui.calls.size(), c.notices.size());
  }
}

}  // namespace
