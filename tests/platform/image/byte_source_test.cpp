// The decoders' byte source over memory, over an in-memory file and over a
// real file, each against a plain model of what it must give.
#include "platform/image/byte_source.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/files.h"

namespace fs = std::filesystem;

namespace {

// The most one Peek can give. The steps use sizes just above and below it to cross the border
// between two windows.
constexpr size_t kWindow = ByteSource::kMaxPeek;

// A peek leaves the position where it is; a skip or a read moves it by count if it succeeds.
struct Step {
  enum Kind { kPeek, kSkip, kRead } kind;
  uint64_t count;
};

// The two sizes differ on purpose in two cases: one source is told less than the file holds, the
// other more.
struct SourceCase {
  const char* name;
  size_t fileBytes;  // what the file holds
  uint64_t size;     // what the source is told
  std::vector<Step> steps;
};

std::vector<uint8_t> Pattern(size_t size) {
  std::vector<uint8_t> bytes(size);
  // i * 131 alone repeats every 256 bytes. Adding i / 251 shifts later stretches, so data from a
  // wrong offset shows: byte 0 is 0, byte 256 is 1.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 131 + i / 251);
  return bytes;
}

std::vector<SourceCase> Cases() {
  using S = Step;
  return {
      {"across windows", 200000, 200000,
       {{S::kPeek, 10}, {S::kPeek, kWindow + 5}, {S::kSkip, kWindow - 3}, {S::kPeek, 100},
        {S::kRead, 100000}, {S::kSkip, 30000}, {S::kRead, 200000 - 130000 - (kWindow - 3)}, {S::kPeek, 1},
        {S::kSkip, 0}, {S::kRead, 1}}},
      {"reads to the very end", 150000, 150000,
       {{S::kRead, 149990}, {S::kPeek, 100}, {S::kRead, 10}, {S::kPeek, 5}, {S::kSkip, 1}}},
      {"a skip past the end consumes nothing", 1000, 1000,
       {{S::kSkip, 1001}, {S::kRead, 1001}, {S::kPeek, 20}, {S::kSkip, 1000}, {S::kPeek, 1}}},
      {"nothing past the size it was told", 200000, 70000,
       {{S::kPeek, kWindow}, {S::kSkip, kWindow}, {S::kPeek, kWindow}, {S::kRead, 70000 - kWindow},
        {S::kPeek, 1}, {S::kRead, 1}}},
      {"a file shorter than told ends early", 100000, 300000,
       {{S::kSkip, 90000}, {S::kPeek, 20000}, {S::kRead, 20000}}},
      {"empty", 0, 0, {{S::kPeek, 8}, {S::kSkip, 1}, {S::kRead, 1}}},
  };
}

// Runs the steps against the model: the first `available` bytes of `bytes`
// are there, `size` is what the source was told. A step that fails for lack
// of bytes ends the run, as it ends a decoder.
void Check(ByteSource& source, const std::vector<uint8_t>& bytes, const SourceCase& c) {
  // The smaller size counts: 70000 for a file of 200000 told 70000, and 100000 for a file of
  // 100000 told 300000.
  const uint64_t available = std::min<uint64_t>(c.fileBytes, c.size);
  uint64_t at = 0;
  EXPECT_EQ(source.size(), c.size);
  for (size_t i = 0; i < c.steps.size(); ++i) {
    const Step& step = c.steps[i];
    SCOPED_TRACE(testing::Message() << c.name << ", step " << i);
    EXPECT_EQ(source.position(), at);
    EXPECT_EQ(source.remaining(), c.size - at);
    const uint64_t told = c.size - at;
    // Cannot wrap around: at grows only after a step that succeeded, so it never passes available.
    const uint64_t there = available - at;
    if (step.kind == Step::kPeek) {
      // A short view is no failure. Peek gives what the window, the told size and the file allow,
      // down to nothing at the end.
      const uint64_t want = std::min<uint64_t>({step.count, kWindow, told, there});
      const auto view = source.Peek(static_cast<size_t>(step.count));
      ASSERT_EQ(view.size(), want);
      EXPECT_TRUE(std::equal(view.begin(), view.end(), bytes.begin() + static_cast<ptrdiff_t>(at)));
      continue;
    }
    // The filler makes bytes that Read claims but never wrote stand out in the comparison.
    std::vector<uint8_t> out(static_cast<size_t>(step.count), 0xEE);
    const bool ok = step.kind == Step::kSkip ? source.Skip(step.count)
                                             : source.Read(out.data(), out.size());
    EXPECT_EQ(ok, step.count <= there);
    // Two failures are kept apart. More than the told size is refused before anything is consumed,
    // so the run goes on. Told 300000 with 100000 there, a read of 20000 at 90000 passes this
    // check and fails on the missing bytes; the position is then left open and the run ends.
    if (step.count > told) {
      EXPECT_EQ(source.position(), at);  // refused at once
      continue;
    }
    if (!ok) return;
    if (step.kind == Step::kRead) {
      EXPECT_TRUE(std::equal(out.begin(), out.end(), bytes.begin() + static_cast<ptrdiff_t>(at)));
    }
    at += step.count;
  }
}

TEST(ByteSource, MemoryFollowsTheModel) {
  for (const SourceCase& c : Cases()) {
    const auto bytes = Pattern(c.fileBytes);
    if (c.size != c.fileBytes) continue;  // memory is always exactly its size
    ByteSource source(bytes);
    Check(source, bytes, c);
  }
}

TEST(ByteSource, InMemoryFileFollowsTheModel) {
  for (const SourceCase& c : Cases()) {
    const auto bytes = Pattern(c.fileBytes);
    auto file = ReadBytes(std::string(bytes.begin(), bytes.end()));
    ByteSource source(*file, c.size);
    Check(source, bytes, c);
  }
}

TEST(ByteSource, RealFileFollowsTheModel) {
  // The process id keeps test runs going on at the same time from sharing a file.
  const fs::path path = fs::path(testing::TempDir()) / ("byte_source-" + std::to_string(getpid()));
  for (const SourceCase& c : Cases()) {
    const auto bytes = Pattern(c.fileBytes);
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before ReadFile opens it. Opening also cuts off the content of the previous case.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    auto file = ReadFile(path.string());
    ASSERT_NE(file, nullptr);
    ByteSource source(*file, c.size);
    Check(source, bytes, c);
  }
  fs::remove(path);
}

}  // namespace
