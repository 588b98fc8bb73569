// The program's windows and controls by the names of their globals, so that
// tests and scenarios can say "click SearchPic".
#pragma once

#include <string>
#include <vector>

#include "platform/gui/gui.h"

// The global that holds the gadget named `name`, or nullptr for an unknown
// name. The global is filled in by start-up; read it after that.
Gadget* ControlNamed(const std::string& name);

// Every known name, in table order.
std::vector<std::string> ControlNames();
