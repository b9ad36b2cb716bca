// From the panels to the canvas without a window system: a colour picked
// on the wheel and a quick size reach the session through the brush
// mirror, and a stroke paints with them.

#include <gtest/gtest.h>

#include <cstdint>

#include "desktop/app/desktop_action.h"
#include "desktop/panels/brush/brush_size_chips.h"
#include "desktop/panels/color/color_panel.h"
#include "desktop/panels/panel_harness.h"

namespace tavelu::desktop {
namespace {

void stroke(App& app, double x0, double y0, double x1, double y1) {
  ASSERT_TRUE(run_desktop_action(app, "canvas.pointer", json::Value{{"phase", "down"}, {"x", x0}, {"y", y0}}));
  for (int i = 1; i <= 16; ++i) {
    const double t = i / 16.0;
    ASSERT_TRUE(run_desktop_action(
        app, "canvas.pointer", json::Value{{"phase", "move"}, {"x", x0 + (x1 - x0) * t}, {"y", y0 + (y1 - y0) * t}}));
  }
  ASSERT_TRUE(run_desktop_action(app, "canvas.pointer", json::Value{{"phase", "up"}, {"x", x1}, {"y", y1}}));
}

// 0xAARRGGBB.
std::uint32_t pixel(const App& app, std::uint64_t x, std::uint64_t y) {
  const engine::Document& document = app.session().document;
  return document.layers.rasters.at(0).pixels.at(y * document.width + x);
}

TEST(PanelStrokes, AColourPickedOnTheWheelPaintsTheStroke) {
  PanelHarness panel{"wheel-stroke", ImVec2(128, 200)};
  App& app = panel.app();
  ASSERT_TRUE(run_desktop_action(app, "brush.set", json::Value{{"hardness", 1.0}, {"opacity", 1.0}}));
  auto draw = [&](int count) { panel.frames(count, [](App& shown) { show_color_wheel(shown); }); };
  app.color_panel.wheel_hue = 0;
  app.brush_mirror.foreground = {0, 0, 0};
  draw(1);
  // The ring straight below the centre: hue one quarter; the black keeps
  // value 0, so first the square's top-right corner for full value.
  panel.harness.ui.click(ImVec2(33 + 61, 33));
  draw(3);
  panel.harness.ui.click(ImVec2(64, 124));
  draw(3);
  ASSERT_EQ(app.brush_mirror.foreground, (Rgb{0x80, 0xFF, 0x00}));
  push_brush_changes(app);
  ASSERT_EQ(app.session().parameters.color, "#80FF00");
  stroke(app, 20, 20, 40, 20);
  EXPECT_EQ(pixel(app, 30, 20), 0xFF80FF00u);
}

TEST(PanelStrokes, AQuickSizeSetsTheStrokesWidth) {
  PanelHarness panel{"chip-stroke", ImVec2(600, 60)};
  App& app = panel.app();
  ASSERT_TRUE(run_desktop_action(
      app, "brush.set", json::Value{{"hardness", 1.0}, {"opacity", 1.0}, {"pressure_size", false}, {"radius", 3.0}}));
  auto draw = [&](int count) {
    panel.frames(count, [](App& shown) { show_brush_size_chips(26, shown.brush_mirror.radius); });
  };
  draw(1);
  // Chips of 32 points, one item spacing apart: "35" is the eighth.
  ImGui::SetCurrentContext(panel.harness.ui.context());
  const float spacing = ImGui::GetStyle().ItemSpacing.x;
  panel.harness.ui.click(ImVec2(7 * (32 + spacing) + 10, 10));
  draw(3);
  ASSERT_EQ(app.brush_mirror.radius, 17.5f);
  push_brush_changes(app);
  ASSERT_EQ(app.session().parameters.radius, 17.5f);
  const engine::Document& document = app.session().document;
  ASSERT_GE(document.width, 120u);
  ASSERT_GE(document.height, 100u);
  stroke(app, 20, 50, 100, 50);
  std::uint64_t painted = 0;
  for (std::uint64_t y = 0; y < 100; ++y)
    if ((pixel(app, 60, y) >> 24) > 0) ++painted;
  // A diameter of 35 pixels, give or take the edge's antialiasing.
  EXPECT_GE(painted, 33u);
  EXPECT_LE(painted, 37u);
}

}  // namespace
}  // namespace tavelu::desktop
