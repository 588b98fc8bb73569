// What the screen shows of a gadget, read from its Qt widgets (not from the
// program's own records), so that a test sees what a user would see.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gui/gui.h"

struct Outer {
  int x = 0, y = 0, width = 0, height = 0;
};

// The text a window shows in its title bar, a menu as its title, and a label,
// button or text field as its text.
std::string ShownText(Gadget gadget);
bool ShownEnabled(Gadget gadget);
bool ShownChecked(Gadget button);
bool ShownVisible(Gadget gadget);  // a control only while its window is shown
int ShownSliderPosition(Gadget slider);
int ShownProgress(Gadget bar);  // 0 to 100
// The colour at the centre of the control as it paints itself (0xRRGGBB).
uint32_t ShownColor(Gadget gadget);
// A window's frame geometry on the desktop.
Outer ShownOuter(Gadget window);

// List boxes.
int ShownRows(Gadget list);
int ShownSelectedRow(Gadget list);  // -1 when none
std::string ShownCell(Gadget list, int row, int column);
int ShownColumnCount(Gadget list);
int ShownColumnWidth(Gadget list, int column);
bool ShownHeader(Gadget list);
std::vector<std::string> ShownHeadings(Gadget list);

// The items of a window's menu bar: each menu's title, then its items.
std::vector<std::string> ShownMenuTexts(Gadget window);
