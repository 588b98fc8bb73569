// What a gadget handle stands for inside the toolkit, and the toolkit's own
// calls shared by its files (windows, controls, list box, canvas, loop).
#pragma once

#include <QMargins>
#include <QSize>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/gui/gui.h"
#include "platform/gui/listview/listview_impl.h"

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

enum class GadgetKind {
  Window,
  MenuBar,
  Menu,
  MenuItem,
  Label,
  Button,
  TextField,
  Slider,
  ProgressBar,
  ListBox,
  Canvas,
};

// One struct for every kind; only the fields of its kind are set. Gadgets live
// until the process ends, like the program's windows.
struct GadgetObj {
  GadgetKind kind = GadgetKind::Window;
  int style = 0;
  int tag = 0;  // menus and menu items
  QWidget* widget = nullptr;  // what shows, hides and enables (a window's top level)

  // Windows.
  QWidget* client = nullptr;  // the area controls are placed in
  QMenuBar* menuBar = nullptr;
  QSize outer;                // the size asked for, frame included
  QMargins frame;             // the frame the top level was last sized for

  // Menus and menu items.
  QMenu* menu = nullptr;
  QAction* action = nullptr;

  // List boxes: the view, which keeps each row's item text too.
  std::unique_ptr<NativeListView> list;

  // Canvases.
  CanvasContext* graphics = nullptr;
};

// Makes a gadget for a widget and records the link both ways.
Gadget NewGadget(GadgetKind kind, QWidget* widget, int style);

// The widget that controls created in `parent` go into (a window's client area).
QWidget* ContainerOf(Gadget parent);

// Places a new control and shows it when its window is already shown.
void PlaceControl(QWidget* control, int x, int y, int width, int height);

// Where a new control goes: into its parent's client area, at x, y.
struct Placement {
  Gadget parent;
  int x, y, width, height;
};

template <typename Widget>
struct MadeControl {
  Gadget gadget = nullptr;
  Widget* widget = nullptr;
};

// What every Create* of a control does first: `make(container)` makes the
// widget in the parent's client area, which is placed and wrapped in a gadget
// of `kind`. Nothing is made when the parent has no client area.
template <typename Make>
auto MakeControl(GadgetKind kind, const Placement& at, int style, Make make) {
  using Widget = std::remove_pointer_t<decltype(make(static_cast<QWidget*>(nullptr)))>;
  QWidget* container = ContainerOf(at.parent);
  if (!container) return MadeControl<Widget>{};
  Widget* widget = make(container);
  PlaceControl(widget, at.x, at.y, at.width, at.height);
  return MadeControl<Widget>{NewGadget(kind, widget, style), widget};
}

// Queues an event of the user's (dropped when the queue is full).
void PostEvent(int id, Gadget source, int data);

// UTF-8 and Qt's text.
class QString;
QString ToQt(const std::string& text);
std::string FromQt(const QString& text);
