// Files and streams: path helpers, the line reader, the binary writer and its
// failure handling, folder creation and file copy.
#include "platform/files.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each test runs in a fresh folder under the system's temporary directory, because gtest builds a
// new fixture object per test. That lets tests compare the folder's whole content through Entries,
// so a temporary file left behind by the writer shows up as an extra name.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so the template has to be a mutable string.
    // After the call it holds the name of the folder that was made.
    std::string pattern = (fs::temp_directory_path() / "files_test.XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // The overload with an error code does not throw on a file system error, so a failed cleanup
    // does not turn a passed test into a failed one.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // A backslash in the name is an ordinary character for std::filesystem on POSIX, so
  // Path("level\\Tileset") reaches the tested function with its backslash intact.
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // Put and Get go through the standard streams and not through the functions under test, so a
  // mistake in the tested writer cannot be cancelled out by the same mistake in a reader. An
  // existing file is truncated, and the bytes are on file when Put returns because the stream
  // closes at the end of the scope.
  static void Put(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
  }
  // A file that cannot be opened reads as the empty string, just like an empty file. Where that
  // difference matters, a test needs a second check besides Get.
  static std::string Get(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Takes the names of direct children, without descending. The set removes the dependence on the
  // order of directory_iterator, which is unspecified.
  std::set<std::string> Entries() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.insert(entry.path().filename());
    return names;
  }

  fs::path dir_;
};

// Bytes that differ from position to position, so a shifted or partial copy shows.
std::string Pattern(size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  // i * 131 alone would repeat after 256 bytes; the term i / 251 breaks that period. With seed 1,
  // byte 0 is 7 while byte 256 is 8, so a copy off by one 256-byte block is noticed. Different
  // small seeds shift the values by multiples of 7, which tells old content from new.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + seed * 7 + i / 251) & 0xFF);
  return bytes;
}

// Reads lines the way the rule-file import does: the body first, then the end test.
std::vector<std::string> AllLines(InFile& file) {
  std::vector<std::string> lines;
  // Because the body runs first, an empty file yields one empty line and not an empty list. The
  // limit of 1000 lines stops the loop if Eof were to stay false, so a broken reader fails the
  // comparison and does not hang the test.
  do {
    lines.push_back(ReadLine(file));
  } while (!Eof(file) && lines.size() < 1000);
  return lines;
}

using Lines = std::vector<std::string>;

// The input is a std::string because some cases contain NUL bytes, which would cut a C string
// short.
struct LineCase {
  const char* name;
  std::string bytes;
  Lines lines;
};

std::vector<LineCase> LineCases() {
  using namespace std::string_literals;
  // The s suffix keeps embedded NULs, since it takes the literal's length from the compiler. The
  // table fixes these rules: LF or NUL ends a line, CR is dropped wherever it stands, and an end
  // mark at the very end of the data opens no further line. So "a\n\n" gives "a" and "", not three
  // lines. The split literals stop the hex escape \xBF from taking in the digit 7 that follows it.
  return {
      {"LF after the last line", "a\nb\nc\n"s, {"a", "b", "c"}},
      {"no end after the last line", "a\nb\nc"s, {"a", "b", "c"}},
      {"CR LF", "7 = 1,2,3\r\n8=4,5,6\r\n"s, {"7 = 1,2,3", "8=4,5,6"}},
      {"CR LF, last line without end", "a\r\nb"s, {"a", "b"}},
      {"NUL ends a line", "a\0b\0"s, {"a", "b"}},
      {"lone CR inside a line", "a\rb\r\rc\n"s, {"abc"}},
      {"CR before NUL", "a\r\0b"s, {"a", "b"}},
      {"empty file", ""s, {""}},
      {"only a line end", "\n"s, {""}},
      {"two line ends at the end", "a\n\n"s, {"a", ""}},
      {"empty line in the middle", "a\n\nb"s, {"a", "", "b"}},
      {"only CRs", "\r\r\r"s, {""}},
      {"8-bit bytes kept", "\xEF\xBB\xBF" "7=\xFF\x80\n"s, {"\xEF\xBB\xBF" "7=\xFF\x80"}},
  };
}

}  // namespace

