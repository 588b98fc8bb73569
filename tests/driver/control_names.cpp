// The name table of the program's gadget globals.
#include "driver/control_names.h"

#include "frontend/main_window.h"
#include "frontend/progress_window.h"
#include "frontend/rule_editor.h"
#include "frontend/rules_view.h"
#include "frontend/tileset_window.h"

namespace {

// Ties the spelling of each listed gadget global to the address of that global. ControlNamed and
// ControlNames both walk the one table in order, so a control added there is known to both.
struct NamedControl {
  const char* name;
  // The address is kept, not the gadget, so a lookup made before start-up still leads to the value
  // stored later.
  Gadget* global;
};

// Name and address come from one argument and cannot drift apart: PC_CONTROL(Convert) becomes
// {"Convert", &Convert}.
#define PC_CONTROL(global) {#global, &global}

const NamedControl kControls[] = {
    PC_CONTROL(mainwindow),
    PC_CONTROL(HelpMenu),
    PC_CONTROL(PicFile),
    PC_CONTROL(SearchPic),
    PC_CONTROL(ConvertToFile),
    PC_CONTROL(ConvertTo),
    PC_CONTROL(UseTileSetFile),
    PC_CONTROL(UseTileSet),
    PC_CONTROL(reglement),
    PC_CONTROL(editregel),
    PC_CONTROL(importreglement),
    PC_CONTROL(Convert),
    PC_CONTROL(CreateRegelWindow),
    PC_CONTROL(CRW_ShowColor),
    PC_CONTROL(CRW_SliderRed),
    PC_CONTROL(CRW_SliderGreen),
    PC_CONTROL(CRW_SliderBlue),
    PC_CONTROL(CRW_TextRed),
    PC_CONTROL(CRW_TextGreen),
    PC_CONTROL(CRW_TextBlue),
    PC_CONTROL(CRW_ForAll),
    PC_CONTROL(CRW_Cancel),
    PC_CONTROL(CRW_Save),
    PC_CONTROL(LoadTilesetWindow),
    PC_CONTROL(LTW_TilesetPath),
    PC_CONTROL(LTW_SearchTilesetPath),
    PC_CONTROL(LTW_AutoGetHeight),
    PC_CONTROL(LTW_TakeThisHeight),
    PC_CONTROL(LTW_ThisHeightLabel),
    PC_CONTROL(LTW_ThisHeight),
    PC_CONTROL(LTW_ThisWidthLabel),
    PC_CONTROL(LTW_ThisWidth),
    PC_CONTROL(LTW_Cancel),
    PC_CONTROL(LTW_Save),
    PC_CONTROL(ConvertWindow),
    PC_CONTROL(CW_Procent),
    PC_CONTROL(CW_Progress),
};

#undef PC_CONTROL

}  // namespace

// The whole name must match, upper and lower case included.
Gadget* ControlNamed(const std::string& name) {
  for (const NamedControl& control : kControls)
    if (name == control.name) return control.global;
  return nullptr;
}

std::vector<std::string> ControlNames() {
  std::vector<std::string> names;
  for (const NamedControl& control : kControls) names.emplace_back(control.name);
  return names;
}
