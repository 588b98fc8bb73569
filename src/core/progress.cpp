// The progress rule, tested per cell and scheduled ahead.
#include "core/progress.h"

#include <cmath>
#include <limits>

// Which percentages appear depends on the ratio and the threshold being
// rounded to a 64-bit significand; with a plain double some would differ.
static_assert(std::numeric_limits<long double>::digits == 64,
              "the progress rule needs a long double with a 64-bit significand");

namespace {

// Both counts convert exactly; the quotient is rounded to extended precision.
long double Ratio(int64_t Counter, int32_t Gesamt) {
  return static_cast<long double>(Counter) / static_cast<long double>(Gesamt);
}

// The last ratio plus the single-precision 0.01, summed in extended precision.
long double Threshold(float Old) {
  return static_cast<long double>(Old) + static_cast<long double>(0.01f);
}

ProgressUpdate UpdateFor(int32_t Counter, long double ratio) {
  ProgressUpdate update;
  update.counter = Counter;
  update.fraction = static_cast<float>(ratio);
  update.percent = static_cast<int32_t>(static_cast<double>(ratio * 100.0L));
  return update;
}

}  // namespace

bool ProgressCheck::After(int32_t Counter, ProgressUpdate& update) {
  const long double ratio = Ratio(Counter, Gesamt);
  if (ratio < Threshold(Old)) return false;
  update = UpdateFor(Counter, ratio);
  Old = update.fraction;
  return true;
}

ProgressSchedule::ProgressSchedule(int32_t Gesamt) : Gesamt(Gesamt) { FindNext(0); }

ProgressUpdate ProgressSchedule::Take() {
  const ProgressUpdate update = UpdateFor(nextDue_, Ratio(nextDue_, Gesamt));
  Old = update.fraction;
  FindNext(nextDue_);
  return update;
}

// The first cell after `after` whose ratio reaches the threshold. The ratio
// grows with the cell, so a guess from the threshold, moved until the cell
// before it falls short and it does not, is that cell.
void ProgressSchedule::FindNext(int64_t after) {
  nextDue_ = kNone;
  if (Gesamt <= 0 || after >= Gesamt) return;
  const long double threshold = Threshold(Old);
  if (Ratio(Gesamt, Gesamt) < threshold) return;
  int64_t cell = static_cast<int64_t>(std::ceil(threshold * static_cast<long double>(Gesamt)));
  if (cell <= after) cell = after + 1;
  if (cell > Gesamt) cell = Gesamt;
  while (cell < Gesamt && Ratio(cell, Gesamt) < threshold) ++cell;
  while (cell > after + 1 && Ratio(cell - 1, Gesamt) >= threshold) --cell;
  nextDue_ = static_cast<int32_t>(cell);
}
