// The progress rule of a conversion: after which cells the bar and the
// percentage are updated, and with what. Its arithmetic is fixed exactly
// (extended precision for the ratio and the threshold, 32-bit floats for the
// last ratio and the bar), because it decides which texts appear.
#pragma once

#include <cstdint>
#include <limits>

struct ProgressUpdate {
  int32_t counter = 0;  // the cell after which it comes, counted from 1
  float fraction = 0;   // for the bar
  int32_t percent = 0;  // for the label
};

// The rule as it reads: tested after every cell.
class ProgressCheck {
 public:
  explicit ProgressCheck(int32_t Gesamt) : Gesamt(Gesamt) {}
  // Called after cell `Counter`; true when the display must show `update`.
  bool After(int32_t Counter, ProgressUpdate& update);

 private:
  int32_t Gesamt;    // cells in all
  float Old = 0.0f;  // the ratio of the last update
};

// The same decisions without a test per cell: it knows the next cell after
// which an update is due.
class ProgressSchedule {
 public:
  static constexpr int32_t kNone = std::numeric_limits<int32_t>::max();

  explicit ProgressSchedule(int32_t Gesamt);
  // The next cell after which an update is due; kNone when none follows.
  int32_t NextDue() const { return nextDue_; }
  // The update after cell NextDue(); then moves on to the one after it.
  ProgressUpdate Take();

 private:
  void FindNext(int64_t after);

  int32_t Gesamt;    // cells in all
  float Old = 0.0f;  // the ratio of the last update
  int32_t nextDue_ = kNone;
};
