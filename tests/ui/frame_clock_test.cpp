#include "ui/frame_clock.h"

#include <gtest/gtest.h>

namespace tavelu::ui {
namespace {

TEST(RepaintTimers, OnlyTheEarliestDeadlineIsKeptAndItFiresOnce) {
  const Instant start = Instant{} + std::chrono::hours(1);
  RepaintTimers timers;
  EXPECT_EQ(timers.next(), std::nullopt);
  timers.request_at(start + Milliseconds(250));
  timers.request_at(start + Milliseconds(100));
  timers.request_at(start + Milliseconds(400));  // later than one already waiting: nothing to add
  EXPECT_EQ(timers.next(), start + Milliseconds(100));
  EXPECT_FALSE(timers.take_due(start + Milliseconds(99)));
  EXPECT_TRUE(timers.take_due(start + Milliseconds(100)));
  // The frame it brought asks again if it still waits; nothing else is left.
  EXPECT_TRUE(timers.empty());
  EXPECT_FALSE(timers.take_due(start + Milliseconds(500)));
  // A late frame takes the deadline it passed.
  timers.request_at(start + Milliseconds(300));
  EXPECT_TRUE(timers.take_due(start + Milliseconds(400)));
  EXPECT_TRUE(timers.empty());
}

// Each frame that asks for the next one a while later must not pile up
// deadlines: frames at 0, 10 and 20 ms that each ask for one 500 ms later
// bring one frame at 500 ms, not three.
TEST(RepaintTimers, FramesThatEachAskForALaterOneDoNotMultiply) {
  const Instant start = Instant{} + std::chrono::hours(1);
  RepaintTimers timers;
  for (int frame = 0; frame < 3; ++frame) timers.request_at(start + Milliseconds(10 * frame + 500));
  int frames = 0;
  for (Instant now = start; now < start + Milliseconds(2000); now += Milliseconds(1)) {
    if (timers.take_due(now)) ++frames;
  }
  EXPECT_EQ(frames, 1);
}

}  // namespace
}  // namespace tavelu::ui
