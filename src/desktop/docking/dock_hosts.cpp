/*
 * Shows dock trees through the generic dock widget and carries the results back into the layout.
 * show_tree copies a DockTree into a plain shape, lets the widget draw and edit it, writes the
 * shape back, and then applies focus and eject events. The main area and the native windows share
 * that path and differ in flags, ids and decoration. Shadows and seams are drawn afterwards, from
 * the panel rectangles in the chrome record.
 */
#include "desktop/docking/dock_hosts.h"

#include <algorithm>
#include <cmath>

#include <imgui_internal.h>

#include "desktop/docking/dock_style.h"
#include "desktop/docking/group_tab_strip.h"
#include "desktop/docking/tab_viewer.h"
#include "i18n/tr.h"
#include "ui/dock/dock_area.h"
#include "ui/dock/group_seams.h"
#include "ui/dock/soft_shadow.h"

namespace tavelu::desktop {

namespace {

using i18n::tr;

// Where an ejected group appears, down and right of its old place.
constexpr float eject_offset = 24.0f;

ui::dock::SplitAxis ui_axis(SplitAxis axis) {
  return axis == SplitAxis::vertical ? ui::dock::SplitAxis::vertical : ui::dock::SplitAxis::horizontal;
}

// The focus counts only if it lies on surface 0, the one drawn here. An index that is out of
// range, or that names a node other than a leaf, gives no focus.
std::optional<std::size_t> focused_leaf(const DockLayout& layout, const DockTree& tree) {
  if (layout.focused_surface != std::optional<std::size_t>(0) || !tree.focused_node) return std::nullopt;
  const std::size_t node = *tree.focused_node;
  if (node >= tree.nodes.size() || leaf_of(tree.nodes[node]) == nullptr) return std::nullopt;
  return node;
}

struct TreeArea {
  ImGuiID id = 0;
  PanelTabViewer::Flags flags;
  FloatingWindowControls* floating = nullptr;
  bool floating_surface = false;
};

// Works on surface 0 of the layout it is given, for native windows too, whose own layout is passed
// in.
DockAreaReport show_tree(DockServices& services, DockLayout& layout, const TreeArea& area) {
  DockAreaReport report;
  DockTree* tree = surface_tree(layout, 0);
  if (tree == nullptr || tree->nodes.empty()) {
    // Takes up the free space even without a tree, so the surrounding window keeps its extent.
    ImGui::Dummy(ImGui::GetContentRegionAvail());
    return report;
  }
  ui::dock::Tree shape = dock_shape_of(*tree);
  const ui::dock::DockStyle style = build_dock_style(services.colours, services.appearance);
  const ui::dock::DockOptions options{.close_entry = false, .tab_menus = true, .floating_surface = area.floating_surface};
  const DockTabMenuTexts& texts = layout.translations.tab_context_menu;
  // These two must stay alive until the dock area has been shown, because the menu texts only
  // point into them.
  const i18n::TranslatedText eject = tr(texts.eject_button);
  const i18n::TranslatedText close = tr(texts.close_button);
  const ui::dock::DockMenuTexts menu{eject.c_str(), close.c_str()};
  ui::dock::DockAreaEvents events;
  {
    PanelTabViewer viewer(services, *tree, area.floating, area.flags);
    events = ui::dock::show_dock_area(area.id, shape, focused_leaf(layout, *tree), style, options, menu, viewer);
    report.bars = std::move(viewer.bars());
  }
  end_group_tab_drag(group_tab_drag_slot());
  // Has to come before the eject below: node indices still match the shape, and the leaf's
  // rectangle is brought up to date for placing the new window.
  apply_dock_shape(*tree, shape);
  report.layout_changed = events.changed;
  // Focus on the leaf that already has it is not reported as a layout change.
  if (events.focused_leaf && focused_leaf(layout, *tree) != events.focused_leaf) {
    set_focus(layout, 0, *events.focused_leaf);
    report.layout_changed = true;
  }
  if (events.eject) {
    const DockLeaf* leaf = leaf_at(layout, 0, events.eject->node);
    if (leaf != nullptr && events.eject->index < leaf->tabs.size()) {
      // Comes last, since removing a tab may change the tree that the event's indices refer to.
      report.ejected_surface = eject_tab(layout, TabLocation{0, events.eject->node, events.eject->index}, leaf->rect,
                                         services.window.outer_origin, services.appearance);
      report.layout_changed = true;
    }
  }
  return report;
}

}  // namespace

// Empty entries hold a place in the list but are not counted: a main surface, an empty entry and a
// window give 2.
std::size_t count_open_surfaces(const DockLayout& layout) {
  return static_cast<std::size_t>(std::count_if(layout.surfaces.begin(), layout.surfaces.end(), [](const DockSurface& s) {
    return !std::holds_alternative<EmptySurface>(s);
  }));
}

// Node i of the shape stands for node i of the tree, which apply_dock_shape relies on. Nodes that
// are neither leaf nor split keep the default value, so that no index shifts.
ui::dock::Tree dock_shape_of(const DockTree& tree) {
  ui::dock::Tree shape(tree.nodes.size());
  for (std::size_t i = 0; i < tree.nodes.size(); ++i) {
    if (const DockLeaf* leaf = leaf_of(tree.nodes[i])) {
      shape[i] = ui::dock::leaf_node(leaf->tabs.size(), leaf->active);
      shape[i].rect = to_ui_rect(leaf->rect);
      shape[i].body = to_ui_rect(leaf->viewport);
    } else if (const DockSplit* split = split_of(tree.nodes[i])) {
      shape[i] = ui::dock::split_node(ui_axis(split->axis), split->fraction);
      shape[i].rect = to_ui_rect(split->rect);
    }
  }
  return shape;
}

// Copies back only what the widget may change: active tab, fraction and rectangles. Tabs and
// structure stay as they are, and a node whose kind differs between the two is skipped.
void apply_dock_shape(DockTree& tree, const ui::dock::Tree& shape) {
  const std::size_t count = std::min(tree.nodes.size(), shape.size());
  for (std::size_t i = 0; i < count; ++i) {
    if (DockLeaf* leaf = leaf_of(tree.nodes[i]); leaf != nullptr && shape[i].kind == ui::dock::NodeKind::leaf) {
      // An active index past the end is ignored: for a leaf with three tabs, 3 leaves the old
      // choice in place.
      if (shape[i].active < leaf->tabs.size()) leaf->active = shape[i].active;
      leaf->rect = to_dock_rect(shape[i].rect);
      leaf->viewport = to_dock_rect(shape[i].body);
    } else if (DockSplit* split = split_of(tree.nodes[i]);
               split != nullptr && shape[i].kind == ui::dock::NodeKind::split) {
      split->fraction = shape[i].fraction;
      split->rect = to_dock_rect(shape[i].rect);
    }
  }
}

// The location must name an existing tab, as show_tree checks beforehand; neither the leaf nor the
// index is tested here. Returns the index of the new surface.
std::size_t eject_tab(DockLayout& layout, TabLocation location, DockRect leaf_rect,
                      std::optional<DockPoint> origin, const configuration::Appearance& appearance) {
  const DockLeaf* leaf = leaf_at(layout, location.surface, location.node);
  // A copy, because the removal below takes the tab out of its leaf.
  const PanelTab tab = leaf->tabs[location.tab];
  remove_tab(layout, location);
  const std::size_t surface = add_window_surface(layout, {tab});
  const DockPoint o = origin.value_or(DockPoint{});
  auto& window = std::get<WindowSurface>(layout.surfaces[surface]).window;
  // With an origin of (100, 50) and a leaf at (200, 80), the window appears at (324, 154). Without
  // an origin, the sum starts from zero.
  window.next_position = DockPoint{o.x + leaf_rect.min.x + eject_offset, o.y + leaf_rect.min.y + eject_offset};
  // The window is the leaf's size plus padding on both sides, with a lower limit. A leaf 150 wide
  // with a padding of 8 gives 166, which is raised to 200.
  window.next_size = DockPoint{std::max(leaf_rect.max.x - leaf_rect.min.x + 2.0f * appearance.outer_padding, 200.0f),
                               std::max(leaf_rect.max.y - leaf_rect.min.y + 2.0f * appearance.outer_padding, 160.0f)};
  return surface;
}

// The panels follow the order of the tabs; a tab without an entry in the record is left out.
std::vector<ui::dock::Rect> chrome_panels(const GroupChromeRecord& chrome, const std::vector<PanelTab>& tabs) {
  std::vector<ui::dock::Rect> panels;
  for (const PanelTab& tab : tabs)
    if (const auto found = chrome.find(tab); found != chrome.end()) panels.push_back(to_ui_rect(found->second.panel));
  return panels;
}

void draw_group_seams(ImDrawList& painter, const std::vector<ui::dock::Rect>& panels,
                      const configuration::Appearance& appearance, const DockColours& plain_colours) {
  if (panels.empty()) return;
  const float k = plain_colours.light ? 0.6f : 0.55f;
  const ui::dock::SeamColours colours{ui::dock::scaled(plain_colours.muted_text, k), plain_colours.accent};
  ui::dock::draw_group_seams(painter, panels, appearance.outer_padding, colours, ui::dock::current_seam_pointer());
}

DockAreaReport show_main_dock_area(DockServices& services, const MainDockAreaInputs& inputs) {
  ImDrawList& painter = *ImGui::GetWindowDrawList();
  // The shadows go under everything the dock area draws.
  ImDrawListSplitter splitter;
  // The panels are looked up only after the tree has been shown, yet their shadows belong beneath
  // it. So the tree goes into channel 1, the shadows later into channel 0, and the merge puts
  // channel 0 first.
  splitter.Split(&painter, 2);
  splitter.SetCurrentChannel(&painter, 1);
  // The limit counts the surfaces of the application's layout, not of the one shown. The main
  // surface is included, so at 32 open surfaces ejecting is no longer offered.
  const PanelTabViewer::Flags flags{
      .may_eject = count_open_surfaces(inputs.application) < 32, .single_leaf = false, .maximized = inputs.group_maximized};
  DockAreaReport report =
      show_tree(services, inputs.shown, TreeArea{ImHashStr("tavelu-main-dock-area"), flags, nullptr, false});
  splitter.SetCurrentChannel(&painter, 0);
  const float cr = chrome_corner_radius(services.appearance);
  // The palette's shadow is premultiplied; the painter wants it straight.
  const ui::dock::Rgba shadow = ui::dock::straight(ui::dock::scaled(services.colours.shadow, 0.7f));
  // The record also keeps the bars of floats in windows of their own, in
  // those windows' points: only the groups of this area are its.
  const std::vector<ui::dock::Rect> panels = chrome_panels(services.chrome, surface_tabs(main_tree(inputs.shown)));
  // The loop works on copies: the shadow is moved down by one point, while the seams below still
  // get the true rectangles.
  for (ui::dock::Rect panel : panels) {
    panel.min.y += 1.0f;
    panel.max.y += 1.0f;
    ui::dock::draw_soft_shadow(painter, panel, cr, shadow, 6.0f);
  }
  // Merged before the seams are drawn, so that they end up on top of the dock area.
  splitter.Merge(&painter);
  draw_group_seams(painter, panels, services.appearance, services.plain_colours);
  return report;
}

DockAreaReport show_native_dock_area(DockServices& services, const NativeDockAreaInputs& inputs) {
  // The surface index goes into the id, so that each native window's dock area keeps its own
  // widget state.
  const std::uint64_t surface = inputs.surface_index;
  const ImGuiID id = ImHashData(&surface, sizeof surface, ImHashStr("native-dock-tree"));
  const PanelTabViewer::Flags flags{.may_eject = true, .single_leaf = inputs.single_leaf, .maximized = false};
  DockAreaReport report = show_tree(services, inputs.per_window, TreeArea{id, flags, inputs.floating, true});
  draw_group_seams(*ImGui::GetWindowDrawList(), chrome_panels(services.chrome, inputs.tabs), services.appearance,
                   services.plain_colours);
  return report;
}

}  // namespace tavelu::desktop