// Just a dot after the last slash of either kind starts an extension: in "maps.v2\\level1" the dot
// belongs to the folder and nothing is cut. A name that begins with its sole dot counts as all
// extension, so "dir\\.hidden" becomes "dir/". The result comes back with forward slashes.
TEST(PathHelpers, StripExtCutsTheLastExtension) {
  const struct { const char* path; const char* stripped; } cases[] = {
      {"level1.map", "level1"},
      {"C:\\Maps\\level1.map", "C:/Maps/level1"},
      {"C:\\Maps/level1.map", "C:/Maps/level1"},
      {"maps.v2\\level1", "maps.v2/level1"},
      {"maps.v2/level1.map", "maps.v2/level1"},
      {"level1", "level1"},
      {"a.b.c", "a.b"},
      {"level1.", "level1"},
      {"dir\\.hidden", "dir/"},
      {"dir.d\\", "dir.d/"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(StripExt(c.path), c.stripped) << c.path;
}

// The name begins after the last slash of either kind, so a path that ends in a slash has an empty
// name.
TEST(PathHelpers, StripDirKeepsTheLastPart) {
  const struct { const char* path; const char* name; } cases[] = {
      {"C:\\Tiles\\tiles.png", "tiles.png"},
      {"/home/user/tiles.png", "tiles.png"},
      {"a\\b/c.d", "c.d"},
      {"tiles.png", "tiles.png"},
      {"folder\\", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(StripDir(c.path), c.name) << c.path;
}

TEST(PathHelpers, NormalizePathTurnsBackslashes) {
  EXPECT_EQ(NormalizePath("C:\\a\\b/c"), "C:/a/b/c");
  EXPECT_EQ(NormalizePath("plain"), "plain");
}

TEST_F(FilesTest, FileTypeTellsNothingFileAndFolder) {
  Put(Path("file.txt"), "x");
  fs::create_directory(Path("sub"));
  // The path goes down into sub and back up, so sub has to exist for the system to resolve it.
  // Without turning the backslashes, POSIX would see one long file name that does not exist, and
  // the result would be 0.
  const std::string backslashed = dir_.string() + "\\sub\\..\\file.txt";
  EXPECT_EQ(FileType(""), 0);
  EXPECT_EQ(FileType(Path("missing")), 0);
  EXPECT_EQ(FileType(Path("file.txt")), 1);
  EXPECT_EQ(FileType(backslashed), 1);
  EXPECT_EQ(FileType(Path("sub")), 2);
  EXPECT_EQ(FileType(dir_.string() + "\\sub"), 2);
}

TEST(ReadLine, SplitsBytesFromMemory) {
  for (const auto& c : LineCases()) {
    auto file = ReadBytes(c.bytes);
    // An assertion that ends the test, because the following lines dereference the pointer.
    ASSERT_TRUE(file);
    EXPECT_EQ(AllLines(*file), c.lines) << c.name;
    EXPECT_TRUE(Eof(*file)) << c.name;
    // Reading past the end gives an empty line and does not count as a failure. A caller therefore
    // cannot tell an empty line from the end by the text alone and has to ask Eof.
    EXPECT_EQ(ReadLine(*file), "") << c.name;
    EXPECT_FALSE(ReadFailed(*file)) << c.name;
  }
}

// Runs the same table from disk, so the two sources cannot drift apart in how they split lines.
TEST_F(FilesTest, ReadLineSplitsFilesLikeMemory) {
  for (const auto& c : LineCases()) {
    Put(Path("rules.plr"), c.bytes);
    auto file = ReadFile(Path("rules.plr"));
    ASSERT_TRUE(file) << c.name;
    EXPECT_EQ(AllLines(*file), c.lines) << c.name;
    EXPECT_TRUE(Eof(*file)) << c.name;
    EXPECT_FALSE(ReadFailed(*file)) << c.name;
    // CloseFile resets the caller's pointer, which the next line checks.
    CloseFile(file);
    EXPECT_EQ(file, nullptr);
  }
}

TEST_F(FilesTest, ReadLineHasNoLengthLimit) {
  // Lines and CRs that straddle the reader's buffer boundaries.
  std::string longLine(200000, 'x');
  // The step 4093 is odd, so the CRs fall at shifting offsets within a buffer whose size is a
  // power of two. Positions 0 to 196464 give 49 CRs, which leaves 199951 characters in the
  // expected line. The second line has 65535 bytes, so that its LF completes 65536.
  for (size_t i = 0; i < longLine.size(); i += 4093) longLine[i] = '\r';
  const std::string edge(65535, 'y');
  Put(Path("long.plr"), longLine + "\n" + edge + "\n" + "z");
  std::string expectedLong = longLine;
  std::erase(expectedLong, '\r');

  auto file = ReadFile(Path("long.plr"));
  ASSERT_TRUE(file);
  EXPECT_EQ(AllLines(*file), (Lines{expectedLong, edge, "z"}));
}

TEST_F(FilesTest, ReadFileRefusesMissingFilesAndFolders) {
  EXPECT_EQ(ReadFile(Path("missing.plr")), nullptr);
  // Opening a folder for reading succeeds on Linux and just the read fails, so a null result here
  // takes more than looking at whether the open worked.
  EXPECT_EQ(ReadFile(dir_.string()), nullptr);
  EXPECT_EQ(ReadFile(""), nullptr);
}

TEST_F(FilesTest, ReadFileAcceptsBackslashes) {
  fs::create_directory(Path("sub"));
  Put(Path("sub/r.plr"), "1=2,3,4\n");
  auto file = ReadFile(dir_.string() + "\\sub\\r.plr");
  ASSERT_TRUE(file);
  EXPECT_EQ(ReadLine(*file), "1=2,3,4");
  EXPECT_TRUE(Eof(*file));
}

TEST_F(FilesTest, WriteIntIsLittleEndianAndWriteByteKeepsTheLowByte) {
  auto stream = WriteStream(Path("out.map"));
  ASSERT_TRUE(stream);
  // An int takes four bytes, lowest first: 0x12345678 is written as 78 56 34 12, and 300, which is
  // 0x12C, as 2C 01 00 00. Negative values appear in two's complement, so -2 starts with FE.
  for (int32_t value : {0, 1, 0x12345678, 300, -1, -2, INT32_MIN, INT32_MAX}) WriteInt(*stream, value);
  // WriteByte drops the bits above the lowest eight: 300 becomes 44 (0x2C), and both 256 and -256
  // become 0.
  for (int32_t value : {0, 44, 255, 256, 300, -1, -256}) WriteByte(*stream, value);
  const uint8_t raw[] = {9, 8, 7};
  WriteBytes(*stream, raw, sizeof raw);
  ASSERT_TRUE(CloseStream(stream));
  EXPECT_EQ(stream, nullptr);

  // The length is given because the data contains NULs: eight ints make 32 bytes, then come 7
  // single bytes and 3 raw ones, 42 in total.
  const std::string expected(
      "\x00\x00\x00\x00" "\x01\x00\x00\x00" "\x78\x56\x34\x12" "\x2C\x01\x00\x00"
      "\xFF\xFF\xFF\xFF" "\xFE\xFF\xFF\xFF" "\x00\x00\x00\x80" "\xFF\xFF\xFF\x7F"
      "\x00\x2C\xFF\x00\x2C\xFF\x00" "\x09\x08\x07",
      42);
  EXPECT_EQ(Get(Path("out.map")), expected);
}

TEST_F(FilesTest, StreamKeepsOrderAcrossItsBuffer) {
  // Single bytes, ints and big blocks mixed, well past the write buffer's size.
  std::string expected;
  auto stream = WriteStream(Path("big.map"));
  ASSERT_TRUE(stream);
  const std::string block = Pattern(70000, 3);
  for (int round = 0; round < 3; ++round) {
    // One round writes 50001 + 4 + 70000 = 120005 bytes. The odd counts make ints and blocks start
    // at uneven offsets that differ from round to round, so a value split by the end of the buffer
    // is likely to be covered.
    for (int i = 0; i < 50001; ++i) {
      WriteByte(*stream, i);
      expected.push_back(static_cast<char>(i & 0xFF));
    }
    WriteInt(*stream, round);
    expected.append({static_cast<char>(round), 0, 0, 0});
    WriteBytes(*stream, reinterpret_cast<const uint8_t*>(block.data()), block.size());
    expected += block;
  }
  ASSERT_TRUE(CloseStream(stream));
  EXPECT_EQ(Get(Path("big.map")), expected);
}

TEST_F(FilesTest, TargetChangesOnlyAtCloseStream) {
  Put(Path("level.map"), "old content");
  auto stream = WriteStream(Path("level.map"));
  ASSERT_TRUE(stream);
  WriteInt(*stream, 7);
  // Flushing reports success while the target still shows its old content; the new bytes take its
  // place at CloseStream. Afterwards the folder holds the target alone.
  EXPECT_TRUE(FlushStream(*stream));
  EXPECT_EQ(Get(Path("level.map")), "old content");
  ASSERT_TRUE(CloseStream(stream));
  EXPECT_EQ(Get(Path("level.map")), std::string("\x07\x00\x00\x00", 4));
  EXPECT_EQ(Entries(), (std::set<std::string>{"level.map"}));
}

TEST_F(FilesTest, DiscardStreamLeavesTheTargetAndNoTemporary) {
  Put(Path("level.map"), "old content");
  auto stream = WriteStream(Path("level.map"));
  ASSERT_TRUE(stream);
  WriteBytes(*stream, reinterpret_cast<const uint8_t*>("new"), 3);
  // Flushed first so that there are written bytes to get rid of, and not just a filled buffer.
  FlushStream(*stream);
  DiscardStream(stream);
  EXPECT_EQ(stream, nullptr);
  EXPECT_EQ(Get(Path("level.map")), "old content");
  EXPECT_EQ(Entries(), (std::set<std::string>{"level.map"}));
}

TEST_F(FilesTest, WriteStreamFailsWhereNoFileCanBeMade) {
  fs::create_directory(Path("folder"));
  // An existing folder is refused when the stream is opened, not later at closing, so a caller
  // learns of it before writing.
  EXPECT_EQ(WriteStream(Path("folder")), nullptr);
  EXPECT_EQ(WriteStream(dir_.string() + "\\folder"), nullptr);
  EXPECT_EQ(WriteStream(Path("missing/level.map")), nullptr);
  EXPECT_EQ(WriteStream(""), nullptr);
  // A null stream may be closed and counts as failure, so the result of a failed WriteStream can
  // be passed on to CloseStream.
  std::unique_ptr<OutStream> none;
  EXPECT_FALSE(CloseStream(none));
  EXPECT_EQ(Entries(), (std::set<std::string>{"folder"}));
  EXPECT_TRUE(fs::is_empty(Path("folder")));
}

TEST_F(FilesTest, WriteStreamAcceptsBackslashes) {
  fs::create_directory(Path("maps"));
  auto stream = WriteStream(dir_.string() + "\\maps\\level.map");
  ASSERT_TRUE(stream);
  WriteByte(*stream, 1);
  ASSERT_TRUE(CloseStream(stream));
  EXPECT_EQ(Get(Path("maps/level.map")), "\x01");
}

namespace {

// Runs a write under a file-size limit in a child process, so the limit does
// not reach this one. The child's exit status tells which step misbehaved.
int WriteUnderSizeLimit(const std::string& path, size_t bytes, bool flushFirst) {
  // Returns 0 if the write failed in the expected way. 10 and 11 mean that the set-up did not
  // work, 12 and 13 that a flush or close reported success in spite of the limit, 14 that the
  // pointer was not reset. -1 stands for a failed fork or wait.
  const pid_t child = fork();
  if (child == 0) {
    // By default SIGXFSZ ends the process. Once it is ignored, a write beyond the limit returns an
    // error, which is the path under test.
    signal(SIGXFSZ, SIG_IGN);
    // Files may grow to 1000 bytes, so callers have to ask for more than that; with fewer bytes
    // the close would succeed and the child would end with 13.
    const rlimit limit{1000, 1000};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(10);
    auto stream = WriteStream(path);
    if (!stream) _exit(11);
    for (size_t i = 0; i < bytes; ++i) WriteByte(*stream, static_cast<int32_t>(i));
    if (flushFirst && FlushStream(*stream)) _exit(12);
    if (CloseStream(stream)) _exit(13);
    if (stream) _exit(14);
    // _exit skips the exit handlers and stdio buffers inherited from the parent, which would
    // otherwise print the parent's pending output a second time.
    _exit(0);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return -1;
  // Adding 100 keeps signals apart from the exit codes: a child ended by signal 11 gives 111.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

}  // namespace

TEST_F(FilesTest, FailedWriteKeepsTheOldFileAndRemovesTheTemporary) {
  const struct { const char* name; size_t bytes; bool flushFirst; } cases[] = {
      {"failure seen at close", 5000, false},
      {"failure seen at flush", 5000, true},
      {"failure inside a full buffer", 300000, false},
  };
  const std::string old = Pattern(3000, 1);
  for (const auto& c : cases) {
    // The old file is put back for each case, so damage done in one case is not carried into the
    // next.
    Put(Path("level.map"), old);
    EXPECT_EQ(WriteUnderSizeLimit(Path("level.map"), c.bytes, c.flushFirst), 0) << c.name;
    EXPECT_EQ(Get(Path("level.map")), old) << c.name;
    EXPECT_EQ(Entries(), (std::set<std::string>{"level.map"})) << c.name;
  }
}

TEST_F(FilesTest, FailedWriteOfANewFileLeavesNothing) {
  EXPECT_EQ(WriteUnderSizeLimit(Path("new.map"), 5000, false), 0);
  // With no earlier file to keep, neither a partial target nor a temporary may remain.
  EXPECT_TRUE(Entries().empty());
}

TEST_F(FilesTest, CreateDirLastLevelOnly) {
  // With flag 0 a missing parent makes the call fail, and the next check shows that the parent was
  // not created on the way. Creating a and then a/b works.
  EXPECT_EQ(CreateDir(Path("a/b"), 0), 0);
  EXPECT_EQ(FileType(Path("a")), 0);
  EXPECT_EQ(CreateDir(Path("a"), 0), 1);
  EXPECT_EQ(CreateDir(dir_.string() + "\\a\\b", 0), 1);
  EXPECT_EQ(FileType(Path("a/b")), 2);
  EXPECT_EQ(CreateDir(Path("a/b"), 0), 1) << "an existing folder counts";
}

TEST_F(FilesTest, CreateDirEveryLevel) {
  // With flag 1 missing parents are created too, here x, y and z in one call, with both kinds of
  // slash in the same path.
  EXPECT_EQ(CreateDir(dir_.string() + "\\x\\y/z\\Tileset", 1), 1);
  EXPECT_EQ(FileType(Path("x/y/z/Tileset")), 2);
  EXPECT_EQ(CreateDir(Path("x/y/z/Tileset"), 1), 1) << "an existing folder counts";
  EXPECT_EQ(CreateDir(Path("x/y/w/"), 1), 1) << "a trailing slash";
  EXPECT_EQ(FileType(Path("x/y/w")), 2);
}

TEST_F(FilesTest, CreateDirFailsOnAFile) {
  Put(Path("level"), "map without extension");
  // The file stands in the way once as the last level and once as a parent, with both flags. An
  // existing name counts as success just when it is a folder.
  for (int flag : {0, 1}) {
    EXPECT_EQ(CreateDir(Path("level"), flag), 0);
    EXPECT_EQ(CreateDir(Path("level\\Tileset"), flag), 0);
  }
  EXPECT_EQ(CreateDir("", 1), 0);
  EXPECT_EQ(Get(Path("level")), "map without extension");
}

TEST_F(FilesTest, CopyFileReplacesAnOlderCopyByteForByte) {
  // Not a whole number of blocks, and shorter than the old copy.
  const std::string tileset = Pattern(4096 * 3 + 17, 2);
  Put(Path("tiles.png"), tileset);
  fs::create_directories(Path("level1/Tileset"));
  // The copy to be replaced has 50000 bytes, the new one 12305. Overwriting without truncating
  // would leave 37695 old bytes at the end.
  Put(Path("level1/Tileset/tiles.png"), Pattern(50000, 9));

  EXPECT_EQ(CopyFile(Path("tiles.png"), dir_.string() + "\\level1\\Tileset\\tiles.png"), 1);
  EXPECT_EQ(Get(Path("level1/Tileset/tiles.png")), tileset);
  EXPECT_EQ(Get(Path("tiles.png")), tileset);
  EXPECT_EQ(fs::directory_iterator(Path("level1/Tileset"))->path().filename(), "tiles.png");
  // One entry in the target folder means that no temporary was left beside the copy.
  EXPECT_EQ(std::distance(fs::directory_iterator(Path("level1/Tileset")), fs::directory_iterator()), 1);
}

TEST_F(FilesTest, CopyFileMakesNewAndEmptyCopies) {
  const struct { const char* name; std::string bytes; } cases[] = {
      {"empty", ""}, {"one block", Pattern(4096, 4)}, {"small", "abc"},
  };
  for (const auto& c : cases) {
    Put(Path("src.bin"), c.bytes);
    // Without this, the copy from the previous case would still be there. For the empty case Get
    // cannot tell a missing file from an empty one, so there the result 1 is the check that
    // counts.
    fs::remove(Path("copy.bin"));
    EXPECT_EQ(CopyFile(Path("src.bin"), Path("copy.bin")), 1) << c.name;
    EXPECT_EQ(Get(Path("copy.bin")), c.bytes) << c.name;
  }
}

TEST_F(FilesTest, CopyFileOntoItselfLeavesItUnchanged) {
  const std::string tileset = Pattern(10000, 5);
  fs::create_directories(Path("level1/Tileset"));
  const std::string real = Path("level1/Tileset/tiles.png");
  Put(real, tileset);
  fs::create_symlink(real, Path("link.png"));
  // A hard link has a different path even after links and dots are resolved, so comparing path
  // texts does not reveal that both names are one file. Truncating the target before reading would
  // then destroy the source.
  fs::create_hard_link(real, Path("hard.png"));
  const std::string base = dir_.string();

  const std::string spellings[] = {
      real,
      base + "\\level1\\Tileset\\tiles.png",
      base + "/./level1/./Tileset/tiles.png",
      base + "/level1/Tileset/../Tileset/tiles.png",
      base + "\\level1\\..\\level1\\Tileset\\.\\tiles.png",
      Path("link.png"),
      Path("hard.png"),
  };
  for (const auto& target : spellings) {
    EXPECT_EQ(CopyFile(real, target), 1) << target;
    // Copied in the other direction as well, so the odd spelling is tried as source and as target.
    EXPECT_EQ(CopyFile(target, real), 1) << target;
    EXPECT_EQ(Get(real), tileset) << target;
  }
  // Replacing the target by a rename would turn the symbolic link into a regular file and drop the
  // hard link count to 1. Both staying as they were shows that the names still share one file.
  EXPECT_TRUE(fs::is_symlink(Path("link.png")));
  EXPECT_EQ(fs::hard_link_count(real), 2u);
  EXPECT_EQ(std::distance(fs::directory_iterator(Path("level1/Tileset")), fs::directory_iterator()), 1);
}

TEST_F(FilesTest, CopyFileOfAMissingSourceCreatesNothing) {
  EXPECT_EQ(CopyFile(Path("missing.png"), Path("copy.png")), 0);
  EXPECT_EQ(CopyFile("", Path("copy.png")), 0);
  EXPECT_TRUE(Entries().empty());

  // With an older copy in place, a missing source must be noticed before the target is touched.
  Put(Path("copy.png"), "older copy");
  EXPECT_EQ(CopyFile(Path("missing.png"), Path("copy.png")), 0);
  EXPECT_EQ(Get(Path("copy.png")), "older copy");
  EXPECT_EQ(Entries(), (std::set<std::string>{"copy.png"}));
}

TEST_F(FilesTest, CopyFileFailsOnFolders) {
  Put(Path("tiles.png"), "tiles");
  fs::create_directory(Path("folder"));
  // A folder as target is an error; the file is not copied into it, which the last check of the
  // test confirms.
  EXPECT_EQ(CopyFile(Path("tiles.png"), Path("folder")), 0);
  EXPECT_EQ(CopyFile(Path("folder"), Path("copy.png")), 0);
  EXPECT_EQ(CopyFile(Path("tiles.png"), Path("missing/copy.png")), 0);
  EXPECT_EQ(Entries(), (std::set<std::string>{"tiles.png", "folder"}));
  EXPECT_TRUE(fs::is_empty(Path("folder")));
}
