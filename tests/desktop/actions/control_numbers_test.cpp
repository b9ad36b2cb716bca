// What a number control of 32-bit floats sends when a user types into it or
// takes it to the end of its range: the decimal it shows (2% of zoom goes
// as 0.02, not as 0.0199999995...), so the action admits the bound the
// control stops at and the status line keeps no refusal.

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "../app/app_fixture.h"
#include "support/frame_text.h"

namespace tavelu::desktop {
namespace {

struct ControlFrames {
  explicit ControlFrames(std::string_view name) : harness(name) {
    harness.start();
    frames(2);
  }
  App& app() { return *harness.app; }
  void frames(int count) {
    for (int i = 0; i < count; ++i) harness.frame();
    texts = test::drawn_texts(harness.ui);
  }
  // The last value of `key` that `action` carried, from the session's event log.
  std::optional<json::Value> last_sent(std::string_view action, std::string_view key) const {
    std::optional<json::Value> found;
    for (const application::SessionEvent& event : harness.app->session().events.entries()) {
      const auto* run = std::get_if<application::ActionEvent>(&event.payload);
      if (run != nullptr && run->action == action && run->args.contains(key)) found = run->args[std::string(key)];
    }
    return found;
  }
  // A click with Ctrl held makes the number field at `point` a text field;
  // its text is replaced by `typed` and Enter takes it.
  void type_into(ImVec2 point, const std::string& typed) {
    harness.ui.key(ui::Key::LeftCtrl, true);
    harness.ui.click(point);
    harness.ui.key(ui::Key::LeftCtrl, false, ui::Modifiers{}, false, 2);
    frames(4);
    harness.ui.key(ui::Key::A, true, ui::Modifiers{.ctrl = true});
    harness.ui.key(ui::Key::A, false, ui::Modifiers{}, false, 1);
    frames(2);
    harness.ui.type(typed);
    frames(2);
    harness.ui.tap(ui::Key::Enter);
    frames(4);
  }
  AppHarness harness;
  std::vector<test::DrawnText> texts;
};

std::string shown_text(double value, const char* format) {
  char shown[32];
  std::snprintf(shown, sizeof shown, format, value);
  return shown;
}

// The view bar's percentage field: the rightmost text of the zoom in force.
std::optional<ImVec2> zoom_field(const ControlFrames& f) {
  const std::string shown = shown_text(f.harness.app->brush_mirror.zoom * 100.0, "%.0f%%");
  std::optional<test::DrawnText> found;
  for (const test::DrawnText& text : f.texts)
    if (text.text == shown && (!found || text.min.x > found->min.x)) found = text;
  if (!found) return std::nullopt;
  return found->centre();
}

// A field of the Tool Options row, found by the text it starts with (a
// label that follows it may join it): a point inside its first characters.
std::optional<ImVec2> field_showing(const ControlFrames& f, const std::string& start) {
  for (const test::DrawnText& text : f.texts)
    if (text.text.starts_with(start)) return ImVec2(text.min.x + 6, text.centre().y);
  return std::nullopt;
}

enum class Road : std::uint8_t { zoom_field, zoom_out_shortcut, size_field, opacity_field };

TEST(ControlNumbers, WhatAControlShowsIsWhatItsActionTakes) {
  const struct {
    const char* name;
    Road road;
    const char* typed;
    const char* action;
    const char* key;
    double sent;
    float (*seen)(App&);
    float expected;
  } cases[] = {
      {"2 typed as the zoom", Road::zoom_field, "2", "view.set", "zoom", 0.02,
       [](App& app) { return app.session().view.zoom; }, 0.02f},
      {"1 typed as the zoom, below the field's range", Road::zoom_field, "1", "view.set", "zoom", 0.02,
       [](App& app) { return app.session().view.zoom; }, 0.02f},
      {"5000 typed as the zoom, above it", Road::zoom_field, "5000", "view.set", "zoom", 32,
       [](App& app) { return app.session().view.zoom; }, 32.0f},
      {"Zoom Out until it stops", Road::zoom_out_shortcut, nullptr, "view.set", "zoom", 0.02,
       [](App& app) { return app.session().view.zoom; }, 0.02f},
      {"0 typed as the size, below its range", Road::size_field, "0", "brush.set", "radius", 0.5,
       [](App& app) { return app.session().parameters.radius; }, 0.5f},
      {"33 typed as the opacity", Road::opacity_field, "33", "brush.set", "opacity", 0.33,
       [](App& app) { return app.session().parameters.opacity; }, 0.33f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ControlFrames f(std::string("control-numbers-") + c.name[0]);
    App& app = f.app();
    std::optional<ImVec2> field;
    switch (c.road) {
      case Road::zoom_field: field = zoom_field(f); break;
      case Road::size_field: field = field_showing(f, shown_text(app.brush_mirror.radius * 2.0, "%.1f px")); break;
      case Road::opacity_field: field = field_showing(f, shown_text(app.brush_mirror.opacity * 100.0, "%.1f%%")); break;
      case Road::zoom_out_shortcut:
        for (int press = 0; press < 24; ++press) {
          f.harness.ui.tap(ui::Key::Minus, ui::Modifiers{.ctrl = true});
          f.frames(2);
        }
        break;
    }
    if (c.typed != nullptr) {
      ASSERT_TRUE(field) << "the control is not drawn";
      f.type_into(*field, c.typed);
    }
    EXPECT_FALSE(app.status_text.text().starts_with("invalid_arguments")) << app.status_text;
    EXPECT_EQ(c.seen(app), c.expected);
    EXPECT_EQ(f.last_sent(c.action, c.key), json::Value(c.sent));
    if (c.road != Road::zoom_field && c.road != Road::zoom_out_shortcut) continue;

    // Typed next, 25 is taken as well, and nothing is left on the status line.
    const std::optional<ImVec2> again = zoom_field(f);
    ASSERT_TRUE(again) << "the field does not show the zoom in force";
    f.type_into(*again, "25");
    EXPECT_EQ(app.session().view.zoom, 0.25f);
    EXPECT_FALSE(app.status_text.text().starts_with("invalid_arguments")) << app.status_text;
  }
}

}  // namespace
}  // namespace tavelu::desktop
