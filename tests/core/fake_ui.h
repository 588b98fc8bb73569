// A stand-in for the front end: records every call the core makes, in order,
// and answers as a test sets it up.
#pragma once

#include <string>
#include <vector>

#include "core/rules.h"
#include "core/ui.h"

class FakeUi : public RulesView, public Messages, public TileSizeControls, public ConvertDisplay {
 public:
  // Connected while it lives.
  FakeUi() { ConnectUi({this, this, this, this}); }
  ~FakeUi() override { ConnectUi({}); }

  // Every call: "Clear", "Rebuild", "Notify:<text>", "Confirm:<text>", "Show",
  // "Text:<text>", "Bar:<fraction>", "Hide".
  std::vector<std::string> calls;
  // RegelList's size at each Clear and each Rebuild.
  std::vector<size_t> sizeAtClear, sizeAtRebuild;
  // What the list view shows: emptied by Clear, refilled by Rebuild.
  std::vector<TRegel> rows;
  std::vector<std::string> notices;
  std::vector<std::string> progressTexts;
  std::vector<float> bars;

  bool answer = true;  // of Confirm
  bool typedSize = false;
  std::string widthText, heightText;
  std::string mapLabel, tilesetLabel;

  void Clear() override {
    calls.push_back("Clear");
    sizeAtClear.push_back(RegelList.size());
    rows.clear();
  }
  void Rebuild() override {
    calls.push_back("Rebuild");
    sizeAtRebuild.push_back(RegelList.size());
    rows = RegelList;
  }
  void Notify(const std::string& text) override {
    calls.push_back("Notify:" + text);
    notices.push_back(text);
  }
  bool Confirm(const std::string& text) override {
    calls.push_back("Confirm:" + text);
    return answer;
  }
  bool TypedSizeChosen() override { return typedSize; }
  std::string TileWidthText() override { return widthText; }
  std::string TileHeightText() override { return heightText; }
  void ShowProgress() override { calls.push_back("Show"); }
  void SetProgressText(const std::string& text) override {
    calls.push_back("Text:" + text);
    progressTexts.push_back(text);
  }
  void SetProgressBar(float fraction) override {
    calls.push_back("Bar:" + std::to_string(fraction));
    bars.push_back(fraction);
  }
  void HideProgress() override { calls.push_back("Hide"); }
  std::string MapPath() override { return mapLabel; }
  std::string TilesetPath() override { return tilesetLabel; }
};

inline bool operator==(const TRegel& a, const TRegel& b) {
  return a.Red == b.Red && a.Green == b.Green && a.Blue == b.Blue && a.Tile == b.Tile;
}

inline TRegel Rule(int32_t tile, int32_t red, int32_t green, int32_t blue) {
  TRegel rule;
  rule.Tile = tile;
  rule.Red = red;
  rule.Green = green;
  rule.Blue = blue;
  return rule;
}
