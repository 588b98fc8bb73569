// The map writer: the file's layout, the same cells and updates as the plain
// per-pixel algorithm, the completeness question, the progress display, the
// tileset copy and the failures that leave an existing map alone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/map_writer.h"
#include "fake_ui.h"
#include "support/child_process.h"
#include "support/literal_map_writer.h"
#include "test_files.h"

namespace {

// Compared as a whole with the recorded "Confirm:" call, line break included, so a change of
// wording in the writer has to be made here too.
const char kQuestion[] =
    "Das Reglement ist nicht vollständig. Dies kann zu Fehlern bei der Übersetzung führen.\n"
    "Trotzdem Konvertieren?";
const char kWriteFailed[] = "Die Map konnte nicht geschrieben werden.";

// Calls `pixel` once for each pixel, row by row from the top. Callers whose function draws random
// numbers depend on this order for a repeatable picture.
Pixmap MakePixmap(int32_t width, int32_t height,
                  const std::function<uint32_t(int32_t, int32_t)>& pixel) {
  Pixmap pixmap;
  pixmap.width = width;
  pixmap.height = height;
  pixmap.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      pixmap.pixels[static_cast<size_t>(y) * width + x] = pixel(x, y);
  return pixmap;
}

// Four bytes for each value. The expected files use it for the header and for the wide cells.
std::string Le(std::initializer_list<int32_t> values) {
  std::string out;
  for (int32_t v : values) PutLe(out, static_cast<uint32_t>(v), 4);
  return out;
}

std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

// Names directly inside the folder, sorted by the set so that the directory's own order does not
// matter. A temporary file left behind by the writer would show up here. A missing folder throws.
std::set<std::string> Entries(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

class Recorder : public MapWriteObserver {
 public:
  void Progress(const ProgressUpdate& update) override { updates.push_back(update); }
  std::vector<ProgressUpdate> updates;
};

// Fractions are compared exactly, without a tolerance: both writers must arrive at the very same
// value, not just a close one.
bool SameUpdates(const std::vector<ProgressUpdate>& a, const std::vector<ProgressUpdate>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].counter != b[i].counter || a[i].percent != b[i].percent ||
        a[i].fraction != b[i].fraction)
      return false;
  return true;
}

// The rules are global (RegelList), so they are emptied before and after each test; otherwise one
// test's rules would reach the next. A test that sets no rules converts with an empty rule set,
// which raises no question and gives one-byte cells.
class MapWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegelList.clear();
    // Only the path is set; no map exists until a test writes one. Tests that compare the folder's
    // entries rely on this.
    map = dir / "level1.map";
    tileset = dir / "tiles.bmp";
    WriteFileBytes(tileset, BmpBytes(64, 16, 1, 2, 3));
    // The label differs from the path in `map` on purpose of the checks: the closing notice quotes
    // the label, while the file goes to the path given to ConvertIt.
    ui.mapLabel = "C:\\Karten\\level1.map";
    ui.tilesetLabel = tileset;
  }
  void TearDown() override { RegelList.clear(); }

  std::string Converted() const { return "Notify:Konvertiert nach '" + ui.mapLabel + "'"; }

  TempDir dir;
  FakeUi ui;
  std::string map, tileset;
};

// Rules that match no pixel, to bring the rule set to a given size.
void FillUpTo(std::vector<TRegel>& rules, size_t size) {
  while (rules.size() < size) rules.push_back(Rule(1, 256, 256, 256));
}

