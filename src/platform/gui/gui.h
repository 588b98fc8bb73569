// The desktop toolkit: windows, menus, controls, canvas and the event queue,
// addressed through opaque gadget handles. Built over Qt Widgets; nothing of
// Qt shows through this header.
#pragma once

#include <string>

struct GadgetObj;
using Gadget = GadgetObj*;

// Window styles.
enum : int {
  WINDOW_TITLEBAR = 1,
  WINDOW_MENU = 4,
  WINDOW_STATUS = 8,
  WINDOW_TOOL = 16,
  WINDOW_HIDDEN = 64,
  WINDOW_CENTER = 512,
};
// Button styles.
enum : int { BUTTON_CHECKBOX = 2, BUTTON_RADIO = 3, BUTTON_PUSH = 8 };
// Label styles.
enum : int { LABEL_PLAIN = 0, LABEL_SUNKEN = 2, LABEL_SEPARATOR = 3 };
// Slider style: horizontal (1) track bar (4).
enum : int { SLIDER_HORIZONTAL = 1, SLIDER_TRACKBAR = 4 };

// Event kinds.
enum : int {
  EVENT_APPTERMINATE = 259,
  EVENT_GADGETACTION = 8193,
  EVENT_GADGETPAINT = 8194,
  EVENT_GADGETSELECT = 8195,
  EVENT_GADGETMENU = 8196,
  EVENT_WINDOWCLOSE = 16387,
  EVENT_MENUACTION = 32769,
};

// Start-up: makes the executable's folder the current directory, opens the
// display (the toolkit sees the program's name only, no option of the command
// line), keeps the toolkit from storing settings, loads the German translation
// of its own texts and routes SIGTERM, SIGINT and the session's end to
// EVENT_APPTERMINATE. False (after one line on standard error) when no display
// can be opened.
bool InitToolkit(int argc, char** argv);

// Windows and menus. Width and height are the outer size.
Gadget CreateWindow(const std::string& title, int x, int y, int width, int height,
                    Gadget parent, int style);
Gadget WindowMenu(Gadget window);
Gadget CreateMenu(const std::string& text, int tag, Gadget parent);
void UpdateWindowMenu(Gadget window);

// Controls; x and y are relative to the parent's client area.
Gadget CreateLabel(const std::string& text, int x, int y, int width, int height,
                   Gadget parent, int style);
Gadget CreateButton(const std::string& text, int x, int y, int width, int height,
                    Gadget parent, int style);
Gadget CreateTextField(int x, int y, int width, int height, Gadget parent, int style);
Gadget CreateSlider(int x, int y, int width, int height, Gadget parent, int style);
void SetSliderRange(Gadget slider, int minimum, int maximum);
void SetSliderValue(Gadget slider, int value);  // stops at the nearest end
int SliderValue(Gadget slider);
Gadget CreateProgBar(int x, int y, int width, int height, Gadget parent, int style);
void UpdateProgBar(Gadget bar, float fraction);  // 100 steps, truncated
// A report-mode list view with one column 0 and its header row hidden; its
// native handle (QueryGadget(g, 1)) takes the messages of listview.h.
Gadget CreateListBox(int x, int y, int width, int height, Gadget parent, int style);

// Canvas: a drawing surface that keeps showing what was last presented.
struct CanvasContext;
using Graphics = CanvasContext*;
Gadget CreateCanvas(int x, int y, int width, int height, Gadget parent, int style);
Graphics CanvasGraphics(Gadget canvas);
void SetGraphics(Graphics graphics);
void SetClsColor(int red, int green, int blue);
void Cls();
void Flip(int sync);

// Any gadget.
void ShowGadget(Gadget gadget);  // shows and activates
void HideGadget(Gadget gadget);
void EnableGadget(Gadget gadget);
void DisableGadget(Gadget gadget);
std::string GadgetText(Gadget gadget);
void SetGadgetText(Gadget gadget, const std::string& text);
int ButtonState(Gadget button);
void SetButtonState(Gadget button, int state);
// Kind 1: the native handle of the control.
void* QueryGadget(Gadget gadget, int kind);

// List items.
int CountGadgetItems(Gadget list);
int SelectedGadgetItem(Gadget list);  // -1 when none
std::string GadgetItemText(Gadget list, int index);
void AddGadgetItem(Gadget list, const std::string& text, int flags, int icon,
                   const std::string& tip, void* extra);
void ClearGadgetItems(Gadget list);

// The event queue. Only the user posts events; program changes post none.
int WaitEvent();  // blocks until an event is queued, makes the oldest current
int EventID();
Gadget EventSource();
int EventData();

// Reclaims what the pass let go of (the toolkit's deferred deletes included).
void ReclaimPassMemory();

[[noreturn]] void End();  // ends the process with exit status 0
