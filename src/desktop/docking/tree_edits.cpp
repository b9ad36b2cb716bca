/*
 * Edits the dock layout, whose trees are flat vectors in heap order: the children of slot i are 2i
 * + 1 and 2i + 2, and unused slots hold an empty node. Position encodes structure, so splitting a
 * node or removing a leaf moves a whole subtree: take_subtree lifts it out, place_subtree writes
 * it back under another root, and the focus is converted to match. Node indices found before such
 * an edit may name something else afterwards, so look them up again with find_tab.
 */
#include "desktop/docking/tree_edits.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tavelu::desktop {

namespace {

// The relative position of `position` below `root`, when it lies there.
// Positions are node indices, far below 2^63, so the depth fits a shift.
std::optional<std::size_t> relative_in_subtree(std::size_t root, std::size_t position) {
  std::size_t depth = 0;
  // Climbs from parent to parent, counting levels, until it reaches or passes the root; passing it
  // means the position lies outside. For root 2 and position 6 one step reaches 2, the width is 2,
  // and the result is 6 - 5 + 1 = 2, the right child.
  std::size_t at = position;
  while (at > root) {
    at = (at - 1) / 2;
    ++depth;
  }
  if (at != root) return std::nullopt;
  const std::size_t width = std::size_t{1} << depth;
  return position - ((root + 1) * width - 1) + (width - 1);
}

void trim_trailing_empty(std::vector<DockNode>& nodes) {
  while (!nodes.empty() && is_empty_node(nodes.back())) nodes.pop_back();
}

}  // namespace

DockTree& main_tree(DockLayout& layout) {
  if (layout.surfaces.empty()) layout.surfaces.emplace_back(MainSurface{});
  // A surface 0 without a tree is replaced by an empty main one, so the dereference below is never
  // null.
  if (tree_of(layout.surfaces[0]) == nullptr) layout.surfaces[0] = MainSurface{};
  return *tree_of(layout.surfaces[0]);
}

// Searches surfaces, then nodes, then tabs in ascending order, so the main surface wins if a tab
// occurs twice.
std::optional<TabLocation> find_tab(const DockLayout& layout, PanelTab tab) {
  for (std::size_t surface = 0; surface < layout.surfaces.size(); ++surface) {
    const DockTree* tree = tree_of(layout.surfaces[surface]);
    if (tree == nullptr) continue;
    for (std::size_t node = 0; node < tree->nodes.size(); ++node) {
      const DockLeaf* leaf = leaf_of(tree->nodes[node]);
      if (leaf == nullptr) continue;
      const auto found = std::find(leaf->tabs.begin(), leaf->tabs.end(), tab);
      if (found != leaf->tabs.end())
        return TabLocation{surface, node, static_cast<std::size_t>(found - leaf->tabs.begin())};
    }
  }
  return std::nullopt;
}

std::vector<PanelTab> surface_tabs(const DockTree& tree) {
  std::vector<PanelTab> tabs;
  for (const DockNode& node : tree.nodes)
    if (const DockLeaf* leaf = leaf_of(node)) tabs.insert(tabs.end(), leaf->tabs.begin(), leaf->tabs.end());
  return tabs;
}

// The inverse of relative_in_subtree. For root 2 and relative 1 the depth is 1 and the width 2,
// which gives 3 * 2 - 1 + 0 = 5, the left child of 2.
std::size_t subtree_position(std::size_t root, std::size_t relative) {
  std::size_t depth = 0;
  while ((std::size_t{2} << depth) - 1 <= relative) ++depth;
  const std::size_t width = std::size_t{1} << depth;
  return (root + 1) * width - 1 + (relative - (width - 1));
}

// Moves the subtree out level by level, leaving empty nodes behind. `nodes` keeps its length, so
// the caller has to refill or trim it.
std::vector<DockNode> take_subtree(std::vector<DockNode>& nodes, std::size_t root) {
  std::vector<DockNode> subtree;
  std::size_t level_start = 0;  // relative position of the level's first slot
  for (std::size_t width = 1;; width *= 2) {
    const std::size_t first = (root + 1) * width - 1;
    if (first >= nodes.size()) break;
    // The vector may end in the middle of a level, so only the slots that exist are moved.
    const std::size_t count = std::min(width, nodes.size() - first);
    subtree.resize(level_start + count);
    for (std::size_t j = 0; j < count; ++j) subtree[level_start + j] = std::exchange(nodes[first + j], EmptyDockNode{});
    level_start += width;
  }
  trim_trailing_empty(subtree);
  return subtree;
}

