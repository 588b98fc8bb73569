// The queue rules as the user meets them through real widgets: only the user
// posts, one action per change, merged while the program is busy; and the
// start-up of the toolkit.
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/gui/listview/listview_impl.h"
#include "support/toolkit_fixture.h"

namespace {

using QueueRules = WindowTest;

// Near the left end, where a check box or radio button has its box.
void Click(Gadget gadget) {
  // The point is in widget coordinates: half the height hits the middle of the row, so a gadget 20
  // pixels high is clicked at (8, 10).
  QWidget* widget = WidgetOf(gadget);
  QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(8, widget->height() / 2));
}

// The count is asserted rather than expected because events[0] needs an element to exist. A failed
// assertion leaves this helper alone, and the calling test carries on.
void ExpectOneAction(const std::vector<TakenEvent>& events, Gadget source) {
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].id, EVENT_GADGETACTION);
  EXPECT_EQ(events[0].source, source);
}

TEST_F(QueueRules, ProgramChangesPostNothing) {
  Gadget label = CreateLabel("a", 5, 5, 100, 20, window, LABEL_PLAIN);
  Gadget push = CreateButton("b", 5, 30, 100, 20, window, BUTTON_PUSH);
  Gadget check = CreateButton("c", 5, 55, 100, 20, window, BUTTON_CHECKBOX);
  Gadget radio1 = CreateButton("r1", 5, 80, 100, 20, window, BUTTON_RADIO);
  Gadget radio2 = CreateButton("r2", 5, 105, 100, 20, window, BUTTON_RADIO);
  Gadget field = CreateTextField(5, 130, 100, 20, window, 0);
  Gadget slider = CreateSlider(5, 155, 150, 20, window, SLIDER_HORIZONTAL | SLIDER_TRACKBAR);
  Gadget bar = CreateProgBar(5, 180, 150, 20, window, 0);
  Gadget list = CreateListBox(200, 5, 150, 100, window, 0);
  Gadget canvas = CreateCanvas(200, 110, 50, 50, window, 0);
  // Drops whatever creating the gadgets may have queued, so the check at the end judges the
  // setters and nothing else.
  TakeAll();

  SetGadgetText(label, "x");
  SetGadgetText(push, "y");
  SetGadgetText(field, "123");
  SetGadgetText(window, "Neu");
  SetButtonState(check, 1);
  SetButtonState(radio1, 1);
  SetButtonState(radio2, 1);
  SetButtonState(check, 0);
  SetSliderRange(slider, 0, 255);
  // 200 is valid in 0..255 but not in 0..100, so the second range moves the value without any call
  // that sets it. The -4 that follows lies below the minimum. Both detours must stay as silent as
  // a plain set.
  SetSliderValue(slider, 200);
  SetSliderRange(slider, 0, 100);  // moves the value to the new end
  SetSliderValue(slider, -4);
  UpdateProgBar(bar, 0.5f);
  AddGadgetItem(list, "1", 0, -1, "", nullptr);
  ClearGadgetItems(list);
  SetGraphics(CanvasGraphics(canvas));
  SetClsColor(1, 2, 3);
  Cls();
  Flip(0);
  DisableGadget(push);
  EnableGadget(push);
  HideGadget(field);
  ShowGadget(field);

  // One check covers the whole batch. When it fails, draining the queue after each call above
  // shows which one posted.
  EXPECT_TRUE(TakeAll().empty());
}

TEST_F(QueueRules, OneClickPostsOneActionAfterTheButtonSwitched) {
  // A push button keeps no state and reads 0 after the click, while a check box and a radio button
  // go from 0 to 1.
  const struct { int style; int stateAfter; } cases[] = {
      {BUTTON_PUSH, 0}, {BUTTON_CHECKBOX, 1}, {BUTTON_RADIO, 1}};
  int y = 5;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    Gadget button = CreateButton("Knopf", 5, y, 150, 20, window, c.style);
    y += 25;
    Click(button);
    ASSERT_TRUE(EventPending());
    // The state is read while the action still waits in the queue. A program that takes the event
    // must already find the button switched, so this has to come before TakeAll.
    EXPECT_EQ(ButtonState(button), c.stateAfter);
    ExpectOneAction(TakeAll(), button);
  }
}

