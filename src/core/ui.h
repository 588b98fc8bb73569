// What the core needs of the user interface. The front end implements these
// small interfaces and connects them at start-up; tests connect fakes.
#pragma once

#include <string>

// The rules list view.
class RulesView {
 public:
  virtual ~RulesView() = default;
  virtual void Clear() = 0;    // remove every row
  virtual void Rebuild() = 0;  // rebuild every row from RegelList
};

// Message boxes, captioned with the application title.
class Messages {
 public:
  virtual ~Messages() = default;
  virtual void Notify(const std::string& text) = 0;
  virtual bool Confirm(const std::string& text) = 0;  // true for OK
};

// The tileset window's size controls.
class TileSizeControls {
 public:
  virtual ~TileSizeControls() = default;
  virtual bool TypedSizeChosen() = 0;  // "Folgende Werte benutzen:" is on
  virtual std::string TileWidthText() = 0;
  virtual std::string TileHeightText() = 0;
};

// The progress window and the main window's path labels, as the map writer
// sees them.
class ConvertDisplay {
 public:
  virtual ~ConvertDisplay() = default;
  virtual void ShowProgress() = 0;
  virtual void SetProgressText(const std::string& text) = 0;
  virtual void SetProgressBar(float fraction) = 0;
  virtual void HideProgress() = 0;
  virtual std::string MapPath() = 0;      // text of the map path label
  virtual std::string TilesetPath() = 0;  // text of the tileset path label
};

struct CoreUi {
  RulesView* rules = nullptr;
  Messages* messages = nullptr;
  TileSizeControls* tileSize = nullptr;
  ConvertDisplay* convert = nullptr;
};

// Connects the interfaces in use. Parts left nullptr get ones that do
// nothing: no row, no box (Confirm answers OK), automatic tile size, no
// progress and empty path labels.
void ConnectUi(const CoreUi& ui);

RulesView& UiRules();
Messages& UiMessages();
TileSizeControls& UiTileSize();
ConvertDisplay& UiConvert();

// A notice to the user.
void Tell(const std::string& text);