// Pins the format byte by byte: width - 1 and height - 1 as 32-bit values, then the cells column
// by column. Up to 255 rules a cell takes one byte, from 256 on four. A pixel that no rule matches
// gives 0.
TEST_F(MapWriterTest, FileLayout) {
  // The alpha bytes differ (FF, 00, 80, FF) while the rules name only red, green and blue, so a
  // writer that compared alpha would miss b and c. No rule names d.
  const uint32_t a = 0xFF102030, b = 0x00405060, c = 0x80708090, d = 0xFFFFFFFF;
  const Pixmap twoByTwo = MakePixmap(2, 2, [&](int32_t x, int32_t y) {
    return x == 0 ? (y == 0 ? a : b) : (y == 0 ? c : d);
  });
  std::vector<TRegel> rules255 = {Rule(300, 0x10, 0x20, 0x30), Rule(-1, 0x40, 0x50, 0x60),
                                  Rule(7, 0x70, 0x80, 0x90)};
  FillUpTo(rules255, 255);
  std::vector<TRegel> rules256 = rules255;
  FillUpTo(rules256, 256);
  std::vector<TRegel> columnRules;
  // The tile tells its place: x = 2, y = 1 gives 22. Written by columns the cells read 1, 2, 11,
  // 12, 21, 22; by rows they would read 1, 11, 21, 2, 12, 22.
  for (int32_t x = 0; x < 3; ++x)
    for (int32_t y = 0; y < 2; ++y) columnRules.push_back(Rule(10 * x + y + 1, x, y, 9));

  struct Case {
    const char* what;
    Pixmap image;
    std::vector<TRegel> rules;
    std::string bytes;
  };
  // With 255 rules the tiles 300 and -1 keep just their low byte, 44 and 255; one more rule,
  // though it matches nothing, makes the same cells four bytes wide and keeps the values whole.
  const std::vector<Case> cases = {
      {"1 x 1", MakePixmap(1, 1, [](int32_t, int32_t) { return 0xFF010101u; }),
       {Rule(5, 1, 1, 1)}, Le({0, 0}) + Bytes({5})},
      {"3 x 2 column by column",
       MakePixmap(3, 2, [](int32_t x, int32_t y) {
         return 0xFF000009u | (static_cast<uint32_t>(x) << 16) | (static_cast<uint32_t>(y) << 8);
       }),
       columnRules, Le({2, 1}) + Bytes({1, 2, 11, 12, 21, 22})},
      {"255 rules", twoByTwo, rules255, Le({1, 1}) + Bytes({44, 255, 7, 0})},
      {"256 rules", twoByTwo, rules256, Le({1, 1}) + Le({300, -1, 7, 0})},
      {"empty rule set", twoByTwo, {}, Le({1, 1}) + Bytes({0, 0, 0, 0})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(WriteMapFile(c.image, c.rules, map, nullptr));
    EXPECT_EQ(ReadFileBytes(map), c.bytes) << "fast";
    // WriteMapFile gets its rules as an argument; the literal writer and ConvertIt have no such
    // parameter and work from RegelList, which must therefore be set before them.
    RegelList = c.rules;
    ASSERT_TRUE(WriteMapFileLiterally(c.image, dir / "literal.map", nullptr));
    EXPECT_EQ(ReadFileBytes(dir / "literal.map"), c.bytes) << "literal";
    // Without this, a ConvertIt that wrote nothing would pass on the file left by WriteMapFile.
    std::filesystem::remove(map);
    // The filler rules have components of 256 and raise the completeness question; FakeUi answers
    // yes by default, so the conversion goes on.
    ConvertIt(&c.image, map);
    EXPECT_EQ(ReadFileBytes(map), c.bytes) << "ConvertIt";
    EXPECT_EQ(ui.notices.back(), "Konvertiert nach '" + ui.mapLabel + "'");
  }
}

// Pictures of blocks of colour with noise, over rule sets full of repeats and
// of components that match nothing: every cell and every update as the plain
// algorithm gives them, for strips cut at every kind of edge.
TEST_F(MapWriterTest, SameCellsAndUpdatesAsThePlainAlgorithm) {
  // The fixed seed gives the same numbers on each run. One generator serves all cases in turn, so
  // an added draw or case changes the data of those after it.
  std::mt19937 random(2024);
  std::vector<uint32_t> palette;
  for (int i = 0; i < 48; ++i) palette.push_back(static_cast<uint32_t>(random() & 0xFFFFFF));
  palette[5] = palette[9];
  const auto ruleSet = [&](size_t count) {
    std::vector<TRegel> rules;
    for (size_t i = 0; i < count; ++i) {
      const uint32_t colour = palette[random() % palette.size()];
      // Tiles run from -1000 to 68999, so negative values and values wider than a byte both occur.
      TRegel rule = Rule(static_cast<int32_t>(random() % 70000) - 1000, (colour >> 16) & 0xFF,
                         (colour >> 8) & 0xFF, colour & 0xFF);
      // No 8-bit component equals 256 or a negative number, so such a rule must match nothing. The
      // blue value can also come out as 0, which is an ordinary component.
      if (random() % 10 == 0) rule.Green = 256;
      if (random() % 10 == 0) rule.Blue = -static_cast<int32_t>(random() % 300);
      rules.push_back(rule);
    }
    return rules;
  };
  struct Case {
    int32_t width, height;
    size_t rules;
  };
  // The widths lie on and next to 64 and 128, beside single rows and single columns. The rule
  // counts include none at all and both sides of the change from one-byte to four-byte cells.
  const std::vector<Case> cases = {
      {1, 1, 3},     {1, 5000, 40},  {5000, 1, 300}, {63, 7, 255},   {64, 3, 256},
      {65, 65, 0},   {130, 17, 3},   {129, 100, 300}, {200, 50, 255}, {2, 1100000, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + ", " +
                 std::to_string(c.rules) + " rules");
    const int32_t block = 1 + static_cast<int32_t>(random() % 9);
    const Pixmap image = MakePixmap(c.width, c.height, [&](int32_t x, int32_t y) {
      const uint32_t alpha = static_cast<uint32_t>(random() & 0xFF) << 24;
      if (random() % 50 == 0) return alpha | static_cast<uint32_t>(random() & 0xFFFFFF);
      // Pixels of one block share a colour: with blocks of 4, pixel (9, 5) is in block column 2
      // and row 1 and takes entry 2 * 7 + 1 = 15.
      return alpha | palette[static_cast<size_t>(x / block * 7 + y / block) % palette.size()];
    });
    RegelList = ruleSet(c.rules);
    std::vector<ProgressUpdate> expected;
    ASSERT_TRUE(WriteMapFileLiterally(image, dir / "literal.map", &expected));
    Recorder recorder;
    ASSERT_TRUE(WriteMapFile(image, RegelList, map, &recorder));
    // EXPECT_TRUE keeps the contents out of a failure message; the last case alone has 2.2 million
    // four-byte cells.
    EXPECT_TRUE(ReadFileBytes(map) == ReadFileBytes(dir / "literal.map"));
    EXPECT_TRUE(SameUpdates(recorder.updates, expected));
  }
}

// A rule counts as undefined when a component is above 255. Negative components do not count,
// although they match no pixel either.
TEST_F(MapWriterTest, CompletenessQuestion) {
  const Pixmap image = MakePixmap(2, 2, [](int32_t, int32_t) { return 0xFF000000u; });
  struct Case {
    const char* what;
    std::vector<TRegel> rules;
    bool asked;
  };
  const std::vector<Case> cases = {
      {"all defined", {Rule(1, 0, 0, 0), Rule(2, 255, 255, 255)}, false},
      {"negative components", {Rule(1, -1, 0, 0), Rule(2, 5, -300, 2), Rule(3, 0, 0, INT32_MIN)},
       false},
      {"empty rule set", {}, false},
      {"several undefined", {Rule(0, 1, 2, 3), Rule(1, 1, 256, 3), Rule(2, 1, 2, 1000)}, true},
      {"undefined red", {Rule(0, 256, 0, 0)}, true},
      {"undefined blue", {Rule(0, 0, 0, INT32_MAX)}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RegelList = c.rules;
    ui.calls.clear();
    ConvertIt(&image, map);
    ASSERT_FALSE(ui.calls.empty());
    // Counts equal calls, so several undefined rules must still lead to a single question.
    const size_t questions = std::count(ui.calls.begin(), ui.calls.end(),
                                        std::string("Confirm:") + kQuestion);
    EXPECT_EQ(questions, c.asked ? 1u : 0u);
    // The question comes before the progress display opens; without one, "Show" is the first call.
    EXPECT_EQ(ui.calls.front(), c.asked ? std::string("Confirm:") + kQuestion : "Show");
    EXPECT_EQ(ui.calls.back(), Converted());
  }
}

TEST_F(MapWriterTest, CancelLeavesEverythingAsItWas) {
  const Pixmap image = MakePixmap(3, 3, [](int32_t, int32_t) { return 0xFF000000u; });
  RegelList = {Rule(0, 0, 0, 0), Rule(1, 256, 256, 256)};
  ui.answer = false;
  ConvertIt(&image, map);
  // The question is the whole record: no display and no notice after a refusal. The folder must
  // hold neither a map nor a "level1" folder for the tileset.
  EXPECT_EQ(ui.calls, std::vector<std::string>{std::string("Confirm:") + kQuestion});
  EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"tiles.bmp"}));

  WriteFileBytes(map, "old map");
  ui.calls.clear();
  ConvertIt(&image, map);
  EXPECT_EQ(ui.calls, std::vector<std::string>{std::string("Confirm:") + kQuestion});
  EXPECT_EQ(ReadFileBytes(map), "old map");
  EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"tiles.bmp", "level1.map"}));
}

