// Controls as the screen shows them: label styles, immediate repaints,
// slider ends, progress steps, button states and radio groups, texts, the
// canvas colour and the list box's items.
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QProgressBar>

#include "platform/gui/listview/listview_impl.h"
#include "support/toolkit_fixture.h"

namespace {

using Controls = WindowTest;

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
 public:
  // Counting begins here, so a test first lets pending paints run through ProcessToolkitEvents;
  // otherwise the widget's first paint would be counted as a reaction to the tested call.
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    // Returning false passes the event on, so the widget still paints itself while it is being
    // watched.
    return false;
  }
};

TEST_F(Controls, LabelStyles) {
  const struct { int style; QFrame::Shape shape; QFrame::Shadow shadow; int height; } cases[] = {
      {LABEL_PLAIN, QFrame::NoFrame, QFrame::Plain, 20},
      {LABEL_SUNKEN, QFrame::StyledPanel, QFrame::Sunken, 20},
      {LABEL_SEPARATOR, QFrame::HLine, QFrame::Plain, 1},
  };
  int y = 5;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    Gadget label = CreateLabel("", 10, y, 300, c.height, window, c.style);
    // y moves on before the geometry is checked, hence the y - 30 in the expected rectangle. The
    // step keeps the labels from overlapping.
    y += 30;
    auto* widget = static_cast<QLabel*>(WidgetOf(label));
    EXPECT_EQ(widget->frameShape(), c.shape);
    EXPECT_EQ(widget->frameShadow(), c.shadow);
    EXPECT_EQ(widget->geometry(), QRect(10, y - 30, 300, c.height));
    EXPECT_TRUE(widget->alignment() & Qt::AlignLeft);
  }
}

TEST_F(Controls, LabelTextIsPlainAndShownAtOnce) {
  Gadget label = CreateLabel("", 10, 10, 100, 20, window, LABEL_PLAIN);
  ProcessToolkitEvents();
  PaintCounter counter(WidgetOf(label));
  // The text looks like markup on purpose: with Qt's default format a label would detect the tags
  // and show bold text.
  SetGadgetText(label, "<b>50 %</b>");
  EXPECT_GE(counter.paints, 1);  // without the loop running
  EXPECT_EQ(static_cast<QLabel*>(WidgetOf(label))->text(), QStringLiteral("<b>50 %</b>"));
  EXPECT_EQ(static_cast<QLabel*>(WidgetOf(label))->textFormat(), Qt::PlainText);
}

TEST_F(Controls, ProgressBarTruncatesItsFloatFractionAndShowsAtOnce) {
  Gadget bar = CreateProgBar(5, 5, 190, 30, window, 0);
  auto* widget = static_cast<QProgressBar*>(WidgetOf(bar));
  EXPECT_EQ(widget->minimum(), 0);
  EXPECT_EQ(widget->maximum(), 100);
  EXPECT_EQ(widget->value(), 0);
  ProcessToolkitEvents();
  PaintCounter counter(widget);
  // 0.29f * 100 is 29 in float arithmetic (28.99... in double).
  const struct { float fraction; int position; } cases[] = {
      {0.5f, 50}, {0.999f, 99}, {1.0f, 100}, {0.0f, 0}, {0.01f, 1},
      {0.29f, 29}, {0.0099f, 0}, {1.5f, 100}, {-0.25f, 0},
  };
  for (const auto& c : cases) {
    // The count is taken anew for each case, since a total at the end would not show which update
    // failed to repaint.
    const int paintsBefore = counter.paints;
    UpdateProgBar(bar, c.fraction);
    EXPECT_EQ(widget->value(), c.position) << c.fraction;
    EXPECT_GT(counter.paints, paintsBefore) << c.fraction;
  }
}

