// The tileset window: built from its table; its edge-triggered polling step,
// the requester and the Cancel and Save actions.
#include "frontend/tileset_window.h"

#include <string>

#include "core/tileset.h"
#include "frontend/control_table.h"
#include "frontend/main_window.h"
#include "platform/gui/dialogs.h"

// Lets the user pick a tileset and decide whether the tile size is found automatically or typed.
// The size fields follow the radio buttons through the polling step, not through an action of
// their own. Save loads the tileset while the typed values are still in the fields, then passes
// the path to the main window's label, one of the conditions for converting. LTW_StateSaver
// remembers whether the size gadgets are enabled, so they are touched only when the choice
// changes.
Gadget LoadTilesetWindow;
Gadget LTW_TilesetPath, LTW_SearchTilesetPath;
Gadget LTW_AutoGetHeight, LTW_TakeThisHeight;
Gadget LTW_ThisHeightLabel, LTW_ThisHeight, LTW_ThisWidthLabel, LTW_ThisWidth;
Gadget LTW_Cancel, LTW_Save;
int32_t LTW_StateSaver = 0;

namespace {

using Kind = ControlRow::Kind;

const ControlRow kRows[] = {
    {nullptr, Kind::Label, "Pfad:", 5, 5, 50, 20, LABEL_PLAIN},
    {&LTW_TilesetPath, Kind::Label, "", 60, 5, 250, 20, LABEL_SUNKEN},
    {&LTW_SearchTilesetPath, Kind::Button, "...", 315, 5, 40, 20, BUTTON_PUSH},
    {&LTW_AutoGetHeight, Kind::Button, "Automatisch Höhe und Breite eines Tiles bestimmen", 5, 30, 350, 20, BUTTON_RADIO, SwitchOn},
    {&LTW_TakeThisHeight, Kind::Button, "Folgende Werte benutzen:", 5, 60, 200, 20, BUTTON_RADIO},
    {&LTW_ThisHeightLabel, Kind::Label, "Höhe (px):", 210, 60, 60, 20, LABEL_PLAIN, Disable},
    {&LTW_ThisHeight, Kind::TextField, "", 270, 60, 80, 20, 0, Disable},
    {&LTW_ThisWidthLabel, Kind::Label, "Breite (px):", 210, 90, 60, 20, LABEL_PLAIN, Disable},
    {&LTW_ThisWidth, Kind::TextField, "", 270, 90, 80, 20, 0, Disable},
    {&LTW_Cancel, Kind::Button, "Abbrechen", 5, 115, 175, 20, BUTTON_PUSH},
    {&LTW_Save, Kind::Button, "Speichern", 180, 115, 175, 20, BUTTON_PUSH},
};

Gadget* const kSizeGadgets[] = {&LTW_ThisHeightLabel, &LTW_ThisHeight, &LTW_ThisWidthLabel,
                                &LTW_ThisWidth};

void EmptySizeFields() {
  SetGadgetText(LTW_ThisHeight, "");
  SetGadgetText(LTW_ThisWidth, "");
}

}  // namespace

void BuildTilesetWindow() {
  LoadTilesetWindow = CreateWindow("Tileset laden", 0, 0, 365, 160, mainwindow,
                                   WINDOW_TITLEBAR | WINDOW_TOOL | WINDOW_HIDDEN | WINDOW_CENTER);
  for (const ControlRow& row : kRows) CreateControl(row, LoadTilesetWindow);
  // Matches the table, which creates the four size gadgets disabled.
  LTW_StateSaver = 0;
}

void TilesetPollingStep() {
  // Choosing the typed size enables the gadgets once and sets the saver to 1. Further passes do
  // nothing, so typed values stay until the choice goes back.
  if (ButtonState(LTW_TakeThisHeight) == 1 && LTW_StateSaver == 0) {
    for (Gadget* gadget : kSizeGadgets) EnableGadget(*gadget);
    LTW_StateSaver = 1;
  }
  if (ButtonState(LTW_TakeThisHeight) == 0 && LTW_StateSaver == 1) {
    for (Gadget* gadget : kSizeGadgets) DisableGadget(*gadget);
    // Happens only on the switch back to automatic, so no old size is left for the next time.
    EmptySizeFields();
    LTW_StateSaver = 0;
  }
}

void ShowTilesetWindow() { ShowGadget(LoadTilesetWindow); }
// Used when the window is closed: unlike Cancel, it leaves the size fields as they are.
void HideTilesetWindow() { HideGadget(LoadTilesetWindow); }

void TilesetRequesterAction() {
  const std::string path = RequestFile("Tileset laden...", ImageFilter(), 0, "");
  if (!path.empty()) SetGadgetText(LTW_TilesetPath, path);
}

void TilesetCancelAction() {
  HideGadget(LoadTilesetWindow);
  // Only the sizes are emptied; the path label and the radio choice stay for the next showing.
  EmptySizeFields();
}

void TilesetSaveAction() {
  const std::string path = GadgetText(LTW_TilesetPath);
  // Has to come before EmptySizeFields: the core reads the typed width and height from these
  // fields through TileSizeControls.
  LoadTileset(path);
  HideGadget(LoadTilesetWindow);
  EmptySizeFields();
  SetGadgetText(UseTileSetFile, path);
}
