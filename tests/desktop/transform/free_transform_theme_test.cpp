// The Free Transform window's check boxes in each theme: the box takes the
// widgets' fill of the theme (its border colour), not the text fields'
// background that lies close to the panel's own colour.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../app/app_fixture.h"
#include "desktop/app/desktop_action.h"
#include "support/frame_text.h"

namespace tavelu::desktop {
namespace {

TEST(FreeTransformWindow, ItsCheckBoxesTakeTheThemesWidgetFill) {
  struct Case {
    const char* theme;
    ImU32 widget_fill;    // the theme's border colour
    ImU32 text_field;     // what a text field's background is
  };
  const Case cases[] = {
      {"graphite", IM_COL32(0x3A, 0x36, 0x44, 255), IM_COL32(0x18, 0x17, 0x1D, 255)},
      {"light", IM_COL32(0xE2, 0xDC, 0xEA, 255), IM_COL32(0xF1, 0xEE, 0xF6, 255)},
      {"warm", IM_COL32(0xE8, 0xDD, 0xD0, 255), IM_COL32(0xF5, 0xEE, 0xE6, 255)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.theme);
    AppHarness harness("transform-check-boxes");
    std::filesystem::create_directories(harness.config);
    std::ofstream(harness.config / "settings.json") << "{\"ui\": {\"theme\": \"" << c.theme << "\"}}";
    App& app = harness.start();
    harness.frame();
    ASSERT_TRUE(run_desktop_action(app, "canvas.new", json::Value{{"width", 64}, {"height", 48}}));
    ASSERT_TRUE(run_desktop_action(app, "canvas.transform.open", json::Value::object())) << app.status_text;
    harness.frames(3);
    const std::optional<test::DrawnText> label =
        test::find_drawn_text(test::drawn_texts(harness.ui), "Lock Aspect Ratio");
    ASSERT_TRUE(label.has_value());
    // The box: a square of about one control's height left of its label
    // (the inner spacing between them), its corners within these bounds.
    const float side = app.settings.ui.control_height;
    const ImVec2 min(label->min.x - side - app.settings.ui.item_spacing, label->centre().y - side / 2);
    const ImVec2 max(label->min.x - 1, label->centre().y + side / 2);
    EXPECT_TRUE(test::drawn_colour_within(harness.ui, min, max, c.widget_fill));
    EXPECT_FALSE(test::drawn_colour_within(harness.ui, min, max, c.text_field));
  }
}

}  // namespace
}  // namespace tavelu::desktop
