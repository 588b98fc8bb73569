// The main window as the user meets it: the enabled states in the pass after
// their cause, what disabled buttons and cancelled requesters leave alone,
// the help file next to the program, and the end.
#include <gtest/gtest.h>

#include "core/rules.h"
#include "driver/screen.h"
#include "frontend/rule_editor.h"
#include "frontend/rules_view.h"
#include "program_fixture.h"

namespace {

using MainWindowTest = ProgramTest;

TEST_F(MainWindowTest, EditButtonFollowsASelectionInThePassAfterIt) {
  LoadTileset(3);
  ASSERT_EQ(ShownRows(reglement), 3);
  ASSERT_FALSE(ShownEnabled(editregel));

  // With passes held, a pass can be run in two halves: DispatchOne handles one waiting event, and
  // PollOnce runs the check that sets the enabled states. The test can then look at the window
  // between them.
  user().HoldPasses(true);
  user().SelectRow(reglement, 1);
  ASSERT_TRUE(user().EventWaiting());
  user().DispatchOne();  // the selection change: no action of its own
  EXPECT_EQ(ShownSelectedRow(reglement), 1);
  // The row is selected already, but the button and ReglementStateSaver still stand as before,
  // since handling the event does not touch them. PollOnce changes both together, the saver from 0
  // to 1.
  EXPECT_FALSE(ShownEnabled(editregel));
  EXPECT_EQ(ReglementStateSaver, 0);
  user().PollOnce();
  EXPECT_TRUE(ShownEnabled(editregel));
  EXPECT_EQ(ReglementStateSaver, 1);
  EXPECT_FALSE(user().EventWaiting());
}

TEST_F(MainWindowTest, ARebuildDisablesTheEditButtonInThePassAfterIt) {
  LoadTileset(3);
  user().SelectRow(reglement, 2);
  ASSERT_TRUE(ShownEnabled(editregel));

  // This click comes before the hold, so the tileset window is open and its event is used up by
  // then. The one DispatchOne below therefore handles the click on LTW_Save.
  user().Click(UseTileSet);
  user().HoldPasses(true);
  user().Click(LTW_Save);  // loads the tileset again: every row rebuilt
  user().DispatchOne();
  EXPECT_EQ(ShownSelectedRow(reglement), -1);
  // For this one step no row is selected (-1) while the button is still enabled; the next poll
  // brings the two together again.
  EXPECT_TRUE(ShownEnabled(editregel));
  user().PollOnce();
  EXPECT_FALSE(ShownEnabled(editregel));
  EXPECT_EQ(ReglementStateSaver, 0);
}

TEST_F(MainWindowTest, ConvertButtonFollowsItsConditionsInThePassAfterTheLastOne) {
  LoadTileset(2);
  user().AnswerRequester(MakeImage("bild.png", 2, 2));
  user().Click(SearchPic);
  EXPECT_FALSE(ShownEnabled(Convert));  // no map path yet

  user().HoldPasses(true);
  user().AnswerRequester(PathOf("welt.map"));
  user().Click(ConvertTo);
  user().DispatchOne();
  EXPECT_EQ(ShownText(ConvertToFile), PathOf("welt.map"));
  EXPECT_FALSE(ShownEnabled(Convert));
  user().PollOnce();
  EXPECT_TRUE(ShownEnabled(Convert));
}

// A click on a disabled button posts nothing: no pass runs, nothing opens.
TEST_F(MainWindowTest, DisabledButtonsPostNothing) {
  for (Gadget* button : {&Convert, &importreglement, &editregel}) {
    ASSERT_FALSE(ShownEnabled(*button));
    user().Click(*button);
    EXPECT_EQ(user().LastPasses(), 0);
  }
  EXPECT_TRUE(user().Requesters().empty());
  EXPECT_TRUE(user().Messages().empty());
  EXPECT_FALSE(ShownVisible(CreateRegelWindow));
}

TEST_F(MainWindowTest, CancelledImageRequesterKeepsPathAndPicture) {
  user().AnswerRequester(MakeImage("bild.png", 3, 2));
  user().Click(SearchPic);
  // Kept only to compare addresses; PicToPixmap still owns the picture. The same address and width
  // after the cancel show that the loaded picture stayed in place.
  const Pixmap* loaded = PicToPixmap.get();
  ASSERT_NE(loaded, nullptr);

  user().CancelRequester();
  user().Click(SearchPic);
  EXPECT_EQ(user().Requesters().size(), 2u);
  EXPECT_EQ(ShownText(PicFile), PathOf("bild.png"));
  EXPECT_EQ(PicToPixmap.get(), loaded);
  EXPECT_EQ(PicToPixmap->width, 3);
}

TEST_F(MainWindowTest, UnloadableImageShowsItsPathAndReleasesThePicture) {
  user().AnswerRequester(MakeImage("bild.png", 3, 2));
  user().Click(SearchPic);
  ASSERT_NE(PicToPixmap, nullptr);
  // The file has to exist, because the scripted user refuses to open a missing one. Its two bytes
  // are just the signature of a BMP, with no header or pixels to load.
  ASSERT_TRUE(WriteFileBytes(PathOf("leer.bmp"), "BM"));

  user().AnswerRequester(PathOf("leer.bmp"));
  user().Click(SearchPic);
  EXPECT_EQ(ShownText(PicFile), PathOf("leer.bmp"));
  EXPECT_EQ(PicToPixmap, nullptr);
}

TEST_F(MainWindowTest, CancelledRequestersChangeNoPath) {
  user().AnswerRequester(PathOf("welt.map"));
  user().Click(ConvertTo);
  for (Gadget* button : {&SearchPic, &ConvertTo}) {
    user().CancelRequester();
    user().Click(*button);
  }
  EXPECT_EQ(ShownText(PicFile), "");
  EXPECT_EQ(ShownText(ConvertToFile), PathOf("welt.map"));
  EXPECT_EQ(PicToPixmap, nullptr);
  EXPECT_EQ(user().Requesters().size(), 3u);
}

// Started in the build's program folder, where the build puts Hilfe.txt.
class ProgramFolderTest : public ProgramTest {
 protected:
  // SetUp calls this after the object is built, so the override takes effect. folder_ stays the
  // temporary folder, and TearDown removes that one and not the build's folder.
  std::filesystem::path StartFolder() override { return PC_BIN_DIR; }
};

TEST_F(ProgramFolderTest, HelpOpensTheShippedHelpFileByItsAbsolutePath) {
  ASSERT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(PC_BIN_DIR) / "Hilfe.txt"));
  user().ChooseMenu("Hilfe");
  ASSERT_EQ(user().OpenedUrls().size(), 1u);
  EXPECT_EQ(std::filesystem::path(user().OpenedUrls()[0]),
            std::filesystem::canonical(std::filesystem::path(PC_BIN_DIR) / "Hilfe.txt"));
  EXPECT_TRUE(user().Messages().empty());
}

// The child that ends skips TearDown: it clears its folder before the action.
class MainWindowDeathTest : public ProgramTest {
 protected:
  // Meant for the statement inside EXPECT_EXIT, which runs in the child alone. The threadsafe
  // style starts the test again in that child, so SetUp gives it a temporary folder of its own,
  // which nothing removes once the action has ended the process.
  template <typename Action>
  void EndWith(Action action) {
    std::filesystem::remove_all(folder_);
    action();
  }
};

TEST_F(MainWindowDeathTest, ClosingTheMainWindowEndsWithZeroWhileTheEditorIsShown) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  LoadTileset(1);
  user().SelectRow(reglement, 0);
  user().Click(editregel);
  ASSERT_TRUE(ShownVisible(CreateRegelWindow));
  EXPECT_EXIT(EndWith([&] { user().CloseWindow(mainwindow); }), ::testing::ExitedWithCode(0), "");
}

TEST_F(MainWindowDeathTest, SigtermEndsWithZero) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // ExitedWithCode accepts a normal exit only, so a process killed by the signal would fail here.
  // The empty pattern puts no demand on the error output.
  EXPECT_EXIT(EndWith([&] { user().Terminate(); }), ::testing::ExitedWithCode(0), "");
}

}  // namespace
