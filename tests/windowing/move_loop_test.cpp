/*
 * Drives a MoveLoop through sequences of enter, moved, cancel and exit, then checks the state and
 * drop point left behind. A drop point is expected only from a loop that was entered, moved at
 * least once and ended without Escape. Positions come from the cursor where it can be read,
 * otherwise from the last move, or from the window position plus the grab offset.
 */
#include "windowing/move_loop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace tavelu::windowing {
namespace {

TEST(MoveLoop, DropPointsOfEachKindOfLoop) {
  struct Case {
    const char* name;
    std::function<void(MoveLoop&)> drive;
    std::optional<ScreenPoint> drop;
  };
  const Case cases[] = {
      {"a move released without Escape drops at the cursor",
       [](MoveLoop& loop) {
         loop.set_grab_offset(10, 5);
         loop.enter();
         loop.moved(ScreenPoint{300, 200}, {290, 195});
         loop.moved(ScreenPoint{320, 210}, {310, 205});
         // The cursor at the release wins over the last move: 321, 211 and not 320, 210.
         loop.exit(ScreenPoint{321, 211}, false);
       },
       ScreenPoint{321, 211}},
      {"Escape during the drag gives no drop point",
       [](MoveLoop& loop) {
         loop.enter();
         loop.moved(ScreenPoint{300, 200}, {290, 195});
         loop.cancel();
         loop.exit(ScreenPoint{300, 200}, false);
       },
       std::nullopt},
      {"Escape held at the release gives none either",
       [](MoveLoop& loop) {
         loop.enter();
         loop.moved(ScreenPoint{300, 200}, {290, 195});
         // The second argument alone rules out the drop; cancel() was not called here.
         loop.exit(ScreenPoint{300, 200}, true);
       },
       std::nullopt},
      {"a resize-only loop never moves, so never drops",
       [](MoveLoop& loop) {
         loop.enter();
         loop.exit(ScreenPoint{500, 500}, false);
       },
       std::nullopt},
      {"an unreadable cursor at the end drops at the last move",
       [](MoveLoop& loop) {
         loop.enter();
         loop.moved(ScreenPoint{40, 50}, {0, 0});
         loop.exit(std::nullopt, false);
       },
       ScreenPoint{40, 50}},
      {"an unreadable cursor while moving uses the window and the grab offset",
       [](MoveLoop& loop) {
         loop.set_grab_offset(12.5f, -3.5f);
         loop.enter();
         // The offset is rounded before it is added: 12.5 becomes 13 and -3.5 becomes -4, so 100,
         // 100 gives 113, 96. Rounding the sum 96.5 instead would give 97.
         loop.moved(std::nullopt, {100, 100});
         loop.exit(std::nullopt, false);
       },
       ScreenPoint{113, 96}},
      {"moves outside a loop count for nothing",
       [](MoveLoop& loop) {
         loop.moved(ScreenPoint{1, 1}, {0, 0});
         loop.exit(ScreenPoint{1, 1}, false);
       },
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MoveLoop loop;
    c.drive(loop);
    // Checked for every case, so ending a loop must clear the moved flag and the grab offset too,
    // whether it dropped, was cancelled or never started.
    EXPECT_FALSE(loop.in_loop());
    EXPECT_FALSE(loop.was_moved());
    EXPECT_EQ(loop.grab_offset(), std::nullopt);
    EXPECT_EQ(loop.take_drop_point(), c.drop);
    // Taken once: nothing more until another loop ends.
    EXPECT_EQ(loop.take_drop_point(), std::nullopt);
  }
}

TEST(MoveLoop, DragPositionAndCancelledAcrossLoops) {
  MoveLoop loop;
  loop.enter();
  EXPECT_TRUE(loop.in_loop());
  EXPECT_EQ(loop.drag_position(), std::nullopt);  // not moved yet
  loop.moved(ScreenPoint{7, 8}, {0, 0});
  EXPECT_EQ(loop.drag_position(), (ScreenPoint{7, 8}));
  loop.cancel();
  // Cancelling hides the drag position at once, while the loop is still running.
  EXPECT_EQ(loop.drag_position(), std::nullopt);
  loop.exit(ScreenPoint{7, 8}, false);
  // Cancelled stays set until the next loop starts.
  EXPECT_TRUE(loop.cancelled());
  // Entering again clears the cancellation; otherwise the drop expected at the end would be lost.
  loop.enter();
  EXPECT_FALSE(loop.cancelled());
  loop.moved(ScreenPoint{9, 9}, {0, 0});
  loop.exit(ScreenPoint{9, 9}, false);
  EXPECT_EQ(loop.take_drop_point(), (ScreenPoint{9, 9}));
}

TEST(MoveLoop, GrabOffsetRoundsAndSaturates) {
  struct Case {
    float x, y;
    ScreenPoint expected;
  };
  // Halves round away from zero, NaN counts as 0 on its own axis only, and values beyond the int32
  // range clamp to its ends.
  const Case cases[] = {
      {2.5f, -2.5f, {3, -3}},
      {std::nanf(""), 4.4f, {0, 4}},
      {1e20f, -1e20f, {INT32_MAX, INT32_MIN}},
  };
  for (const Case& c : cases) {
    MoveLoop loop;
    loop.set_grab_offset(c.x, c.y);
    EXPECT_EQ(loop.grab_offset(), c.expected);
  }
}

}  // namespace
}  // namespace tavelu::windowing
