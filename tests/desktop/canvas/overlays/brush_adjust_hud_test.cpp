// Where the brush adjust panel goes: right of the brush, flipped left near
// the clip's right edge, and kept inside the clip.

#include <gtest/gtest.h>

#include "desktop/canvas/overlays/brush_adjust_hud.h"

namespace tavelu::desktop {
namespace {

TEST(BrushAdjustHud, ThePanelSitsRightOfTheBrushOrFlipsLeft) {
  const HudSpacing spacing{8, 6};
  const ViewRect clip{{0, 0}, {800, 600}};
  const ViewPoint size{90, 40};
  // n = p + min(2 × scale, max(r, p)) = 8 + min(52, 20) = 28.
  EXPECT_EQ(brush_adjust_panel_rect({100, 100}, 20, 26, size, spacing, clip), (ViewRect{{128, 108}, {218, 148}}));
  // A large brush is capped at 2 × scale.
  EXPECT_EQ(brush_adjust_panel_rect({100, 100}, 300, 26, size, spacing, clip).min.x, 160.0f);
  // Near the right edge: a.x − n − W.
  EXPECT_EQ(brush_adjust_panel_rect({700, 100}, 20, 26, size, spacing, clip).min.x, 582.0f);
  // Near the bottom the panel stays g inside.
  EXPECT_EQ(brush_adjust_panel_rect({100, 590}, 20, 26, size, spacing, clip).max.y, 594.0f);
  // In a clip barely larger than the panel it keeps g from the left.
  EXPECT_EQ(brush_adjust_panel_rect({50, 10}, 20, 26, size, spacing, ViewRect{{0, 0}, {110, 60}}).min.x, 6.0f);
}

}  // namespace
}  // namespace tavelu::desktop
