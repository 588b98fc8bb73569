// The scripted user itself: it fails a test on any dialog nobody expected,
// on answers nobody asked for and on controls a user cannot reach, and it
// runs one pass per user change.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include "driver/screen.h"
#include "frontend/rule_editor.h"
#include "frontend/rules_view.h"
#include "program_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

using ScriptedUserTest = ProgramTest;

TEST_F(ScriptedUserTest, AnUnexpectedRequesterFailsAndIsCancelled) {
  user().Click(SearchPic);
  // TakeFailures hands the recorded failures over and leaves none behind; one still recorded at
  // TearDown would fail this test. ElementsAre also demands that there is exactly one.
  EXPECT_THAT(user().TakeFailures(), ElementsAre(HasSubstr("unexpected requester \"Bild laden...\"")));
  EXPECT_EQ(ShownText(PicFile), "");
}

TEST_F(ScriptedUserTest, AnUnexpectedMessageBoxFailsAndNamesItsText) {
  user().ChooseMenu("Über...");
  EXPECT_THAT(user().TakeFailures(), ElementsAre(HasSubstr("Pellarin Converter")));
  ASSERT_EQ(user().Messages().size(), 1u);
  EXPECT_EQ(user().Messages()[0].caption, "Pellarin-Converter [v1.0]");
}

TEST_F(ScriptedUserTest, AnAnswerServesTheNextActionOnly) {
  user().AnswerRequester(MakeImage("bild.png", 1, 1));
  user().Click(Convert);  // disabled: no requester comes
  EXPECT_THAT(user().TakeFailures(), ElementsAre(HasSubstr("no requester came")));
  user().AnswerMessage(true);
  user().ChooseMenu("Hilfe");
  EXPECT_THAT(user().TakeFailures(), ElementsAre(HasSubstr("no message box came")));
  // No answer is given for this click. Were the one for bild.png still kept from the first step,
  // the requester would take it and no failure would come.
  user().Click(SearchPic);
  EXPECT_THAT(user().TakeFailures(), ElementsAre(HasSubstr("unexpected requester")));
}

TEST_F(ScriptedUserTest, TheOpenRequesterOffersExistingFilesOnly) {
  // The file is never created, so the answer is refused and the picture's path stays empty.
  user().AnswerRequester(PathOf("fehlt.png"));
  user().Click(SearchPic);
  EXPECT_THAT(user().TakeFailures(), ElementsAre(HasSubstr("is no file to open")));
  EXPECT_EQ(ShownText(PicFile), "");
}

TEST_F(ScriptedUserTest, ControlsOfAHiddenWindowCannotBeReached) {
  user().Click(CRW_Save);
  user().Type(LTW_ThisHeight, "16");
  EXPECT_THAT(user().TakeFailures(),
              ElementsAre(HasSubstr("click CRW_Save: its window is not shown"),
                          HasSubstr("type into LTW_ThisHeight: its window is not shown")));
  EXPECT_EQ(user().LastPasses(), 0);
}

class RuleEditorShownTest : public ProgramTest {
 protected:
  void SetUp() override {
    // The base SetUp has to run first, since it creates the user that user() dereferences. Row 0
    // is the only row of a one-tile tileset, and a row must be selected before editregel can be
    // clicked.
    ProgramTest::SetUp();
    LoadTileset(1);
    user().SelectRow(reglement, 0);
    user().Click(editregel);
    ASSERT_TRUE(ShownVisible(CreateRegelWindow));
  }
};

TEST_F(RuleEditorShownTest, TypingRunsOnePassPerKey) {
  user().Clear(CRW_TextRed);
  EXPECT_EQ(user().LastPasses(), 1);
  EXPECT_EQ(ShownText(CRW_TextRed), "");
  user().Type(CRW_TextRed, "300");
  // Three keys, three passes. The text keeps 300 as typed, while the slider stops at 255, the end
  // of its range.
  EXPECT_EQ(user().LastPasses(), 3);
  EXPECT_EQ(ShownText(CRW_TextRed), "300");
  EXPECT_EQ(ShownSliderPosition(CRW_SliderRed), 255);
  user().Clear(CRW_TextGreen);
  user().Type(CRW_TextGreen, "ä");  // not a digit: reads as 0
  EXPECT_EQ(ShownText(CRW_TextGreen), "ä");
  EXPECT_EQ(ShownSliderPosition(CRW_SliderGreen), 0);
}

TEST_F(RuleEditorShownTest, SlidingPostsOneActionAndTheCheckBoxSwitchesOnAClick) {
  user().Slide(CRW_SliderRed, 200);
  EXPECT_EQ(user().LastPasses(), 1);
  EXPECT_EQ(ShownText(CRW_TextRed), "200");
  // 200 is 0xC8, in the red byte at the top; green and blue are still 0.
  EXPECT_EQ(ShownColor(CRW_ShowColor), 0xC80000u);
  user().Slide(CRW_SliderRed, 200);  // already there: nothing moves
  // LastPasses belongs to the latest user action alone, so the pass of the first slide is not
  // counted here.
  EXPECT_EQ(user().LastPasses(), 0);

  user().Click(CRW_ForAll);
  EXPECT_TRUE(ShownChecked(CRW_ForAll));
  EXPECT_EQ(user().LastPasses(), 1);
}

}  // namespace
