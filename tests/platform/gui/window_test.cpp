// Windows: the outer size with frame, menu bar and status bar, the centring
// done once at creation, the kinds of window and their titles.
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QWindow>

#include "support/toolkit_fixture.h"

namespace {

using WindowGeometry = ToolkitTest;

// A missing bar counts as 0, so the height sum below holds for every style without separate cases.
int HeightOf(const QWidget* widget) { return widget ? widget->height() : 0; }

TEST_F(WindowGeometry, OuterSizeHoldsFrameMenuStatusAndClientArea) {
  const struct { int style; int width; int height; } cases[] = {
      {WINDOW_TITLEBAR | WINDOW_MENU | WINDOW_STATUS, 405, 690},
      {WINDOW_TITLEBAR | WINDOW_TOOL, 365, 160},
      {WINDOW_TITLEBAR | WINDOW_MENU, 250, 120},
      {WINDOW_TITLEBAR | WINDOW_STATUS, 300, 200},
      {WINDOW_TITLEBAR, 255, 65},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    Gadget window = Window(c.width, c.height, c.style);
    // A label at (0, 0) gives access to the client area, which is its parent widget.
    Gadget corner = CreateLabel("", 0, 0, 10, 10, window, LABEL_PLAIN);
    ExpectShownAndExposed(window);
    QWidget* top = WidgetOf(window);
    EXPECT_EQ(top->frameGeometry().size(), QSize(c.width, c.height));
    EXPECT_EQ(top->minimumSize(), top->maximumSize());  // fixed size

    // The window system decides the frame, so the margins are read after the window has been shown
    // and exposed.
    const QMargins frame = top->windowHandle()->frameMargins();
    QMenuBar* bar = MenuBarOf(window);
    EXPECT_EQ(bar != nullptr, (c.style & WINDOW_MENU) != 0);
    if (bar) {
      EXPECT_GT(bar->height(), 0);
    }
    const QStatusBar* status = top->findChild<QStatusBar*>();
    EXPECT_EQ(status != nullptr, (c.style & WINDOW_STATUS) != 0);

    const QWidget* client = WidgetOf(corner)->parentWidget();
    // Gadget coordinates start directly below the menu bar, or at the top inside the frame when
    // there is none.
    EXPECT_EQ(client->mapTo(top, QPoint(0, 0)), QPoint(0, HeightOf(bar)));
    EXPECT_EQ(client->width(), c.width - frame.left() - frame.right());
    // What the frame and the two bars take is subtracted from the outer size. For the 300 x 200
    // window with a status bar, the height is 200 less the frame's top and bottom and the status
    // bar.
    EXPECT_EQ(client->height(),
              c.height - frame.top() - frame.bottom() - HeightOf(bar) - HeightOf(status));
  }
}

TEST_F(WindowGeometry, MenuBarKeepsItsHeightWhenMenusAreAdded) {
  Gadget window = Window(300, 200, WINDOW_TITLEBAR | WINDOW_MENU);
  Gadget corner = CreateLabel("", 0, 0, 10, 10, window, LABEL_PLAIN);
  ExpectShownAndExposed(window);
  // Measured while the menu bar is still empty. The bar has to take its full height from the
  // start, or gadgets would shift when the first menu arrives.
  const QRect before = WidgetOf(corner)->parentWidget()->geometry();
  CreateMenu("Hilfe", 101, CreateMenu("\t\t?", 0, WindowMenu(window)));
  UpdateWindowMenu(window);
  // Lets a pending layout run first, since a late shift would otherwise go unnoticed.
  ProcessToolkitEvents();
  EXPECT_EQ(WidgetOf(corner)->parentWidget()->geometry(), before);
}

TEST_F(WindowGeometry, WindowWithoutParentIsCentredOnTheDesktop) {
  Gadget window = Window(405, 690, WINDOW_TITLEBAR | WINDOW_MENU | WINDOW_STATUS | WINDOW_CENTER);
  ExpectShownAndExposed(window);
  // The available area leaves out panels and need not start at (0, 0), so its corner is added. On
  // a free area of 1920 x 1080 at the origin, the window stands at (757, 195).
  const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
  const QPoint expected =
      desktop.topLeft() + QPoint((desktop.width() - 405) / 2, (desktop.height() - 690) / 2);
  EXPECT_EQ(WidgetOf(window)->frameGeometry().topLeft(), expected);
}

TEST_F(WindowGeometry, UncentredWindowStandsWhereItWasPut) {
  Gadget window = CreateWindow("Test", 33, 44, 200, 100, nullptr, WINDOW_TITLEBAR);
  ExpectShownAndExposed(window);
  // The given position is that of the outer frame, not of the client area inside it.
  EXPECT_EQ(WidgetOf(window)->frameGeometry().topLeft(), QPoint(33, 44));
  HideGadget(window);
}

TEST_F(WindowGeometry, ChildIsCentredOnItsParentOnceAtCreation) {
  Gadget main = Window(405, 690, WINDOW_TITLEBAR | WINDOW_MENU | WINDOW_STATUS | WINDOW_CENTER);
  ExpectShownAndExposed(main);
  const QPoint origin = WidgetOf(main)->frameGeometry().topLeft();
  // Halves are rounded toward zero, also when the child is the larger.
  const struct { int width; int height; QPoint offset; } cases[] = {
      {365, 160, {20, 265}}, {360, 160, {22, 265}}, {255, 65, {75, 312}},
      {412, 700, {-3, -5}},
  };
  // All children are created, hidden, before the parent moves, so their places can come only from
  // where the parent stood at creation.
  std::vector<Gadget> children;
  for (const auto& c : cases)
    children.push_back(Window(c.width, c.height,
                              WINDOW_TITLEBAR | WINDOW_TOOL | WINDOW_HIDDEN | WINDOW_CENTER, main));

  WidgetOf(main)->move(origin + QPoint(30, 40));  // showing later does not follow
  for (size_t i = 0; i < children.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(WidgetOf(children[i])->isVisible());
    ShowGadget(children[i]);
    ExpectShownAndExposed(children[i]);
    const QRect frame = WidgetOf(children[i])->frameGeometry();
    // The offset is half the difference of the outer sizes. A width of 360 gives (405 - 360) / 2 =
    // 22; a width of 412 gives -7 / 2 = -3, where rounding down would give -4.
    EXPECT_EQ(frame.topLeft(), origin + cases[i].offset);
    EXPECT_EQ(frame.size(), QSize(cases[i].width, cases[i].height));
  }
}

TEST_F(WindowGeometry, ToolWindowIsOwnedByItsParentWithACloseBoxOnly) {
  Gadget main = Window(405, 690, WINDOW_TITLEBAR | WINDOW_MENU | WINDOW_STATUS | WINDOW_CENTER);
  Gadget tool = Window(360, 160, WINDOW_TITLEBAR | WINDOW_TOOL | WINDOW_HIDDEN | WINDOW_CENTER, main);

  const QWidget* top = WidgetOf(tool);
  EXPECT_EQ(top->windowType(), Qt::Tool);
  // As a Qt child the tool window is destroyed together with its parent.
  EXPECT_EQ(top->parentWidget(), WidgetOf(main));
  // The cast gives both list entries the same type, without which the loop's list would not
  // compile.
  for (const QWidget* window : {top, static_cast<const QWidget*>(WidgetOf(main))}) {
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  }
  EXPECT_EQ(WidgetOf(main)->windowType(), Qt::Window);
}

TEST_F(WindowGeometry, HiddenWindowComesUpActiveWhenShown) {
  Gadget main = Window(405, 690, WINDOW_TITLEBAR | WINDOW_CENTER);
  ExpectShownAndExposed(main);
  Gadget tool = Window(360, 160, WINDOW_TITLEBAR | WINDOW_TOOL | WINDOW_HIDDEN | WINDOW_CENTER, main);
  EXPECT_TRUE(WidgetOf(main)->isVisible());
  EXPECT_FALSE(WidgetOf(tool)->isVisible());

  ShowGadget(tool);
  // Activation comes from the window system after the call has returned, so the test waits for it.
  EXPECT_TRUE(QTest::qWaitForWindowActive(WidgetOf(tool)));
  HideGadget(tool);
  EXPECT_FALSE(WidgetOf(tool)->isVisible());
  // Creating, showing and hiding were all done by the program, so even the change of the active
  // window must not post.
  EXPECT_TRUE(TakeAll().empty());
}

TEST_F(WindowGeometry, TitleIsTheWindowsText) {
  Gadget window = Window(200, 100, WINDOW_TITLEBAR | WINDOW_HIDDEN, nullptr, "Pellarin-Converter [v1.0]");
  EXPECT_EQ(GadgetText(window), "Pellarin-Converter [v1.0]");
  SetGadgetText(window, "Tileset laden");
  EXPECT_EQ(WidgetOf(window)->windowTitle(), QStringLiteral("Tileset laden"));
  // GadgetOf undoes WidgetOf: a window's widget leads back to its gadget.
  EXPECT_EQ(GadgetOf(WidgetOf(window)), window);
}

}  // namespace
