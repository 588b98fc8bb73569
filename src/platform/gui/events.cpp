// The program's event queue.
#include "platform/gui/events.h"

#include "platform/gui/gui.h"

// Appends events at the back and takes them from the front; a merged action keeps its place.
bool EventQueue::Post(const Event& event) {
  if (event.id == EVENT_GADGETACTION) {
    for (Event& waiting : events_) {
      if (waiting.id == EVENT_GADGETACTION && waiting.source == event.source) {
        waiting.data = event.data;
        return true;
      }
    }
  }
  // A full queue still takes new data for a waiting action.
  if (events_.size() >= kCapacity) return false;
  events_.push_back(event);
  return true;
}

Event EventQueue::TakeOldest() {
  Event event = events_.front();
  events_.pop_front();
  return event;
}
