// Rule files: how lines read, how files split into lines, and the import that
// replaces the rule set only when the whole file is good.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/rule_file.h"
#include "fake_ui.h"
#include "support/child_process.h"
#include "test_files.h"

namespace {

using Status = RuleFileResult::Status;

// Number reading is lenient: a value stops at the first character that does not fit and gives 0
// when nothing fits, so 3.9 reads as 3, 0x10 as 0 and x as 0. Nothing is clamped, 300 stays 300,
// and larger values wrap to 32 bits: 4294967297 is 2^32 + 1 and gives 1. A dollar sign marks
// hexadecimal, a percent sign binary.
TEST(RuleLineTest, LinesAndTheRulesTheyGive) {
  struct Case {
    std::string line;
    TRegel rule;
  };
  // Rule takes the tile first, then red, green and blue. Literals such as "\xBF" "5" are split
  // because a hex escape would otherwise swallow the digit behind it. The three bytes before that
  // 5 are not skipped, so the tile number reads as 0 and the colours still count.
  const std::vector<Case> cases = {
      {"7 = 255, 128,0", Rule(7, 255, 128, 0)},
      {"12=0,0,255,99", Rule(12, 0, 0, 255)},
      {"3 = 10, 20, 30 = 40", Rule(3, 10, 20, 30)},
      {"$1F = $ff, %101, -1", Rule(31, 255, 5, -1)},
      {"9 = 300, x,", Rule(9, 300, 0, 0)},
      {"4 = 1 2, 3.9, 0x10", Rule(4, 1, 3, 0)},
      {"=,,", Rule(0, 0, 0, 0)},
      {"4294967297 = 4294967297, -4294967297, 2147483648", Rule(1, 1, -1, INT32_MIN)},
      {"\xEF\xBB\xBF" "5 = 1, 2, 3", Rule(0, 1, 2, 3)},
      {"6 = \xE4, 2, 3", Rule(6, 0, 2, 3)},
      {"\t8\t=\t1\t,\t2\t,\t3\t", Rule(8, 1, 2, 3)},
      {"\x01\x1F 2 \x02= \x7F" "3, 4\x05, 5 \x1F", Rule(2, 0, 4, 5)},
      {"+5 = +1, -%11, -$A", Rule(5, 1, -3, -10)},
      {"1 = 2, 3, 4, 5, 6", Rule(1, 2, 3, 4)},
  };
  for (const Case& c : cases) {
    // Starts with a value no case expects, so a field the parser leaves unwritten shows up even
    // where the right answer is 0.
    TRegel rule = Rule(-99, -99, -99, -99);
    ASSERT_TRUE(ParseRuleLine(c.line, rule)) << c.line;
    EXPECT_EQ(rule, c.rule) << c.line;
  }
}

// The shape decides here, not the numbers: the text between the first = and the next one needs two
// commas. "7 = 1, 2 = 3, 4" fails because that part is " 1, 2 ", while "3 = 10, 20, 30 = 40" in
// the test above passes. "7 == 1, 2, 3" has an empty part there.
TEST(RuleLineTest, LinesOutsideTheFormat) {
  for (const std::string line :
       {"", "   ", "7 255, 128, 0", "7 = 255, 128", "7 = 255", "7 == 1, 2, 3", "7 = 1, 2 = 3, 4",
        ",,="}) {
    TRegel rule;
    EXPECT_FALSE(ParseRuleLine(line, rule)) << line;
  }
}

// Keeps order and duplicates, so comparing the result checks which rules were read and in what
// sequence, without their colours.
std::vector<int32_t> Tiles(const std::vector<TRegel>& rules) {
  std::vector<int32_t> tiles;
  for (const TRegel& rule : rules) tiles.push_back(rule.Tile);
  return tiles;
}

struct FileCase {
  const char* what;
  // A std::string and not a char pointer, because some cases carry NUL bytes in the middle.
  std::string bytes;
  Status status;
  std::vector<int32_t> tiles;
  // Counts from 1 and includes blank lines; compared for BadLine results alone.
  int badLine;
  // The line as it stands in the file, outer spaces kept, without its CR LF.
  std::string badText;
};

std::vector<FileCase> FileCases() {
  using namespace std::string_literals;
  // LF and NUL end a line, and a CR directly before the LF is dropped. A CR elsewhere stays in the
  // line, where the number before it still reads: "1=1\r,1,1" gives tile 1. The s suffix keeps the
  // NULs, and splitting the literal after \0 stops the next digit from joining the octal escape.
  // One bad line leaves no rules at all, even when good ones come before it.
  return {
      {"CR LF", "1=1,1,1\r\n2=2,2,2\r\n3=3,3,3\r\n", Status::Ok, {1, 2, 3}, 0, ""},
      {"LF, no end", "1=1,1,1\n2=2,2,2\n3=3,3,3", Status::Ok, {1, 2, 3}, 0, ""},
      {"CR LF, no end", "1=1,1,1\r\n2=2,2,2\r\n3=3,3,3", Status::Ok, {1, 2, 3}, 0, ""},
      {"NUL", "1=1,1,1\0"s "2=2,2,2\0"s "3=3,3,3"s, Status::Ok, {1, 2, 3}, 0, ""},
      {"CR inside", "1=1\r,1,1\r\n2\r=2,2,2\n", Status::Ok, {1, 2}, 0, ""},
      {"worked example", "  7 = 255, 128,0\r\n", Status::Ok, {7}, 0, ""},
      {"blank lines", "\n1=1,1,1\n\n \t\r\n2=2,2,2\n\n", Status::Ok, {1, 2}, 0, ""},
      {"same colour twice", "1 = 5,5,5\n2 = 5,5,5\n", Status::Ok, {1, 2}, 0, ""},
      {"empty file", "", Status::NoRules, {}, 0, ""},
      {"only blank lines", "\n \r\n\t\n", Status::NoRules, {}, 0, ""},
      {"no =", "1=1,1,1\n7 255, 128, 0\n3=3,3,3\n", Status::BadLine, {}, 2, "7 255, 128, 0"},
      {"one comma", "1=1,1,1\r\n\r\n  5 = 1, 2 \r\n", Status::BadLine, {}, 3, "  5 = 1, 2 "},
      {"NUL counts as a line end", "1=1,1,1\0"s "x\n"s, Status::BadLine, {}, 2, "x"},
  };
}

TEST(RuleFileTest, FilesAndTheRulesTheyGive) {
  TempDir dir;
  for (const FileCase& c : FileCases()) {
    const std::string path = dir / "rules.plr";
    WriteFileBytes(path, c.bytes);
    // The same bytes go through the parser directly and through a file on disk, and both results
    // must agree.
    for (const RuleFileResult& result : {ParseRuleFile(c.bytes), ReadRuleFile(path)}) {
      EXPECT_EQ(result.status, c.status) << c.what;
      EXPECT_EQ(Tiles(result.rules), c.tiles) << c.what;
      if (c.status == Status::BadLine) {
        EXPECT_EQ(result.badLine, c.badLine) << c.what;
        EXPECT_EQ(result.badText, c.badText) << c.what;
      }
    }
  }
}

// Unreadable is kept apart from NoRules, which is what a file of zero bytes gives.
TEST(RuleFileTest, AMissingFileIsUnreadable) {
  TempDir dir;
  EXPECT_EQ(ReadRuleFile(dir / "missing.plr").status, Status::Unreadable);
}

class ImportTest : public ::testing::Test {
 protected:
  // List and view start out equal with two rules, so a test can tell an untouched view from one
  // that was cleared or rebuilt.
  void SetUp() override {
    RegelList = {Rule(0, 256, 256, 256), Rule(1, 10, 20, 30)};
    ui.rows = RegelList;
  }
  void TearDown() override { RegelList.clear(); }

