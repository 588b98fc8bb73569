// Conversions through the main window, watched as the screen shows them: the
// progress window while the cells are written, its close box, maps of
// one-byte and four-byte cells from rule files a user imports, and the causes
// a failed write is told with.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QEvent>
#include <QLabel>
#include <QObject>
#include <QProgressBar>
#include <QWidget>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/screen.h"
#include "frontend/progress_window.h"
#include "frontend/rules_view.h"
#include "platform/gui/gui_qt.h"
#include "program_fixture.h"
#include "support/child_process.h"
#include "support/small_disk.h"

namespace {

// Records what the progress window shows while a conversion runs: each time
// it appears or goes, and each text and bar position that reaches the screen.
class ProgressWatcher : public QObject {
 public:
  ProgressWatcher() {
    window_ = WidgetOf(ConvertWindow);
    label_ = qobject_cast<QLabel*>(WidgetOf(CW_Procent));
    bar_ = qobject_cast<QProgressBar*>(WidgetOf(CW_Progress));
    window_->installEventFilter(this);
    label_->installEventFilter(this);
    bar_->installEventFilter(this);
  }
  ~ProgressWatcher() override {
    window_->removeEventFilter(this);
    label_->removeEventFilter(this);
    bar_->removeEventFilter(this);
  }

  std::vector<std::string> shows;       // "show" and "hide", in order
  std::vector<std::string> texts;       // the label as painted
  std::vector<int> positions;           // the bar as painted
  bool closeWhilePainting = false;      // click the close box at the first text

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::Show) shows.push_back("show");
    if (watched == window_ && event->type() == QEvent::Hide) shows.push_back("hide");
    if (watched == label_ && event->type() == QEvent::Paint) {
      const std::string text = label_->text().toStdString();
      if (texts.empty() || texts.back() != text) texts.push_back(text);
      if (closeWhilePainting) {
        closeWhilePainting = false;
        window_->close();  // as a click on the close box: posted, handled later
      }
    }
    if (watched == bar_ && event->type() == QEvent::Paint) {
      if (positions.empty() || positions.back() != bar_->value()) positions.push_back(bar_->value());
    }
    return false;
  }

 private:
  QWidget* window_ = nullptr;
  QLabel* label_ = nullptr;
  QProgressBar* bar_ = nullptr;
};

class ConversionTest : public ProgramTest {
 protected:
  // A picture with one colour per pixel, row by row.
  std::string MakePicture(const std::string& name, int width, int height,
                          const std::vector<uint32_t>& colours) {
    std::string error;
    EXPECT_TRUE(WriteImageFile(PathOf(name), width, height, 1, 1, colours, error)) << error;
    return PathOf(name);
  }

  // Picture, map path and a tileset of `tiles` tiles, chosen as a user does.
  void ChooseFiles(const std::string& picture, const std::string& map, int tiles) {
    user().AnswerRequester(picture);
    user().Click(SearchPic);
    user().AnswerRequester(map);
    user().Click(ConvertTo);
    LoadTileset(tiles);
  }

  void Import(const std::string& name, const std::string& text) {
    ASSERT_TRUE(WriteFileBytes(PathOf(name), text));
    user().AnswerRequester(PathOf(name));
    user().Click(importreglement);
  }

  // Presses "Konvertieren" and closes the final notice.
  void Convert() {
    ASSERT_TRUE(ShownEnabled(::Convert));
    user().AnswerMessage(true);
    user().Click(::Convert);
  }

  std::string LastMessage() const {
    return user_->Messages().empty() ? std::string() : user_->Messages().back().text;
  }
};

std::vector<std::string> PercentTexts(const std::vector<int>& percents) {
  std::vector<std::string> texts;
  for (int percent : percents) texts.push_back(std::to_string(percent) + "%");
  return texts;
}

// 50 pixels: shown from "0%" and an empty bar, then every cell reaches the
// screen at once (2% per cell), then hidden, the notice after it.
TEST_F(ConversionTest, TheProgressWindowShowsEveryUpdateWhileTheCellsAreWritten) {
  ChooseFiles(MakePicture("bild.png", 10, 5, {0x000000}), PathOf("welt.map"), 1);
  Import("regeln.plr", "0=0,0,0\n");
  ASSERT_FALSE(ShownVisible(ConvertWindow));

  ProgressWatcher watcher;
  Convert();
  EXPECT_EQ(LastMessage(), "Konvertiert nach '" + PathOf("welt.map") + "'");
  EXPECT_EQ(watcher.shows, (std::vector<std::string>{"show", "hide"}));
  std::vector<int> percents = {0};
  for (int cell = 1; cell <= 50; ++cell) percents.push_back(2 * cell);
  EXPECT_EQ(watcher.texts, PercentTexts(percents));
  EXPECT_EQ(watcher.positions.front(), 0);
  EXPECT_EQ(watcher.positions.back(), 100);
  EXPECT_EQ(watcher.positions.size(), 51u);
  EXPECT_FALSE(ShownVisible(ConvertWindow));
  EXPECT_EQ(ShownText(CW_Procent), "100%");
  EXPECT_EQ(ShownProgress(CW_Progress), 100);
}

