// The toolkit, started once per test program on the offscreen platform, and
// small helpers to act on its widgets and read its queue.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <QWidget>
#include <functional>
#include <vector>

#include "platform/gui/gui.h"
#include "platform/gui/gui_qt.h"

inline bool StartToolkit() {
  static int argc = 1;
  static char name[] = "platform_tests";
  static char* argv[] = {name, nullptr};
  static const bool started = InitToolkit(argc, argv);
  return started;
}

struct TakenEvent {
  int id;
  Gadget source;
  int data;
};

// Everything queued by now, oldest first; the queue is empty afterwards.
inline std::vector<TakenEvent> TakeAll() {
  ProcessToolkitEvents();
  std::vector<TakenEvent> events;
  while (EventPending()) {
    WaitEvent();
    events.push_back({EventID(), EventSource(), EventData()});
  }
  return events;
}

// Runs Qt's events until `done` holds or the time is up; true when it held.
inline bool WaitUntil(const std::function<bool()>& done, int milliseconds = 5000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > milliseconds) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(2);
  }
  return true;
}

inline void ExpectShownAndExposed(Gadget window) {
  QWidget* top = WidgetOf(window);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(top));
}

class ToolkitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(StartToolkit());
    TakeAll();
  }
  void TearDown() override {
    for (Gadget window : windows_) HideGadget(window);
    TakeAll();
  }

  // A window that the test hides again at its end.
  Gadget Window(int width, int height, int style, Gadget parent = nullptr,
                const std::string& title = "Test") {
    Gadget window = CreateWindow(title, 0, 0, width, height, parent, style);
    windows_.push_back(window);
    return window;
  }

 private:
  std::vector<Gadget> windows_;
};

// A test with one plain window shown, for controls to live in.
class WindowTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    window = Window(400, 300, WINDOW_TITLEBAR);
    ExpectShownAndExposed(window);
  }
  Gadget window = nullptr;
};
