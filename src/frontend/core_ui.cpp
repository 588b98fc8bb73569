// The core's interfaces, implemented over the windows' gadgets.
#include "frontend/core_ui.h"

#include "core/ui.h"
#include "frontend/main_window.h"
#include "frontend/progress_window.h"
#include "frontend/rules_view.h"
#include "frontend/tileset_window.h"
#include "platform/gui/dialogs.h"

namespace {

// The core asks for a rebuild after every rule a load appends; the list is
// rebuilt once, when it is next looked at.
class ListRulesView : public RulesView {
 public:
  void Clear() override {
    // Column 0 keeps the width that the rebuild asked for would give it.
    SettleReglement();
    ClearGadgetItems(reglement);
  }
  void Rebuild() override { RequestReglementUpdate(); }
};

class BoxMessages : public Messages {
 public:
  // The leading :: is needed, since the member of the same name hides the platform function.
  void Notify(const std::string& text) override { ::Notify(text, 0); }
  bool Confirm(const std::string& text) override { return ::Confirm(text, 0) == 1; }
};

class TilesetSizeControls : public TileSizeControls {
 public:
  bool TypedSizeChosen() override { return ButtonState(LTW_TakeThisHeight) == 1; }
  std::string TileWidthText() override { return GadgetText(LTW_ThisWidth); }
  std::string TileHeightText() override { return GadgetText(LTW_ThisHeight); }
};

class ProgressWindowDisplay : public ConvertDisplay {
 public:
  void ShowProgress() override { ShowProgressWindow(); }
  void SetProgressText(const std::string& text) override { SetGadgetText(CW_Procent, text); }
  void SetProgressBar(float fraction) override { UpdateProgBar(CW_Progress, fraction); }
  void HideProgress() override { HideGadget(ConvertWindow); }
  std::string MapPath() override { return GadgetText(ConvertToFile); }
  std::string TilesetPath() override { return GadgetText(UseTileSetFile); }
};

ListRulesView rulesView;
BoxMessages messages;
TilesetSizeControls tileSize;
ProgressWindowDisplay progress;

}  // namespace

// The order follows the fields of CoreUi. Only pointers are handed over, so the adapters are
// namespace-scope objects that outlive every use.
void ConnectCoreToWindows() { ConnectUi({&rulesView, &messages, &tileSize, &progress}); }
