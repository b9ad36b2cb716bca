#pragma once
// Where a dragged floating group would land under a point: the tab strip
// (leaf) under it, the five zone buttons drawn over that leaf, the zone the
// point picks (a button, the tab bar, or the nearest edge band) and the
// part of the leaf the drop would fill. Points are the window's points.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "desktop/docking/dock_layout.h"
#include "desktop/docking/panel_tab.h"

namespace tavelu::desktop {

struct DropZoneButton {
  DockRect rect;
  // "tab", "dock_left", "dock_right", "dock_top" or "dock_bottom".
  std::string_view zone;

  bool operator==(const DropZoneButton&) const = default;
};

// Left, right, top, bottom around the centre, then "tab" at the centre.
std::array<DropZoneButton, 5> drop_zone_buttons(DockRect leaf, float control_height);

// The glyph drawn in a button: the half of a box of 44 % of the button on
// the zone's side, or for "tab" a centred square of 45 %.
DockRect drop_zone_glyph(const DropZoneButton& button);

// Empty when the point is outside the leaf or in none of its zones.
std::string_view pick_drop_zone(DockRect leaf, DockPoint point, float control_height, float tab_height);

// The half of the leaf on the zone's side; the whole leaf for "tab".
DockRect zone_highlight_rect(DockRect leaf, std::string_view zone);

// The first leaf, in node order, whose rectangle holds the point (edges
// included).
std::optional<std::size_t> leaf_under_point(const DockTree& tree, DockPoint point);

// +∞ at the minimum, −∞ at the maximum.
DockRect empty_drop_highlight();

struct DropTarget {
  std::vector<DropZoneButton> buttons;
  // The active tab of the leaf under the point; none for the empty main
  // window.
  std::optional<PanelTab> target_tab;
  std::size_t surface = 0;
  // Empty when the point is in the leaf but in no zone.
  std::string_view zone;
  // Empty (min above max) when no zone is chosen.
  DockRect highlight = empty_drop_highlight();
};

// The target on `surface` under `point`. `empty_main_area` is where the
// main window shows its panels, for a main window that shows none.
std::optional<DropTarget> find_drop_target_on(const DockLayout& layout, std::size_t surface, DockPoint point,
                                              float control_height, float tab_height, DockRect empty_main_area);

}  // namespace tavelu::desktop
