#pragma once
// How the dock area looks and which of its controls exist. The widget has
// no add button, no tab dragging, no name tooltips, no close-all or
// collapse buttons of its own and no floating windows: floating groups are
// native windows the program shows. What stays optional is the close entry
// of the tab menu.

#include <cstdint>

#include "ui/dock/colour.h"

namespace tavelu::ui::dock {

struct Margin {
  float left = 0;
  float right = 0;
  float top = 0;
  float bottom = 0;

  bool operator==(const Margin&) const = default;
};

// Corner radii in points: north-west, north-east, south-west, south-east.
struct CornerRadii {
  float nw = 0;
  float ne = 0;
  float sw = 0;
  float se = 0;

  bool operator==(const CornerRadii&) const = default;
};

// The body of a leaf's shown tab: the region below the tab bar.
struct TabBodyStyle {
  Margin inner_margin;
  Rgba background;
  Rgba outline = transparent;
  float outline_width = 0;
  CornerRadii radii;

  bool operator==(const TabBodyStyle&) const = default;
};

// One state of a tab button.
struct TabButtonStyle {
  Rgba background = transparent;
  Rgba outline = transparent;
  Rgba text;
  float rounding = 0;

  bool operator==(const TabButtonStyle&) const = default;
};

struct DockStyle {
  // Around the whole dock area.
  Margin padding;

  float tab_bar_height = 24;
  Rgba tab_bar_background;
  CornerRadii tab_bar_radii;
  // The line below the tab bar.
  Rgba tab_bar_line = transparent;
  // Left, right, top and bottom padding of a tab button around its title.
  Margin tab_padding{8, 8, 0, 0};

  TabButtonStyle tab_active;
  TabButtonStyle tab_inactive;
  // The shown tab of the focused leaf.
  TabButtonStyle tab_focused;
  TabButtonStyle tab_hovered;

  TabBodyStyle tab_body;

  float separator_width = 1;
  // Added on either side across a separator to the area that grabs it.
  float separator_grab_margin = 4;
  // How close a separator may be dragged to either end of its split.
  float separator_drag_limit = 0;
  Rgba separator_idle;
  Rgba separator_hovered;
  Rgba separator_dragged;

  bool operator==(const DockStyle&) const = default;
};

struct DockOptions {
  // The tab menu's close entry (for a tab the viewer lets close).
  bool close_entry = false;
  // Right-clicking a tab opens its menu.
  bool tab_menus = true;
  // The tree is a floating window's: its only tab cannot be ejected.
  bool floating_surface = false;

  bool operator==(const DockOptions&) const = default;
};

}  // namespace tavelu::ui::dock
