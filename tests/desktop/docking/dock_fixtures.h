/*
 * Builds panel definitions, tabs and dock trees from short calls, so that a test can write out a
 * whole layout as one nested expression. Nodes are gathered in a flat list, wrapped in a tree,
 * then in a surface and at last in a layout, each step moving its input into the next. Nothing
 * here checks that the pieces fit together.
 */
#pragma once
// Panel tables and small layouts for the dock tests.

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "desktop/docking/dock_layout.h"
#include "desktop/docking/panel_tab.h"
#include "support/builtin_registry.h"

namespace tavelu::desktop::testing {

inline plugins::PanelDefinition panel(std::string id, std::optional<std::string> builtin = std::nullopt) {
  plugins::PanelDefinition definition;
  definition.id = std::move(id);
  // Copied from the definition and not from the parameter, which has already been moved from.
  definition.title = definition.id;
  definition.builtin = std::move(builtin);
  return definition;
}

// The nine panels of the built-in manifests, as the program's registry
// holds them (the shipped plugins' own panels left out).
inline PanelTable builtin_panels() {
  PanelTable panels;
  for (const auto& [id, definition] : test::builtin_registry().registry.panels)
    if (definition.builtin) panels.emplace(id, definition);
  EXPECT_EQ(panels.size(), 9u);
  return panels;
}

// An id already in the table keeps its old definition. The new panel has no builtin name, which
// marks it as a plugin's.
inline void add_plugin_panel(PanelTable& panels, const std::string& id) { panels.emplace(id, panel(id)); }

inline PanelTab tab(PanelKind kind) { return builtin_tab(kind); }
// The tab holds only a 32-bit hash of the id, so finding its panel means matching hashes, not
// names.
inline PanelTab plugin(std::string_view id) { return plugin_tab(fnv1a_32(id)); }

inline DockNode leaf(std::vector<PanelTab> tabs, std::size_t active = 0) {
  DockLeaf node;
  node.tabs = std::move(tabs);
  node.active = active;
  return node;
}

// A split holds no children; they are separate entries in the tree's node list.
inline DockNode split(SplitAxis axis, float fraction) {
  DockSplit node;
  node.axis = axis;
  node.fraction = fraction;
  return node;
}

inline DockNode empty_node() { return EmptyDockNode{}; }

inline DockTree tree(std::vector<DockNode> nodes) {
  DockTree result;
  result.nodes = std::move(nodes);
  return result;
}

inline DockSurface main_surface(std::vector<DockNode> nodes) { return MainSurface{tree(std::move(nodes))}; }
inline DockSurface window_surface(std::vector<DockNode> nodes) {
  return WindowSurface{tree(std::move(nodes)), FloatingWindowState{}};
}

inline DockLayout layout(std::vector<DockSurface> surfaces) {
  DockLayout result;
  result.surfaces = std::move(surfaces);
  return result;
}

}  // namespace tavelu::desktop::testing