void place_subtree(std::vector<DockNode>& nodes, std::size_t root, std::vector<DockNode> subtree) {
  trim_trailing_empty(subtree);
  for (std::size_t relative = 0; relative < subtree.size(); ++relative) {
    const std::size_t position = subtree_position(root, relative);
    // An empty node past the end is skipped so that it does not lengthen the vector; within the
    // vector it is written and clears the slot.
    if (is_empty_node(subtree[relative]) && position >= nodes.size()) continue;
    if (position >= nodes.size()) nodes.resize(position + 1);
    nodes[position] = std::move(subtree[relative]);
  }
}

void remove_tab(DockLayout& layout, TabLocation location) {
  DockLeaf* leaf = leaf_at(layout, location.surface, location.node);
  if (leaf == nullptr || location.tab >= leaf->tabs.size()) return;
  leaf->tabs.erase(leaf->tabs.begin() + static_cast<std::ptrdiff_t>(location.tab));
  if (leaf->tabs.empty()) {
    remove_leaf(layout, location.surface, location.node);
    return;
  }
  // Keeps the same tab active when one before it goes: with active 2, removing tab 0 makes it 1.
  // If the active tab itself goes, the next one takes over, or the new last one.
  if (location.tab < leaf->active) --leaf->active;
  leaf->active = std::min(leaf->active, leaf->tabs.size() - 1);
}

// Removes a leaf by letting its sibling's subtree take the parent's place. Removing node 1 of a
// split root moves 2 to 0, 5 to 1 and 6 to 2.
void remove_leaf(DockLayout& layout, std::size_t surface, std::size_t node) {
  DockTree* tree = surface_tree(layout, surface);
  if (tree == nullptr || node >= tree->nodes.size() || leaf_of(tree->nodes[node]) == nullptr) return;
  std::vector<DockNode>& nodes = tree->nodes;
  const std::optional<std::size_t> focus = tree->focused_node;
  const std::size_t size_before = nodes.size();
  if (node == 0) {
    nodes.clear();
    tree->focused_node.reset();
  } else {
    const std::size_t parent = (node - 1) / 2;
    const std::size_t sibling = node % 2 == 1 ? node + 1 : node - 1;
    // The sibling has to be lifted out before anything is written at the parent, because its new
    // slots overlap those of the two old halves.
    std::vector<DockNode> kept = take_subtree(nodes, sibling);
    take_subtree(nodes, node);
    nodes[parent] = EmptyDockNode{};
    place_subtree(nodes, parent, std::move(kept));
    trim_trailing_empty(nodes);
    tree->focused_node.reset();
    // A focus that names no node (read from a file, say) means no focus.
    if (focus && *focus < size_before && *focus != node && *focus != parent) {
      // A focus within the sibling moves up with it, from 5 to 1 in the example above, and one
      // outside the parent's subtree stays as it was. Otherwise the tree is left without a focus.
      if (const auto relative = relative_in_subtree(sibling, *focus))
        tree->focused_node = subtree_position(parent, *relative);
      else if (!relative_in_subtree(parent, *focus))
        tree->focused_node = focus;
    }
  }
  // A floating window does not outlive its last leaf, whereas the main surface stays with an empty
  // tree.
  if (nodes.empty() && std::holds_alternative<WindowSurface>(layout.surfaces[surface]))
    remove_window_surface(layout, surface);
}

std::optional<WindowSurface> remove_window_surface(DockLayout& layout, std::size_t surface) {
  if (surface == 0 || surface >= layout.surfaces.size()) return std::nullopt;
  auto* window = std::get_if<WindowSurface>(&layout.surfaces[surface]);
  if (window == nullptr) return std::nullopt;
  WindowSurface taken = std::move(*window);
  // Only the last surface is popped; an earlier one becomes an empty placeholder, so the indices
  // of the surfaces after it stay valid.
  if (surface + 1 == layout.surfaces.size())
    layout.surfaces.pop_back();
  else
    layout.surfaces[surface] = EmptySurface{};
  layout.focused_surface = 0;
  return taken;
}

