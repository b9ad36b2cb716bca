// Where the caption strip puts its parts and the search box's width rule,
// widths and colours worked out by hand from the rule.

#include "desktop/frame/caption_layout.h"

#include <gtest/gtest.h>

#include "ui/theme/palette.h"

namespace tavelu::desktop {
namespace {

TEST(CaptionStrip, HeightMarginsButtonsAndMark) {
  EXPECT_EQ(caption_strip_height(32, 6), 38);
  const CaptionRect content = caption_content(1360, 32, 6);
  EXPECT_EQ(content, (CaptionRect{6, 6, 1354, 38}));
  const auto buttons = caption_buttons(content);
  EXPECT_EQ(buttons[0], (CaptionRect{1228, 6, 1270, 38}));
  EXPECT_EQ(buttons[2].max_x, 1354);
  EXPECT_EQ(buttons[1].height(), 32);
  EXPECT_EQ(caption_mark(content), (CaptionRect{6, 9, 32, 35}));
  EXPECT_EQ(caption_menu_area(content), (CaptionRect{44, 6, 388, 38}));
  EXPECT_EQ(caption_margin(6.9f), 6);
  EXPECT_EQ(caption_margin(500), 127);
  EXPECT_EQ(caption_margin(-500), -128);
}

TEST(CommandSearchBox, WidthKeyCapsAndPlace) {
  struct WidthCase {
    float content_width;
    float box_width;
    bool key_caps;
  };
  const WidthCase cases[] = {{1280, 400, true}, {760, 180, false}, {1000, 400, true}, {900, 320, true},
                             {890, 310, true},  {889, 309, false}, {500, 180, false}};
  for (const WidthCase& c : cases) {
    SCOPED_TRACE(c.content_width);
    EXPECT_EQ(search_box_width(c.content_width), c.box_width);
    const SearchBoxLayout layout = search_box_layout(CaptionRect{0, 0, c.content_width, 36}, 26);
    EXPECT_FLOAT_EQ(layout.box.width(), c.box_width);
    EXPECT_EQ(layout.key_caps.has_value(), c.key_caps);
    if (layout.key_caps) {
      EXPECT_EQ(layout.key_caps->max_x, layout.box.max_x);
      EXPECT_EQ(layout.key_caps->width(), 142);
    }
  }
  // Centred on a wide strip, 26 high on the centre line, radius 13.
  const SearchBoxLayout wide = search_box_layout(CaptionRect{0, 0, 1280, 36}, 26);
  EXPECT_EQ(wide.box, (CaptionRect{440, 5, 840, 31}));
  EXPECT_EQ(wide.radius, 13);
  // A narrow strip: 16 points right of the menu bar's area (382).
  const SearchBoxLayout narrow = search_box_layout(CaptionRect{0, 0, 760, 36}, 26);
  EXPECT_EQ(narrow.box.min_x, 398);
  // Taller than the strip: clipped to it.
  const SearchBoxLayout tall = search_box_layout(CaptionRect{0, 0, 1280, 20}, 26);
  EXPECT_EQ(tall.clipped.min_y, 0);
  EXPECT_EQ(tall.clipped.max_y, 20);
}

TEST(CommandSearchBox, Colours) {
  const ui::ThemePalette graphite = ui::theme_palette("graphite", "#B8A2E4");
  // 0.55 × #24222B + 0.45 × #B8A2E4, rounded; the frame colour 2.
  EXPECT_EQ(search_box_colours(graphite, true), (SearchBoxColours{{103, 92, 126, 255}, graphite.raised}));
  // #3A3644 and its alpha times 0.7 on a dark palette (255 × 0.7 is 178.5
  // in single precision, rounded up); the frame colour 1.
  EXPECT_EQ(search_box_colours(graphite, false), (SearchBoxColours{{41, 38, 48, 179}, graphite.panel}));
  const ui::ThemePalette light = ui::theme_palette("light", "#B8A2E4");
  EXPECT_EQ(search_box_colours(light, false), (SearchBoxColours{light.border, light.panel}));
}

TEST(CaptionStrip, TheMarksGradient) {
  const ui::ThemePalette p = ui::theme_palette("graphite", "#B8A2E4");
  const CaptionRect square{0, 0, 26, 26};
  EXPECT_EQ(mark_colour(p, square, 0, 0), p.accent);
  EXPECT_EQ(mark_colour(p, square, 26, 26), p.highlight);
  // Halfway: (#B8A2E4 + #F2B49C) / 2, rounded.
  EXPECT_EQ(mark_colour(p, square, 13, 13), (ui::Rgba8{213, 171, 192, 255}));
}

}  // namespace
}  // namespace tavelu::desktop
