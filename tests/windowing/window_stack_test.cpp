/*
 * Checks which window a screen point falls on, using a WindowStack filled by hand, so no real
 * window or display is needed. The first test rebuilds the same three overlapping windows for each
 * table row, lets the row change them, then compares one lookup with the expected handle. The
 * second builds a much deeper stack to pin where the walk below a dragged window gives up.
 */
#include "windowing/window_stack.h"

#include <gtest/gtest.h>

#include <functional>

namespace tavelu::windowing {
namespace {

// Three windows, topmost first: a floating panel (3) over a second panel
// (2) over the main window (1), all overlapping at (150, 150).
WindowStack three_windows() {
  WindowStack stack;
  // Order matters: each new handle lands on top of the earlier ones, so putting 1, 2, 3 leaves 3
  // topmost.
  stack.put({.handle = 1, .frame = {0, 0, 1000, 800}});
  stack.put({.handle = 2, .frame = {100, 100, 300, 300}});
  stack.put({.handle = 3, .frame = {120, 120, 200, 200}});
  return stack;
}

TEST(WindowUnderPoint, TheTopmostOtherWindowOrTheFirstBelowTheDraggedOne) {
  struct Case {
    const char* name;
    std::function<void(WindowStack&)> arrange;
    ScreenPoint point;
    std::optional<WindowHandle> exclude;
    std::optional<WindowHandle> expected;
  };
  // Excluding a window does not start the search below it: with 2 excluded, the answer at (150,
  // 150) is still 3, which lies above it. In the edge row y = 799 is inside the main window, so x
  // = 1000 alone decides.
  const Case cases[] = {
      {"over the dragged window: the one below it", [](WindowStack&) {}, {150, 150}, 3, 2},
      {"over another window than the dragged one", [](WindowStack&) {}, {150, 150}, 2, 3},
      {"only the main window there", [](WindowStack&) {}, {700, 700}, 3, 1},
      {"nothing there", [](WindowStack&) {}, {1500, 10}, 3, std::nullopt},
      {"right and bottom edges are outside", [](WindowStack&) {}, {1000, 799}, 3, std::nullopt},
      {"a minimised window is skipped",
       [](WindowStack& s) { s.put({.handle = 2, .frame = {100, 100, 300, 300}, .minimised = true}); }, {150, 150}, 3, 1},
      {"a hidden window is skipped",
       [](WindowStack& s) { s.put({.handle = 2, .frame = {100, 100, 300, 300}, .visible = false}); }, {150, 150}, 3, 1},
      {"a click-through window is skipped",
       [](WindowStack& s) { s.put({.handle = 2, .frame = {100, 100, 300, 300}, .click_through = true}); }, {150, 150}, 3,
       1},
      {"windows above the dragged one are not walked",
       [](WindowStack& s) { s.raise(1); }, {150, 150}, 1, 3},
      {"without a dragged window: the topmost", [](WindowStack&) {}, {150, 150}, std::nullopt, 3},
      {"a dragged window that is not ours", [](WindowStack&) {}, {1500, 10}, 99, std::nullopt},
      {"a removed window is gone", [](WindowStack& s) { s.remove(2); }, {150, 150}, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowStack stack = three_windows();
    c.arrange(stack);
    EXPECT_EQ(stack.window_under_point(c.point, c.exclude), c.expected);
  }
}

TEST(WindowUnderPoint, TheWalkBelowTheDraggedWindowStopsAfterItsLimit) {
  WindowStack stack;
  // Bottom first: one window holding the point, then 4,096 that do not, then the dragged one.
  stack.put({.handle = 1, .frame = {0, 0, 10, 10}});
  // Exactly window_walk_limit fillers, handles from 2 up, which must stay below 9000 or one would
  // share the dragged window's handle.
  for (WindowHandle h = 2; h < 2 + window_walk_limit; ++h) stack.put({.handle = h, .frame = {500, 500, 1, 1}});
  stack.put({.handle = 9000, .frame = {0, 0, 10, 10}});
  EXPECT_EQ(stack.window_under_point({5, 5}, 9000), std::nullopt);
  // One filler fewer makes window 1 the last one the walk may still examine, so it is found.
  stack.remove(2);
  EXPECT_EQ(stack.window_under_point({5, 5}, 9000), 1u);
}

}  // namespace
}  // namespace tavelu::windowing
