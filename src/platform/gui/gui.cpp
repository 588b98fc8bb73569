// Operations on any gadget, the program's event queue and the loop's waiting,
// and the Qt side of gadgets for tests and tools.
#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QVariant>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

#include "platform/gui/events.h"
#include "platform/gui/gadget_impl.h"
#include "platform/gui/gui_qt.h"

namespace {

// Carries out the calls that work on any gadget by looking at its kind, and holds the queue
// between Qt's signals and the program's loop. Events enter through PostEvent; WaitEvent runs Qt
// until one is waiting and makes it the current event, which EventID, EventSource and EventData
// read until the next WaitEvent. Gadget and widget refer to each other: the gadget by its pointer,
// the widget by a dynamic property of this name.
const char* const kGadgetProperty = "pcGadget";

EventQueue& Queue() {
  static EventQueue queue;
  return queue;
}

// Before the first WaitEvent this is id 0 with no source and data 0.
Event& Current() {
  static Event current;
  return current;
}

// The action a menu or menu item shows, hides and enables through.
QAction* ActionOf(Gadget gadget) {
  if (gadget->kind == GadgetKind::MenuItem) return gadget->action;
  // A menu is shown and enabled through the entry that opens it, not through the popup.
  if (gadget->kind == GadgetKind::Menu) return gadget->menu->menuAction();
  return nullptr;
}

void SetEnabled(Gadget gadget, bool enabled) {
  if (!gadget) return;
  if (QAction* action = ActionOf(gadget)) action->setEnabled(enabled);
  else if (gadget->widget) gadget->widget->setEnabled(enabled);
}

// A radio button of an exclusive group refuses to be switched off directly.
void SwitchOff(QAbstractButton* button) {
  // The button leaves its group just for this change; restoring the old value keeps a check box,
  // which was not exclusive, out of any group.
  const bool exclusive = button->autoExclusive();
  button->setAutoExclusive(false);
  button->setChecked(false);
  button->setAutoExclusive(exclusive);
}

}  // namespace

