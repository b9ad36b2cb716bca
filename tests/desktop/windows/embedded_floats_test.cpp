// Where a floating group shown inside the main window goes: its requested
// place, else where it was, else the default, kept inside the work area.

#include "desktop/windows/embedded_floats.h"

#include <gtest/gtest.h>

#include <limits>

#include "../app/app_fixture.h"
#include "desktop/docking/tree_edits.h"
#include "desktop/requests/desktop_requests.h"

namespace tavelu::desktop {
namespace {

TEST(EmbeddedFloats, TheWindowKeepsItsPlaceInsideTheWorkArea) {
  const DockRect area{{0, 40}, {1360, 900}};
  const DockPoint frame{18, 18};
  const DockPoint origin{100, 50};
  struct Case {
    const char* what;
    FloatingWindowState state;
    DockRect rect;
  };
  FloatingWindowState requested;
  requested.next_position = DockPoint{400, 300};
  requested.next_size = DockPoint{320, 380};
  FloatingWindowState seen;
  seen.screen_rect = DockRect{{200, 150}, {500, 450}};
  FloatingWindowState lost;
  lost.screen_rect = DockRect{{std::numeric_limits<float>::infinity(), 0}, {0, 0}};
  FloatingWindowState huge;
  huge.next_position = DockPoint{-500, -500};
  huge.next_size = DockPoint{5000, 10};
  FloatingWindowState outside;
  outside.next_position = DockPoint{2000, 2000};
  outside.next_size = DockPoint{300, 200};
  const Case cases[] = {
      // Desktop points less the frame's origin.
      {"requested", requested, {{300, 250}, {620, 630}}},
      {"seen before", seen, {{100, 100}, {400, 400}}},
      // 24 points inside the work area.
      {"default", FloatingWindowState{}, {{24, 64}, {664, 524}}},
      {"not finite", lost, {{24, 64}, {664, 524}}},
      // As wide as the area less the frame; a side is only ever shortened.
      {"huge", huge, {{0, 40}, {1342, 50}}},
      {"outside", outside, {{1042, 682}, {1342, 882}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(embedded_float_rect(c.state, origin, area, frame), c.rect);
  }
  FloatingWindowState tiny;
  tiny.next_position = DockPoint{0, 0};
  tiny.next_size = DockPoint{100, 100};
  const DockRect narrow{{0, 0}, {50, 50}};
  // The area less the frame is under 48: the window keeps 48 points and
  // its far edge stays the frame's width inside the area.
  EXPECT_EQ(embedded_float_rect(tiny, DockPoint{}, narrow, frame), (DockRect{{-16, -16}, {32, 32}}));
}

// The float a drag made follows the pointer, holding it where it was
// grabbed, and stays where the button is let go.
TEST(EmbeddedFloats, ADraggedFloatFollowsThePointerUntilRelease) {
  AppHarness harness("embedded-drag");
  App& app = harness.start();
  harness.frame();
  harness.ui.move_pointer(ImVec2(420, 310));
  harness.ui.press();
  harness.frame();
  handle_desktop_request(
      app, json::parse(R"({"id":"window.command","value":{"panel":"brush","operation":"float","drag":true,)"
                       R"("x":400,"y":300,"width":300,"height":200}})")
               .value());
  ASSERT_TRUE(app.dock.dragged_window.has_value());
  harness.frame();
  const auto surface = find_tab(app.dock.layout, *app.dock.dragged_window)->surface;
  const auto rect = [&] { return *std::get<WindowSurface>(app.dock.layout.surfaces[surface]).window.screen_rect; };
  const DockPoint start = rect().min;
  harness.ui.move_pointer(ImVec2(520, 360));
  harness.frames(2);
  EXPECT_FLOAT_EQ(rect().min.x - start.x, 100);
  EXPECT_FLOAT_EQ(rect().min.y - start.y, 50);
  harness.ui.release();
  harness.frames(2);
  EXPECT_FALSE(app.dock.dragged_window.has_value());
  const DockPoint dropped = rect().min;
  harness.ui.move_pointer(ImVec2(700, 500));
  harness.frames(2);
  EXPECT_EQ(rect().min, dropped);
}

}  // namespace
}  // namespace tavelu::desktop