TEST_F(QueueRules, DisabledControlsPostNothing) {
  Gadget push = CreateButton("b", 5, 5, 100, 20, window, BUTTON_PUSH);
  Gadget check = CreateButton("c", 5, 30, 100, 20, window, BUTTON_CHECKBOX);
  Gadget field = CreateTextField(5, 55, 100, 20, window, 0);
  Gadget slider = CreateSlider(5, 80, 150, 20, window, SLIDER_HORIZONTAL | SLIDER_TRACKBAR);
  for (Gadget g : {push, check, field, slider}) DisableGadget(g);

  Click(push);
  Click(check);
  QTest::keyClicks(WidgetOf(field), "12");
  QTest::keyClick(WidgetOf(slider), Qt::Key_Right);
  EXPECT_TRUE(TakeAll().empty());
  // An empty queue alone would not show that the input was ignored, so the values are compared
  // with their untouched state as well.
  EXPECT_EQ(ButtonState(check), 0);
  EXPECT_EQ(GadgetText(field), "");
  EXPECT_EQ(SliderValue(slider), 0);

  // Counter-check: the same click on the same button posts once it is enabled, so the silence
  // above came from disabling and not from a click that missed.
  EnableGadget(push);
  Click(push);
  ExpectOneAction(TakeAll(), push);
}

TEST_F(QueueRules, SliderPostsEachMoveOfTheUserAndMergesWhileWaiting) {
  Gadget slider = CreateSlider(5, 5, 150, 20, window, SLIDER_HORIZONTAL | SLIDER_TRACKBAR);
  SetSliderRange(slider, 0, 255);
  SetSliderValue(slider, 0);
  QWidget* widget = WidgetOf(slider);
  widget->setFocus();

  for (int step = 1; step <= 3; ++step) {
    QTest::keyClick(widget, Qt::Key_Right);
    // Draining after every key keeps the moves from merging, so the three keys give three separate
    // actions with the values 1, 2 and 3.
    const auto events = TakeAll();
    ExpectOneAction(events, slider);
    EXPECT_EQ(SliderValue(slider), step);
  }

  // Nothing is taken between these keys. The moves to 4, 5 and 6 share one waiting action, whose
  // data must be the last value and not the first.
  for (int i = 0; i < 3; ++i) QTest::keyClick(widget, Qt::Key_Right);
  const auto merged = TakeAll();
  ExpectOneAction(merged, slider);
  EXPECT_EQ(merged[0].data, 6);  // the newest position
}

TEST_F(QueueRules, SliderDragPostsAndEndsWhereTheMouseLeftIt) {
  Gadget slider = CreateSlider(5, 5, 150, 20, window, SLIDER_HORIZONTAL | SLIDER_TRACKBAR);
  SetSliderRange(slider, 0, 255);
  SetSliderValue(slider, 0);
  auto* widget = static_cast<QSlider*>(WidgetOf(slider));
  // QSlider keeps its own option filling protected, so the fields that place the handle are set by
  // hand. They must match the widget's range and position, or the press below lands beside the
  // handle.
  QStyleOptionSlider option;
  option.initFrom(widget);
  option.orientation = Qt::Horizontal;
  option.minimum = widget->minimum();
  option.maximum = widget->maximum();
  option.sliderPosition = widget->sliderPosition();
  const QRect handle =
      widget->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, widget);

  // A press on the groove would page or jump, depending on the style. The centre of the handle
  // starts a real drag.
  QTest::mousePress(widget, Qt::LeftButton, {}, handle.center());
  QTest::mouseMove(widget, QPoint(widget->width() / 2, handle.center().y()));
  const auto halfway = TakeAll();
  ExpectOneAction(halfway, slider);
  const int middle = SliderValue(slider);
  // The exact value at half the width depends on how wide the style draws the handle, so the test
  // asks just for something strictly between the ends.
  EXPECT_GT(middle, 0);
  EXPECT_LT(middle, 255);

  // 40 pixels past the right edge the value has to stop at the maximum, 255. Move and release both
  // happen before the queue is read and must leave one action together.
  QTest::mouseMove(widget, QPoint(widget->width() + 40, handle.center().y()));
  QTest::mouseRelease(widget, Qt::LeftButton, {}, QPoint(widget->width() + 40, handle.center().y()));
  ExpectOneAction(TakeAll(), slider);
  EXPECT_EQ(SliderValue(slider), 255);
}

