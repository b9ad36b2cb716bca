#include "desktop/canvas/canvas_widgets.h"

#include <gtest/gtest.h>

#include "support/headless_frames.h"

namespace tavelu::desktop {
namespace {

// In the test font every character here, the ellipsis included, is one
// advance `a` wide.
TEST(Ellipsized, WholeOrItsStartBeforeTheEllipsisNeverThroughACharacter) {
  test::HeadlessUi ui;
  ui.frame([](const ui::FrameInput&) {
    const float a = ImGui::CalcTextSize("x").x;
    ASSERT_FLOAT_EQ(ImGui::CalcTextSize("\u2026").x, a);
    struct Case {
      float width;  // in advances
      const char* shown;
    };
    const Case cases[] = {
        {10, "Brush Tool"},       {12, "Brush Tool"},       {9.5f, "Brush To\u2026"}, {9, "Brush To\u2026"},
        {7, "Brush \u2026"},      {1.5f, "\u2026"},         {1, "\u2026"},
        {0.5f, "\u2026"},  // the ellipsis even where it does not fit
    };
    for (const Case& c : cases) EXPECT_EQ(ellipsized("Brush Tool", c.width * a), c.shown) << c.width;
    EXPECT_EQ(ellipsized("\u00E9\u00E9\u00E9\u00E9", 3 * a), "\u00E9\u00E9\u2026");
  });
}

}  // namespace
}  // namespace tavelu::desktop
