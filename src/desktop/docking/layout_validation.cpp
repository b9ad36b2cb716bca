/*
 * Decides whether the surfaces of a layout fit together. A first pass checks the trees one by one,
 * walking from the root; a second gathers the tabs of all leaves, since the canvas, count and
 * duplicate rules span surfaces.
 */
#include "desktop/docking/layout_validation.h"

#include <cmath>
#include <vector>

namespace tavelu::desktop {

namespace {

// Only a main surface may have no nodes at all; a floating one needs a root.
bool tree_is_consistent(const DockTree& tree, bool may_be_empty) {
  const std::vector<DockNode>& nodes = tree.nodes;
  if (nodes.empty()) return may_be_empty;
  if (nodes.size() > max_dock_tree_nodes) return false;
  std::vector<bool> visited(nodes.size(), false);
  std::vector<std::size_t> stack{0};
  while (!stack.empty()) {
    const std::size_t index = stack.back();
    stack.pop_back();
    // A split in slot 0 of a two-node list pushes 1 and 2, and 2 fails here because the child has
    // no slot.
    if (index >= nodes.size() || visited[index]) return false;
    visited[index] = true;
    const DockNode& node = nodes[index];
    if (is_empty_node(node)) return false;
    if (const DockLeaf* leaf = leaf_of(node)) {
      if (leaf->tabs.empty() || leaf->active >= leaf->tabs.size() || !std::isfinite(leaf->scroll)) return false;
    } else {
      const DockSplit& split = *split_of(node);
      // Written so that a NaN fails too.
      if (!(split.fraction >= 0.0f && split.fraction <= 1.0f)) return false;
      stack.push_back(2 * index + 1);
      stack.push_back(2 * index + 2);
    }
  }
  // A node that no split leads to would never be reached from the root, so such slots must be
  // empty.
  for (std::size_t index = 0; index < nodes.size(); ++index)
    if (!visited[index] && !is_empty_node(nodes[index])) return false;
  return true;
}

}  // namespace

bool validate_saved_dock_layout(std::span<const DockSurface> surfaces) {
  if (surfaces.empty() || surfaces.size() > max_dock_surfaces) return false;
  if (!std::holds_alternative<MainSurface>(surfaces[0])) return false;
  for (const DockSurface& surface : surfaces) {
    const DockTree* tree = tree_of(surface);
    if (tree == nullptr) continue;
    if (!tree_is_consistent(*tree, std::holds_alternative<MainSurface>(surface))) return false;
  }

  std::vector<PanelTab> tabs;
  std::size_t canvas_tabs = 0;
  for (const DockSurface& surface : surfaces) {
    const DockTree* tree = tree_of(surface);
    if (tree == nullptr) continue;
    for (const DockNode& node : tree->nodes) {
      const DockLeaf* leaf = leaf_of(node);
      if (leaf == nullptr) continue;
      for (const PanelTab& tab : leaf->tabs) {
        if (tab.kind == PanelKind::canvas) ++canvas_tabs;
        tabs.push_back(tab);
        // Counted as gathered, so a huge leaf list stops early.
        if (canvas_tabs > 1 || tabs.size() > max_dock_tabs) return false;
      }
    }
  }
  // Compares all pairs, which the tab limit keeps to 128 * 127 / 2 = 8128 comparisons.
  for (std::size_t i = 1; i < tabs.size(); ++i)
    for (std::size_t j = 0; j < i; ++j)
      if (tabs[i] == tabs[j]) return false;
  return true;
}

}  // namespace tavelu::desktop
