// The core with parts of the user interface left unconnected: those parts do
// nothing (Confirm answers OK, the tile size is automatic), the rest work.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/map_writer.h"
#include "core/tileset.h"
#include "fake_ui.h"
#include "test_files.h"

namespace {

class RecordedMessages : public Messages {
 public:
  void Notify(const std::string& text) override { said.push_back("Notify:" + text); }
  bool Confirm(const std::string& text) override {
    said.push_back("Confirm:" + text.substr(0, text.find('.')));
    return true;
  }
  std::vector<std::string> said;
};

class UnconnectedUi : public ::testing::Test {
 protected:
  void TearDown() override {
    ConnectUi({});
    RegelList.clear();
  }

  // A conversion of one pixel under an undefined rule, then a tileset load.
  void ConvertAndLoad() {
    Pixmap pixel;
    pixel.width = pixel.height = 1;
    pixel.pixels = {0xFF000000u};
    RegelList = {Rule(7, 256, 0, 0)};
    ConvertIt(&pixel, dir / "a.map");
    WriteFileBytes(dir / "tiles.bmp", BmpBytes(64, 16, 1, 2, 3));
    LoadTileset(dir / "tiles.bmp");
  }

  TempDir dir;
};

TEST_F(UnconnectedUi, OnlyTheMessagesConnected) {
  RecordedMessages messages;
  ConnectUi({nullptr, &messages, nullptr, nullptr});
  ConvertAndLoad();
  // The empty map label is what the notice names.
  EXPECT_EQ(messages.said, (std::vector<std::string>{"Confirm:Das Reglement ist nicht vollständig",
                                                     "Notify:Konvertiert nach ''"}));
  EXPECT_EQ(ReadFileBytes(dir / "a.map").size(), 9u);
  EXPECT_EQ(RegelList.size(), 4u);
}

TEST_F(UnconnectedUi, NothingConnected) {
  ConnectUi({});
  ConvertAndLoad();
  EXPECT_EQ(ReadFileBytes(dir / "a.map").size(), 9u);
  EXPECT_EQ(RegelList.size(), 4u);
}

}  // namespace
