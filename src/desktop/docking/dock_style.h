#pragma once
// The dock area's style from the appearance settings and the theme's
// colours, built anew every frame by both hosts, and the small conversions
// between the layout's rectangles and the widget's.

#include "configuration/appearance.h"
#include "desktop/docking/dock_layout.h"
#include "desktop/docking/dock_services.h"
#include "ui/dock/dock_style.h"
#include "ui/dock/dock_tree.h"

namespace tavelu::desktop {

// The chrome's corner radius: `corner_radius` + 2, clamped to 0..255 and
// truncated (not a number: 0).
float chrome_corner_radius(const configuration::Appearance& appearance);

// `panel_padding` clamped to −128..127 and truncated (not a number: 0).
float body_inner_margin(const configuration::Appearance& appearance);

// 2 × `panel_padding` + `tab_height` + `control_height` + 8.
float separator_drag_limit(const configuration::Appearance& appearance);

ui::dock::DockStyle build_dock_style(const DockColours& colours, const configuration::Appearance& appearance);

inline ui::dock::Rect to_ui_rect(const DockRect& rect) {
  return ui::dock::Rect{ImVec2(rect.min.x, rect.min.y), ImVec2(rect.max.x, rect.max.y)};
}
inline DockRect to_dock_rect(const ui::dock::Rect& rect) {
  return DockRect{DockPoint{rect.min.x, rect.min.y}, DockPoint{rect.max.x, rect.max.y}};
}

}  // namespace tavelu::desktop
