#include "desktop/docking/tab_reconciliation.h"

#include <algorithm>
#include <array>
#include <vector>

#include "desktop/docking/tree_edits.h"

namespace tavelu::desktop {

namespace {

constexpr PanelTab layers_tab = builtin_tab(PanelKind::layers);
constexpr PanelTab tools_tab = builtin_tab(PanelKind::tools);
constexpr PanelTab tool_options_tab = builtin_tab(PanelKind::tool_options);

bool lists(std::span<const std::string> ids, std::string_view id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// A new leaf beside the main tree's root, or the root leaf of an empty tree.
// A root that cannot be split (an empty one, never in a checked layout)
// leaves the tree as it is.
void add_beside_main_root(DockLayout& layout, SplitSide side, float fraction, PanelTab tab) {
  DockTree& tree = main_tree(layout);
  if (tree.nodes.empty()) {
    tree = tree_with_leaf({tab});
    return;
  }
  (void)split_node(tree, 0, side, fraction, {tab}).ok();
}

// Layouts saved before the toolbox: colour and brush move out of the main
// area into the layers group, and the tools strip goes above everything.
void migrate_before_toolbox(DockLayout& layout) {
  for (const PanelKind kind : {PanelKind::color, PanelKind::brush}) {
    const PanelTab tab = builtin_tab(kind);
    const auto found = find_tab(layout, tab);
    if (!found || found->surface != 0) continue;
    // Already beside the layers: it keeps its place among their tabs.
    if (const auto layers = find_tab(layout, layers_tab);
        layers && layers->surface == found->surface && layers->node == found->node)
      continue;
    remove_tab(layout, *found);
    if (const auto layers = find_tab(layout, layers_tab)) {
      set_focus(layout, layers->surface, layers->node);
      push_to_focused_leaf(layout, tab);
    } else {
      add_beside_main_root(layout, SplitSide::right, 0.75f, tab);
    }
  }
  if (!find_tab(layout, tools_tab)) add_beside_main_root(layout, SplitSide::above, 0.15f, tools_tab);
}

void add_tool_options(DockLayout& layout) {
  if (const auto tools = find_tab(layout, tools_tab)) {
    (void)split_node(*surface_tree(layout, tools->surface), tools->node, SplitSide::right, 0.3f, {tool_options_tab})
        .ok();
    return;
  }
  add_beside_main_root(layout, SplitSide::above, 0.12f, tool_options_tab);
}

void remove_unregistered_tabs(DockLayout& layout, const PanelTable& panels) {
  std::vector<PanelTab> registered;
  for (const auto& [id, definition] : panels) registered.push_back(panel_tab_for_definition(definition));
  std::vector<PanelTab> stale;
  for (const DockSurface& surface : layout.surfaces) {
    const DockTree* tree = tree_of(surface);
    if (tree == nullptr) continue;
    for (const PanelTab& tab : surface_tabs(*tree))
      if (std::find(registered.begin(), registered.end(), tab) == registered.end()) stale.push_back(tab);
  }
  for (const PanelTab& tab : stale)
    if (const auto found = find_tab(layout, tab)) remove_tab(layout, *found);
}

void add_registered_tabs(DockLayout& layout, const PanelTable& panels,
                         std::optional<std::span<const std::string>> known_panels) {
  for (const auto& [id, definition] : panels) {
    if (known_panels && !known_panels->empty() && lists(*known_panels, id)) continue;
    const PanelTab tab = panel_tab_for_definition(definition);
    // These open from their commands only.
    if (tab.kind == PanelKind::nodes || tab.kind == PanelKind::workflow) continue;
    if (find_tab(layout, tab)) continue;
    if (const auto layers = find_tab(layout, layers_tab)) {
      // Beside the layers, without taking their place on screen.
      set_focus(layout, layers->surface, layers->node);
      DockLeaf& leaf = *leaf_at(layout, layers->surface, layers->node);
      leaf.tabs.push_back(tab);
    } else {
      push_to_focused_leaf(layout, tab);
    }
  }
}

}  // namespace

void reconcile_dock_tabs(DockLayout& layout, const PanelTable& panels,
                         std::optional<std::span<const std::string>> known_panels) {
  if (known_panels) {
    if (!lists(*known_panels, "toolbox") && panels.contains("toolbox")) migrate_before_toolbox(layout);
    if (!lists(*known_panels, "tool-options") && panels.contains("tool-options") &&
        !find_tab(layout, tool_options_tab))
      add_tool_options(layout);
  }
  remove_unregistered_tabs(layout, panels);
  add_registered_tabs(layout, panels, known_panels);
}

}  // namespace tavelu::desktop
