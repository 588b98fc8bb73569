// The rule editor where a scenario cannot look: its controls as built (kind,
// text, place, creation order, slider range) and the drawing-target step that
// comes before every gadget action.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRect>
#include <QSlider>
#include <QWidget>

#include <string>

#include "driver/control_names.h"
#include "driver/screen.h"
#include "frontend/rule_editor.h"
#include "frontend/rules_view.h"
#include "platform/gui/gui_qt.h"
#include "program_fixture.h"

namespace {

using RuleEditorTest = ProgramTest;

struct Built {
  const char* global;  // empty for the labels
  const char* type;    // Qt class the user meets
  const char* text;
  QRect place;         // in the window's client area
};

const Built kBuilt[] = {
    {"CRW_ShowColor", "", "", {5, 5, 75, 95}},
    {"", "QLabel", "Rot:", {85, 25, 50, 20}},
    {"", "QLabel", "Grün:", {85, 50, 50, 20}},
    {"", "QLabel", "Blau:", {85, 75, 50, 20}},
    {"CRW_SliderRed", "QSlider", "", {140, 25, 150, 20}},
    {"CRW_SliderGreen", "QSlider", "", {140, 50, 150, 20}},
    {"CRW_SliderBlue", "QSlider", "", {140, 75, 150, 20}},
    {"CRW_TextRed", "QLineEdit", "0", {300, 25, 50, 20}},
    {"CRW_TextGreen", "QLineEdit", "0", {300, 50, 50, 20}},
    {"CRW_TextBlue", "QLineEdit", "0", {300, 75, 50, 20}},
    {"CRW_ForAll", "QCheckBox", "Für alle gleich", {140, 5, 210, 20}},
    {"CRW_Cancel", "QPushButton", "Abbrechen", {5, 110, 174, 20}},
    {"CRW_Save", "QPushButton", "Speichern", {180, 110, 174, 20}},
};

std::string TextOf(QWidget* widget) {
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text().toStdString();
  if (GadgetOf(widget)) return ShownText(GadgetOf(widget));
  return {};
}

TEST_F(RuleEditorTest, ControlsAreBuiltInTableOrderAtTheirPlaces) {
  QWidget* client = WidgetOf(CRW_ShowColor)->parentWidget();
  ASSERT_NE(client, nullptr);
  const QList<QWidget*> controls = client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  ASSERT_EQ(controls.size(), static_cast<qsizetype>(std::size(kBuilt)));
  for (size_t i = 0; i < std::size(kBuilt); ++i) {
    const Built& built = kBuilt[i];
    QWidget* widget = controls[static_cast<qsizetype>(i)];
    SCOPED_TRACE(std::string("control ") + std::to_string(i + 1) + " " + built.text + built.global);
    if (*built.global) {
      EXPECT_EQ(widget, WidgetOf(*ControlNamed(built.global)));
    }
    if (*built.type) {
      EXPECT_TRUE(widget->inherits(built.type)) << widget->metaObject()->className();
    }
    EXPECT_EQ(TextOf(widget), built.text);
    EXPECT_EQ(widget->geometry(), built.place);
  }
}

TEST_F(RuleEditorTest, LabelsAreLeftAlignedAndSlidersHorizontalFrom0To255) {
  QWidget* client = WidgetOf(CRW_ShowColor)->parentWidget();
  for (QLabel* label : client->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
    EXPECT_TRUE(label->alignment() & Qt::AlignLeft) << label->text().toStdString();
  for (Gadget slider : {CRW_SliderRed, CRW_SliderGreen, CRW_SliderBlue}) {
    auto* widget = qobject_cast<QSlider*>(WidgetOf(slider));
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->orientation(), Qt::Horizontal);
    EXPECT_EQ(widget->minimum(), 0);
    EXPECT_EQ(widget->maximum(), 255);
  }
}

// A gadget action from any source makes the preview the drawing target again,
// whatever was the target before.
TEST_F(RuleEditorTest, EveryGadgetActionMakesThePreviewTheDrawingTarget) {
  LoadTileset(2);
  user().SelectRow(reglement, 0);
  user().Click(editregel);
  ASSERT_TRUE(ShownVisible(CreateRegelWindow));

  for (Gadget source : {UseTileSet, CRW_ForAll}) {
    SetGraphics(nullptr);
    user().Click(source);  // neither draws anything itself
    ASSERT_EQ(ShownColor(CRW_ShowColor), 0x000000u);
    SetClsColor(1, 2, 3);
    Cls();
    Flip(0);
    EXPECT_EQ(ShownColor(CRW_ShowColor), 0x010203u) << "after an action of " << ShownText(source);
    SetClsColor(0, 0, 0);
    Cls();
    Flip(0);
  }

  // A channel handler draws into the preview although another target was set
  // ("Für alle gleich" is on by now).
  ASSERT_TRUE(ShownChecked(CRW_ForAll));
  SetGraphics(nullptr);
  user().Slide(CRW_SliderRed, 44);
  EXPECT_EQ(ShownColor(CRW_ShowColor), 0x2C2C2Cu);
}

// Pending actions of one slider are merged; the handler reads the controls, so
// the merged action ends where the separate ones would.
TEST_F(RuleEditorTest, MergedSliderActionsEndOnTheLastPosition) {
  LoadTileset(1);
  user().SelectRow(reglement, 0);
  user().Click(editregel);
  user().Click(CRW_ForAll);

  user().HoldPasses(true);
  user().Slide(CRW_SliderBlue, 10);
  user().Slide(CRW_SliderBlue, 20);
  user().Slide(CRW_SliderBlue, 30);
  user().DispatchOne();
  user().PollOnce();
  EXPECT_FALSE(user().EventWaiting());
  user().HoldPasses(false);
  for (Gadget field : {CRW_TextRed, CRW_TextGreen, CRW_TextBlue}) EXPECT_EQ(ShownText(field), "30");
  EXPECT_EQ(ShownSliderPosition(CRW_SliderRed), 30);
  EXPECT_EQ(ShownColor(CRW_ShowColor), 0x1E1E1Eu);
}

}  // namespace
