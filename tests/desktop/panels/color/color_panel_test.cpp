// The colour wheel and swatches in real frames: the hue a grey keeps, the
// part a press holds, the colours a click sets, and the frame a still
// press on a swatch asks for. The panel never runs an action of its own.

#include <gtest/gtest.h>

#include "desktop/panels/color/color_panel.h"
#include "desktop/panels/color/color_panel_state.h"
#include "desktop/panels/panel_harness.h"
#include "ui/frame_clock.h"

namespace tavelu::desktop {
namespace {

// A 128-point wide panel: the wheel is the 128 × 128 square at the origin,
// its inner square 62 points wide from (33, 33).
struct WheelTest : ::testing::Test {
  void draw(int count = 1) { panel.frames(count, [](App& app) { show_color_wheel(app); }); }
  PanelHarness panel{"color-wheel", ImVec2(128, 200)};
};

TEST_F(WheelTest, AGreyForegroundKeepsTheStoredHue) {
  App& app = panel.app();
  app.color_panel.wheel_hue = 0.6f;
  for (const Rgb grey : {Rgb{128, 128, 128}, Rgb{0, 0, 0}, Rgb{255, 255, 255}}) {
    app.brush_mirror.foreground = grey;
    draw(2);
    EXPECT_FLOAT_EQ(app.color_panel.wheel_hue, 0.6f);
  }
  // A colour takes its own hue: pure green is a third of the turn.
  app.brush_mirror.foreground = {0, 255, 0};
  draw();
  EXPECT_FLOAT_EQ(app.color_panel.wheel_hue, 1.0f / 3.0f);
  // A click in the square keeps the hue and sets saturation and value:
  // the top-right corner is the pure hue.
  app.brush_mirror.foreground = {0, 0, 0};
  draw();
  panel.harness.ui.click(ImVec2(33 + 61, 33));
  draw(3);
  EXPECT_EQ(app.brush_mirror.foreground, (Rgb{0, 255, 0}));
  EXPECT_TRUE(panel.sent().empty());
}

TEST_F(WheelTest, APressOnTheRingKeepsChangingOnlyTheHueInsideTheSquare) {
  App& app = panel.app();
  // Hue 0, saturation 0.5, value 200/255.
  app.brush_mirror.foreground = {200, 100, 100};
  draw();
  test::HeadlessUi& ui = panel.harness.ui;
  // The top of the ring: three quarters of the turn.
  ui.move_pointer(ImVec2(64, 3));
  ui.press();
  draw();
  EXPECT_EQ(app.color_panel.wheel_drag, WheelDrag::ring);
  EXPECT_EQ(app.brush_mirror.foreground, (Rgb{150, 100, 200}));
  // Into the square, right of the centre: the ring's rule gives hue 0 and
  // keeps saturation and value.
  ui.move_pointer(ImVec2(90, 64));
  draw();
  EXPECT_EQ(app.color_panel.wheel_drag, WheelDrag::ring);
  EXPECT_EQ(app.brush_mirror.foreground, (Rgb{200, 100, 100}));
  ui.release();
  draw();
  EXPECT_EQ(app.color_panel.wheel_drag, WheelDrag::none);
  EXPECT_EQ(app.brush_mirror.foreground, (Rgb{200, 100, 100}));
}

TEST_F(WheelTest, APressInTheSquareStaysInTheSquareOverTheRing) {
  App& app = panel.app();
  app.brush_mirror.foreground = {0, 0, 255};  // hue 2/3
  draw();
  test::HeadlessUi& ui = panel.harness.ui;
  ui.move_pointer(ImVec2(33 + 61, 33 + 61));  // bottom-right: black
  ui.press();
  draw();
  EXPECT_EQ(app.color_panel.wheel_drag, WheelDrag::square);
  EXPECT_EQ(app.brush_mirror.foreground, (Rgb{0, 0, 0}));
  // Up onto the ring above the square's right edge: still the square,
  // clamped to its top-right corner, in the kept hue.
  ui.move_pointer(ImVec2(33 + 61, 2));
  draw();
  EXPECT_EQ(app.color_panel.wheel_drag, WheelDrag::square);
  EXPECT_EQ(app.brush_mirror.foreground, (Rgb{0, 0, 255}));
  EXPECT_FLOAT_EQ(app.color_panel.wheel_hue, 2.0f / 3.0f);
  ui.release();
  draw();
}

TEST(ColorSwatches, APrimaryClickSetsTheForegroundAndASecondaryOneTheBackground) {
  PanelHarness panel{"color-swatches", ImVec2(232, 400)};
  auto draw = [&](int count) {
    panel.frames(count, [](App& app) { show_swatch_grid(app, "swatches", builtin_swatches); });
  };
  draw(1);
  // Eight columns of 26 points (the control height) 2 points apart: the
  // second swatch (#FFFFFF) starts at x = 28, the ninth (#75B89B) opens the
  // second row at y = 28.
  panel.harness.ui.click(ImVec2(40, 10));
  draw(3);
  EXPECT_EQ(panel.app().brush_mirror.foreground, (Rgb{0xFF, 0xFF, 0xFF}));
  panel.harness.ui.click(ImVec2(10, 40), ui::PointerButton::secondary);
  draw(3);
  EXPECT_EQ(panel.app().brush_mirror.background, (Rgb{0x75, 0xB8, 0x9B}));
  EXPECT_TRUE(panel.sent().empty());
}

TEST(ColorSwatches, ALongTouchSetsTheBackgroundAndItsReleaseNothingMore) {
  PanelHarness panel{"color-swatch-touch", ImVec2(232, 400)};
  App& app = panel.app();
  auto draw = [&](int count) {
    panel.frames(count, [](App& shown) { show_swatch_grid(shown, "swatches", builtin_swatches); });
  };
  draw(1);
  const Rgb foreground = app.brush_mirror.foreground;
  // The third swatch, #929AA8, held for 40 frames of 1/60 s.
  test::HeadlessUi& ui = panel.harness.ui;
  ui.move_pointer(ImVec2(66, 10));
  ui.press();
  draw(40);
  EXPECT_EQ(app.brush_mirror.background, (Rgb{0x92, 0x9A, 0xA8}));
  ui.release();
  draw(2);
  EXPECT_EQ(app.brush_mirror.foreground, foreground);
  // A press released sooner is a click: the foreground.
  ui.press();
  draw(5);
  ui.release();
  draw(2);
  EXPECT_EQ(app.brush_mirror.foreground, (Rgb{0x92, 0x9A, 0xA8}));
}

TEST(ColorSwatches, AStillPressAsksForTheFrameThatSetsTheBackground) {
  PanelHarness panel{"color-swatch-still", ImVec2(232, 400)};
  App& app = panel.app();
  const test::HeadlessUi::Body body =
      panel.body([](App& shown) { show_swatch_grid(shown, "swatches", builtin_swatches); });
  test::HeadlessUi& ui = panel.harness.ui;
  ui.move_pointer(ImVec2(66, 10));
  ui.frames_until_delivered(body);
  (void)ui::take_frame_request();  // what frames before the press left
  ui.press();
  ui.frames_until_delivered(body);
  // The window sleeps while nothing moves: only a frame asked for comes.
  const std::optional<ui::Milliseconds> wait = ui::take_frame_request();
  ASSERT_TRUE(wait.has_value()) << "the held swatch asks for no frame";
  EXPECT_GT(*wait, ui::Milliseconds(450));
  EXPECT_LE(*wait, ui::Milliseconds(500));
  EXPECT_NE(app.brush_mirror.background, (Rgb{0x92, 0x9A, 0xA8}));
  ui.clock().advance(*wait);
  ui.frame(body);
  EXPECT_EQ(app.brush_mirror.background, (Rgb{0x92, 0x9A, 0xA8}));
  // The chips drawn above the swatches show it in the next frame, asked
  // for at once; then the wait is over.
  EXPECT_EQ(ui::take_frame_request(), std::optional<ui::Milliseconds>(0));
  ui.frame(body);
  EXPECT_FALSE(ui::take_frame_request());
}

TEST(ColorSwatches, ASwatchThePanelWouldHideKeepsAnEdge) {
  const struct {
    const char* theme;
    std::size_t swatch;
    bool edged;
  } cases[] = {{"light", 1, true}, {"warm", 1, true}, {"graphite", 1, false}, {"light", 2, false},
               {"warm", 3, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.theme << " swatch " << c.swatch);
    PanelHarness panel{"color-swatch-edge", ImVec2(232, 120)};
    App& app = panel.app();
    app.settings.ui.theme = c.theme;
    // Neither hovered nor the foreground.
    app.brush_mirror.foreground = {1, 2, 3};
    panel.harness.ui.move_pointer(ImVec2(200, 110));
    panel.frames(2, [](App& shown) { show_swatch_grid(shown, "swatches", builtin_swatches); });
    const test::RgbaImage picture = panel.harness.ui.picture();
    // Swatches of 26 points, 2 apart, in the first row: the left edge of
    // the swatch against its middle.
    const auto x = static_cast<std::uint32_t>(28 * c.swatch);
    EXPECT_EQ(picture.pixel(x, 13) != picture.pixel(x + 13, 13), c.edged);
  }
}

}  // namespace
}  // namespace tavelu::desktop
