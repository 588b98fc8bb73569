// The rule set, the source pixmap, rule creation and the plain colour lookup.
#include "core/rules.h"

#include "core/ui.h"
#include "platform/base/files.h"

std::vector<TRegel> RegelList;
std::unique_ptr<Pixmap> PicToPixmap;

void CreateRule(int32_t TileID, int32_t Red, int32_t Green, int32_t Blue) {
  TRegel rule;
  rule.Tile = TileID;
  rule.Red = Red;
  rule.Green = Green;
  rule.Blue = Blue;
  RegelList.push_back(rule);
  // Every new rule shows at once, so the view always ends with it.
  UiRules().Rebuild();
}

std::unique_ptr<Pixmap> LoadFileToPixmap(std::string_view Path) {
  if (FileType(Path) == 0) return nullptr;
  return LoadPixmap(Path);
}

int32_t GetTileID(const Pixmap& Image, int32_t x, int32_t y) {
  const uint32_t pixel = ReadPixel(Image, x, y);
  const int32_t red = static_cast<int32_t>((pixel >> 16) & 0xFF);
  const int32_t green = static_cast<int32_t>((pixel >> 8) & 0xFF);
  const int32_t blue = static_cast<int32_t>(pixel & 0xFF);
  for (const TRegel& rule : RegelList) {
    if (rule.Red == red && rule.Green == green && rule.Blue == blue) return rule.Tile;
  }
  return 0;
}
