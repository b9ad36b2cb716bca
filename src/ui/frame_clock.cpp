#include "ui/frame_clock.h"

#include <utility>

namespace tavelu::ui {

namespace {
thread_local bool animation_frame_requested = false;
}  // namespace

void request_animation_frame() { animation_frame_requested = true; }

bool take_animation_frame_request() { return std::exchange(animation_frame_requested, false); }

void RepaintTimers::request_at(Instant when) {
  if (!deadline_ || when < *deadline_) deadline_ = when;
}

bool RepaintTimers::due(Instant now) const { return deadline_ && *deadline_ <= now; }

bool RepaintTimers::take_due(Instant now) {
  if (!due(now)) return false;
  deadline_.reset();
  return true;
}

}  // namespace tavelu::ui
