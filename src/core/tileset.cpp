// Rules made from a tileset image.
#include "core/tileset.h"

#include <memory>
#include <string>

#include "core/rules.h"
#include "core/ui.h"
#include "platform/base/files.h"
#include "platform/base/text.h"
#include "platform/image/pixmap.h"

namespace {

// Fresh tileset rules have no colour yet.
constexpr int32_t kUndefined = 256;

// The count for an image of the given size under the tileset window's choice.
std::optional<int32_t> CountFromWindow(int32_t width, int32_t height) {
  TileSizeControls& controls = UiTileSize();
  if (!controls.TypedSizeChosen()) return TileCount(width, height, false, 0, 0);
  const int32_t tileHeight = TextToInt(controls.TileHeightText());
  const int32_t tileWidth = TextToInt(controls.TileWidthText());
  return TileCount(width, height, true, tileWidth, tileHeight);
}

}  // namespace

std::optional<int32_t> TileCount(int32_t width, int32_t height, bool typed,
                                 int32_t tileWidth, int32_t tileHeight) {
  // Worked out in 64 bits so no quotient overflows; the product wraps as a
  // 32-bit one would.
  if (!typed) {
    if (height == 0) return std::nullopt;
    return static_cast<int32_t>(int64_t{width} / height);
  }
  if (tileWidth == 0 || tileHeight == 0) return std::nullopt;
  return static_cast<int32_t>((int64_t{width} / tileWidth) * (int64_t{height} / tileHeight));
}

void LoadTileset(std::string_view File) {
  if (FileType(File) == 0) return;
  // Image and count first: a wrong file or size must not cost the rules.
  std::unique_ptr<Pixmap> image = LoadPixmap(File);
  if (!image) {
    Tell("Das Tileset konnte nicht geladen werden.");
    return;
  }
  const int32_t WidthFull = image->width;
  const int32_t HeightFull = image->height;
  image.reset();
  const std::optional<int32_t> AnzTiles = CountFromWindow(WidthFull, HeightFull);
  if (!AnzTiles) {
    Tell("Die Tile-Größe ist ungültig.");
    return;
  }

  UiRules().Clear();
  RegelList.clear();
  for (int32_t n = 0; n < *AnzTiles; ++n) CreateRule(n, kUndefined, kUndefined, kUndefined);
  UiRules().Rebuild();
}
