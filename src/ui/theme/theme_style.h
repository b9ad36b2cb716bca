#pragma once
// The toolkit's style from the appearance sizes and a palette: first the
// values as plain numbers and colours (spacing, margins, radii, scroll bars,
// widget states), then laid onto Dear ImGui's own style over its dark or
// light preset. Everything Dear ImGui has no place for (slider and combo
// widths, the icon width, shadows) is kept for the widgets that draw it.

#include <cstdint>

#include <imgui.h>

#include "ui/theme/palette.h"

namespace tavelu::ui {

// The appearance sizes the style reads, in points.
struct ThemeMetrics {
  float font_size = 13;
  float small_font_size = 12;
  float item_spacing = 4;
  float panel_padding = 8;
  float control_height = 26;
  float corner_radius = 8;
  float icon_size = 18;

  bool operator==(const ThemeMetrics&) const = default;
};

struct Stroke {
  float width = 0;
  Rgba8 colour;
  bool operator==(const Stroke&) const = default;
};

// One state of the interactive widgets.
struct WidgetLook {
  Rgba8 fill;
  Rgba8 weak_fill;
  Stroke border;
  Stroke foreground;
  float radius = 0;
  bool operator==(const WidgetLook&) const = default;
};

struct Shadow {
  Rgba8 colour;
  float offset_x = 0;
  float offset_y = 0;
  float blur = 0;
  float spread = 0;
  bool operator==(const Shadow&) const = default;
};

struct ThemeStyle {
  bool dark = true;
  float item_spacing = 0;
  float button_padding_x = 0;
  float button_padding_y = 0;
  float interact_size = 0;
  // Whole points: the setting truncated and saturated to a signed byte.
  float window_margin = 0;
  float slider_width = 112;
  float slider_rail_height = 3;
  float combo_width = 120;
  float icon_width = 0;
  float scroll_bar_width = 0;
  float scroll_handle_min_length = 12;
  float scroll_inner_margin = 4;
  float scroll_outer_margin = 0;
  float animation_seconds = 0.12f;
  float small_text = 0;
  float body_text = 0;
  float heading_text = 0;
  float monospace_text = 13;

  Rgba8 text;
  Rgba8 weak_text;
  Rgba8 text_edit_background;
  Rgba8 extreme_background;
  Rgba8 faint_background;
  Rgba8 hyperlink;
  Rgba8 selection_background;
  Rgba8 selection_stroke;
  Rgba8 window_fill;
  Rgba8 window_stroke;
  // A whole number of points, 0..255.
  float window_radius = 0;
  Shadow window_shadow;
  Shadow popup_shadow;

  WidgetLook non_interactive;
  WidgetLook inactive;
  WidgetLook hovered;
  WidgetLook active;
  WidgetLook open;

  bool operator==(const ThemeStyle&) const = default;
};

// Truncated towards zero and saturated; not a number gives 0.
float saturating_signed_byte(float value);
float saturating_unsigned_byte(float value);

ThemeStyle theme_style(const ThemePalette& palette, const ThemeMetrics& metrics);

// Dear ImGui's default style with its dark (graphite) or light preset, and
// the theme laid on top.
ImGuiStyle imgui_style(const ThemeStyle& style);

inline ImU32 packed(Rgba8 colour) { return IM_COL32(colour.r, colour.g, colour.b, colour.a); }
// Straight-alpha floats of a premultiplied colour, as ImGuiStyle keeps them.
ImVec4 style_colour(Rgba8 colour);

}  // namespace tavelu::ui
