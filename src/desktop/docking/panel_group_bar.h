#pragma once
// The bar over every panel group, in place of the dock area's own tab bar:
// a grip, the group's tab strip and two buttons (maximize or restore, and
// hide), and a thin outline around the whole panel. Dragging the grip moves
// the group: a floating window that holds only this group is moved by the
// system, any other group asks to float at the pointer. A right-click on
// the grip opens the panel menu. Each bar records its rectangles in the
// group chrome record under the group's active tab.

#include <optional>
#include <vector>

#include <imgui.h>

#include "configuration/appearance.h"
#include "desktop/docking/dock_layout.h"
#include "desktop/docking/dock_services.h"
#include "desktop/docking/group_chrome.h"
#include "desktop/docking/group_tab_strip.h"
#include "desktop/docking/window_commands.h"

namespace tavelu::desktop {

// What the tab viewer lends the bar.
struct GroupBarContext {
  DockServices& services;
  // A floating native window whose bridge is attached; null elsewhere.
  FloatingWindowControls* floating = nullptr;
  // The dock area of a floating window whose tree is one leaf.
  bool single_leaf = false;
  // The main window's dock area while a group is maximized.
  bool maximized = false;
};

// The bar of a body area R (inside the tab body's inner margin; a canvas
// body has none): grown by the padding to the tab body's edges, the bar
// `tab_height` high just above it. None when it would be degenerate: not
// wider or higher than 0, a coordinate not finite, or no room for the tabs.
std::optional<GroupChrome> group_bar_geometry(const DockRect& body, PanelTab tab,
                                              const configuration::Appearance& appearance);

// The group's tabs: those of the panel's entry in "windows.actual" that
// name registered panels, else the tab alone.
std::vector<PanelTab> group_tab_list(const PanelTable& panels, const json::Value* windows_actual, PanelTab tab);

// The float request of a grip dragged at `pointer` (window points) in a
// window whose outer frame is at `origin` (none: 0, 0).
WindowCommand grip_float_command(const std::string& panel, ImVec2 pointer, std::optional<DockPoint> origin,
                                 const GroupChrome& chrome, const configuration::Appearance& appearance);

struct DrawnGroupBar {
  PanelTab tab;
  GroupChrome chrome;
  std::vector<GroupTabRect> tabs;
};

// Paints the bar over the tab bar of the current window's dock area, records
// its chrome and handles its controls; none when the geometry is degenerate.
std::optional<DrawnGroupBar> show_panel_group_bar(const GroupBarContext& context, const DockRect& body, PanelTab tab);

// The outline around the panel (bar and body), 1 point inside its edge,
// clipped to the panel grown by a point: drawn from the body, which lies
// above the bar.
void draw_panel_outline(ImDrawList& painter, const GroupChrome& chrome, const DockColours& colours,
                        const configuration::Appearance& appearance);

}  // namespace tavelu::desktop