// The second conversion starts from "0%" and an empty bar, not from where the
// first one ended; 10 x 10 pixels end on 99%.
TEST_F(ConversionTest, EachConversionStartsAtZero) {
  ChooseFiles(MakePicture("bild.png", 1, 1, {0x000000}), PathOf("welt.map"), 1);
  Import("regeln.plr", "0=0,0,0\n");
  Convert();
  ASSERT_EQ(ShownText(CW_Procent), "100%");

  user().AnswerRequester(MakePicture("gross.png", 10, 10, {0x000000}));
  user().Click(SearchPic);
  ProgressWatcher watcher;
  Convert();
  ASSERT_GE(watcher.texts.size(), 2u);
  EXPECT_EQ(watcher.texts.front(), "0%");
  EXPECT_EQ(watcher.texts[1], "1%");
  EXPECT_EQ(watcher.texts.back(), "99%");
  EXPECT_EQ(watcher.positions.front(), 0);
  EXPECT_EQ(watcher.positions.back(), 99);
  EXPECT_EQ(ShownText(CW_Procent), "99%");
  EXPECT_EQ(ShownProgress(CW_Progress), 99);
}

// A click on the progress window's close box while it is shown is handled
// after the conversion, and does nothing: the program goes on. Watched in a
// child, which ends with 7 itself only when the loop went on past the close
// and the next conversion ran as before.
using ConversionDeathTest = ConversionTest;

TEST_F(ConversionDeathTest, TheProgressWindowsCloseBoxDoesNotEndTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ChooseFiles(MakePicture("bild.png", 4, 4, {0x000000}), PathOf("welt.map"), 1);
  Import("regeln.plr", "3=0,0,0\n");
  auto closeAndGoOn = [&] {
    ProgressWatcher watcher;
    watcher.closeWhilePainting = true;
    user().AnswerMessage(true);
    user().Click(::Convert);
    bool wentOn = !watcher.closeWhilePainting &&  // the close box was clicked
                  user().LastPasses() == 2 &&     // the button, then the close
                  !ShownVisible(ConvertWindow) && ShownVisible(mainwindow) &&
                  user().Messages().size() == 1;
    user().AnswerMessage(true);
    user().Click(::Convert);
    wentOn = wentOn && user().Messages().size() == 2 && watcher.shows.size() == 4 &&
             user().TakeFailures().empty();
    std::filesystem::remove_all(folder_);  // the child skips TearDown
    std::_Exit(wentOn ? 7 : 1);
  };
  EXPECT_EXIT(closeAndGoOn(), ::testing::ExitedWithCode(7), "");
}

// A map that cannot be written where the user chose it: the notice gives the
// cause on its second line, the old map there stays and no folder is made.
// Each case runs in a child (started afresh, as the toolkit's threads ask),
// which prints what it saw and cleans up after itself.
class FailedWriteTest : public ConversionTest {
 protected:
  void SetUp() override {
    ConversionTest::SetUp();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::filesystem::create_directory(PathOf("ziel"));
    WriteFileBytes(PathOf("ziel/welt.map"), "alte Map");
    ChooseFiles(MakePicture("bild.png", 100, 100, {0x000000}), PathOf("ziel/welt.map"), 1);
    Import("regeln.plr", "0=0,0,0\n");
  }

  // The notice, whether the old map stayed and whether a folder was made.
  std::string ConvertAndLook() {
    Convert();
    std::string seen = LastMessage();
    seen += ReadFileBytes(PathOf("ziel/welt.map")) == "alte Map" ? "|old map kept" : "|map changed";
    seen += std::filesystem::exists(PathOf("ziel/welt")) ? "|folder made" : "|no folder";
    for (const std::string& failure : user().TakeFailures()) seen += "|" + failure;
    return seen;
  }

  static std::string Expected(const std::string& cause) {
    return "[Die Map konnte nicht geschrieben werden.\n" + cause + "|old map kept|no folder]";
  }

