#include "ui/frame_clock.h"

#include <algorithm>

namespace tavelu::ui {

namespace {
// A window that asks again and again for later frames keeps only this many
// distinct deadlines; the earliest ones are the ones that matter.
constexpr std::size_t deadline_limit = 64;
}  // namespace

void RepaintTimers::request_at(Instant when) {
  const auto at = std::lower_bound(deadlines_.begin(), deadlines_.end(), when);
  if (at != deadlines_.end() && *at == when) return;
  deadlines_.insert(at, when);
  if (deadlines_.size() > deadline_limit) deadlines_.pop_back();
}

bool RepaintTimers::due(Instant now) const { return !deadlines_.empty() && deadlines_.front() <= now; }

bool RepaintTimers::take_due(Instant now) {
  const auto end = std::upper_bound(deadlines_.begin(), deadlines_.end(), now);
  if (end == deadlines_.begin()) return false;
  deadlines_.erase(deadlines_.begin(), end);
  return true;
}

std::optional<Instant> RepaintTimers::next() const {
  if (deadlines_.empty()) return std::nullopt;
  return deadlines_.front();
}

}  // namespace tavelu::ui
