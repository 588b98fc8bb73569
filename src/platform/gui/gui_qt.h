// The Qt side of the toolkit, for tests and tools that look at what the
// screen shows. Program code uses gui.h only.
#pragma once

#include "platform/gui/gui.h"

class QWidget;
class QMenuBar;

// The top-level widget of a window gadget, or the widget of a control.
QWidget* WidgetOf(Gadget gadget);
// The gadget whose widget this is, or nullptr.
Gadget GadgetOf(const QWidget* widget);
// The menu bar of a window, or nullptr.
QMenuBar* MenuBarOf(Gadget window);
// The colour a canvas presents (0xRRGGBB).
unsigned CanvasColor(Gadget canvas);
// True while an event is waiting in the program's queue.
bool EventPending();
// Runs the toolkit's pending work (posted events, deferred repaints) without
// taking anything from the program's queue.
void ProcessToolkitEvents();