  // Writes to the same name each time, so a new call overwrites the file of the one before.
  std::string File(const std::string& bytes) {
    const std::string path = dir / "import.plr";
    WriteFileBytes(path, bytes);
    return path;
  }

  TempDir dir;
  FakeUi ui;
};

TEST_F(ImportTest, ReplacesTheRulesAndRebuildsTheViewAfterEachRule) {
  ReglementImport(File("  7 = 255, 128,0\r\n5 = 1, 2, 3\n7 = 255, 128, 0\n"));
  const std::vector<TRegel> expected = {Rule(7, 255, 128, 0), Rule(5, 1, 2, 3),
                                        Rule(7, 255, 128, 0)};
  EXPECT_EQ(RegelList, expected);
  EXPECT_EQ(ui.rows, expected);
  EXPECT_EQ(ui.calls, (std::vector<std::string>{"Clear", "Rebuild", "Rebuild", "Rebuild"}));
  // The view is cleared while the two old rules are still in the list; the new ones then arrive
  // one by one, with a rebuild at sizes 1, 2 and 3.
  EXPECT_EQ(ui.sizeAtClear, std::vector<size_t>{2});
  EXPECT_EQ(ui.sizeAtRebuild, (std::vector<size_t>{1, 2, 3}));
}

TEST_F(ImportTest, TheEarlierOfTwoEqualColoursWinsTheLookup) {
  ReglementImport(File("1 = 5,5,5\n2 = 5,5,5\n"));
  Pixmap pixmap;
  pixmap.width = pixmap.height = 1;
  pixmap.pixels = {0xFF050505};
  EXPECT_EQ(Tiles(RegelList), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(GetTileID(pixmap, 0, 0), 1);
}

TEST_F(ImportTest, ABadFileKeepsTheRulesAndTellsWhy) {
  // 50 spaces, 3 single-byte umlauts and 30 x make 83 characters. The notice shows the first 60,
  // hence 7 x, and turns the umlaut bytes into readable letters.
  const std::string longLine = std::string(50, ' ') + "\xE4\xF6\xFC" + std::string(30, 'x');
  struct Case {
    std::string bytes;
    std::string notice;
  };
  const std::vector<Case> cases = {
      {"1=1,1,1\n7 255, 128, 0\n", "Zeile 2 ist kein gültiges Reglement: 7 255, 128, 0"},
      {"7 == 1, 2, 3\r\n", "Zeile 1 ist kein gültiges Reglement: 7 == 1, 2, 3"},
      {"\n\n" + longLine + "\n",
       "Zeile 3 ist kein gültiges Reglement: " + std::string(50, ' ') + "äöü" +
           std::string(7, 'x')},
      {"", "Die Datei enthält kein Reglement."},
      {"\r\n \n", "Die Datei enthält kein Reglement."},
  };
  const std::vector<TRegel> before = RegelList;
  for (const Case& c : cases) {
    ui.calls.clear();
    ReglementImport(File(c.bytes));
    // The notice must be the sole call: a Clear or Rebuild before the error would already have
    // disturbed the view.
    EXPECT_EQ(ui.calls, std::vector<std::string>{"Notify:" + c.notice});
    EXPECT_EQ(RegelList, before);
    EXPECT_EQ(ui.rows, before);
  }
}

TEST_F(ImportTest, APathNamingNoFileDoesNothing) {
  std::filesystem::create_directory(dir / "folder.plr");
  const std::vector<TRegel> before = RegelList;
  // ReadRuleFile reports a missing file as Unreadable, yet the import stays silent for it, as for
  // an empty path or a folder.
  for (const std::string& path : {std::string(), dir / "missing.plr", dir / "folder.plr"}) {
    ReglementImport(path);
    EXPECT_EQ(RegelList, before) << path;
    EXPECT_TRUE(ui.calls.empty()) << path;
  }
}

// A named pipe or a device is no file to read: told at once, the rules stay.
TEST_F(ImportTest, AFileThatIsNotRegularIsNotRead) {
  const std::vector<TRegel> before = RegelList;
  for (const std::string& path : {MakeFifo(dir / "pipe.plr"), std::string("/dev/zero")}) {
    ui.calls.clear();
    ReglementImport(path);
    EXPECT_EQ(ui.calls, std::vector<std::string>{"Notify:Die Datei konnte nicht gelesen werden."}) << path;
    EXPECT_EQ(RegelList, before) << path;
  }
}

// A file that exists but cannot be opened: tried by a user without the right
// to read it, in a child process so the test's own rights stay.
TEST_F(ImportTest, AFileThatCannotBeReadKeepsTheRules) {
  const std::string path = File("1=1,1,1\n");
  // Mode 0 does not stop root from reading, so the child has to change its user first. The folder
  // itself is open to others (0755), which leaves the file's own mode as the obstacle.
  ASSERT_EQ(chmod(path.c_str(), 0), 0);
  const ChildResult child = RunInChild([&] {
    // Returning this text makes the final comparison fail with the reason, instead of running the
    // import with root's rights.
    if (!BecomeNobody()) return std::string("still root");
    ReglementImport(path);
    // The file holds one rule and the fixture two, so a size of 2 means that the import replaced
    // nothing.
    std::string report = RegelList.size() == 2 ? "kept\n" : "lost\n";
    for (const std::string& call : ui.calls) report += call + "\n";
    return report;
  });
  ASSERT_TRUE(child.exitedWithZero) << child.status;
  const std::string& report = child.report;
  EXPECT_EQ(report, "kept\nNotify:Die Datei konnte nicht gelesen werden.\n");
}

}  // namespace
