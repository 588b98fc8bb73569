// A colour-to-tile index over a rule set, built once per conversion: the same
// answers as the walk of the list (the first rule of a colour wins, a colour
// that no rule covers gives 0), at the cost of one hash probe.
#pragma once

#include <cstdint>
#include <vector>

#include "core/rules.h"

class RuleIndex {
 public:
  explicit RuleIndex(const std::vector<TRegel>& rules);

  // The tile for a pixel's red, green and blue (bits 0 to 23 of an ARGB word;
  // alpha is ignored).
  int32_t Find(uint32_t argb) const {
    const uint32_t key = argb & 0xFFFFFFu;
    for (uint32_t slot = Slot(key);; slot = (slot + 1) & mask_) {
      if (keys_[slot] == key) return tiles_[slot];
      if (keys_[slot] == kEmpty) return 0;
    }
  }

 private:
  // No 24-bit colour has this key.
  static constexpr uint32_t kEmpty = 0xFFFFFFFFu;

  uint32_t Slot(uint32_t key) const { return (key * 2654435761u) >> shift_; }

  std::vector<uint32_t> keys_;
  std::vector<int32_t> tiles_;
  uint32_t mask_ = 0;
  int shift_ = 0;
};