TEST_F(MapWriterTest, DisplayFromShowToNotice) {
  const Pixmap image = MakePixmap(1, 1, [](int32_t, int32_t) { return 0xFF000000u; });
  RegelList = {Rule(3, 0, 0, 0)};
  ConvertIt(&image, map);
  // The opening state sets the text before the bar, but an update sets the bar before the text.
  // The single pixel gives one update, straight to 100%.
  EXPECT_EQ(ui.calls, (std::vector<std::string>{"Show", "Text:0%", "Bar:0.000000", "Bar:1.000000",
                                                "Text:100%", "Hide", Converted()}));
}

TEST_F(MapWriterTest, ProgressShownWhileConverting) {
  for (const auto& [width, height] : std::vector<std::pair<int32_t, int32_t>>{
           {1, 50}, {50, 1}, {10, 10}, {20, 10}, {100, 100}, {640, 480}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    const Pixmap image = MakePixmap(width, height, [](int32_t, int32_t) { return 0xFF000000u; });
    ui.progressTexts.clear();
    ui.bars.clear();
    ConvertIt(&image, map);
    std::vector<std::string> texts = {"0%"};
    std::vector<float> bars = {0.0f};
    // The expected updates come from asking ProgressCheck after every pixel, counted from 1. The
    // leading 0% and 0.0 are not among its answers; the display shows them when it opens.
    ProgressCheck check(width * height);
    for (int32_t counter = 1; counter <= width * height; ++counter) {
      ProgressUpdate update;
      if (!check.After(counter, update)) continue;
      texts.push_back(std::to_string(update.percent) + "%");
      bars.push_back(update.fraction);
    }
    EXPECT_EQ(ui.progressTexts, texts);
    EXPECT_EQ(ui.bars, bars);
  }
}

TEST_F(MapWriterTest, EveryConversionStartsAtZero) {
  const Pixmap image = MakePixmap(1, 50, [](int32_t, int32_t) { return 0xFF000000u; });
  ConvertIt(&image, map);
  ASSERT_EQ(ui.progressTexts.back(), "100%");
  ui.calls.clear();
  ui.progressTexts.clear();
  ConvertIt(&image, map);
  ASSERT_GE(ui.calls.size(), 5u);
  // With 50 pixels the first one already makes 1 / 50, that is 0.02 and 2%. A percentage left over
  // from the first conversion would show here.
  EXPECT_EQ(std::vector<std::string>(ui.calls.begin(), ui.calls.begin() + 5),
            (std::vector<std::string>{"Show", "Text:0%", "Bar:0.000000", "Bar:0.020000", "Text:2%"}));
}

TEST_F(MapWriterTest, TilesetCopy) {
  std::string content;
  // i * 7 alone repeats every 256 bytes; the added i / 300 shifts the pattern, so that blocks
  // copied in the wrong order do not go unnoticed.
  for (int i = 0; i < 10000; ++i) content.push_back(static_cast<char>(i * 7 + i / 300));
  const Pixmap image = MakePixmap(2, 2, [](int32_t, int32_t) { return 0xFF000000u; });
  std::filesystem::create_directories(dir / "art");
  const std::string source = dir / "art/forest.png";
  WriteFileBytes(source, content);
  ui.tilesetLabel = source;
  const std::string copy = dir / "level1/Tileset/forest.png";

  // A new map: the folder and its parent are made.
  ConvertIt(&image, map);
  EXPECT_EQ(ReadFileBytes(copy), content);
  EXPECT_EQ(ui.calls.back(), Converted());

  // The folder is there with an older, longer copy: it is replaced.
  WriteFileBytes(copy, std::string(20000, 'x'));
  // The old copy has 20000 bytes, the new one 10000: a copy that overwrote without cutting the
  // file would leave a tail of 'x'.
  ConvertIt(&image, map);
  EXPECT_EQ(ReadFileBytes(copy), content);
  EXPECT_EQ(Entries(dir / "level1/Tileset"), std::set<std::string>{"forest.png"});

  // The tileset is its own copy: it stays as it is.
  ui.tilesetLabel = copy;
  // Source and target are one file now, so emptying the target before reading would lose the
  // content.
  ConvertIt(&image, map);
  EXPECT_EQ(ReadFileBytes(copy), content);
  EXPECT_EQ(ui.calls.back(), Converted());
  // Eight bytes of header and four one-byte cells.
  EXPECT_EQ(ReadFileBytes(map).size(), 12u);
}

// A tileset path that names a pipe or has become a link to a device: no copy
// is read from it, and the map is written as always.
TEST_F(MapWriterTest, ATilesetThatIsNoRegularFileIsNotCopied) {
  const Pixmap image = MakePixmap(2, 2, [](int32_t, int32_t) { return 0xFF000000u; });
  std::filesystem::create_symlink("/dev/zero", dir / "zero.png");
  // Reading /dev/zero never reaches an end, and opening a pipe for reading normally waits for a
  // writer, so a copy attempt could hang the test instead of failing it. The loop variable hides
  // the fixture's `tileset`.
  for (const std::string& tileset : {MakeFifo(dir / "pipe.png"), dir / "zero.png"}) {
    SCOPED_TRACE(tileset);
    ui.tilesetLabel = tileset;
    ConvertIt(&image, map);
    EXPECT_EQ(ui.calls.back(), Converted());
    EXPECT_EQ(ReadFileBytes(map).size(), 12u);
    // The folder is made even though nothing is copied into it: Entries would throw if it were
    // missing.
    EXPECT_TRUE(Entries(dir / "level1/Tileset").empty());
  }
}

TEST_F(MapWriterTest, AMapPathWithoutExtensionGetsNoTilesetFolder) {
  const Pixmap image = MakePixmap(2, 2, [](int32_t, int32_t) { return 0xFF000000u; });
  const std::string bare = dir / "level2";
  ConvertIt(&image, bare);
  EXPECT_EQ(ui.calls.back(), Converted());
  // With no extension to drop, the tileset's folder would carry the map's own name; "level2" has
  // to end up as a file.
  EXPECT_EQ(FileType(bare), 1);
  EXPECT_EQ(ReadFileBytes(bare).size(), 12u);
}

TEST_F(MapWriterTest, NoPictureTellsSoAndTouchesNothing) {
  RegelList = {Rule(1, 256, 256, 256)};
  WriteFileBytes(map, "old map");
  ConvertIt(nullptr, map);
  // The rule is undefined, yet no question is recorded: the missing picture is reported first, and
  // the display never opens.
  EXPECT_EQ(ui.calls, std::vector<std::string>{"Notify:Das Bild konnte nicht geladen werden."});
  EXPECT_EQ(ReadFileBytes(map), "old map");
  EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"tiles.bmp", "level1.map"}));
}

