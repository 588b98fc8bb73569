// Start-up, one pass of the event loop, and the dispatch table that hands
// each event to the action of the window that owns its control.
#include "frontend/app.h"

#include <span>
#include <string>

#include "core/rules.h"
#include "frontend/core_ui.h"
#include "frontend/main_window.h"
#include "frontend/progress_window.h"
#include "frontend/rule_editor.h"
#include "frontend/rules_view.h"
#include "frontend/tileset_window.h"
#include "frontend/version.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/gui.h"

namespace {

const std::string Version = kProgramVersion;

// Holds the address of the gadget variable, not its value: the tables are set up before Startup
// builds the windows, so a copied handle would still be null.
struct SourceRow {
  Gadget* source;
  void (*action)();
};

// Gadget actions by source; every other source does nothing.
const SourceRow kGadgetActions[] = {
    {&SearchPic, ImageRequesterAction},
    {&ConvertTo, MapRequesterAction},
    {&UseTileSet, ShowTilesetWindow},
    {&editregel, ShowRuleEditor},
    {&Convert, ConvertAction},
    {&importreglement, ImportAction},
    {&CRW_SliderRed, SliderRedAction},
    {&CRW_SliderGreen, SliderGreenAction},
    {&CRW_SliderBlue, SliderBlueAction},
    {&CRW_TextRed, TextRedAction},
    {&CRW_TextGreen, TextGreenAction},
    {&CRW_TextBlue, TextBlueAction},
    {&CRW_Cancel, CancelRuleAction},
    {&CRW_Save, SaveRuleAction},
    {&LTW_SearchTilesetPath, TilesetRequesterAction},
    {&LTW_Cancel, TilesetCancelAction},
    {&LTW_Save, TilesetSaveAction},
};

[[noreturn]] void EndAction() { End(); }

// Window closes by source; the progress window's close does nothing.
const SourceRow kWindowCloses[] = {
    {&mainwindow, EndAction},
    {&CreateRegelWindow, HideRuleEditor},
    {&LoadTilesetWindow, HideTilesetWindow},
};

void RunBySource(std::span<const SourceRow> rows, Gadget source) {
  for (const SourceRow& row : rows) {
    if (*row.source == source) {
      row.action();
      return;
    }
  }
}

void Dispatch() {
  switch (EventID()) {
    case EVENT_MENUACTION:
      if (EventData() == kMenuAbout) AboutNotice();
      if (EventData() == kMenuHelp) OpenHelpFile();
      break;
    case EVENT_WINDOWCLOSE:
      RunBySource(kWindowCloses, EventSource());
      break;
    case EVENT_APPTERMINATE:
      EndAction();
      break;
    case EVENT_GADGETACTION:
      SelectPreviewTarget();
      RunBySource(kGadgetActions, EventSource());
      break;
    default:
      break;
  }
}

}  // namespace

void Startup() {
  RegelList.clear();
  // Comes before BuildMainWindow, which takes its caption from AppTitle.
  SetAppTitle("Pellarin-Converter [v" + Version + "]");
  BuildMainWindow();
  BuildRuleEditor();
  BuildTilesetWindow();
  BuildProgressWindow();
  ConnectCoreToWindows();
}

void PollStep() {
  MainPollingStep();
  TilesetPollingStep();
}

void WaitAndDispatch() {
  WaitEvent();
  Dispatch();
  // What the action changed shows before the loop goes on.
  SettleReglement();
  ReclaimPassMemory();
}

void RunLoop() {
  for (;;) {
    // Polling before the wait lets the buttons reflect what the last action changed before the
    // loop blocks again.
    PollStep();
    WaitAndDispatch();
  }
}
