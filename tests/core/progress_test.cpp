// The progress rule: which cells bring an update and what it shows, tested
// per cell and scheduled ahead.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <vector>

#include "core/progress.h"

namespace {

// Runs one check over cells 1 to total in ascending order and keeps the updates it reports. The
// same check must see the whole run, since its answer depends on the updates it has already given.
// A total of 0 gives an empty list.
std::vector<ProgressUpdate> PerCell(int32_t total) {
  std::vector<ProgressUpdate> updates;
  ProgressCheck check(total);
  for (int32_t counter = 1; counter <= total; ++counter) {
    ProgressUpdate update;
    if (check.After(counter, update)) updates.push_back(update);
  }
  return updates;
}

// Drains the schedule: each Take hands over the due update and moves on, until NextDue gives
// kNone. For a total of 0 kNone must come at once, as PerCell gives no updates there either.
std::vector<ProgressUpdate> Scheduled(int32_t total) {
  std::vector<ProgressUpdate> updates;
  ProgressSchedule schedule(total);
  while (schedule.NextDue() != ProgressSchedule::kNone) updates.push_back(schedule.Take());
  return updates;
}

// The fraction is compared without tolerance, so both ways must arrive at exactly the same value.
bool Same(const ProgressUpdate& a, const ProgressUpdate& b) {
  return a.counter == b.counter && a.percent == b.percent && a.fraction == b.fraction;
}

struct Shown {
  int32_t cell;
  int32_t percent;
};

struct SequenceCase {
  int32_t total;
  // nullopt leaves the number unchecked, as for 200 cells; the limit of 100 updates still holds.
  std::optional<size_t> count;    // updates in all
  std::vector<Shown> shown;       // updates that must come, among others
  std::vector<Shown> first;       // the first updates, in order
  Shown last;                     // the last update
  // Percent values, not cells: with 100 cells the display goes from 5 to 7 without showing 6.
  std::vector<int32_t> neverShown;
  // Looks only at percents that were shown, so a skipped one does not fail here. For 10000 cells
  // the count of 99 closes that gap: 99 updates with different percents.
  bool eachPercentOnce;
};

// The last update need not fall on the last cell: 100 cells end with 99% after cell 99, and 10000
// cells end with 99% after cell 9955. In the latter the distance between updates grows from 100
// cells to 101 after cell 500.
TEST(ProgressTest, SequencesOfUpdates) {
  const std::vector<SequenceCase> cases = {
      {50, 50, {{1, 2}, {29, 58}, {50, 100}}, {}, {50, 100}, {}, true},
      {100, 69, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {7, 7}}, {}, {99, 99}, {6}, false},
      {200, std::nullopt, {}, {}, {200, 100}, {}, false},
      {10000, 99, {},
       {{100, 1}, {200, 2}, {300, 3}, {400, 4}, {500, 5}, {601, 6}, {702, 7}, {803, 8}},
       {9955, 99}, {}, true},
  };
  for (const SequenceCase& c : cases) {
    SCOPED_TRACE(c.total);
    const std::vector<ProgressUpdate> updates = PerCell(c.total);
    // Stops here because back() below must not be called on an empty vector.
    ASSERT_FALSE(updates.empty());
    if (c.count) {
      EXPECT_EQ(updates.size(), *c.count);
    }
    std::map<int32_t, int32_t> percentAt;
    std::map<int32_t, int> timesShown;
    for (const ProgressUpdate& u : updates) {
      percentAt[u.counter] = u.percent;
      ++timesShown[u.percent];
    }
    for (const Shown& s : c.shown) {
      // The lookup has to succeed first, as operator[] would insert a 0 for a missing cell and
      // report a misleading percent.
      ASSERT_TRUE(percentAt.count(s.cell)) << "no update after cell " << s.cell;
      EXPECT_EQ(percentAt[s.cell], s.percent) << "after cell " << s.cell;
    }
    for (size_t i = 0; i < c.first.size(); ++i) {
      ASSERT_LT(i, updates.size());
      EXPECT_EQ(updates[i].counter, c.first[i].cell);
      EXPECT_EQ(updates[i].percent, c.first[i].percent);
    }
    EXPECT_EQ(updates.back().counter, c.last.cell);
    EXPECT_EQ(updates.back().percent, c.last.percent);
    for (int32_t p : c.neverShown) EXPECT_EQ(timesShown.count(p), 0u) << p << "%";
    if (c.eachPercentOnce) {
      for (const auto& [percent, times] : timesShown) EXPECT_EQ(times, 1) << percent << "%";
    }
    EXPECT_LE(updates.size(), 100u);
    // The schedule makes the very same updates.
    const std::vector<ProgressUpdate> scheduled = Scheduled(c.total);
    // Equal sizes are required before the loop indexes both lists with the same i.
    ASSERT_EQ(scheduled.size(), updates.size());
    for (size_t i = 0; i < updates.size(); ++i) EXPECT_TRUE(Same(scheduled[i], updates[i])) << i;
  }
}

