#include "ui/frame_clock.h"

#include <gtest/gtest.h>

namespace tavelu::ui {
namespace {

TEST(RepaintTimers, DeadlinesFireInOrderAndOnce) {
  const Instant start = Instant{} + std::chrono::hours(1);
  RepaintTimers timers;
  EXPECT_EQ(timers.next(), std::nullopt);
  timers.request_at(start + Milliseconds(250));
  timers.request_at(start + Milliseconds(100));
  timers.request_at(start + Milliseconds(100));  // the same deadline twice is one
  EXPECT_EQ(timers.next(), start + Milliseconds(100));
  EXPECT_FALSE(timers.take_due(start + Milliseconds(99)));
  EXPECT_TRUE(timers.take_due(start + Milliseconds(100)));
  EXPECT_FALSE(timers.take_due(start + Milliseconds(100)));
  EXPECT_EQ(timers.next(), start + Milliseconds(250));
  // A late frame takes every deadline it passed at once.
  timers.request_at(start + Milliseconds(300));
  EXPECT_TRUE(timers.take_due(start + Milliseconds(400)));
  EXPECT_TRUE(timers.empty());
}

}  // namespace
}  // namespace tavelu::ui
