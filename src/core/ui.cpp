// The user-interface interfaces the core is connected to, and the do-nothing
// ones that stand in for any left unconnected.
#include "core/ui.h"

namespace {

class NoRulesView : public RulesView {
 public:
  void Clear() override {}
  void Rebuild() override {}
};

class NoMessages : public Messages {
 public:
  void Notify(const std::string&) override {}
  // Yes lets ConvertIt go on with undefined rules when nobody can be asked.
  bool Confirm(const std::string&) override { return true; }
};

class NoTileSizeControls : public TileSizeControls {
 public:
  // False selects the automatic count, width / height, so the two texts below are not read by
  // CountFromWindow: a 128 x 32 image gives 4 tiles.
  bool TypedSizeChosen() override { return false; }
  std::string TileWidthText() override { return std::string(); }
  std::string TileHeightText() override { return std::string(); }
};

class NoConvertDisplay : public ConvertDisplay {
 public:
  void ShowProgress() override {}
  void SetProgressText(const std::string&) override {}
  void SetProgressBar(float) override {}
  void HideProgress() override {}
  std::string MapPath() override { return std::string(); }
  std::string TilesetPath() override { return std::string(); }
};

NoRulesView noRules;
NoMessages noMessages;
NoTileSizeControls noTileSize;
NoConvertDisplay noConvert;

// No pointer here is ever null, which is why the accessors below dereference without a test.
CoreUi connected{&noRules, &noMessages, &noTileSize, &noConvert};

}  // namespace

void ConnectUi(const CoreUi& ui) {
  connected.rules = ui.rules ? ui.rules : &noRules;
  connected.messages = ui.messages ? ui.messages : &noMessages;
  connected.tileSize = ui.tileSize ? ui.tileSize : &noTileSize;
  connected.convert = ui.convert ? ui.convert : &noConvert;
}

// A reference obtained earlier still names the old object after another ConnectUi.
RulesView& UiRules() { return *connected.rules; }
Messages& UiMessages() { return *connected.messages; }
TileSizeControls& UiTileSize() { return *connected.tileSize; }
ConvertDisplay& UiConvert() { return *connected.convert; }

void Tell(const std::string& text) { UiMessages().Notify(text); }
