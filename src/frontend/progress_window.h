// The progress window shown while a map is written.
#pragma once

#include "platform/gui.h"

extern Gadget ConvertWindow, CW_Procent, CW_Progress;

void BuildProgressWindow();
