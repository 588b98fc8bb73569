// The progress window shown while a map is written.
#pragma once

#include "platform/gui/gui.h"

extern Gadget ConvertWindow, CW_Procent, CW_Progress;

void BuildProgressWindow();
// Shows the window at "0%" and an empty bar, so that it never appears with
// the last state of an earlier conversion.
void ShowProgressWindow();
