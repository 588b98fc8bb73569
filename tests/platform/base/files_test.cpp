// Files and streams: path helpers, the line reader, the binary writer and its
// failure handling, folder creation and file copy.
#include "platform/base/files.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <vector>

#include "support/child_process.h"
#include "support/small_disk.h"

namespace fs = std::filesystem;

namespace {

// Exercises the file functions on real files in a fresh folder per test and compares return
// values, contents and the names left behind. Put and Get go through the standard streams, so they
// check the code under test independently of it, and Entries shows a temporary file that was not
// removed. Limits, mounts and a change of user would affect the whole process, so those tests work
// in a child process that hands back a text report, which the test compares with the expected one.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X in place, so afterwards the string holds the real name. The
    // assertion is fatal: without a folder the test body does not run.
    std::string pattern = (fs::temp_directory_path() / "files_test.XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // The overload with an error code does not throw, so a failed removal does not fail the test.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // Truncates and rewrites an existing file in place, so a reader that has it open sees the new
  // bytes. The stream closes on return, which puts the bytes in the file before the next call
  // looks.
  static void Put(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
  }
  // A file that cannot be opened gives an empty string, just as an empty file does; where the
  // difference matters, a test also needs the return code or FileType.
  static std::string Get(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Names of the top level only; what lies inside a subfolder has to be checked separately.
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
  // 131 is odd, so 256 neighbouring bytes all differ, and i / 251 keeps the sequence from
  // repeating after them. With seed 3, byte 0 is 21; byte 256 would be 21 again but gets 1 added
  // and is 22.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + seed * 7 + i / 251) & 0xFF);
  return bytes;
}

// Reads lines the way the rule-file import does: the body first, then the end test.
std::vector<std::string> AllLines(InFile& file) {
  std::vector<std::string> lines;
  // Since a line is read before the end is asked for, an empty file yields one empty line. The
  // bound of 1000 ends the loop if the reader does not report its end.
  do {
    lines.push_back(ReadLine(file));
  } while (!Eof(file) && lines.size() < 1000);
  return lines;
}

using Lines = std::vector<std::string>;

// The bytes are a std::string because some rows contain NUL, where a C string would stop.
struct LineCase {
  const char* name;
  std::string bytes;
  Lines lines;
};

// The rules the rows fix: LF or NUL ends a line, CR is dropped wherever it stands, and other bytes
// pass unchanged. An end after the last line opens no further one, so "a\n\n" is two lines, "a"
// and an empty one.
std::vector<LineCase> LineCases() {
  using namespace std::string_literals;
  // The s suffix keeps the length of the literal, so "a\0b\0"s has four bytes. The literal after
  // \xBF is split because a hex escape would otherwise take the following 7 as one of its digits.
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

// A backslash is an ordinary character of a name: only "/" separates.
TEST(PathHelpers, StripExtCutsTheLastExtension) {
  // The cut is at the last dot after the last "/". In "maps.v2/level1" the dot belongs to the
  // folder and nothing is cut, but with a backslash the whole text is one name and "maps" remains.
  // A name that starts with its only dot is cut to nothing.
  const struct { const char* path; const char* stripped; } cases[] = {
      {"level1.map", "level1"},
      {"/maps/level1.map", "/maps/level1"},
      {"maps.v2/level1", "maps.v2/level1"},
      {"maps.v2/level1.map", "maps.v2/level1"},
      {"level\\1.map", "level\\1"},
      {"maps.v2\\level1", "maps"},
      {"level1", "level1"},
      {"a.b.c", "a.b"},
      {"level1.", "level1"},
      {"dir/.hidden", "dir/"},
      {"dir.d/", "dir.d/"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(StripExt(c.path), c.stripped) << c.path;
}

TEST(PathHelpers, StripDirKeepsTheLastPart) {
  // A path that ends in "/" has an empty last part; it does not fall back to the folder's name.
  const struct { const char* path; const char* name; } cases[] = {
      {"/home/user/tiles.png", "tiles.png"},
      {"C:\\Tiles\\tiles.png", "C:\\Tiles\\tiles.png"},
      {"a/b\\c.d", "b\\c.d"},
      {"tiles.png", "tiles.png"},
      {"folder/", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(StripDir(c.path), c.name) << c.path;
}

TEST(PathHelpers, JoinPathPutsTheSeparatorBetween) {
  EXPECT_EQ(JoinPath("level\\1", "Tileset"), std::string("level\\1") + kPathSeparator + "Tileset");
  // Spells the slash out instead of using the constant, so the result is fixed independently of
  // it.
  EXPECT_EQ(JoinPath("/maps/level1/Tileset", "tiles.png"), "/maps/level1/Tileset/tiles.png");
}

TEST_F(FilesTest, FileTypeTellsNothingFileAndFolder) {
  Put(Path("file.txt"), "x");
  fs::create_directory(Path("sub"));
  EXPECT_EQ(FileType(""), 0);
  EXPECT_EQ(FileType(Path("missing")), 0);
  EXPECT_EQ(FileType(Path("file.txt")), 1);
  // The system resolves the "..", so this works because sub exists.
  EXPECT_EQ(FileType(Path("sub/../file.txt")), 1);
  EXPECT_EQ(FileType(Path("sub")), 2);
}

// "a\b.x" beside a folder "a" that holds "b.x": every call must take the name
// as given and leave the folder's file alone.
TEST_F(FilesTest, ABackslashIsPartOfTheName) {
  using Call = std::function<std::string(const std::string&)>;
  // A call gets the path of "a\b.x" and packs its outcome into one string, the return code first.
  // "120" from CreateDir means made (1), a folder named "x\y" (2) and nothing named "x" (0);
  // splitting at the backslash would have made "x" as well.
  const struct { const char* name; Call call; const char* result; } cases[] = {
      {"FileType", [](const std::string& p) { return std::to_string(FileType(p)); }, "1"},
      {"FileType of a name only the folder has",
       [this](const std::string&) { return std::to_string(FileType(Path("a\\c.x"))); }, "0"},
      {"ReadFile",
       [](const std::string& p) {
         auto file = ReadFile(p);
         return file ? ReadLine(*file) : std::string("none");
       },
       "backslash"},
      {"WriteStream",
       [](const std::string& p) {
         auto stream = WriteStream(p);
         if (!stream) return std::string("none");
         WriteByte(*stream, 'w');
         // The stream has to be closed before Get, because the target receives its new content
         // only then.
         return CloseStream(stream) ? Get(p) : std::string("failed");
       },
       "w"},
      {"CopyFile from it",
       [this](const std::string& p) {
         const int copied = CopyFile(p, Path("copy"));
         return std::to_string(copied) + Get(Path("copy"));
       },
       "1backslash"},
      {"CopyFile onto it",
       [this](const std::string& p) {
         Put(Path("source"), "source");
         const int copied = CopyFile(Path("source"), p);
         return std::to_string(copied) + Get(p);
       },
       "1source"},
      {"CreateDir",
       [this](const std::string&) {
         const int made = CreateDir(Path("x\\y"), 1);
         return std::to_string(made) + std::to_string(FileType(Path("x\\y"))) +
                std::to_string(FileType(Path("x")));
       },
       "120"},
  };
  for (const auto& c : cases) {
    // The calls leave copies and folders behind and overwrite the file itself, so the tree is
    // built anew for each row. create_directories brings back dir_ together with "a".
    fs::remove_all(dir_);
    fs::create_directories(Path("a"));
    Put(Path("a/b.x"), "in the folder");
    Put(Path("a\\b.x"), "backslash");
    Put(Path("a/c.x"), "in the folder");
    EXPECT_EQ(c.call(Path("a\\b.x")), c.result) << c.name;
    EXPECT_EQ(Get(Path("a/b.x")), "in the folder") << c.name;
    // Two entries, b.x and c.x: a call that took the backslash for a separator and added a file
    // here would raise the count.
    EXPECT_EQ(std::distance(fs::directory_iterator(Path("a")), fs::directory_iterator()), 2) << c.name;
  }
}

TEST(ReadLine, SplitsBytesFromMemory) {
  for (const auto& c : LineCases()) {
    auto file = ReadBytes(c.bytes);
    ASSERT_TRUE(file);
    EXPECT_EQ(AllLines(*file), c.lines) << c.name;
    EXPECT_TRUE(Eof(*file)) << c.name;
    // Reading past the end is allowed: it gives an empty line and does not count as a read
    // failure.
    EXPECT_EQ(ReadLine(*file), "") << c.name;
    EXPECT_FALSE(ReadFailed(*file)) << c.name;
  }
}

TEST_F(FilesTest, ReadLineSplitsFilesLikeMemory) {
  for (const auto& c : LineCases()) {
    // The same file is rewritten for each row, so a longer earlier row must not leave bytes
    // behind; Put truncates it.
    Put(Path("rules.plr"), c.bytes);
    auto file = ReadFile(Path("rules.plr"));
    ASSERT_TRUE(file) << c.name;
    EXPECT_EQ(AllLines(*file), c.lines) << c.name;
    EXPECT_TRUE(Eof(*file)) << c.name;
    EXPECT_FALSE(ReadFailed(*file)) << c.name;
    // Closing also empties the caller's handle, which the next check confirms.
    CloseFile(file);
    EXPECT_EQ(file, nullptr);
  }
}

// The size stays what it was at opening, so a reader can trust it while the
// file grows; block reads end there or at the real end, whichever comes first.
TEST_F(FilesTest, FileSizeIsTheSizeAtOpening) {
  const std::string bytes = Pattern(70000, 3);
  Put(Path("image.bmp"), bytes);
  auto file = ReadFile(Path("image.bmp"));
  ASSERT_TRUE(file);
  // The handle is still open while the file grows from 70000 to 70004 bytes, and FileSize must go
  // on answering 70000.
  Put(Path("image.bmp"), bytes + "more");
  EXPECT_EQ(FileSize(*file), bytes.size());
  EXPECT_EQ(FileSize(*ReadBytes("abc")), 3u);
  EXPECT_EQ(FileSize(*ReadBytes("")), 0u);
}

TEST_F(FilesTest, ReadLineHasNoLengthLimit) {
  // Lines and CRs that straddle the reader's buffer boundaries.
  std::string longLine(200000, 'x');
  // CRs go to positions 0, 4093, 8186 and so on. The odd step makes them fall at shifting offsets
  // within a buffer whose size is a power of two. That is 49 CRs, so 199951 characters of the line
  // should remain.
  for (size_t i = 0; i < longLine.size(); i += 4093) longLine[i] = '\r';
  // With its line end this line takes 65536 bytes, a whole 64 KiB.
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
  // On Linux a folder can be opened for reading and only the read fails, so a successful open
  // alone would not be enough to accept a path.
  EXPECT_EQ(ReadFile(dir_.string()), nullptr);
  EXPECT_EQ(ReadFile(""), nullptr);
}

// Only a regular file is read: a named pipe that nothing writes to (whose open
// would wait), devices without an end, a socket and a link to a device are all
// refused at once, as a file to read and as the source of a copy.
TEST_F(FilesTest, OnlyRegularFilesAreRead) {
  // The mode lets the owner read and write, so permissions are not what makes the pipe be refused.
  ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, Path("socket").c_str(), sizeof address.sun_path - 1);
  // Binding is what creates the socket's entry in the folder. The address was zeroed and the copy
  // stops one byte short, so the path stays terminated.
  ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  fs::create_symlink("/dev/zero", Path("zero.png"));
  for (const std::string& path : {Path("pipe"), Path("socket"), Path("zero.png"),
                                  std::string("/dev/zero"), std::string("/dev/urandom"),
                                  std::string("/dev/null")}) {
    EXPECT_EQ(ReadFile(path), nullptr) << path;
    // The copy is checked as well because a source like /dev/zero has no end: a copy that started
    // would not finish by itself, and one that failed late could leave a file.
    EXPECT_EQ(CopyFile(path, Path("copy.png")), 0) << path;
    EXPECT_FALSE(fs::exists(Path("copy.png"))) << path;
  }
  close(listener);
}

TEST_F(FilesTest, WriteIntIsLittleEndianAndWriteByteKeepsTheLowByte) {
  auto stream = WriteStream(Path("out.map"));
  ASSERT_TRUE(stream);
  for (int32_t value : {0, 1, 0x12345678, 300, -1, -2, INT32_MIN, INT32_MAX}) WriteInt(*stream, value);
  // Just the low eight bits are kept: 300 is 0x12C and becomes 0x2C, 256 and -256 become 0, and -1
  // becomes 0xFF.
  for (int32_t value : {0, 44, 255, 256, 300, -1, -256}) WriteByte(*stream, value);
  const uint8_t raw[] = {9, 8, 7};
  WriteBytes(*stream, raw, sizeof raw);
  ASSERT_TRUE(CloseStream(stream));
  EXPECT_EQ(stream, nullptr);

  // The length is given because the text contains NUL bytes: eight ints of 4 bytes, seven single
  // bytes and a block of three make 42.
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
    // The odd count leaves the int and the block after it at an uneven offset. A round writes
    // 50001 + 4 + 70000 = 120005 bytes, so the three rounds also start at different places in a
    // buffer.
    for (int i = 0; i < 50001; ++i) {
      WriteByte(*stream, i);
      expected.push_back(static_cast<char>(i & 0xFF));
    }
    WriteInt(*stream, round);
    expected.append({static_cast<char>(round), 0, 0, 0});
    // Passed in one call, so the block must come after the single bytes and the int that may still
    // wait in the buffer.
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
  // Flushing sends the bytes on their way but not into the target, which still reads as before on
  // the next line.
  EXPECT_TRUE(FlushStream(*stream));
  EXPECT_EQ(Get(Path("level.map")), "old content");
  ASSERT_TRUE(CloseStream(stream));
  EXPECT_EQ(Get(Path("level.map")), std::string("\x07\x00\x00\x00", 4));
  // No second name may remain: whatever held the new bytes until the close is gone or has become
  // the target.
  EXPECT_EQ(Entries(), (std::set<std::string>{"level.map"}));
}

TEST_F(FilesTest, DiscardStreamLeavesTheTargetAndNoTemporary) {
  Put(Path("level.map"), "old content");
  auto stream = WriteStream(Path("level.map"));
  ASSERT_TRUE(stream);
  WriteBytes(*stream, reinterpret_cast<const uint8_t*>("new"), 3);
  // Flushed first so that bytes have left the buffer and discarding has something written to take
  // back.
  FlushStream(*stream);
  DiscardStream(stream);
  EXPECT_EQ(stream, nullptr);
  EXPECT_EQ(Get(Path("level.map")), "old content");
  EXPECT_EQ(Entries(), (std::set<std::string>{"level.map"}));
}

TEST_F(FilesTest, WriteStreamFailsWhereNoFileCanBeMade) {
  fs::create_directory(Path("folder"));
  EXPECT_EQ(WriteStream(Path("folder")), nullptr);
  EXPECT_EQ(WriteStream(Path("missing/level.map")), nullptr);
  EXPECT_EQ(WriteStream(""), nullptr);
  std::unique_ptr<OutStream> none;
  // An empty handle is accepted and reported as not closed, so the result of a failed WriteStream
  // can be passed on without a check.
  EXPECT_FALSE(CloseStream(none));
  EXPECT_EQ(Entries(), (std::set<std::string>{"folder"}));
  // The refused folder must not have received a temporary file either.
  EXPECT_TRUE(fs::is_empty(Path("folder")));
}

namespace {

std::string Cause(WriteFailure failure) {
  // Without a default, a compiler that warns about enums can point out an enumerator that was
  // added but not named here. The return after the switch serves values outside the list.
  switch (failure) {
    case WriteFailure::kNone: return "none";
    case WriteFailure::kDiskFull: return "disk full";
    case WriteFailure::kNoPermission: return "no permission";
    case WriteFailure::kNoFolder: return "no folder";
    case WriteFailure::kIsFolder: return "is a folder";
    case WriteFailure::kOther: return "other";
  }
  return "?";
}

// Writes `bytes` bytes to the path and closes the stream in a child process,
// under the file-size limit `limit` when one is given (mounting a small disk
// first when `disk` names its folder). The report names each step that went
// wrong and the causes the stream gave.
std::string WriteInChild(const std::string& path, size_t bytes, bool flushFirst, rlim_t limit = 0,
                         const std::string& disk = {}) {
  const ChildResult child = RunInChild([&] {
    // The mount comes before the limit and both before the stream, so the open already meets the
    // conditions under test. A set-up step that fails returns its own text, which cannot be
    // mistaken for a write result.
    if (!disk.empty() && !MountSmallDisk(disk, 8)) return std::string("no disk");
    if (limit != 0 && !LimitFileSize(limit)) return std::string("no limit");
    WriteFailure failure = WriteFailure::kNone;
    auto stream = WriteStream(path, &failure);
    if (!stream) return "open: " + Cause(failure);
    std::string report;
    // The result of a single WriteByte is not looked at; a failure has to be remembered by the
    // stream and show at the flush or the close.
    for (size_t i = 0; i < bytes; ++i) WriteByte(*stream, static_cast<int32_t>(i));
    if (flushFirst) {
      const bool flushed = FlushStream(*stream);
      // StreamFailure is asked while the stream is still open, so the report tells the cause at
      // the flush separately from the one at the close.
      report += (flushed ? "flushed, " : "flush: ") + Cause(StreamFailure(*stream)) + ", ";
    }
    if (CloseStream(stream, &failure)) return report + "closed";
    // A failed close must still empty the handle; if it does not, this text makes the comparison
    // fail.
    if (stream) report += "still open, ";
    return report + "close: " + Cause(failure);
  });
  // Going past a file-size limit raises SIGXFSZ, which ends a process that does not ignore it. A
  // child that ended in such a way shows its status here instead of a report.
  return child.exitedWithZero ? child.report : "child status " + std::to_string(child.status);
}

}  // namespace

// A pipe (or a device) at the path is no file to replace: the stream is
// refused and the pipe stays, also when a link leads to it.
TEST_F(FilesTest, WriteStreamLeavesPipesAlone) {
  ASSERT_EQ(mkfifo(Path("pipe.map").c_str(), 0600), 0);
  fs::create_symlink(Path("pipe.map"), Path("link.map"));
  for (const char* name : {"pipe.map", "link.map"}) {
    // Starts as kNone in each round, so the cause must have been set by this call.
    WriteFailure failure = WriteFailure::kNone;
    EXPECT_EQ(WriteStream(Path(name), &failure), nullptr) << name;
    EXPECT_EQ(Cause(failure), "other") << name;
  }
  Put(Path("tiles.png"), "tiles");
  EXPECT_EQ(CopyFile(Path("tiles.png"), Path("pipe.map")), 0);
  // symlink_status looks at the entry itself. Following the link would hide that link.map had been
  // replaced by something else.
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(Path("pipe.map"))));
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(Path("link.map"))));
  EXPECT_EQ(Entries(), (std::set<std::string>{"pipe.map", "link.map", "tiles.png"}));
}

TEST_F(FilesTest, FailedWriteKeepsTheOldFileAndRemovesTheTemporary) {
  const std::string other = Cause(WriteFailure::kOther);
  // The limit is 1000 bytes. 5000 bytes can wait in the buffer until a flush or the close, while
  // 300000 overflow it, so that write fails in the middle. In the flush row the same cause must
  // appear twice: closing does not forget an earlier failure.
  const struct { const char* name; size_t bytes; bool flushFirst; std::string report; } cases[] = {
      {"failure seen at close", 5000, false, "close: " + other},
      {"failure seen at flush", 5000, true, "flush: " + other + ", close: " + other},
      {"failure inside a full buffer", 300000, false, "close: " + other},
  };
  // At 3000 bytes the old file is itself larger than the limit, which does not matter because the
  // test process writes it outside the child.
  const std::string old = Pattern(3000, 1);
  for (const auto& c : cases) {
    Put(Path("level.map"), old);
    EXPECT_EQ(WriteInChild(Path("level.map"), c.bytes, c.flushFirst, 1000), c.report) << c.name;
    EXPECT_EQ(Get(Path("level.map")), old) << c.name;
    EXPECT_EQ(Entries(), (std::set<std::string>{"level.map"})) << c.name;
  }
}

TEST_F(FilesTest, FailedWriteOfANewFileLeavesNothing) {
  // With no older file to fall back on, the folder must end up empty rather than hold the first
  // 1000 bytes.
  EXPECT_EQ(WriteInChild(Path("new.map"), 5000, false, 1000), "close: " + Cause(WriteFailure::kOther));
  EXPECT_TRUE(Entries().empty());
}

// The causes a user can act on, each where it shows first: at the open, or
// at the write that fails. A file-size limit is none of them.
TEST_F(FilesTest, AFailedWriteTellsItsCause) {
  fs::create_directory(Path("folder.map"));
  Put(Path("file"), "a file");
  fs::create_directory(Path("read-only"));
  Put(Path("read-only.map"), "old");
  // mkdtemp makes the folder accessible to its owner alone. Execute permission for others lets the
  // child pass through as another user but still not write.
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  fs::permissions(Path("read-only"), fs::perms::owner_read | fs::perms::owner_exec |
                                         fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(Path("read-only.map"), fs::perms::owner_read | fs::perms::others_read);
  // Used for the expected text and for the child's report alike, so the two cannot drift apart in
  // wording.
  const auto opened = [](WriteFailure failure) { return "open: " + Cause(failure); };
  const struct { const char* name; std::string path; std::string report; } cases[] = {
      {"missing folder", Path("missing/level.map"), opened(WriteFailure::kNoFolder)},
      {"a file where the folder should be", Path("file/level.map"), opened(WriteFailure::kNoFolder)},
      {"a folder at the path", Path("folder.map"), opened(WriteFailure::kIsFolder)},
      {"a folder without write access", Path("read-only/level.map"), opened(WriteFailure::kNoPermission)},
      {"a file without write access", Path("read-only.map"), opened(WriteFailure::kNoPermission)},
  };
  for (const auto& c : cases) {
    const ChildResult child = RunInChild([&] {
      // Root passes the permission checks, so the two cases without write access need an
      // unprivileged user. The change happens in the child, and the test process keeps its rights
      // for the checks and the removal.
      if (!BecomeNobody()) return std::string("still root");
      WriteFailure failure = WriteFailure::kNone;
      if (WriteStream(c.path, &failure)) return std::string("opened");
      return opened(failure);
    });
    EXPECT_TRUE(child.exitedWithZero) << c.name;
    EXPECT_EQ(child.report, c.report) << c.name;
  }
  EXPECT_TRUE(fs::is_empty(Path("read-only")));
  EXPECT_EQ(Get(Path("read-only.map")), "old");
}

TEST_F(FilesTest, AFullOrReadOnlyDiskTellsItsCause) {
  fs::create_directory(Path("disk"));
  const std::string full = Cause(WriteFailure::kDiskFull);
  // The first run doubles as the probe for whether mounting is permitted; elsewhere the test is
  // skipped instead of failed.
  const std::string first = WriteInChild(Path("disk/level.map"), 20000, false, 0, Path("disk"));
  if (first == "no disk") GTEST_SKIP() << "this process may not mount a file system";
  EXPECT_EQ(first, "close: " + full) << "the last buffer fails";
  // Here more is written than the buffer holds, so the disk is full by the time of the flush and
  // the close repeats the cause.
  EXPECT_EQ(WriteInChild(Path("disk/level.map"), 300000, true, 0, Path("disk")),
            "flush: " + full + ", close: " + full);

  // A disk mounted read-only is reported as a lack of permission, already at the open.
  const ChildResult readOnly = RunInChild([&] {
    if (!MountSmallDisk(Path("disk"), 8, true)) return std::string("no disk");
    WriteFailure failure = WriteFailure::kNone;
    if (WriteStream(Path("disk/level.map"), &failure)) return std::string("opened");
    return Cause(failure);
  });
  EXPECT_EQ(readOnly.report, Cause(WriteFailure::kNoPermission));
  EXPECT_TRUE(fs::is_empty(Path("disk")));
}

TEST_F(FilesTest, CreateDirLastLevelOnly) {
  EXPECT_EQ(CreateDir(Path("a/b"), 0), 0);
  // The failed call must not have made the upper level on its way.
  EXPECT_EQ(FileType(Path("a")), 0);
  EXPECT_EQ(CreateDir(Path("a"), 0), 1);
  EXPECT_EQ(CreateDir(Path("a/b"), 0), 1);
  EXPECT_EQ(FileType(Path("a/b")), 2);
  // Success means that the folder is there afterwards, not that this call made it, so callers can
  // repeat the call.
  EXPECT_EQ(CreateDir(Path("a/b"), 0), 1) << "an existing folder counts";
}

TEST_F(FilesTest, CreateDirEveryLevel) {
  EXPECT_EQ(CreateDir(Path("x/y/z/Tileset"), 1), 1);
  EXPECT_EQ(FileType(Path("x/y/z/Tileset")), 2);
  EXPECT_EQ(CreateDir(Path("x/y/z/Tileset"), 1), 1) << "an existing folder counts";
  // The empty part after the slash is no further level; x/y exists by now and w is the one that
  // gets made.
  EXPECT_EQ(CreateDir(Path("x/y/w/"), 1), 1) << "a trailing slash";
  EXPECT_EQ(FileType(Path("x/y/w")), 2);
}

TEST_F(FilesTest, CreateDirFailsOnAFile) {
  Put(Path("level"), "map without extension");
  for (int flag : {0, 1}) {
    EXPECT_EQ(CreateDir(Path("level"), flag), 0);
    // A file in the middle of the path stops both modes, the one that makes upper levels included.
    EXPECT_EQ(CreateDir(Path("level/Tileset"), flag), 0);
  }
  EXPECT_EQ(CreateDir("", 1), 0);
  EXPECT_EQ(Get(Path("level")), "map without extension");
}

TEST_F(FilesTest, CopyFileReplacesAnOlderCopyByteForByte) {
  // Not a whole number of blocks, and shorter than the old copy.
  const std::string tileset = Pattern(4096 * 3 + 17, 2);
  Put(Path("tiles.png"), tileset);
  fs::create_directories(Path("level1/Tileset"));
  // The older copy has 50000 bytes against 12305 in the new one, so overwriting without cutting
  // the rest would show in the comparison.
  Put(Path("level1/Tileset/tiles.png"), Pattern(50000, 9));

  EXPECT_EQ(CopyFile(Path("tiles.png"), Path("level1/Tileset/tiles.png")), 1);
  EXPECT_EQ(Get(Path("level1/Tileset/tiles.png")), tileset);
  EXPECT_EQ(Get(Path("tiles.png")), tileset);
  EXPECT_EQ(fs::directory_iterator(Path("level1/Tileset"))->path().filename(), "tiles.png");
  // Together with the name above, this rules out a temporary file left next to the copy.
  EXPECT_EQ(std::distance(fs::directory_iterator(Path("level1/Tileset")), fs::directory_iterator()), 1);
}

TEST_F(FilesTest, CopyFileMakesNewAndEmptyCopies) {
  const struct { const char* name; std::string bytes; } cases[] = {
      {"empty", ""}, {"one block", Pattern(4096, 4)}, {"small", "abc"},
  };
  for (const auto& c : cases) {
    Put(Path("src.bin"), c.bytes);
    // Removed so that each row creates its target. For the empty row the return code matters,
    // since Get gives the same for an empty and an absent file.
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
  fs::create_hard_link(real, Path("hard.png"));
  const std::string base = dir_.string();

  // The first four differ as text but lead to the same path once resolved. The hard link keeps a
  // path of its own even then; that it is the same file shows only in its device and inode.
  const std::string spellings[] = {
      real,
      base + "/./level1/./Tileset/tiles.png",
      base + "/level1/Tileset/../Tileset/tiles.png",
      base + "/level1/../level1/Tileset/./tiles.png",
      Path("link.png"),
      Path("hard.png"),
  };
  for (const auto& target : spellings) {
    EXPECT_EQ(CopyFile(real, target), 1) << target;
    // Both directions, because the alias may stand on either side of the call.
    EXPECT_EQ(CopyFile(target, real), 1) << target;
    EXPECT_EQ(Get(real), tileset) << target;
  }
  // Putting a new file in place of the target would turn the link into a plain file and cut the
  // hard link loose. The count of 2 is real and hard.png; a symbolic link does not add to it.
  EXPECT_TRUE(fs::is_symlink(Path("link.png")));
  EXPECT_EQ(fs::hard_link_count(real), 2u);
  EXPECT_EQ(std::distance(fs::directory_iterator(Path("level1/Tileset")), fs::directory_iterator()), 1);
}

TEST_F(FilesTest, CopyFileOfAMissingSourceCreatesNothing) {
  EXPECT_EQ(CopyFile(Path("missing.png"), Path("copy.png")), 0);
  EXPECT_EQ(CopyFile("", Path("copy.png")), 0);
  EXPECT_TRUE(Entries().empty());

  Put(Path("copy.png"), "older copy");
  // The source has to be found before the target is touched, or the older copy would be lost for
  // nothing.
  EXPECT_EQ(CopyFile(Path("missing.png"), Path("copy.png")), 0);
  EXPECT_EQ(Get(Path("copy.png")), "older copy");
  EXPECT_EQ(Entries(), (std::set<std::string>{"copy.png"}));
}

TEST_F(FilesTest, CopyFileFailsOnFolders) {
  Put(Path("tiles.png"), "tiles");
  fs::create_directory(Path("folder"));
  // A folder as target is refused; the file is not copied into it under its own name, which the
  // last check confirms.
  EXPECT_EQ(CopyFile(Path("tiles.png"), Path("folder")), 0);
  EXPECT_EQ(CopyFile(Path("folder"), Path("copy.png")), 0);
  EXPECT_EQ(CopyFile(Path("tiles.png"), Path("missing/copy.png")), 0);
  EXPECT_EQ(Entries(), (std::set<std::string>{"tiles.png", "folder"}));
  EXPECT_TRUE(fs::is_empty(Path("folder")));
}

namespace {

// What this process has read so far (its "rchar"), nullopt without the count.
std::optional<uint64_t> BytesRead() {
  std::ifstream io("/proc/self/io");
  // The file holds pairs of a name and a number, so the loop takes a name and the body its number.
  // If the file cannot be opened, the first read fails and the result is nullopt.
  for (std::string name; io >> name;) {
    uint64_t value = 0;
    io >> value;
    if (name == "rchar:") return value;
  }
  return std::nullopt;
}

}  // namespace

// A copy stops reading at its first failed write: of a 256 MiB source, under
// a file-size limit of 100000 bytes, it reads little more than the limit and
// its buffer, and it leaves neither a part of a copy nor harm to an older one.
TEST_F(FilesTest, CopyFileStopsAtTheFirstFailedWrite) {
  Put(Path("huge.png"), "");
  fs::resize_file(Path("huge.png"), uintmax_t{256} << 20);  // sparse: takes no room
  Put(Path("old.png"), "older copy");
  // One target does not exist and the other does, to cover both a part of a copy left behind and
  // an older copy damaged.
  for (const std::string& target : {Path("new.png"), Path("old.png")}) {
    const ChildResult child = RunInChild([&] {
      // Counted in the child right before the copy, so the difference leaves out what was read
      // earlier.
      const auto before = BytesRead();
      if (!before) return std::string("no count");
      if (!LimitFileSize(100000)) return std::string("no limit");
      const int copied = CopyFile(Path("huge.png"), target);
      const uint64_t read = *BytesRead() - *before;
      // Below 1 MiB counts as stopped: that leaves room for the buffer above the 100000 bytes of
      // the limit and is far from the 268435456 bytes of the whole source. Otherwise the report
      // gives the number read.
      return std::to_string(copied) + (read < (uint64_t{1} << 20) ? " stopped" : " read " + std::to_string(read));
    });
    if (child.report == "no count") GTEST_SKIP() << "no count of the bytes a process read";
    EXPECT_EQ(child.report, "0 stopped") << target;
  }
  EXPECT_EQ(Entries(), (std::set<std::string>{"huge.png", "old.png"}));
  EXPECT_EQ(Get(Path("old.png")), "older copy");
}
