// The map writer: the completeness question, the map file, the progress
// display and the tileset copy.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pixmap.h"
#include "rules.h"

// The progress rule: after cell `counter` of `total`, whether the display is
// updated, and with what. `old` is the ratio of the last update.
struct ProgressUpdate {
  float fraction;  // for the bar
  int32_t percent; // for the label
};
class ProgressCheck {
 public:
  explicit ProgressCheck(int32_t total);
  // Called after each cell; true when the display must show `update`.
  bool After(int32_t counter, ProgressUpdate& update);
  // The next cell after which an update can be due (so callers need not test
  // every cell); INT32_MAX when none can follow.
  int32_t NextDue() const { return nextDue_; }

 private:
  int32_t total_;
  float old_ = 0.0f;
  int32_t nextDue_ = 1;
};

// Writes the map of `image` through `rules` to `path` without any display:
// header, then the cells column by column. False when the file could not be
// created or written (an existing file then keeps its content).
// `onProgress` is called for every update the progress rule makes.
struct MapWriteObserver {
  virtual ~MapWriteObserver() = default;
  virtual void Progress(const ProgressUpdate&) {}
};
bool WriteMapFile(const Pixmap& image, const std::vector<TRegel>& rules,
                  std::string_view path, MapWriteObserver* observer);

// The convert button's action.
void ConvertIt(const Pixmap* Image, const std::string& Output);
