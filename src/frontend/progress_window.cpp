// The progress window: a bar and a percent label; display only.
#include "frontend/progress_window.h"

#include "frontend/control_table.h"
#include "frontend/main_window.h"

// Builds a hidden window with a bar and a label beside it, and resets both to zero before each
// showing; mainwindow must exist first, as it is the parent.
Gadget ConvertWindow, CW_Procent, CW_Progress;

namespace {

using Kind = ControlRow::Kind;
const ControlRow kRows[] = {
    {&CW_Procent, Kind::Label, "", 205, 12, 50, 20, LABEL_PLAIN},
    {&CW_Progress, Kind::ProgBar, "", 5, 5, 190, 30, 0},
};
}

void BuildProgressWindow() {
  ConvertWindow = CreateWindow("Konvertieren...", 0, 0, 255, 65, mainwindow,
                               WINDOW_TITLEBAR | WINDOW_TOOL | WINDOW_HIDDEN | WINDOW_CENTER);
  for (const ControlRow& row : kRows) CreateControl(row, ConvertWindow);
}

void ShowProgressWindow() {
  SetGadgetText(CW_Procent, "0%");
  UpdateProgBar(CW_Progress, 0.0f);
  // Comes last, so the reset is done before the window appears.
  ShowGadget(ConvertWindow);
}