std::size_t add_window_surface(DockLayout& layout, std::vector<PanelTab> tabs) {
  // Makes sure surface 0 exists, so that a new window never takes the main area's index.
  main_tree(layout);
  WindowSurface window{tree_with_leaf(std::move(tabs)), FloatingWindowState{}};
  for (std::size_t index = 1; index < layout.surfaces.size(); ++index) {
    // Reuses a placeholder left by remove_window_surface before the list is made longer.
    if (std::holds_alternative<EmptySurface>(layout.surfaces[index])) {
      layout.surfaces[index] = std::move(window);
      return index;
    }
  }
  layout.surfaces.emplace_back(std::move(window));
  return layout.surfaces.size() - 1;
}

Result<SplitHalves, std::string> split_node(DockTree& tree, std::size_t node, SplitSide side, float fraction,
                                            std::vector<PanelTab> tabs) {
  // Written as a negated range test so that NaN is refused too.
  if (!(fraction >= 0.0f && fraction <= 1.0f)) return fail(std::string(split_fraction_fault));
  if (node >= tree.nodes.size() || is_empty_node(tree.nodes[node])) return fail(std::string(split_node_fault));

  const bool new_first = side == SplitSide::left || side == SplitSide::above;
  // The left or upper half is the lower index. Splitting node 1 to the right puts the old content
  // at 3 and the new leaf at 4; splitting to the left swaps them.
  const SplitHalves halves{new_first ? 2 * node + 2 : 2 * node + 1, new_first ? 2 * node + 1 : 2 * node + 2};
  DockSplit split;
  split.axis = side == SplitSide::left || side == SplitSide::right ? SplitAxis::horizontal : SplitAxis::vertical;
  split.fraction = fraction;
  const DockNode& old_content = tree.nodes[node];
  // The rect has to be copied before take_subtree empties this slot.
  split.rect = leaf_of(old_content) != nullptr ? leaf_of(old_content)->rect : split_of(old_content)->rect;

  std::vector<DockNode>& nodes = tree.nodes;
  const std::size_t size_before = nodes.size();
  // The old subtree sinks one level, which frees `node` for the split and leaves the new half's
  // slot empty.
  place_subtree(nodes, halves.old_node, take_subtree(nodes, node));
  nodes[node] = split;
  if (halves.new_node >= nodes.size()) nodes.resize(halves.new_node + 1);
  DockLeaf leaf;
  leaf.tabs = std::move(tabs);
  nodes[halves.new_node] = std::move(leaf);

  // The focus follows the old content and does not go to the new leaf; callers that want it there
  // call set_focus. The size from before the split is used because the vector may have grown and
  // made a stale index look valid.
  if (tree.focused_node && *tree.focused_node < size_before) {
    if (const auto relative = relative_in_subtree(node, *tree.focused_node))
      tree.focused_node = subtree_position(halves.old_node, *relative);
  }
  return halves;
}

void set_focus(DockLayout& layout, std::size_t surface, std::size_t node) {
  layout.focused_surface = surface;
  if (DockTree* tree = surface_tree(layout, surface)) tree->focused_node = node;
}

// Falls back step by step: an unset focused surface, or one without a tree, means surface 0, and a
// focus that is not a leaf means the first leaf in node order. The new tab becomes active and its
// leaf focused.
TabLocation push_to_focused_leaf(DockLayout& layout, PanelTab tab) {
  std::size_t surface = 0;
  if (layout.focused_surface && surface_tree(layout, *layout.focused_surface) != nullptr)
    surface = *layout.focused_surface;
  DockTree& tree = surface == 0 ? main_tree(layout) : *surface_tree(layout, surface);

  std::optional<std::size_t> node;
  if (tree.focused_node && *tree.focused_node < tree.nodes.size() && leaf_of(tree.nodes[*tree.focused_node]))
    node = tree.focused_node;
  for (std::size_t index = 0; !node && index < tree.nodes.size(); ++index)
    if (leaf_of(tree.nodes[index]) != nullptr) node = index;
  if (!node) {
    // An empty tree, or one without any leaf (never a valid one).
    tree.nodes.assign(1, DockLeaf{});
    node = 0;
  }
  DockLeaf& leaf = *leaf_of(tree.nodes[*node]);
  leaf.tabs.push_back(tab);
  leaf.active = leaf.tabs.size() - 1;
  set_focus(layout, surface, *node);
  return TabLocation{surface, *node, leaf.active};
}

}  // namespace tavelu::desktop
