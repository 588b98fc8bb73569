// The event queue's order, cap and merging of gadget actions.
#include "platform/gui/events.h"

#include <gtest/gtest.h>

#include "platform/gui/gui.h"

namespace {
// The number stands in for a gadget's address. The tests only compare these pointers and never
// dereference them, so equal numbers mean the same source, which merging depends on.
GadgetObj* Source(int n) { return reinterpret_cast<GadgetObj*>(static_cast<uintptr_t>(n)); }
}

TEST(EventQueue, KeepsOrderAndMergesGadgetActionsOfOneSource) {
  EventQueue queue;
  queue.Post({EVENT_GADGETACTION, Source(1), 10});
  queue.Post({EVENT_GADGETSELECT, Source(2), 0});
  queue.Post({EVENT_GADGETACTION, Source(3), 30});
  queue.Post({EVENT_GADGETACTION, Source(1), 11});  // merged into the first
  queue.Post({EVENT_GADGETSELECT, Source(2), 0});   // not an action: kept
  queue.Post({EVENT_MENUACTION, Source(4), 100});
  // Six posts leave five events: the second action of Source(1) replaced the data 10 with 11 and
  // kept the first one's place at the front.
  ASSERT_EQ(queue.Size(), 5u);
  const Event expected[] = {{EVENT_GADGETACTION, Source(1), 11},
                            {EVENT_GADGETSELECT, Source(2), 0},
                            {EVENT_GADGETACTION, Source(3), 30},
                            {EVENT_GADGETSELECT, Source(2), 0},
                            {EVENT_MENUACTION, Source(4), 100}};
  for (const Event& e : expected) {
    const Event got = queue.TakeOldest();
    EXPECT_EQ(got.id, e.id);
    EXPECT_EQ(got.source, e.source);
    EXPECT_EQ(got.data, e.data);
  }
  EXPECT_TRUE(queue.Empty());
}

TEST(EventQueue, DropsWhatFindsItFullButStillMerges) {
  EventQueue queue;
  // Each event has a source of its own, so none merge and all 256 places fill up.
  for (int i = 0; i < 256; ++i) EXPECT_TRUE(queue.Post({EVENT_GADGETACTION, Source(i + 1), i}));
  EXPECT_FALSE(queue.Post({EVENT_GADGETACTION, Source(999), 0}));
  EXPECT_FALSE(queue.Post({EVENT_WINDOWCLOSE, Source(5), 0}));
  EXPECT_TRUE(queue.Post({EVENT_GADGETACTION, Source(1), 77}));  // merge needs no room
  EXPECT_EQ(queue.Size(), 256u);
  // The merged event is still the oldest; its data went from 0 to 77.
  EXPECT_EQ(queue.TakeOldest().data, 77);
}
