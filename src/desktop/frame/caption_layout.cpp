/*
 * Computes the caption strip's rectangles and colours from plain numbers, without keeping state.
 * `caption_content` comes first, and its rectangle is the input for the mark, the menu area, the
 * buttons and the search box. The search box also asks for the menu area and the buttons, because
 * it has to fit between them.
 */
#include "desktop/frame/caption_layout.h"

#include <algorithm>
#include <cmath>

namespace tavelu::desktop {

namespace {

std::uint8_t rounded_channel(float value) {
  // Clamped before the cast, because converting a float outside the target's range to an integer
  // is undefined.
  return static_cast<std::uint8_t>(std::clamp(std::round(value), 0.0f, 255.0f));
}

// The weights are used as given, so callers pass pairs that add up to 1. Alpha is mixed like the
// colours.
ui::Rgba8 blend(ui::Rgba8 a, float wa, ui::Rgba8 b, float wb) {
  return ui::Rgba8{rounded_channel(a.r * wa + b.r * wb), rounded_channel(a.g * wa + b.g * wb),
                   rounded_channel(a.b * wa + b.b * wb), rounded_channel(a.a * wa + b.a * wb)};
}

}  // namespace

float caption_strip_height(float title_height, float outer_padding) { return title_height + outer_padding; }

float caption_margin(float outer_padding) {
  // `std::clamp` would hand a NaN through, so it is caught first. Truncation goes towards zero:
  // 7.9 gives 7 and -7.9 gives -7.
  if (std::isnan(outer_padding)) return 0;
  return std::trunc(std::clamp(outer_padding, -128.0f, 127.0f));
}

CaptionRect caption_content(float width, float title_height, float outer_padding) {
  // The margin is truncated but the bottom edge is not: width 1000, title height 30 and padding
  // 6.5 give (6, 6) to (994, 36.5).
  const float margin = caption_margin(outer_padding);
  return CaptionRect{margin, margin, width - margin, caption_strip_height(title_height, outer_padding)};
}

std::array<CaptionRect, 3> caption_buttons(const CaptionRect& content) {
  std::array<CaptionRect, 3> buttons;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    // Counted from the right edge: with `max_x` 1000 the buttons start at 874, 916 and 958.
    const float left = content.max_x - 3 * caption_button_width + static_cast<float>(i) * caption_button_width;
    buttons[i] = CaptionRect{left, content.min_y, left + caption_button_width, content.max_y};
  }
  return buttons;
}

CaptionRect caption_mark(const CaptionRect& content) {
  const float centre_y = (content.min_y + content.max_y) / 2;
  return CaptionRect{content.min_x, centre_y - caption_mark_side / 2, content.min_x + caption_mark_side,
                     centre_y + caption_mark_side / 2};
}

CaptionRect caption_menu_area(const CaptionRect& content, float menus_width) {
  const float width = std::max(caption_menu_right - caption_menu_left, menus_width);
  return CaptionRect{content.min_x + caption_menu_left, content.min_y, content.min_x + caption_menu_left + width,
                     content.max_y};
}

// A content width of 1000 gives 400, 800 gives 220 and 700 gives 180.
float search_box_width(float content_width) { return std::clamp(content_width - 580.0f, 180.0f, 400.0f); }

SearchBoxLayout search_box_layout(const CaptionRect& content, float control_height, std::optional<float> menu_right) {
  const float fixed_right = caption_menu_area(content).max_x;
  // A menu bar that ends short of its fixed area does not pull the box to the left.
  const float bar_right = std::max(menu_right.value_or(fixed_right), fixed_right);
  float width = search_box_width(content.width());
  const float centre_x = (content.min_x + content.max_x) / 2;
  const float centre_y = (content.min_y + content.max_y) / 2;
  const float left = std::max(centre_x - width / 2, bar_right + search_box_gap);
  // Example: content 0 to 800, bar end 500, control height 28. The box starts at 516, the buttons
  // at 674, so the room is 674 - 16 - 516 = 142. That is at least 56, and the width drops from 220
  // to 142.
  if (bar_right > fixed_right) {
    const float room = caption_buttons(content)[0].min_x - search_box_gap - left;
    width = room >= 2 * control_height ? std::min(width, room) : 0.0f;
  }
  SearchBoxLayout layout;
  layout.box = CaptionRect{left, centre_y - control_height / 2, left + width, centre_y + control_height / 2};
  layout.clipped = CaptionRect{std::max(layout.box.min_x, content.min_x), std::max(layout.box.min_y, content.min_y),
                               std::min(layout.box.max_x, content.max_x), std::min(layout.box.max_y, content.max_y)};
  layout.radius = std::clamp(std::round(control_height / 2), 0.0f, 255.0f);
  // Tests the width after narrowing, so a squeezed box loses its key caps.
  if (width >= search_box_key_caps_min_width)
    layout.key_caps =
        CaptionRect{layout.box.max_x - search_box_key_caps_width, layout.box.min_y, layout.box.max_x, layout.box.max_y};
  return layout;
}

SearchBoxColours search_box_colours(const ui::ThemePalette& palette, bool hovered) {
  if (hovered) return SearchBoxColours{blend(palette.colour(1), 0.55f, palette.colour(6), 0.45f), palette.colour(2)};
  const float k = palette.dark ? 0.7f : 1.0f;
  const ui::Rgba8 fill = palette.colour(3);
  return SearchBoxColours{ui::Rgba8{rounded_channel(fill.r * k), rounded_channel(fill.g * k),
                                    rounded_channel(fill.b * k), rounded_channel(fill.a * k)},
                          palette.colour(1)};
}

ui::Rgba8 mark_colour(const ui::ThemePalette& palette, const CaptionRect& square, float x, float y) {
  // 0 at the top left corner, 1 at the bottom right. The divisor is at least 1, so an empty square
  // does not divide by zero.
  const float t = std::clamp(((x - square.min_x) + (y - square.min_y)) / std::max(square.width() + square.height(), 1.0f),
                             0.0f, 1.0f);
  return blend(palette.colour(6), 1.0f - t, palette.colour(8), t);
}

}  // namespace tavelu::desktop
