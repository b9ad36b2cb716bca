#pragma once
// Where the caption strip puts its parts, as plain numbers: the strip's
// height and margins, the mark, the menu bar's area, the three window
// buttons and the command search box with its key-cap area. The drawing
// code places what these give; the tests read them without a window.

#include <array>
#include <cstdint>
#include <optional>

#include "ui/theme/palette.h"

namespace tavelu::desktop {

struct CaptionRect {
  float min_x = 0;
  float min_y = 0;
  float max_x = 0;
  float max_y = 0;

  float width() const { return max_x - min_x; }
  float height() const { return max_y - min_y; }
  bool operator==(const CaptionRect&) const = default;
};

inline constexpr float caption_button_width = 42;
inline constexpr float caption_mark_side = 26;
inline constexpr float caption_menu_left = 38;
inline constexpr float caption_menu_right = 382;
inline constexpr float search_box_gap = 16;
inline constexpr float search_box_key_caps_min_width = 310;
inline constexpr float search_box_key_caps_width = 142;

// The strip's height: `title_height` + `outer_padding`.
float caption_strip_height(float title_height, float outer_padding);
// A margin as whole points: truncated, saturating to −128..127 (NaN: 0).
float caption_margin(float outer_padding);

// The content rectangle of a strip of `width` at the top of the window.
CaptionRect caption_content(float width, float title_height, float outer_padding);

// The three buttons (minimise, maximise or restore, close) at the right end.
std::array<CaptionRect, 3> caption_buttons(const CaptionRect& content);
CaptionRect caption_mark(const CaptionRect& content);
// The menu bar's area: its fixed width, or what its menus need
// (`menus_width`) when that is more.
CaptionRect caption_menu_area(const CaptionRect& content, float menus_width = 0);

// w = content width − 580, limited to 180..400.
float search_box_width(float content_width);

struct SearchBoxLayout {
  CaptionRect box;
  // Clipped to the strip.
  CaptionRect clipped;
  float radius = 0;
  // The key caps' area, when the box is wide enough.
  std::optional<CaptionRect> key_caps;
};

// `menu_right`: where the menu bar's area ends (absent: its fixed end). A
// bar that takes more than its fixed area pushes the box right, and the
// box gives way: it narrows to end before the window buttons, and is left
// out when not even two control heights remain.
SearchBoxLayout search_box_layout(const CaptionRect& content, float control_height,
                                  std::optional<float> menu_right = std::nullopt);

// The box fill and frame, hovered or not, from the frame's palette.
struct SearchBoxColours {
  ui::Rgba8 fill;
  ui::Rgba8 frame;
  bool operator==(const SearchBoxColours&) const = default;
};
SearchBoxColours search_box_colours(const ui::ThemePalette& palette, bool hovered);

// The mark's diagonal gradient at a point of its square.
ui::Rgba8 mark_colour(const ui::ThemePalette& palette, const CaptionRect& square, float x, float y);

}  // namespace tavelu::desktop
