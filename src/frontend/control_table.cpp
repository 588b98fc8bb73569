// Building windows from their control tables.
#include "frontend/control_table.h"

// Turns one table row into a gadget inside the parent: the kind picks the creation call, and only
// labels and buttons use the row's text. The new handle is stored through the row's global
// pointer, if it has one, before the row's set-up runs. Callers walk their tables in order once
// the parent window exists.
Gadget CreateControl(const ControlRow& row, Gadget parent) {
  using Kind = ControlRow::Kind;
  Gadget gadget = nullptr;
  switch (row.kind) {
    case Kind::Label:
      gadget = CreateLabel(row.text, row.x, row.y, row.width, row.height, parent, row.style);
      break;
    case Kind::Button:
      gadget = CreateButton(row.text, row.x, row.y, row.width, row.height, parent, row.style);
      break;
    case Kind::TextField:
      gadget = CreateTextField(row.x, row.y, row.width, row.height, parent, row.style);
      break;
    case Kind::Slider:
      gadget = CreateSlider(row.x, row.y, row.width, row.height, parent, row.style);
      break;
    case Kind::ProgBar:
      gadget = CreateProgBar(row.x, row.y, row.width, row.height, parent, row.style);
      break;
    case Kind::Canvas:
      gadget = CreateCanvas(row.x, row.y, row.width, row.height, parent, row.style);
      break;
  }
  if (row.global) *row.global = gadget;
  if (row.after) row.after(gadget);
  return gadget;
}

void Disable(Gadget gadget) { DisableGadget(gadget); }
void SwitchOn(Gadget gadget) { SetButtonState(gadget, 1); }
