/*
 * Edits the dock layout for the panel commands. Most edits work on a copy that commit_layout puts
 * in place only if validate_saved_dock_layout accepts it, while toggle_panels swaps whole layouts
 * through app.dock.held. Nodes form a binary tree in an array, the children of node i at 2i + 1
 * and 2i + 2.
 */
#include "desktop/commands/dock_commands.h"

#include <imgui.h>

#include <utility>

#include "desktop/app/app.h"
#include "desktop/docking/default_layout.h"
#include "desktop/docking/layout_validation.h"
#include "desktop/docking/tab_reconciliation.h"
#include "desktop/docking/tree_edits.h"
#include "desktop/requests/panel_requests.h"

namespace tavelu::desktop {

namespace {

// A checked copy replaces the live layout; one that fails the check is dropped.
void commit_layout(App& app, DockLayout edited) {
  if (validate_saved_dock_layout(edited.surfaces)) app.dock.layout = std::move(edited);
}

void copy_mirrored(const std::vector<DockNode>& from, std::size_t at, std::vector<DockNode>& to, std::size_t into) {
  if (at >= from.size() || std::holds_alternative<EmptyDockNode>(from[at])) return;
  // The mirrored tree can need a longer array: with five nodes, a horizontal root and a split at
  // 1, leaves 3 and 4 end up at 5 and 6.
  if (into >= to.size()) to.resize(into + 1);
  to[into] = from[at];
  const auto* split = std::get_if<DockSplit>(&from[at]);
  if (split == nullptr) return;
  // A horizontal split at 0 with fraction 0.3 gets 0.7; the subtree at 2 goes to 1 and that at 1
  // to 2.
  const bool swap = split->axis == SplitAxis::horizontal;
  if (swap) std::get<DockSplit>(to[into]).fraction = 1.0f - split->fraction;
  copy_mirrored(from, 2 * at + (swap ? 2 : 1), to, 2 * into + 1);
  copy_mirrored(from, 2 * at + (swap ? 1 : 2), to, 2 * into + 2);
}

}  // namespace

void toggle_panels(App& app) {
  // A held layout means the panels are hidden: it comes back whole, replacing edits made to the
  // canvas-only layout since.
  if (app.dock.held) {
    app.dock.layout = std::move(*app.dock.held);
    app.dock.held.reset();
    return;
  }
  app.dock.held = app.dock.layout;
  app.dock.layout = layout_with_main_leaf({builtin_tab(PanelKind::canvas)});
}

void toggle_panel(App& app, PanelKind kind) {
  // A tab on another surface is not removed but goes to show_panel, like a missing one.
  if (const auto found = find_tab(app.dock.layout, builtin_tab(kind)); found && found->surface == 0) {
    DockLayout edited = app.dock.layout;
    remove_tab(edited, *found);
    commit_layout(app, std::move(edited));
    return;
  }
  show_panel(app, kind);
}

void reset_dock_layout(App& app, float width) {
  // Otherwise the next toggle_panels would bring back the layout from before the reset.
  app.dock.held.reset();
  DockLayout layout = build_default_dock_layout(app.settings.ui, width);
  reconcile_dock_tabs(layout, app.runtime->registry.panels, std::nullopt);
  commit_layout(app, std::move(layout));
}

void reset_dock_layout_to_screen(App& app) {
  const float screen_width = ImGui::GetCurrentContext() != nullptr ? ImGui::GetIO().DisplaySize.x : 0.0f;
  reset_dock_layout(app, screen_width - 48 - 3 * app.settings.ui.outer_padding);
}

void mirror_dock_tree(std::vector<DockNode>& nodes) {
  std::vector<DockNode> mirrored(nodes.size());
  copy_mirrored(nodes, 0, mirrored, 0);
  mirrored.resize(std::max(mirrored.size(), nodes.size()));
  nodes = std::move(mirrored);
}

void mirror_main_layout(App& app) {
  DockLayout edited = app.dock.layout;
  DockTree& tree = main_tree(edited);
  mirror_dock_tree(tree.nodes);
  // Mirroring moves nodes to other indexes, so the focus is set again from the canvas tab.
  if (const auto canvas = find_tab(edited, builtin_tab(PanelKind::canvas)); canvas && canvas->surface == 0)
    tree.focused_node = canvas->node;
  commit_layout(app, std::move(edited));
}

void group_panel_tabs(App& app, PanelKind moved, PanelKind shown) {
  bool removed = false;
  if (const auto found = find_tab(app.dock.layout, builtin_tab(moved))) {
    DockLayout edited = app.dock.layout;
    remove_tab(edited, *found);
    if (validate_saved_dock_layout(edited.surfaces)) {
      app.dock.layout = std::move(edited);
      removed = true;
    }
  }
  show_panel(app, shown);
  if (!removed) return;
  // Copied again after show_panel, so that its changes to the live layout are kept.
  DockLayout edited = app.dock.layout;
  push_to_focused_leaf(edited, builtin_tab(moved));
  commit_layout(app, std::move(edited));
}

}  // namespace tavelu::desktop