TEST_F(QueueRules, TextFieldPostsEachKeystrokePasteAndDeletion) {
  Gadget field = CreateTextField(5, 5, 100, 20, window, 0);
  QWidget* widget = WidgetOf(field);
  widget->setFocus();

  for (const char* expected : {"3", "30", "300"}) {
    // The last character of the expected text is the key to type: for "30" it is '0', added to the
    // "3" of the round before.
    QTest::keyClick(widget, expected[std::strlen(expected) - 1]);
    ExpectOneAction(TakeAll(), field);
    EXPECT_EQ(GadgetText(field), expected);
  }
  QTest::keyClick(widget, Qt::Key_Backspace);
  ExpectOneAction(TakeAll(), field);
  EXPECT_EQ(GadgetText(field), "30");

  QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
  // Delete acts on the selection made by Ctrl+A, so the whole text goes in one change and not
  // character by character.
  QTest::keyClick(widget, Qt::Key_Delete);
  ExpectOneAction(TakeAll(), field);
  EXPECT_EQ(GadgetText(field), "");

  // The field is empty at this point, so the pasted text is the whole content. Three characters
  // arriving at once count as one change.
  QGuiApplication::clipboard()->setText(QStringLiteral("$1F"));
  QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
  ExpectOneAction(TakeAll(), field);
  EXPECT_EQ(GadgetText(field), "$1F");

  QTest::keyClicks(widget, "12");  // two keystrokes, one waiting action
  ExpectOneAction(TakeAll(), field);
  EXPECT_EQ(GadgetText(field), "$1F12");
}

TEST_F(QueueRules, CloseBoxPostsWindowCloseAndTheWindowStays) {
  // close() returns false when the widget refuses the close event. The request reaches the program
  // as an event, and the program decides what becomes of the window.
  EXPECT_FALSE(WidgetOf(window)->close());
  EXPECT_TRUE(WidgetOf(window)->isVisible());
  const auto events = TakeAll();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].id, EVENT_WINDOWCLOSE);
  EXPECT_EQ(events[0].source, window);
}

TEST_F(QueueRules, MenuItemPostsItsTagAndTheItemAsSource) {
  Gadget main = Window(300, 200, WINDOW_TITLEBAR | WINDOW_MENU);
  Gadget menu = CreateMenu("\t\t?", 0, WindowMenu(main));
  Gadget about = CreateMenu("Über...", 100, menu);
  Gadget help = CreateMenu("Hilfe", 101, menu);
  UpdateWindowMenu(main);

  QMenuBar* bar = MenuBarOf(main);
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->actions().size(), 1);
  EXPECT_EQ(bar->actions()[0]->text(), QStringLiteral("\t\t?"));
  QMenu* qmenu = bar->actions()[0]->menu();
  ASSERT_NE(qmenu, nullptr);
  ASSERT_EQ(qmenu->actions().size(), 2);
  EXPECT_EQ(qmenu->actions()[0]->text(), QStringLiteral("Über..."));
  EXPECT_TRUE(TakeAll().empty());

  // The items are triggered against their order in the menu, so the events must follow the user
  // and not the layout. Actions from different sources stay separate: two triggers give two
  // events.
  qmenu->actions()[1]->trigger();
  qmenu->actions()[0]->trigger();
  const auto events = TakeAll();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].id, EVENT_MENUACTION);
  EXPECT_EQ(events[0].source, help);
  EXPECT_EQ(events[0].data, 101);
  EXPECT_EQ(events[1].source, about);
  EXPECT_EQ(events[1].data, 100);

  DisableGadget(help);
  // trigger() is called on the action directly, past the menu's own display, and a disabled item
  // must still post nothing.
  qmenu->actions()[1]->trigger();
  EXPECT_TRUE(TakeAll().empty());
}

TEST_F(QueueRules, WaitEventSleepsUntilTheUserActs) {
  Gadget push = CreateButton("b", 5, 5, 100, 20, window, BUTTON_PUSH);
  // An event left over from creation would let WaitEvent return at once and the test would prove
  // nothing about waiting.
  ASSERT_FALSE(EventPending());
  // The timer fires only while Qt's events are being processed. The click therefore happens inside
  // WaitEvent, which has to keep serving Qt while it sleeps, or this test never ends.
  QTimer::singleShot(30, [push] { Click(push); });
  EXPECT_EQ(WaitEvent(), EVENT_GADGETACTION);
  EXPECT_EQ(EventID(), EVENT_GADGETACTION);
  EXPECT_EQ(EventSource(), push);
}

