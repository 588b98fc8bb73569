// Windows are built from tables: one row per control, in creation order.
#pragma once

#include "platform/gui/gui.h"

struct ControlRow {
  enum class Kind { Label, Button, TextField, Slider, ProgBar, Canvas };

  Gadget* global;  // nullptr for controls that are never addressed again
  Kind kind;
  const char* text;
  int x, y, width, height;
  int style;
  void (*after)(Gadget) = nullptr;  // set-up right after creation
};

// Set-ups used by several tables.
void Disable(Gadget gadget);
void SwitchOn(Gadget gadget);

// Creates one control of the table in `parent`.
Gadget CreateControl(const ControlRow& row, Gadget parent);
