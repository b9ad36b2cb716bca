#pragma once
// The App in whole frames with a 200 x 120 document at 100 %, centred on
// the canvas: the events a window records scripted wake by wake, and the
// screen point of a document point.

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "../app/app_fixture.h"
#include "desktop/app/desktop_action.h"
#include "desktop/canvas/canvas_input.h"

namespace tavelu::desktop::testing {

constexpr float document_width = 200;
constexpr float document_height = 120;

struct CanvasFrames {
  explicit CanvasFrames(std::string_view name) : harness(name), app(harness.start()) {
    harness.frames(2);
    EXPECT_TRUE(run_desktop_action(app, "canvas.new",
                                   json::Value{{"width", document_width}, {"height", document_height}}));
    EXPECT_TRUE(run_desktop_action(app, "view.set",
                                   json::Value{{"zoom", 1.0}, {"pan_x", 0.0}, {"pan_y", 0.0}, {"fit", false}}));
    harness.frames(2);
  }

  // The screen point of document point (x, y).
  ImVec2 at(float x, float y) const {
    const ViewRect image = app.canvas.placement.image;
    const float zoom = app.canvas.placement.zoom;
    return ImVec2(image.min.x + x * zoom, image.min.y + y * zoom);
  }
  ui::InputEvent moved(ImVec2 p) const { return ui::PointerMoved{p.x, p.y}; }
  // Frames until everything scripted reached one, and two more.
  void settle() {
    harness.ui.frames_until_delivered(
        [this](const ui::FrameInput& input) { update(app, *harness.main, input); });
    harness.frames(2);
  }
  void mode(PaintingMode painting) {
    app.requests.painting_mode = static_cast<std::uint8_t>(painting);
    harness.frames(2);
  }
  // The primary button pressed at `from` and the pointer moved on to `to`,
  // one wake each; the button stays down.
  void press_and_move(ImVec2 from, ImVec2 to) {
    harness.ui.move_pointer(from);
    harness.frame();
    harness.ui.press();
    harness.frame();
    harness.ui.move_pointer(to);
    harness.frame();
  }
  // A drag of `button` from `from` by `by` in four steps, one wake each.
  void drag(ui::PointerButton button, ImVec2 from, ImVec2 by) {
    harness.ui.move_pointer(from);
    harness.frame();
    harness.ui.press(button);
    harness.frame();
    for (int step = 1; step <= 4; ++step) {
      const float t = static_cast<float>(step) / 4.0f;
      harness.ui.move_pointer(ImVec2(from.x + by.x * t, from.y + by.y * t));
      harness.frame();
    }
    harness.ui.release(button);
  }
  void hold(const std::vector<ui::Key>& keys, bool down) {
    for (ui::Key key : keys) harness.ui.key(key, down);
  }

  AppHarness harness;
  App& app;
};

}  // namespace tavelu::desktop::testing
