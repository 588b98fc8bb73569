// Reading the Qt widgets behind the program's gadgets.
#include "driver/screen.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAction>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QWidget>

#include "platform/gui/gui_qt.h"
#include "platform/gui/listview/listview_impl.h"

namespace {

std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

// Callers must test the result for null. Each reader of list boxes then falls back to a value of
// its own, such as -1 rows or an empty cell text.
const NativeListView* ListOf(Gadget list) {
  return static_cast<const NativeListView*>(QueryGadget(list, 1));
}

// The Qt view of a list box, brought up to date with its rows first.
QAbstractItemView* ViewOf(Gadget list) {
  const NativeListView* native = ListOf(list);
  if (!native) return nullptr;
  FlushView(*native);
  return qobject_cast<QAbstractItemView*>(WidgetOf(list));
}

}  // namespace

std::string ShownText(Gadget gadget) {
  QWidget* widget = WidgetOf(gadget);
  if (!widget) return {};
  // This test has to come before isWindow(): a QMenu is a popup and so counts as a window itself,
  // and the next line would give its window title instead of its menu title.
  if (auto* menu = qobject_cast<QMenu*>(widget)) return Utf8(menu->title());
  if (widget->isWindow()) return Utf8(widget->windowTitle());
  if (auto* label = qobject_cast<QLabel*>(widget)) return Utf8(label->text());
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return Utf8(button->text());
  if (auto* field = qobject_cast<QLineEdit*>(widget)) return Utf8(field->text());
  return {};
}

bool ShownEnabled(Gadget gadget) {
  QWidget* widget = WidgetOf(gadget);
  // A menu is greyed in its bar through its menuAction(), so that action is asked and not the
  // popup widget. A gadget without a widget passes the cast as null and ends as false below.
  if (auto* menu = qobject_cast<QMenu*>(widget)) return menu->menuAction()->isEnabled();
  return widget && widget->isEnabled();
}

bool ShownChecked(Gadget button) {
  auto* widget = qobject_cast<QAbstractButton*>(WidgetOf(button));
  return widget && widget->isChecked();
}

bool ShownVisible(Gadget gadget) {
  QWidget* widget = WidgetOf(gadget);
  return widget && widget->isVisible();
}

int ShownSliderPosition(Gadget slider) {
  auto* widget = qobject_cast<QAbstractSlider*>(WidgetOf(slider));
  // sliderPosition() is where the handle stands. It can differ from value() during a drag when the
  // slider does not track.
  return widget ? widget->sliderPosition() : -1;
}

int ShownProgress(Gadget bar) {
  auto* widget = qobject_cast<QProgressBar*>(WidgetOf(bar));
  // -1 is ambiguous: a QProgressBar with the range 0 to 100 also reports -1 after a reset, before
  // it gets a value.
  return widget ? widget->value() : -1;
}

uint32_t ShownColor(Gadget gadget) {
  QWidget* widget = WidgetOf(gadget);
  if (!widget) return 0;
  // grab() makes the widget paint itself, so other windows lying over it do not matter. The centre
  // is taken from the image's own size, since on a scaled display it has more pixels than the
  // widget has units.
  const QImage image = widget->grab().toImage();
  if (image.isNull()) return 0;
  // The mask drops the alpha byte: 0xFF0A141E becomes 0x0A141E. Black therefore reads the same as
  // the 0 for a missing widget.
  return image.pixel(image.width() / 2, image.height() / 2) & 0xFFFFFFu;
}

Outer ShownOuter(Gadget window) {
  QWidget* widget = WidgetOf(window);
  if (!widget) return {};
  const QRect frame = widget->frameGeometry();
  return {frame.x(), frame.y(), frame.width(), frame.height()};
}

int ShownRows(Gadget list) {
  QAbstractItemView* view = ViewOf(list);
  return view ? view->model()->rowCount() : -1;
}

int ShownSelectedRow(Gadget list) {
  QAbstractItemView* view = ViewOf(list);
  if (!view || !view->selectionModel()) return -1;
  // selectedRows() counts a row only when all its columns are selected. With several rows
  // selected, the first in Qt's list is given, which need not be the topmost.
  const QModelIndexList rows = view->selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

std::string ShownCell(Gadget list, int row, int column) {
  const NativeListView* native = ListOf(list);
  // Asks the native list directly, without the FlushView that ViewOf does; row and column are
  // passed on unchecked.
  return native ? CellText(*native, row, column) : std::string();
}

int ShownColumnCount(Gadget list) {
  const NativeListView* native = ListOf(list);
  return native ? ColumnCount(*native) : 0;
}

int ShownColumnWidth(Gadget list, int column) {
  const NativeListView* native = ListOf(list);
  return native ? ColumnWidth(*native, column) : -1;
}

bool ShownHeader(Gadget list) {
  const NativeListView* native = ListOf(list);
  return native && HeaderVisible(*native);
}

std::vector<std::string> ShownHeadings(Gadget list) {
  std::vector<std::string> headings;
  const NativeListView* native = ListOf(list);
  if (!native) return headings;
  for (int column = 0; column < ColumnCount(*native); ++column)
    headings.push_back(Heading(*native, column));
  return headings;
}

std::vector<std::string> ShownMenuTexts(Gadget window) {
  std::vector<std::string> texts;
  QMenuBar* bar = MenuBarOf(window);
  if (!bar) return texts;
  for (QAction* title : bar->actions()) {
    // Texts keep their "&" shortcut marks. Only one level is opened: a submenu inside a menu adds
    // its title but not its items.
    texts.push_back(Utf8(title->text()));
    if (QMenu* menu = title->menu())
      for (QAction* item : menu->actions()) texts.push_back(Utf8(item->text()));
  }
  return texts;
}