QString ToQt(const std::string& text) {
  // The explicit length keeps text after an embedded NUL.
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string FromQt(const QString& text) { return text.toUtf8().toStdString(); }

Gadget NewGadget(GadgetKind kind, QWidget* widget, int style) {
  Gadget gadget = new GadgetObj;
  gadget->kind = kind;
  gadget->style = style;
  gadget->widget = widget;
  // Stored as void* because GadgetOf reads it back as exactly that type.
  if (widget) widget->setProperty(kGadgetProperty, QVariant::fromValue(static_cast<void*>(gadget)));
  return gadget;
}

QWidget* ContainerOf(Gadget parent) {
  // Null here makes MakeControl create nothing.
  if (!parent) return nullptr;
  return parent->kind == GadgetKind::Window ? parent->client : parent->widget;
}

void PlaceControl(QWidget* control, int x, int y, int width, int height) {
  control->setGeometry(x, y, width, height);
  control->show();  // shown with its window, at once when that is shown already
}

void PostEvent(int id, Gadget source, int data) { Queue().Post({id, source, data}); }

void ShowGadget(Gadget gadget) {
  if (!gadget) return;
  if (QAction* action = ActionOf(gadget)) {
    action->setVisible(true);
    return;
  }
  QWidget* widget = gadget->widget;
  widget->show();
  // Controls are only shown; raising and activating is for top-level windows.
  if (widget->isWindow()) {
    widget->raise();
    widget->activateWindow();
    // Exposed now, so that repaints reach the screen while a conversion keeps the loop away.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
}

void HideGadget(Gadget gadget) {
  if (!gadget) return;
  if (QAction* action = ActionOf(gadget)) action->setVisible(false);
  else gadget->widget->hide();
}

void EnableGadget(Gadget gadget) { SetEnabled(gadget, true); }
void DisableGadget(Gadget gadget) { SetEnabled(gadget, false); }

std::string GadgetText(Gadget gadget) {
  if (!gadget) return {};
  switch (gadget->kind) {
    case GadgetKind::Window: return FromQt(gadget->widget->windowTitle());
    case GadgetKind::Menu: return FromQt(gadget->menu->title());
    case GadgetKind::MenuItem: return FromQt(gadget->action->text());
    case GadgetKind::Label: return FromQt(static_cast<QLabel*>(gadget->widget)->text());
    case GadgetKind::Button: return FromQt(static_cast<QAbstractButton*>(gadget->widget)->text());
    case GadgetKind::TextField: return FromQt(static_cast<QLineEdit*>(gadget->widget)->text());
    default: return {};
  }
}

void SetGadgetText(Gadget gadget, const std::string& text) {
  if (!gadget) return;
  const QString qtext = ToQt(text);
  switch (gadget->kind) {
    case GadgetKind::Window: gadget->widget->setWindowTitle(qtext); break;
    case GadgetKind::Menu: gadget->menu->setTitle(qtext); break;
    case GadgetKind::MenuItem: gadget->action->setText(qtext); break;
    case GadgetKind::Label: {
      auto* label = static_cast<QLabel*>(gadget->widget);
      label->setText(qtext);
      label->repaint();  // shown at once, also while a conversion keeps the loop away
      break;
    }
    case GadgetKind::Button: static_cast<QAbstractButton*>(gadget->widget)->setText(qtext); break;
    case GadgetKind::TextField: static_cast<QLineEdit*>(gadget->widget)->setText(qtext); break;
    default: break;
  }
}

int ButtonState(Gadget button) {
  if (!button || button->kind != GadgetKind::Button) return 0;
  return static_cast<QAbstractButton*>(button->widget)->isChecked() ? 1 : 0;
}

void SetButtonState(Gadget button, int state) {
  if (!button || button->kind != GadgetKind::Button) return;
  auto* widget = static_cast<QAbstractButton*>(button->widget);
  // Plain push buttons hold no state and are left alone.
  if (!widget->isCheckable()) return;
  // setChecked does not emit clicked, so a change by the program queues no event.
  if (state) widget->setChecked(true);
  else SwitchOff(widget);
}

void* QueryGadget(Gadget gadget, int kind) {
  if (!gadget || kind != 1) return nullptr;
  // A list box answers with its view instead of its widget; the gadget keeps ownership, so the
  // caller must not delete it.
  if (gadget->kind == GadgetKind::ListBox) return gadget->list.get();
  return gadget->widget;
}

// Events already waiting are returned one per call without running Qt. When Qt wakes for something
// that posts nothing, such as a repaint, the loop waits again.
int WaitEvent() {
  while (Queue().Empty()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  Current() = Queue().TakeOldest();
  return Current().id;
}

int EventID() { return Current().id; }
Gadget EventSource() { return Current().source; }
int EventData() { return Current().data; }

// Destroys objects handed to deleteLater now, as processEvents leaves such deletions pending.
// Pointers to those objects are invalid afterwards.
void ReclaimPassMemory() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

void End() {
  // _Exit does not flush stdio buffers, so output still held there would be lost.
  std::fflush(nullptr);
  std::_Exit(0);  // at once: no teardown of the toolkit's objects
}

QWidget* WidgetOf(Gadget gadget) { return gadget ? gadget->widget : nullptr; }

Gadget GadgetOf(const QWidget* widget) {
  if (!widget) return nullptr;
  // A widget without the property yields an empty variant and so null.
  return static_cast<Gadget>(widget->property(kGadgetProperty).value<void*>());
}

QMenuBar* MenuBarOf(Gadget window) {
  return window && window->kind == GadgetKind::Window ? window->menuBar : nullptr;
}

// Looks at the queue only; signals Qt has not delivered yet do not count until
// ProcessToolkitEvents or WaitEvent runs.
bool EventPending() { return !Queue().Empty(); }

// Handles what is pending, user input included, and returns without waiting.
void ProcessToolkitEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }
