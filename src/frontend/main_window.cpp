// The main window: built from its table; its polling step and the actions of
// its requesters, help menu, import and convert buttons.
#include "frontend/main_window.h"

#include <string>

#include "core/map_writer.h"
#include "core/rule_file.h"
#include "core/rules.h"
#include "frontend/control_table.h"
#include "frontend/rules_view.h"
#include "frontend/version.h"
#include "platform/base/files.h"
#include "platform/gui/dialogs.h"

// Builds the first window and keeps its buttons in step with what has been chosen so far. The
// requester actions write paths into the sunken labels, and those labels are the state:
// ConvertConditionsHold reads them back on each polling step, and ConvertAction takes the target
// path from one. UseTileSetFile is filled by the tileset window's Save. The other windows take
// mainwindow as their parent, so BuildMainWindow has to run before their builders, and after the
// application title is set.
Gadget mainwindow;
Gadget HelpMenu;
Gadget PicFile, SearchPic;
Gadget ConvertToFile, ConvertTo;
Gadget UseTileSetFile, UseTileSet;
Gadget editregel, importreglement, Convert;
// The state the polling step last gave editregel: 1 for enabled, 0 for disabled.
int32_t ReglementStateSaver = 0;

namespace {

using Kind = ControlRow::Kind;

const char kImageFilter[] = "Bilddateien (*.png, *.jp(e)g, *.bmp):png,jpg,jpeg,bmp";

// The rows above the rules list, then the rows below it.
const ControlRow kUpperRows[] = {
    {nullptr, Kind::Label, "Zu konvertierendes Bild:", 10, 10, 380, 20, LABEL_PLAIN},
    {&PicFile, Kind::Label, "", 10, 30, 300, 20, LABEL_SUNKEN},
    {&SearchPic, Kind::Button, "...", 320, 30, 70, 20, BUTTON_PUSH},
    {nullptr, Kind::Label, "", 0, 60, 400, 1, LABEL_SEPARATOR},
    {nullptr, Kind::Label, "Konvertieren nach:", 10, 65, 380, 20, LABEL_PLAIN},
    {&ConvertToFile, Kind::Label, "", 10, 95, 300, 20, LABEL_SUNKEN},
    {&ConvertTo, Kind::Button, "...", 320, 95, 70, 20, BUTTON_PUSH},
    {nullptr, Kind::Label, "", 0, 125, 400, 1, LABEL_SEPARATOR},
    {nullptr, Kind::Label, "Tileset benutzen:", 10, 130, 380, 20, LABEL_PLAIN},
    {&UseTileSetFile, Kind::Label, "", 10, 160, 300, 20, LABEL_SUNKEN},
    {&UseTileSet, Kind::Button, "...", 320, 160, 70, 20, BUTTON_PUSH},
    {nullptr, Kind::Label, "", 0, 190, 400, 1, LABEL_SEPARATOR},
    {nullptr, Kind::Label, "Übersetzungsreglement:", 10, 195, 380, 20, LABEL_PLAIN},
};
const ControlRow kLowerRows[] = {
    {&editregel, Kind::Button, "Definieren/Bearbeiten", 10, 525, 189, 30, BUTTON_PUSH},
    {&importreglement, Kind::Button, "Reglement Importieren", 202, 525, 189, 30, BUTTON_PUSH},
    {nullptr, Kind::Label, "", 0, 560, 800, 1, LABEL_SEPARATOR},
    {&Convert, Kind::Button, "Konvertieren", 5, 570, 390, 40, BUTTON_PUSH, Disable},
};

void BuildHelpMenu() {
  HelpMenu = CreateMenu("\t\t?", 0, WindowMenu(mainwindow));
  CreateMenu("Über...", kMenuAbout, HelpMenu);
  CreateMenu("Hilfe", kMenuHelp, HelpMenu);
  UpdateWindowMenu(mainwindow);
}

void SetEnabled(Gadget gadget, bool enabled) {
  if (enabled) {
    EnableGadget(gadget);
  } else {
    DisableGadget(gadget);
  }
}

// All four must hold: with the three paths filled in but no rule, the result is false. It asks
// RegelList itself, not the rows of the list view.
bool ConvertConditionsHold() {
  return !GadgetText(PicFile).empty() && !GadgetText(ConvertToFile).empty() &&
         !GadgetText(UseTileSetFile).empty() && !RegelList.empty();
}

}  // namespace

void BuildMainWindow() {
  mainwindow = CreateWindow(AppTitle(), 0, 0, 405, 690, nullptr,
                            WINDOW_TITLEBAR | WINDOW_MENU | WINDOW_STATUS | WINDOW_CENTER);
  BuildHelpMenu();
  for (const ControlRow& row : kUpperRows) CreateControl(row, mainwindow);
  // The list fills y 220 to 520, between the two tables; the lower rows start at 525.
  SetUpReglement(mainwindow);
  for (const ControlRow& row : kLowerRows) CreateControl(row, mainwindow);
  // The table creates editregel without Disable, so 1 matches it. The first polling step without a
  // selection then switches it off.
  ReglementStateSaver = 1;
}

void MainPollingStep() {
  SettleReglement();  // read below, also after rules made outside an action
  SetEnabled(importreglement, CountGadgetItems(reglement) > 0);

  const int selected = SelectedGadgetItem(reglement);
  // Acts only on a change: without a selection the button goes off and the saver drops to 0, and
  // later passes skip both branches until a row is selected.
  if (selected < 0 && ReglementStateSaver == 1) {
    DisableGadget(editregel);
    ReglementStateSaver = 0;
  } else if (selected >= 0 && ReglementStateSaver == 0) {
    EnableGadget(editregel);
    ReglementStateSaver = 1;
  }

  SetEnabled(Convert, ConvertConditionsHold());
}

void ImageRequesterAction() {
  const std::string Path = RequestFile("Bild laden...", kImageFilter, 0, "");
  // An empty path leaves the former picture and its label as they were.
  if (Path.empty()) return;
  PicToPixmap = LoadFileToPixmap(Path);
  SetGadgetText(PicFile, Path);
}

void MapRequesterAction() {
  const std::string Path2 = RequestFile("Map speichern", "Tilemap (*.map):map", 1, "");
  if (!Path2.empty()) SetGadgetText(ConvertToFile, Path2);
}

void ImportAction() {
  const std::string path =
      RequestFile("Reglement importieren", "Pellarin-Reglement (*.plr):plr", 0, "");
  if (!path.empty()) ReglementImport(path);
}

// ConvertIt gets a plain pointer; PicToPixmap keeps ownership of the picture.
void ConvertAction() { ConvertIt(PicToPixmap.get(), GadgetText(ConvertToFile)); }

void AboutNotice() {
  Notify(std::string("Pellarin Converter\n") + "Version " + kProgramVersion +
             ": Pixelbilder werden zu Tilemaps\n"
             "Erstellt mit Qt 6, libpng und libjpeg",
         0);
}

void OpenHelpFile() {
  if (FileType("Hilfe.txt") != 0) OpenURL("Hilfe.txt");
}

const char* ImageFilter() { return kImageFilter; }
