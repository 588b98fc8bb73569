// Building the colour-to-tile index.
#include "core/rule_index.h"

namespace {

bool InPixelRange(int32_t component) { return component >= 0 && component <= 255; }

}  // namespace

RuleIndex::RuleIndex(const std::vector<TRegel>& rules) {
  // At most half full, so probes stay short; a power of two so the slot is a
  // shift of the hash.
  int bits = 4;
  while ((size_t{1} << bits) < 2 * rules.size() && bits < 25) ++bits;
  const size_t size = size_t{1} << bits;
  keys_.assign(size, kEmpty);
  tiles_.assign(size, 0);
  mask_ = static_cast<uint32_t>(size - 1);
  shift_ = 32 - bits;

  for (const TRegel& rule : rules) {
    // A component outside 0..255 equals no pixel's, so such a rule never applies.
    if (!InPixelRange(rule.Red) || !InPixelRange(rule.Green) || !InPixelRange(rule.Blue))
      continue;
    const uint32_t key = (static_cast<uint32_t>(rule.Red) << 16) |
                         (static_cast<uint32_t>(rule.Green) << 8) |
                         static_cast<uint32_t>(rule.Blue);
    uint32_t slot = Slot(key);
    while (keys_[slot] != kEmpty && keys_[slot] != key) slot = (slot + 1) & mask_;
    // A later rule of a colour already present never applies.
    if (keys_[slot] == kEmpty) {
      keys_[slot] = key;
      tiles_[slot] = rule.Tile;
    }
  }
}
