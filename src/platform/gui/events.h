// The program's own event queue: at most 256 events, oldest first; a gadget
// action whose source already has one waiting is merged into it.
#pragma once

#include <cstddef>
#include <deque>

struct GadgetObj;

struct Event {
  int id = 0;
  GadgetObj* source = nullptr;
  int data = 0;
};

class EventQueue {
 public:
  static constexpr size_t kCapacity = 256;

  // False when the event was dropped because the queue is full.
  bool Post(const Event& event);
  bool Empty() const { return events_.empty(); }
  size_t Size() const { return events_.size(); }
  Event TakeOldest();  // the queue must not be empty
  void Clear() { events_.clear(); }

 private:
  std::deque<Event> events_;
};
