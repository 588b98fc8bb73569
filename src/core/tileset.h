// Rules made from a tileset image: one undefined rule per tile.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The tile count of an image of the given size, or nullopt when a divisor is 0.
// Typed sizes: (width / tileWidth) * (height / tileHeight); automatic:
// width / height; each division truncated toward zero. May be 0 or less.
std::optional<int32_t> TileCount(int32_t width, int32_t height, bool typed,
                                 int32_t tileWidth, int32_t tileHeight);

// Replaces the rule set by one rule per tile (tile n, colour 256, 256, 256).
// The image and the count are worked out first: when either fails, a notice
// says so and the rules stay. A path that names nothing does nothing.
void LoadTileset(std::string_view File);