TEST_F(Controls, SliderStopsAtTheNearestEnd) {
  Gadget slider = CreateSlider(5, 5, 150, 20, window, SLIDER_HORIZONTAL | SLIDER_TRACKBAR);
  SetSliderRange(slider, 0, 255);
  // The smallest int is written as a subtraction because 2147483648 does not fit an int before the
  // minus sign is applied.
  const struct { int value; int position; } cases[] = {
      {0, 0}, {128, 128}, {255, 255}, {256, 255}, {300, 255}, {-1, 0}, {-7, 0},
      {2147483647, 255}, {-2147483647 - 1, 0},
  };
  for (const auto& c : cases) {
    SetSliderValue(slider, c.value);
    EXPECT_EQ(SliderValue(slider), c.position) << c.value;
  }
  SetSliderValue(slider, 200);
  // Narrowing the range pulls the position from 200 down to 20. Widening it again does not bring
  // 200 back, because the earlier position is not remembered.
  SetSliderRange(slider, 10, 20);
  EXPECT_EQ(SliderValue(slider), 20);
  SetSliderRange(slider, 0, 255);
  EXPECT_EQ(SliderValue(slider), 20);
  // Changes of value and range made by the program must not turn up as events.
  EXPECT_TRUE(TakeAll().empty());
}

TEST_F(Controls, ButtonStatesAndOneRadioGroupPerWindow) {
  Gadget check = CreateButton("Für alle gleich", 5, 5, 200, 20, window, BUTTON_CHECKBOX);
  Gadget push = CreateButton("Speichern", 5, 30, 100, 20, window, BUTTON_PUSH);
  Gadget first = CreateButton("Automatisch", 5, 55, 200, 20, window, BUTTON_RADIO);
  Gadget second = CreateButton("Folgende Werte benutzen:", 5, 80, 200, 20, window, BUTTON_RADIO);
  Gadget other = Window(200, 100, WINDOW_TITLEBAR);
  Gadget elsewhere = CreateButton("Anderswo", 5, 5, 150, 20, other, BUTTON_RADIO);

  EXPECT_EQ(ButtonState(check), 0);
  SetButtonState(check, 1);
  EXPECT_EQ(ButtonState(check), 1);
  SetButtonState(check, 0);
  EXPECT_EQ(ButtonState(check), 0);
  // A push button holds no state, so setting it has no effect and it still reads 0.
  SetButtonState(push, 1);
  EXPECT_EQ(ButtonState(push), 0);

  // The radio button in the other window is set first. If both windows shared a group, setting
  // first or second would clear it, and the check further down would fail.
  SetButtonState(elsewhere, 1);
  SetButtonState(first, 1);
  EXPECT_EQ(ButtonState(first), 1);
  SetButtonState(second, 1);
  EXPECT_EQ(ButtonState(first), 0);
  EXPECT_EQ(ButtonState(second), 1);
  EXPECT_EQ(ButtonState(elsewhere), 1);  // another window, another group

  // The click lands near the left edge, at half the height, where the indicator is drawn. The
  // middle of the 200 pixel wide widget may lie beyond the text, where a radio button need not
  // react.
  QTest::mouseClick(WidgetOf(first), Qt::LeftButton, {}, QPoint(8, 10));
  EXPECT_EQ(ButtonState(first), 1);
  EXPECT_EQ(ButtonState(second), 0);
  // Qt ignores setChecked(false) on the checked button of an exclusive group, so clearing it takes
  // more than that call. Afterwards the group has no button set.
  SetButtonState(first, 0);
  EXPECT_EQ(ButtonState(first), 0);
  EXPECT_EQ(ButtonState(second), 0);
}

TEST_F(Controls, TextsOfLabelsButtonsAndFields) {
  Gadget label = CreateLabel("Höhe (px):", 5, 5, 100, 20, window, LABEL_PLAIN);
  Gadget button = CreateButton("...", 5, 30, 100, 20, window, BUTTON_PUSH);
  Gadget field = CreateTextField(5, 55, 100, 20, window, 0);
  EXPECT_EQ(GadgetText(label), "Höhe (px):");
  EXPECT_EQ(GadgetText(button), "...");
  EXPECT_EQ(GadgetText(field), "");
  for (Gadget g : {label, button, field}) {
    // The blanks at both ends and the umlaut must come back unchanged, so the text is neither
    // trimmed nor damaged on its way through Qt's strings.
    SetGadgetText(g, " Grün 12ab ");
    EXPECT_EQ(GadgetText(g), " Grün 12ab ");
  }
  DisableGadget(field);
  EXPECT_FALSE(WidgetOf(field)->isEnabled());
  SetGadgetText(field, "");  // the program still sets a disabled field
  EXPECT_EQ(GadgetText(field), "");
  EnableGadget(field);
  EXPECT_TRUE(WidgetOf(field)->isEnabled());
}

