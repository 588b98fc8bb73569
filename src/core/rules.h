// The rule set (TRegel records in RegelList, creation order), the source
// pixmap, rule creation and the colour lookup.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/image/pixmap.h"

struct TRegel {
  int32_t Red = 0;
  int32_t Green = 0;
  int32_t Blue = 0;
  int32_t Tile = 0;
};

// The rule set: creation order is display order and search order.
extern std::vector<TRegel> RegelList;

// The source pixmap; nullptr while none is loaded.
extern std::unique_ptr<Pixmap> PicToPixmap;

// Appends a rule and has the rules view rebuilt.
void CreateRule(int32_t TileID, int32_t Red, int32_t Green, int32_t Blue);

// The image at the path, or nullptr when the path names nothing or no decoder
// accepts the file. Changes no global.
std::unique_ptr<Pixmap> LoadFileToPixmap(std::string_view Path);

// The tile of the first rule in RegelList whose red, green and blue equal the
// pixel's (alpha ignored), 0 when none matches. A plain walk of the list.
int32_t GetTileID(const Pixmap& Image, int32_t x, int32_t y);

// A component above 255 means "not defined" (the completeness question).
inline bool IsUndefined(int32_t component) { return component > 255; }
