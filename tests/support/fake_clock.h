#pragma once
// A clock that moves only when the test moves it.

#include "ui/frame_clock.h"

namespace tavelu::test {

class FakeClock final : public ui::Clock {
 public:
  ui::Instant now() const override { return now_; }
  void advance(ui::Milliseconds by) { now_ += by; }

 private:
  // Far from the epoch, so that "a while ago" never goes below it.
  ui::Instant now_ = ui::Instant{} + std::chrono::hours(24);
};

}  // namespace tavelu::test