TEST_F(MapWriterTest, AMapThatCannotBeCreated) {
  const Pixmap image = MakePixmap(2, 2, [](int32_t, int32_t) { return 0xFF000000u; });
  std::filesystem::create_directory(dir / "folder.map");
  const struct { std::string path; const char* cause; } cases[] = {
      {dir / "folder.map", "Der Pfad ist ein Ordner."},
      {dir / "missing/level1.map", "Der Ordner existiert nicht."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    ui.calls.clear();
    ConvertIt(&image, c.path);
    // The failure comes after the display has opened, so it must be hidden before the notice. No
    // pixel is reported, and the cause follows on a second line.
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"Show", "Text:0%", "Bar:0.000000", "Hide",
                                                  std::string("Notify:") + kWriteFailed + "\n" +
                                                      c.cause}));
    // The missing folder is not created, and a failed map brings no tileset folder such as
    // "folder" or "missing".
    EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"tiles.bmp", "folder.map"}));
    EXPECT_TRUE(Entries(dir / "folder.map").empty());
  }
}

// A write that fails half-way: the file size limit of a child process.
TEST_F(MapWriterTest, AWriteThatFailsKeepsTheOldMap) {
  // The rule set is empty, so the map would take 8 + 10000 bytes, well past the limit of 4096 set
  // below.
  const Pixmap image = MakePixmap(100, 100, [](int32_t x, int32_t) {
    return 0xFF000000u | static_cast<uint32_t>(x);
  });
  WriteFileBytes(map, "old map");
  // The limit applies to the child alone. The calls recorded there do not reach this process's
  // `ui`, so they come back as text.
  const ChildResult child = RunInChild([&] {
    // If the limit cannot be set, this report fails the check of the opening calls below, so the
    // test cannot pass without having tried a failing write.
    if (!LimitFileSize(4096)) return std::string("no limit");
    ConvertIt(&image, map);
    std::string report;
    for (const std::string& call : ui.calls) report += call + "\n";
    return report;
  });
  ASSERT_TRUE(child.exitedWithZero) << child.status;
  const std::string& report = child.report;
  // Checks only the start and the end of the report; how many updates come between them is left
  // open.
  EXPECT_EQ(report.rfind("Show\nText:0%\nBar:0.000000\n", 0), 0u) << report;
  const std::string end = std::string("Hide\nNotify:") + kWriteFailed + "\n";
  // Stops here when the report is too short, since the subtraction in the next check would wrap
  // around.
  ASSERT_GE(report.size(), end.size());
  EXPECT_EQ(report.substr(report.size() - end.size()), end) << report;
  EXPECT_EQ(report.find("Konvertiert"), std::string::npos);
  // The old content must survive, and the folder may hold neither a half-written file nor a
  // tileset folder.
  EXPECT_EQ(ReadFileBytes(map), "old map");
  EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"tiles.bmp", "level1.map"}));
}

}  // namespace
