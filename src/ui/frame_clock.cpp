/*
 * Keeps the earliest frame request, as a delay per thread and as a deadline per RepaintTimers;
 * taking one clears it.
 */
#include "ui/frame_clock.h"

#include <utility>

namespace tavelu::ui {

namespace {
thread_local std::optional<Milliseconds> frame_requested;
}  // namespace

void request_animation_frame() { request_frame_after(Milliseconds(0)); }

void request_frame_after(Milliseconds delay) {
  // Asks for 150 ms and then 40 ms leave 40.
  if (!frame_requested || delay < *frame_requested) frame_requested = delay;
}

std::optional<Milliseconds> take_frame_request() { return std::exchange(frame_requested, std::nullopt); }

void RepaintTimers::request_at(Instant when) {
  if (!deadline_ || when < *deadline_) deadline_ = when;
}

bool RepaintTimers::due(Instant now) const { return deadline_ && *deadline_ <= now; }

bool RepaintTimers::take_due(Instant now) {
  // A deadline still ahead stays set.
  if (!due(now)) return false;
  deadline_.reset();
  return true;
}

}  // namespace tavelu::ui
