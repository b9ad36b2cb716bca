/*
 * Turns the appearance settings and the theme's colours into the numbers and colours the dock
 * widget draws with. Every function depends on its arguments alone, so equal settings give an
 * equal style. The corner radius and body margin pass through one clamping helper, while the drag
 * limit and the bar height take the settings as they are.
 */
#include "desktop/docking/dock_style.h"

#include <algorithm>
#include <cmath>

namespace tavelu::desktop {

namespace {

float clamped_whole(float value, float low, float high) {
  // std::clamp hands a NaN back unchanged because its comparisons are all false, so it is caught
  // first.
  if (std::isnan(value)) return 0.0f;
  return std::trunc(std::clamp(value, low, high));
}

}  // namespace

float chrome_corner_radius(const configuration::Appearance& appearance) {
  // A setting of 6.5 becomes 8.5 and is cut to 8.
  return clamped_whole(appearance.corner_radius + 2.0f, 0.0f, 255.0f);
}

float body_inner_margin(const configuration::Appearance& appearance) {
  return clamped_whole(appearance.panel_padding, -128.0f, 127.0f);
}

float separator_drag_limit(const configuration::Appearance& appearance) {
  // With padding 6, tab height 28 and control height 24 this is 12 + 28 + 24 + 8 = 72.
  return 2.0f * appearance.panel_padding + appearance.tab_height + appearance.control_height + 8.0f;
}

ui::dock::DockStyle build_dock_style(const DockColours& colours, const configuration::Appearance& appearance) {
  using ui::dock::mixed;
  ui::dock::DockStyle style;
  const float cr = chrome_corner_radius(appearance);
  style.padding = {};
  style.tab_bar_height = appearance.tab_height;
  // Over a translucent window the bars alone show the header colour.
  style.tab_bar_background = colours.window.a == 255 ? colours.header : ui::dock::transparent;
  style.tab_bar_radii = {cr, cr, 0, 0};
  style.tab_bar_line = ui::dock::transparent;
  style.tab_padding = {8, 8, 0, 0};
  const ui::dock::TabButtonStyle bare{ui::dock::transparent, ui::dock::transparent, colours.text, 0};
  style.tab_active = bare;
  style.tab_inactive = bare;
  style.tab_hovered = bare;
  style.tab_focused = bare;
  // Must follow the copy of `bare`, which would otherwise overwrite it; this text colour is all
  // that sets the focused tab apart.
  style.tab_focused.text = colours.accent_text;
  const float margin = body_inner_margin(appearance);
  style.tab_body.inner_margin = {margin, margin, margin, margin};
  style.tab_body.background = colours.panel;
  style.tab_body.outline = ui::dock::transparent;
  style.tab_body.outline_width = 0;
  // Complements the bar's radii, which fill the other two corners.
  style.tab_body.radii = {0, 0, cr, cr};
  style.separator_width = appearance.outer_padding;
  style.separator_grab_margin = 4;
  style.separator_drag_limit = separator_drag_limit(appearance);
  style.separator_idle = colours.window;
  style.separator_hovered = mixed(0.88f, colours.window, 0.12f, colours.accent);
  style.separator_dragged = mixed(0.8f, colours.window, 0.2f, colours.accent);
  return style;
}

}  // namespace tavelu::desktop
