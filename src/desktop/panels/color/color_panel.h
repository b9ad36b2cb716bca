#pragma once
// The Color tab: the foreground and background chips with the hex field,
// the colour wheel, the recent colours, the built-in swatches and the RGB
// values. It edits only the brush mirror's two colours (push_brush_changes
// sends them) and the wheel's own state; it never runs an action.

#include <array>
#include <span>
#include <string_view>

#include "desktop/app/brush_mirror.h"

namespace tavelu::desktop {

struct App;

void show_color_panel(App& app);
void show_color_chips_and_hex_field(App& app);
void show_color_wheel(App& app);

// Half the section spacing (to 1/32 point) of space, then the translated
// heading as a strong label. The brush panel's headings are these too.
void panel_section_heading(std::string_view text, float section_spacing);

// How a swatch grid fits the width: gap g = item spacing / 2, columns
// floor((width + g) / (14 + g)) within 1..8, squares of
// (width + g) / columns − g held within 1..control height.
struct SwatchGrid {
  float gap = 0;
  int columns = 1;
  float size = 1;
  bool operator==(const SwatchGrid&) const = default;
};
SwatchGrid swatch_grid(float available_width, float item_spacing, float control_height);

inline constexpr std::array<Rgb, 16> builtin_swatches{{
    {0x25, 0x28, 0x30}, {0xFF, 0xFF, 0xFF}, {0x92, 0x9A, 0xA8}, {0xEF, 0xE3, 0xCF},
    {0xE6, 0x6B, 0x72}, {0xED, 0x9B, 0x62}, {0xE8, 0xCA, 0x76}, {0xB1, 0xC9, 0x78},
    {0x75, 0xB8, 0x9B}, {0x71, 0xBC, 0xC5}, {0x76, 0x99, 0xD4}, {0x99, 0x90, 0xD3},
    {0xC6, 0x8C, 0xC2}, {0x8C, 0x58, 0x54}, {0x6D, 0x7B, 0x62}, {0x46, 0x5E, 0x77},
}};

// The colours in rows of the grid's columns.
void show_swatch_grid(App& app, std::string_view id, std::span<const Rgb> colours);
// One row, left to right.
void show_swatch_row(App& app, std::span<const Rgb> colours, float size);
// One swatch: a primary click sets the foreground, a secondary click or a
// long touch (the primary button held this long) the background.
inline constexpr float swatch_long_touch_seconds = 0.5f;
// A swatch this close to the panel's colour in every channel gets an edge.
inline constexpr int swatch_outline_distance = 24;
bool swatch_needs_outline(const Rgb& colour, const Rgb& panel);
void draw_swatch_buttons(App& app, const Rgb& colour, float size);

void show_color_channel_rows(Rgb& colour);
void show_color_channel_row(std::string_view label, Rgb& colour, int channel);

}  // namespace tavelu::desktop
