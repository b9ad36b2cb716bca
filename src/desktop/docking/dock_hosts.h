#pragma once
// The two hosts that put a dock layout on the screen every frame: the main
// window's and the one inside each floating native window. A host builds
// the dock style and the tab viewer, shows the dock area over the layout's
// main surface (the per-window layout of a floating window holds its group
// there), applies what the area changed (split fractions, shown tabs, the
// focus, a tab ejected into a floating surface of that layout) and then
// decorates the groups the bars recorded: the main window gives each a
// soft shadow, both draw a handle in each narrow gap between groups.

#include <cstddef>
#include <optional>
#include <vector>

#include "desktop/docking/dock_layout.h"
#include "desktop/docking/dock_services.h"
#include "desktop/docking/panel_group_bar.h"
#include "desktop/docking/tree_edits.h"
#include "ui/dock/dock_tree.h"

namespace tavelu::desktop {

struct MainDockAreaInputs {
  // The layout the area draws: a per-window layout holding the main
  // surface's tree while floating groups are native windows, else the
  // application's layout itself. Its new floating surfaces (ejected tabs)
  // are the caller's to adopt.
  DockLayout& shown;
  // The application's layout, whose surfaces decide whether a tab may be
  // ejected.
  const DockLayout& application;
  // A group is shown maximized.
  bool group_maximized = false;
};

struct NativeDockAreaInputs {
  // The layout whose main surface holds the floating group's tree.
  DockLayout& per_window;
  // The group's surface in the application's layout.
  std::size_t surface_index = 0;
  // The window's bridge; null while it has none.
  FloatingWindowControls* floating = nullptr;
  // The group's tree has exactly one leaf.
  bool single_leaf = false;
  const std::vector<PanelTab>& tabs;
};

struct DockAreaReport {
  // A fraction, a shown tab, the focus or the surfaces changed.
  bool layout_changed = false;
  // Where an ejected tab went: its floating surface in the shown layout.
  std::optional<std::size_t> ejected_surface;
  std::vector<DrawnGroupBar> bars;
};

// Inside the current window's remaining content region.
DockAreaReport show_main_dock_area(DockServices& services, const MainDockAreaInputs& inputs);
DockAreaReport show_native_dock_area(DockServices& services, const NativeDockAreaInputs& inputs);

// Surfaces that are not empty.
std::size_t count_open_surfaces(const DockLayout& layout);

// The widget's shape of a tree, and the shape's fractions, shown tabs and
// rectangles written back into the tree.
ui::dock::Tree dock_shape_of(const DockTree& tree);
void apply_dock_shape(DockTree& tree, const ui::dock::Tree& shape);

// Takes the tab out of its leaf into a new floating surface of the layout,
// placed over where the leaf was (its rectangle in the window's points, the
// window's outer frame at `origin`). The new surface's index.
std::size_t eject_tab(DockLayout& layout, TabLocation location, DockRect leaf_rect,
                      std::optional<DockPoint> origin, const configuration::Appearance& appearance);

// The panel rectangles the shadows and seams are drawn for: the entries of
// the area's tabs (a main surface's or a float's), in their order.
std::vector<ui::dock::Rect> chrome_panels(const GroupChromeRecord& chrome, const std::vector<PanelTab>& tabs);

// Draws the seams between panels with the theme's plain colours.
void draw_group_seams(ImDrawList& painter, const std::vector<ui::dock::Rect>& panels,
                      const configuration::Appearance& appearance, const DockColours& plain_colours);

}  // namespace tavelu::desktop
