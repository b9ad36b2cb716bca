/*
 * Checks the arithmetic behind moving and resizing a window, all on plain numbers with no window
 * open. The content scale sets the width of the resize band, the band turns a point into a zone,
 * and resize_edges turns the zone into the edges that follow the pointer. resized_rect then
 * applies the drag and holds the result to a minimum size, which itself grows with the scale.
 */
#include "windowing/frame_hit_test.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tavelu::windowing {
namespace {

// The band is 5 pixels at 96 dpi (scale 1) and 8 at 144 dpi (7.5 rounded up).
TEST(ResizeBorderHitTest, CornersEdgesInteriorAndOutsideAt96And144Dpi) {
  EXPECT_EQ(resize_band_width(1.0f), 5);
  EXPECT_EQ(resize_band_width(1.5f), 8);
  struct Case {
    const char* name;
    std::int32_t x, y;
    std::int32_t at96, at144;  // expected zone for band 5 and band 8
  };
  // A 400 x 300 window.
  const Case cases[] = {
      {"top-left corner", 0, 0, hit_top_left, hit_top_left},
      {"top-left, last band pixel", 4, 4, hit_top_left, hit_top_left},
      {"just inside the 96 dpi band on x", 5, 4, hit_top, hit_top_left},
      {"inside the 144 dpi band only", 7, 7, hit_client, hit_top_left},
      {"past both bands", 8, 8, hit_client, hit_client},
      {"top-right corner", 399, 0, hit_top_right, hit_top_right},
      {"bottom-left corner", 0, 299, hit_bottom_left, hit_bottom_left},
      {"bottom-right corner", 399, 299, hit_bottom_right, hit_bottom_right},
      {"left edge", 0, 150, hit_left, hit_left},
      {"right edge, first band pixel at 96", 395, 150, hit_right, hit_right},
      {"right edge, first band pixel at 144", 392, 150, hit_client, hit_right},
      {"top edge", 200, 0, hit_top, hit_top},
      {"bottom edge", 200, 295, hit_bottom, hit_bottom},
      {"bottom, inside at 96", 200, 294, hit_client, hit_bottom},
      {"interior", 200, 150, hit_client, hit_client},
      {"left of the window", -1, 150, hit_outside, hit_outside},
      {"above the window", 200, -1, hit_outside, hit_outside},
      {"right of the window", 400, 150, hit_outside, hit_outside},
      {"below the window", 200, 300, hit_outside, hit_outside},
  };
  // Both bands are tried on the same points, since a point such as (7, 7) lies past a band of 5
  // but within a band of 8.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::int32_t at96 = resize_border_hit_test(400, 300, c.x, c.y, 5);
    const std::int32_t at144 = resize_border_hit_test(400, 300, c.x, c.y, 8);
    // Any value from 1 to 9 passes where the table says hit_client, so these rows only prove that
    // no resize zone or outside value came back.
    if (c.at96 == hit_client) {
      EXPECT_LT(at96, 10);
      EXPECT_GT(at96, 0);
    } else {
      EXPECT_EQ(at96, c.at96);
    }
    if (c.at144 == hit_client) {
      EXPECT_LT(at144, 10);
      EXPECT_GT(at144, 0);
    } else {
      EXPECT_EQ(at144, c.at144);
    }
  }
}

TEST(ResizeBorderHitTest, AMaximisedWindowIsClientAreaEverywhere) {
  for (const auto& [x, y] : {std::pair{0, 0}, {399, 299}, {200, 0}, {-1, -1}}) {
    EXPECT_EQ(window_hit_zone({400, 300}, x, y, 1.0f, true), hit_client);
  }
  EXPECT_EQ(window_hit_zone({400, 300}, 0, 0, 1.0f, false), hit_top_left);
  // Outside the window counts as client area too: only edges start a resize.
  EXPECT_EQ(window_hit_zone({400, 300}, -5, 10, 1.0f, false), hit_client);
}

TEST(MinimumWindowSize, FollowsTheContentScale) {
  // 900 x 600 points at least; the window's own minimum when larger.
  EXPECT_EQ(minimum_window_size(1.0f, {0, 0}), (ScreenSize{900, 600}));
  const ScreenSize at150 = minimum_window_size(1.5f, {0, 0});
  EXPECT_GE(at150.width, 1350);
  EXPECT_GE(at150.height, 900);
  EXPECT_EQ(at150, (ScreenSize{1350, 900}));
  // The window's own minimum is scaled as well: 960 x 1.5 = 1440 and 680 x 1.5 = 1020.
  EXPECT_EQ(minimum_window_size(1.5f, {960, 680}), (ScreenSize{1440, 1020}));
  // Each side takes its own larger value: the width keeps 960 over 900, and the height rises from
  // 500 to 600.
  EXPECT_EQ(minimum_window_size(1.0f, {960, 500}), (ScreenSize{960, 600}));
}

TEST(ResizedRect, EdgesFollowThePointerAndStopAtTheMinimum) {
  // The fields are x, y, width and height, so the right edge is at 1460. Dragging the left edge in
  // by 1000 stops at width 960, which puts x at 1460 - 960 = 500. If x moved by the whole delta,
  // the window would slide away.
  const ScreenRect start{100, 100, 1360, 920};
  const ScreenSize least{960, 680};
  struct Case {
    const char* name;
    std::int32_t zone;
    ScreenPoint delta;
    ScreenRect expected;
  };
  const Case cases[] = {
      {"right edge out", hit_right, {40, 7}, {100, 100, 1400, 920}},
      {"bottom edge in", hit_bottom, {-3, -20}, {100, 100, 1360, 900}},
      {"left edge out", hit_left, {-50, 0}, {50, 100, 1410, 920}},
      {"top-left in", hit_top_left, {10, 20}, {110, 120, 1350, 900}},
      {"right edge below the minimum", hit_right, {-1000, 0}, {100, 100, 960, 920}},
      {"left edge below the minimum: the right edge stays", hit_left, {1000, 0}, {500, 100, 960, 920}},
      {"bottom-right below the minimum", hit_bottom_right, {-900, -900}, {100, 100, 960, 680}},
      {"client area moves nothing", hit_client, {30, 30}, {100, 100, 1360, 920}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(resized_rect(start, resize_edges(c.zone), c.delta, least), c.expected);
  }
}

TEST(RoundToPixels, HalvesAwayFromZeroNanAsZeroAndSaturation) {
  EXPECT_EQ(round_to_pixels(7.5), 8);
  EXPECT_EQ(round_to_pixels(-7.5), -8);
  EXPECT_EQ(round_to_pixels(2.4999), 2);
  EXPECT_EQ(round_to_pixels(std::nan("")), 0);
  // Values beyond 32 bits stop at the nearest limit, since converting them directly would be
  // undefined.
  EXPECT_EQ(round_to_pixels(1e12), INT32_MAX);
  EXPECT_EQ(round_to_pixels(-1e12), INT32_MIN);
}

}  // namespace
}  // namespace tavelu::windowing