TEST_F(QueueRules, ListBoxPostsWhatItsViewReportsWithTheListAsSource) {
  Gadget list = CreateListBox(5, 5, 200, 100, window, 0);
  // The cast is unchecked: it relies on QueryGadget giving the view itself for the argument 1.
  auto* view = static_cast<NativeListView*>(QueryGadget(list, 1));
  ASSERT_NE(view, nullptr);
  using Action = NativeListView::UserAction;
  const struct { Action action; int kind; } cases[] = {
      {Action::kSelectionChanged, EVENT_GADGETSELECT},
      {Action::kDoubleClickOnRow, EVENT_GADGETACTION},
      {Action::kRightClickOnRow, EVENT_GADGETMENU},
  };
  for (const auto& c : cases) {
    // The report is made by hand, without mouse input. This covers the step from a view's report
    // to the event kind, not how the view recognises clicks.
    view->onUserAction(c.action);
    const auto events = TakeAll();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].id, c.kind);
    EXPECT_EQ(events[0].source, list);
  }
}

TEST_F(QueueRules, SignalsAndTheSessionsEndPostAppTerminate) {
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    // By default either signal would end the process, so a handler has to be in place before this
    // line.
    std::raise(signal);
    // The event may reach the queue some time after raise() has returned, so the test polls
    // instead of looking once.
    ASSERT_TRUE(WaitUntil([] { return EventPending(); }));
    const auto events = TakeAll();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].id, EVENT_APPTERMINATE);
    EXPECT_EQ(events[0].source, nullptr);
  }
  // postEvent takes ownership of the event, so it must be on the heap and is not deleted here.
  QCoreApplication::postEvent(qApp, new QEvent(QEvent::Quit));
  const auto events = TakeAll();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].id, EVENT_APPTERMINATE);
  EXPECT_TRUE(WidgetOf(window)->isVisible());
}

TEST_F(QueueRules, ReclaimPassMemoryRunsTheDeferredDeletes) {
  // QPointer turns null when its object is destroyed, which lets the test look at the object's
  // fate without touching freed memory.
  QPointer<QObject> released = new QObject;
  released->deleteLater();
  ProcessToolkitEvents();  // outside a Qt event loop this leaves it alive
  EXPECT_FALSE(released.isNull());
  ReclaimPassMemory();
  EXPECT_TRUE(released.isNull());
}

TEST(ToolkitStartup, EntersTheExecutablesFolderAndSpeaksGerman) {
  ASSERT_TRUE(StartToolkit());
  EXPECT_EQ(std::filesystem::current_path(),
            std::filesystem::read_symlink("/proc/self/exe").parent_path());
  // The translation is found only if Qt's German texts are installed in the application; otherwise
  // translate() gives back "Cancel".
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
}

// Each case runs in a fresh process that has no display.
TEST(ToolkitStartup, WithoutADisplaySaysSoInOneLine) {
  // In this style the child starts the test program anew instead of continuing from a fork, so no
  // application object of an earlier test exists in it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A null argument removes the variable. The changes stay in the child process and do not touch
  // the other tests.
  const auto start = [](const char* platform, const char* display) {
    if (platform) setenv("QT_QPA_PLATFORM", platform, 1);
    else unsetenv("QT_QPA_PLATFORM");
    if (display) setenv("DISPLAY", display, 1);
    else unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    int argc = 1;
    // Qt keeps referring to argv after construction, so the name and the array have static
    // storage.
    static char name[] = "pellarin-converter";
    static char* argv[] = {name, nullptr};
    // The exit code tells who ended the process: 2 means InitToolkit returned false, 0 that it
    // succeeded. Code 1 cannot come from here, so in the last case the process ends inside
    // InitToolkit.
    std::_Exit(InitToolkit(argc, argv) ? 0 : 2);
  };
  // [^\n]* cannot cross a line end and the anchors hold both sides, so any further line on stderr
  // fails the match.
  const char* oneLine = "^pellarin-converter: Kein Bildschirm[^\n]*\n$";
  EXPECT_EXIT(start(nullptr, nullptr), testing::ExitedWithCode(2), oneLine);
  EXPECT_EXIT(start("xcb", nullptr), testing::ExitedWithCode(2), oneLine);
  // Named but not there: Qt's own failure ends in the same line.
  EXPECT_EXIT(start("xcb", ":97531"), testing::ExitedWithCode(1), oneLine);
}

}  // namespace
