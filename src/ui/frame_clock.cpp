#include "ui/frame_clock.h"

namespace tavelu::ui {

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
