#pragma once
// Input kept in arrival order and handed out one frame's worth at a time.
// Dear ImGui 1.86 reads keys and buttons as state at the start of a frame,
// so a press and its release that arrive between two frames would cancel
// out: the queue gives each key and each button at most one transition per
// frame, and the rest waits for the frames after.
//
// A frame's events end before the first of:
// - a second transition (press or release) of a key or a button already
//   changed in the frame; automatic repeats are no transitions;
// - text after a key or button transition (a text field takes the frame's
//   characters before its keys, so Backspace then "x" must not share one);
// - a pointer move or the pointer leaving after a button transition, so the
//   toolkit sees the press where it happened;
// - a button transition after a wheel turn, and a wheel turn after a button
//   transition;
// - a modifier key's transition after any other transition or wheel turn,
//   so each event keeps the modifiers it was made with.

#include <cstddef>
#include <deque>
#include <vector>

#include "ui/input_events.h"

namespace tavelu::ui {

class InputQueue {
 public:
  void push(InputEvent event) { events_.push_back(std::move(event)); }
  bool empty() const { return events_.empty(); }
  std::size_t size() const { return events_.size(); }
  // The next frame's events, taken off the queue (none when it is empty).
  std::vector<InputEvent> next_frame();

 private:
  std::deque<InputEvent> events_;
};

}  // namespace tavelu::ui