TEST(ProgressTest, EveryCellUpdatesBelowAHundredCells) {
  for (int32_t total = 1; total < 100; ++total) {
    const std::vector<ProgressUpdate> updates = PerCell(total);
    ASSERT_EQ(updates.size(), static_cast<size_t>(total)) << total;
    EXPECT_EQ(updates.back().percent, 100) << total;
    EXPECT_EQ(updates.back().fraction, 1.0f) << total;
  }
}

TEST(ProgressTest, ScheduleMatchesTheRulePerCell) {
  std::vector<int32_t> totals;
  // Starts at 0, so the empty run is compared too.
  for (int32_t total = 0; total <= 3000; ++total) totals.push_back(total);
  for (int32_t total : {9999, 10000, 10001, 65536, 307200, 1000003, 4096 * 4096})
    totals.push_back(total);
  for (int32_t total : totals) {
    const std::vector<ProgressUpdate> expected = PerCell(total);
    const std::vector<ProgressUpdate> scheduled = Scheduled(total);
    ASSERT_EQ(scheduled.size(), expected.size()) << total;
    for (size_t i = 0; i < expected.size(); ++i)
      ASSERT_TRUE(Same(scheduled[i], expected[i])) << total << ", update " << i;
  }
}

// For totals too large to test every cell: the rule per cell, put in the state
// of each scheduled update, stays silent up to the next one and fires there.
// The ratio grows with the cell, so no cell in between can fire.
TEST(ProgressTest, ScheduleMatchesTheRuleForHugeTotals) {
  for (int32_t total : {100000007, 1 << 30, 2147483647}) {
    const std::vector<ProgressUpdate> scheduled = Scheduled(total);
    ASSERT_FALSE(scheduled.empty()) << total;
    EXPECT_LE(scheduled.size(), 100u);
    // 0 stands for no update yet, which works because cells count from 1.
    int32_t previous = 0;
    for (const ProgressUpdate& u : scheduled) {
      // A fresh check for each update; feeding it only the previous update's cell replaces walking
      // through all the cells before it.
      ProgressCheck check(total);
      ProgressUpdate update;
      if (previous > 0) {
        ASSERT_TRUE(check.After(previous, update));
      }
      ASSERT_GT(u.counter, previous) << total;
      // When two updates are neighbours, the cell before this one is the previous update itself
      // and has already been fed in. This also keeps cell 0 out when the first update comes after
      // cell 1.
      if (u.counter - 1 > previous) {
        ASSERT_FALSE(check.After(u.counter - 1, update)) << total;
      }
      ASSERT_TRUE(check.After(u.counter, update)) << total;
      ASSERT_TRUE(Same(update, u)) << total << " at " << u.counter;
      previous = u.counter;
    }
    ProgressCheck check(total);
    ProgressUpdate update;
    // Past the last scheduled update the rule must stay silent to the end. Testing the total alone
    // is enough, because the ratio is highest there.
    ASSERT_TRUE(check.After(previous, update));
    if (previous < total) {
      EXPECT_FALSE(check.After(total, update)) << total;
    }
  }
}

}  // namespace