  [[noreturn]] void Finish(const std::string& seen) {
    std::fprintf(stderr, "[%s]\n", seen.c_str());
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);  // the child skips TearDown
    std::_Exit(0);
  }
};

// A folder without write access, tried as user nobody: as root every check
// would pass. Nobody owns the test's folders so that it can clean up.
TEST_F(FailedWriteTest, AReadOnlyFolderLacksPermission) {
  ASSERT_EQ(chown(folder_.c_str(), 65534, 65534), 0);
  ASSERT_EQ(chown(PathOf("ziel").c_str(), 65534, 65534), 0);
  ASSERT_EQ(chmod(PathOf("ziel").c_str(), 0555), 0);
  auto asNobody = [&] {
    const std::string seen = BecomeNobody() ? ConvertAndLook() : "still root";
    chmod(PathOf("ziel").c_str(), 0755);
    Finish(seen);
  };
  EXPECT_EXIT(asNobody(), ::testing::ExitedWithCode(0),
              ::testing::HasSubstr(Expected("Keine Schreibberechtigung oder der Datenträger ist schreibgeschützt.")));
}

// A disk of 8 KiB of its own holds the old map; the new one does not fit.
TEST_F(FailedWriteTest, AFullDiskIsTold) {
  const ChildResult probe = RunInChild([&] {
    return std::string(MountSmallDisk(PathOf("ziel"), 8) ? "mounted" : "no disk");
  });
  if (probe.report != "mounted") GTEST_SKIP() << "this process may not mount a file system";
  auto onASmallDisk = [&] {
    std::string seen = "no disk";
    if (MountSmallDisk(PathOf("ziel"), 8) && WriteFileBytes(PathOf("ziel/welt.map"), "alte Map"))
      seen = ConvertAndLook();
    umount(PathOf("ziel").c_str());
    Finish(seen);
  };
  EXPECT_EXIT(onASmallDisk(), ::testing::ExitedWithCode(0),
              ::testing::HasSubstr(Expected("Der Datenträger ist voll.")));
}

std::string LittleEndian(int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  std::string bytes;
  for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>(bits >> shift & 0xFF);
  return bytes;
}

// Rule files of `count` lines: the first four cover the picture's colours,
// the rest are colours the picture does not hold.
std::string RuleFile(int count) {
  std::string text =
      "300 = 10, 20, 30\n"  // colour A
      "-1 = 40, 50, 60\n"   // colour B
      "5 = 70, 80, 90\n"    // colour D
      "6 = 70, 80, 90\n";   // D again: the earlier rule wins
  for (int n = 4; n < count; ++n)
    text += std::to_string(n) + "=" + std::to_string(n % 200) + ",250," + std::to_string(n / 200) + "\n";
  return text;
}

struct CellCase {
  int rules;
  std::string cells;  // A, C, B, D: the 2 x 2 picture column by column
};

// The whole road with rule files of 255, 256 and 300 lines: one-byte cells
// (the low 8 bits) below 256 rules, four-byte cells from 256 on.
TEST_F(ConversionTest, RuleCountDecidesTheCellSize) {
  const CellCase cases[] = {
      {255, std::string("\x2c\x00\xff\x05", 4)},
      {256, LittleEndian(300) + LittleEndian(0) + LittleEndian(-1) + LittleEndian(5)},
      {300, LittleEndian(300) + LittleEndian(0) + LittleEndian(-1) + LittleEndian(5)},
  };
  // A B / C D, row by row; C (1,1,1) has no rule.
  const std::string picture = MakePicture("bild.png", 2, 2, {0x0A141E, 0x28323C, 0x010101, 0x46505A});
  ChooseFiles(picture, PathOf("welt.map"), 2);
  for (const CellCase& test : cases) {
    SCOPED_TRACE(test.rules);
    Import("regeln" + std::to_string(test.rules) + ".plr", RuleFile(test.rules));
    ASSERT_EQ(ShownRows(reglement), test.rules);
    Convert();
    EXPECT_EQ(LastMessage(), "Konvertiert nach '" + PathOf("welt.map") + "'");
    const auto written = ReadFileBytes(PathOf("welt.map"));
    ASSERT_TRUE(written);
    EXPECT_EQ(HexOf(*written), HexOf(LittleEndian(1) + LittleEndian(1) + test.cells));
  }
  const auto copy = ReadFileBytes(PathOf("welt/Tileset/tiles2.png"));
  ASSERT_TRUE(copy);
  EXPECT_EQ(*copy, *ReadFileBytes(PathOf("tiles2.png")));
}

}  // namespace
