// The eyedropper loupe's sizes, its place beside the pointer, the colour
// text and the centre cell over the checker.

#include <gtest/gtest.h>

#include "desktop/canvas/document_texture.h"
#include "desktop/canvas/overlays/eyedropper_loupe.h"

namespace tavelu::desktop {
namespace {

TEST(EyedropperLoupe, SizesFromTheAppearance) {
  LoupeMetrics m;
  m.panel_padding = 8.0f;
  m.item_spacing = 6.0f;
  m.control_height = 26.0f;
  m.text_width = 60.0f;
  m.text_height = 14.0f;
  const LoupeSizes s = loupe_sizes(m);
  EXPECT_EQ(s.cell, 12.0f);
  EXPECT_EQ(s.grid, 84.0f);
  EXPECT_EQ(s.swatch, 18.0f);
  EXPECT_EQ(s.margin, 6.0f);
  EXPECT_EQ(s.gap, 4.5f);
  EXPECT_EQ(s.width, 96.0f);
  EXPECT_EQ(s.short_height, 14.0f + 12.0f + 18.0f + 4.5f);
  EXPECT_EQ(s.full_height, s.short_height + 4.5f + 84.0f);
  // A wide text widens the cells.
  m.text_width = 100.0f;
  EXPECT_EQ(loupe_sizes(m).cell, 15.0f);
}

TEST(EyedropperLoupe, TheBoxGoesRightThenLeftThenCentred) {
  const ViewRect area{{0, 0}, {400, 300}};
  const auto right = place_loupe_box(area, {100, 150}, 96, 120, 20);
  ASSERT_TRUE(right);
  EXPECT_EQ(*right, (ViewRect{{120, 10}, {216, 130}}));
  const auto left = place_loupe_box(area, {380, 150}, 96, 120, 20);
  ASSERT_TRUE(left);
  EXPECT_EQ(left->min.x, 264.0f);
  // Near the top the box moves down to stay inside.
  const auto top = place_loupe_box(area, {100, 30}, 96, 120, 20);
  ASSERT_TRUE(top);
  EXPECT_EQ(top->min.y, 0.0f);
  // Too narrow beside the pointer: centred above, or below.
  const ViewRect narrow{{0, 0}, {120, 300}};
  const auto above = place_loupe_box(narrow, {60, 200}, 96, 120, 20);
  ASSERT_TRUE(above);
  EXPECT_EQ(*above, (ViewRect{{12, 60}, {108, 180}}));
  const auto below = place_loupe_box(narrow, {60, 100}, 96, 120, 20);
  ASSERT_TRUE(below);
  EXPECT_EQ(below->min.y, 120.0f);
  EXPECT_FALSE(place_loupe_box(ViewRect{{0, 0}, {90, 300}}, {45, 150}, 96, 120, 20));
  EXPECT_FALSE(place_loupe_box(narrow, {60, 150}, 96, 140, 20));
}

TEST(EyedropperLoupe, TheTextAndTheCentreCellOfAHalfTransparentRed) {
  const std::uint32_t red_half = 0x80FF0000u;
  EXPECT_EQ(loupe_colour_text(red_half), "#FF0000");
  EXPECT_EQ(loupe_colour_text(0x01123456u), "#123456");
  EXPECT_FALSE(loupe_colour_text(0x00FFFFFFu));
  // Over the light checker cell (253, 253, 253).
  EXPECT_EQ(display_texel(red_half, 0, 0), (Texel{254, 126, 126, 255}));
}

}  // namespace
}  // namespace tavelu::desktop
