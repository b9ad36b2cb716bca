/*
 * Looks up trees and leaves inside a layout and builds the smallest layouts. Each const lookup
 * rests on the simpler one before it and answers a wrong index or kind with null, and the mutable
 * overloads borrow those results. The pointers reach into the layout's own vectors, so growing a
 * vector can leave them dangling.
 */
#include "desktop/docking/dock_layout.h"

#include <utility>

namespace tavelu::desktop {

const DockTree* tree_of(const DockSurface& surface) {
  if (const auto* main = std::get_if<MainSurface>(&surface)) return &main->tree;
  if (const auto* window = std::get_if<WindowSurface>(&surface)) return &window->tree;
  return nullptr;
}

// as_const picks the const overload; without it this would call itself forever. Casting const away
// is sound because the caller's surface is mutable.
DockTree* tree_of(DockSurface& surface) { return const_cast<DockTree*>(tree_of(std::as_const(surface))); }

const DockTree* surface_tree(const DockLayout& layout, std::size_t index) {
  return index < layout.surfaces.size() ? tree_of(layout.surfaces[index]) : nullptr;
}

DockTree* surface_tree(DockLayout& layout, std::size_t index) {
  return const_cast<DockTree*>(surface_tree(std::as_const(layout), index));
}

const DockLeaf* leaf_at(const DockLayout& layout, std::size_t surface, std::size_t node) {
  const DockTree* tree = surface_tree(layout, surface);
  return tree != nullptr && node < tree->nodes.size() ? leaf_of(tree->nodes[node]) : nullptr;
}

DockLeaf* leaf_at(DockLayout& layout, std::size_t surface, std::size_t node) {
  return const_cast<DockLeaf*>(leaf_at(std::as_const(layout), surface, node));
}

DockTree tree_with_leaf(std::vector<PanelTab> tabs) {
  DockTree tree;
  // Without tabs the tree keeps no node, so no leaf with an empty tab list arises.
  if (!tabs.empty()) {
    DockLeaf leaf;
    leaf.tabs = std::move(tabs);
    tree.nodes.emplace_back(std::move(leaf));
  }
  return tree;
}

DockLayout layout_with_main_leaf(std::vector<PanelTab> tabs) {
  DockLayout layout;
  layout.surfaces.emplace_back(MainSurface{tree_with_leaf(std::move(tabs))});
  return layout;
}

}  // namespace tavelu::desktop
