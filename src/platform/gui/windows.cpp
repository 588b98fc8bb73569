// Windows and their menus. A window's width and height are its outer size:
// the top level is sized so that the frame the platform draws around it
// completes that size, and controls go into the client area between the menu
// bar and the status bar.
#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QWindow>

#include "platform/gui/gadget_impl.h"
#include "platform/gui/gui_qt.h"

namespace {

// The frame the platform gives a window with these flags, as far as it is
// known before the window is mapped (a window manager may tell it only later).
QMargins ProbeFrame(Qt::WindowFlags flags) {
  QWindow probe;
  probe.setFlags(flags);
  probe.create();
  return probe.frameMargins();
}

// The menu bar keeps the height of a bar with one menu, so the client area
// does not move when the menus are added.
int MenuBarHeight() {
  QMenuBar probe;
  probe.setNativeMenuBar(false);
  probe.addAction(QStringLiteral("?"));
  return probe.sizeHint().height();
}

Qt::WindowFlags FlagsFor(int style) {
  Qt::WindowFlags flags = (style & WINDOW_TOOL) ? Qt::Tool : Qt::Window;
  if (style & WINDOW_TITLEBAR)
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
  else
    flags |= Qt::FramelessWindowHint;
  return flags;
}

void SizeForFrame(Gadget window, const QMargins& frame) {
  window->frame = frame;
  const QSize inner = window->outer.shrunkBy(frame);
  window->widget->setFixedSize(inner.expandedTo(QSize(1, 1)));
}

// Sizes the window again once the platform knows a different frame.
void RefitToFrame(Gadget window) {
  const QWindow* handle = window->widget->windowHandle();
  if (!handle) return;
  const QMargins frame = handle->frameMargins();
  if (frame != window->frame) SizeForFrame(window, frame);
}

// Centred once, at creation: on the parent's outer frame as it stands, or on
// the primary screen's free area; halves rounded toward zero.
QPoint CentredPosition(Gadget parent, const QSize& outer) {
  QRect area;
  if (parent)
    area = QRect(parent->widget->pos(), parent->outer);
  else
    area = QGuiApplication::primaryScreen()->availableGeometry();
  return area.topLeft() +
         QPoint((area.width() - outer.width()) / 2, (area.height() - outer.height()) / 2);
}

class WindowWidget : public QMainWindow {
 public:
  WindowWidget(QWidget* parent, Qt::WindowFlags flags) : QMainWindow(parent, flags) {}
  Gadget gadget = nullptr;

 protected:
  // The close box only tells the program; the window stays.
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    PostEvent(EVENT_WINDOWCLOSE, gadget, 0);
  }

  bool event(QEvent* event) override {
    const bool handled = QMainWindow::event(event);
    switch (event->type()) {
      case QEvent::Show:
      case QEvent::Move:
      case QEvent::Resize:
        if (gadget) RefitToFrame(gadget);
        break;
      default:
        break;
    }
    return handled;
  }
};

void AddMenuBar(Gadget window, QMainWindow* top) {
  auto* bar = new QMenuBar;
  bar->setNativeMenuBar(false);  // inside the window, part of its outer size
  bar->setFixedHeight(MenuBarHeight());
  top->setMenuBar(bar);
  window->menuBar = bar;
  NewGadget(GadgetKind::MenuBar, bar, 0);
}

void AddStatusBar(QMainWindow* top) {
  auto* status = new QStatusBar;
  status->setSizeGripEnabled(false);
  top->setStatusBar(status);
}

Gadget AddMenuItem(const std::string& text, int tag, Gadget menu) {
  QAction* action = menu->menu->addAction(ToQt(text));
  Gadget item = NewGadget(GadgetKind::MenuItem, nullptr, 0);
  item->action = action;
  item->tag = tag;
  QObject::connect(action, &QAction::triggered, [item] {
    PostEvent(EVENT_MENUACTION, item, item->tag);
  });
  return item;
}

}  // namespace

Gadget CreateWindow(const std::string& title, int x, int y, int width, int height,
                    Gadget parent, int style) {
  const Qt::WindowFlags flags = FlagsFor(style);
  auto* top = new WindowWidget(parent ? parent->widget : nullptr, flags);
  top->setWindowTitle(ToQt(title));
  Gadget window = NewGadget(GadgetKind::Window, top, style);
  window->outer = QSize(width, height);

  if (style & WINDOW_MENU) AddMenuBar(window, top);
  if (style & WINDOW_STATUS) AddStatusBar(top);
  window->client = new QWidget;
  top->setCentralWidget(window->client);

  SizeForFrame(window, ProbeFrame(flags));
  top->move((style & WINDOW_CENTER) ? CentredPosition(parent, window->outer) : QPoint(x, y));
  top->gadget = window;
  if (!(style & WINDOW_HIDDEN)) top->show();
  return window;
}

Gadget WindowMenu(Gadget window) {
  if (!window || window->kind != GadgetKind::Window) return nullptr;
  return GadgetOf(window->menuBar);
}

// On the menu bar a menu, in a menu an item whose choice posts its tag.
Gadget CreateMenu(const std::string& text, int tag, Gadget parent) {
  if (!parent) return nullptr;
  if (parent->kind == GadgetKind::Menu) return AddMenuItem(text, tag, parent);
  if (parent->kind != GadgetKind::MenuBar) return nullptr;
  QMenu* qmenu = static_cast<QMenuBar*>(parent->widget)->addMenu(ToQt(text));
  Gadget menu = NewGadget(GadgetKind::Menu, qmenu, 0);
  menu->menu = qmenu;
  menu->tag = tag;
  return menu;
}

void UpdateWindowMenu(Gadget window) {
  if (window && window->menuBar) window->menuBar->update();
}
