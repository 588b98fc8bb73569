// Generated test pictures for the map writer's benchmarks: rectangles of
// colour laid over each other, most in the colours of the rules, some in
// colours that no rule covers.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "core/rules.h"
#include "platform/image/pixmap.h"

// `count` rules of distinct colours, tiles 0 to count - 1.
inline std::vector<TRegel> DistinctRules(int32_t count, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<TRegel> rules;
  std::vector<bool> used(1 << 24, false);
  while (static_cast<int32_t>(rules.size()) < count) {
    const uint32_t colour = random() & 0xFFFFFF;
    if (used[colour]) continue;
    used[colour] = true;
    TRegel rule;
    rule.Red = static_cast<int32_t>(colour >> 16);
    rule.Green = static_cast<int32_t>((colour >> 8) & 0xFF);
    rule.Blue = static_cast<int32_t>(colour & 0xFF);
    rule.Tile = static_cast<int32_t>(rules.size());
    rules.push_back(rule);
  }
  return rules;
}

// A picture of blocks of 4 to 96 pixels a side in the rules' colours, one in
// ten in a colour of no rule.
inline Pixmap BlockyPicture(int32_t width, int32_t height, const std::vector<TRegel>& rules,
                            uint32_t seed) {
  std::mt19937 random(seed);
  Pixmap pixmap;
  pixmap.width = width;
  pixmap.height = height;
  pixmap.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0xFF000000u);
  const int64_t blocks = int64_t{width} * height / 1000;
  for (int64_t b = 0; b < blocks; ++b) {
    uint32_t colour = random() & 0xFFFFFF;
    if (!rules.empty() && random() % 10 != 0) {
      const TRegel& rule = rules[random() % rules.size()];
      colour = static_cast<uint32_t>(rule.Red << 16 | rule.Green << 8 | rule.Blue);
    }
    const int32_t w = 4 + static_cast<int32_t>(random() % 93);
    const int32_t h = 4 + static_cast<int32_t>(random() % 93);
    const int32_t x0 = static_cast<int32_t>(random() % static_cast<uint32_t>(width));
    const int32_t y0 = static_cast<int32_t>(random() % static_cast<uint32_t>(height));
    for (int32_t y = y0; y < y0 + h && y < height; ++y)
      for (int32_t x = x0; x < x0 + w && x < width; ++x)
        pixmap.pixels[static_cast<size_t>(y) * width + x] = 0xFF000000u | colour;
  }
  return pixmap;
}