TEST_F(Controls, CanvasKeepsShowingWhatWasLastPresented) {
  Gadget preview = CreateCanvas(5, 5, 75, 95, window, 0);
  Gadget other = CreateCanvas(100, 5, 20, 20, window, 0);
  // Reads a pixel in the middle of the 75 by 95 canvas as the screen would show it. The mask
  // removes the alpha byte, leaving 0xRRGGBB. The position lies outside the 20 by 20 canvas, so
  // this helper is used for the larger one.
  const auto shown = [](Gadget canvas) {
    return WidgetOf(canvas)->grab().toImage().pixel(37, 47) & 0xFFFFFFu;
  };
  EXPECT_EQ(shown(preview), 0x000000u);

  // SetGraphics chooses the canvas that the following Cls and Flip work on. The colour 200, 10, 30
  // reads back as 0xC80A1E.
  SetGraphics(CanvasGraphics(preview));
  SetClsColor(200, 10, 30);
  Cls();
  Flip(0);
  EXPECT_EQ(CanvasColor(preview), 0xC80A1Eu);
  EXPECT_EQ(shown(preview), 0xC80A1Eu);
  EXPECT_EQ(CanvasColor(other), 0x000000u);

  SetClsColor(0, 255, 0);
  Cls();  // not presented yet
  // Hiding and showing the window forces the canvas to be painted again. It has to show the red
  // last presented by Flip, not the green that Cls has already drawn.
  HideGadget(window);
  ShowGadget(window);
  ExpectShownAndExposed(window);
  EXPECT_EQ(shown(preview), 0xC80A1Eu);
  Flip(0);
  EXPECT_EQ(shown(preview), 0x00FF00u);

  SetGraphics(CanvasGraphics(other));
  SetClsColor(1, 2, 3);
  Cls();
  Flip(0);
  EXPECT_EQ(CanvasColor(other), 0x010203u);
  // Drawing on the second canvas leaves the first one's colour alone, so the contents are kept per
  // canvas.
  EXPECT_EQ(CanvasColor(preview), 0x00FF00u);
}

TEST_F(Controls, ListBoxKeepsItsItemTextsAndCountsTheViewsRows) {
  Gadget list = CreateListBox(10, 10, 380, 200, window, 0);
  // The static_cast cannot check the type; comparing the view's widget with the gadget's own
  // confirms that the handle belongs to this list.
  auto* view = static_cast<NativeListView*>(QueryGadget(list, 1));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->Widget(), WidgetOf(list));
  EXPECT_EQ(CountGadgetItems(list), 0);
  EXPECT_EQ(SelectedGadgetItem(list), -1);

  // The repeated "4" must stay two separate items, and the Polish name checks characters outside
  // Latin-1. Adding items selects none of them.
  for (const char* text : {"0", "4", "4", "Łódź"}) AddGadgetItem(list, text, 0, -1, "", nullptr);
  EXPECT_EQ(CountGadgetItems(list), 4);
  EXPECT_EQ(view->RowCount(), 4);
  EXPECT_EQ(GadgetItemText(list, 1), "4");
  EXPECT_EQ(GadgetItemText(list, 3), "Łódź");
  EXPECT_EQ(SelectedGadgetItem(list), -1);

  ClearGadgetItems(list);
  EXPECT_EQ(CountGadgetItems(list), 0);
  EXPECT_EQ(view->RowCount(), 0);
  // An index past the last item gives an empty text.
  EXPECT_EQ(GadgetItemText(list, 0), "");
  EXPECT_TRUE(TakeAll().empty());
}

}  // namespace
