#pragma once
// The edits of a dock layout: finding and removing tabs and leaves, adding
// and removing floating surfaces, splitting a node, focus, and pushing a tab
// into the focused leaf. Moving a subtree re-indexes it: the node at heap
// position q below the subtree's root r lands at the same relative position
// below the new root. Edits may leave a layout that fails the layout check;
// callers edit a copy and check it before it replaces the live layout.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "desktop/docking/dock_layout.h"

namespace tavelu::desktop {

struct TabLocation {
  std::size_t surface = 0;
  std::size_t node = 0;
  std::size_t tab = 0;

  bool operator==(const TabLocation&) const = default;
};

// The first equal tab: surfaces in order, nodes in index order, tabs in order.
std::optional<TabLocation> find_tab(const DockLayout& layout, PanelTab tab);

// Every tab of the surface's leaves, nodes in index order, tabs in order.
std::vector<PanelTab> surface_tabs(const DockTree& tree);

// The main surface's tree; a layout without one gets an empty main surface.
DockTree& main_tree(DockLayout& layout);

// ---- Subtrees ----------------------------------------------------------------------

// The heap position of relative position `relative` below the root `root`
// (relative 0 is the root itself).
std::size_t subtree_position(std::size_t root, std::size_t relative);

// Takes the subtree rooted at `root` out of the list (its slots become
// empty) and gives it in relative heap order, its root first.
std::vector<DockNode> take_subtree(std::vector<DockNode>& nodes, std::size_t root);

// Puts a subtree given in relative heap order at `root`, over what is there,
// growing the list as needed.
void place_subtree(std::vector<DockNode>& nodes, std::size_t root, std::vector<DockNode> subtree);

// ---- Edits ---------------------------------------------------------------------------

// Removes the tab. A leaf left without tabs is removed (remove_leaf); the
// active index keeps showing the same tab, or the one after the removed
// active tab (the last when it was the last).
void remove_tab(DockLayout& layout, TabLocation location);

// Removes the leaf at (surface, node): its sibling's subtree takes the
// parent's place, a root leaf leaves the tree empty. A floating surface left
// without nodes is removed and the main surface focused. Does nothing when
// the node is not a leaf.
void remove_leaf(DockLayout& layout, std::size_t surface, std::size_t node);

// Takes a floating surface out and gives it; the main surface becomes the
// focused one. The last surface is dropped, an inner one left empty. None
// (and no change) when the index names no floating surface.
std::optional<WindowSurface> remove_window_surface(DockLayout& layout, std::size_t surface);

// Adds a floating surface whose tree is one leaf of the tabs (no nodes for
// none) with a new window state, in the first empty slot after the main
// surface or at the end; its index.
std::size_t add_window_surface(DockLayout& layout, std::vector<PanelTab> tabs);

enum class SplitSide : std::uint8_t { left, right, above, below };

// Where the two halves of a split node went.
struct SplitHalves {
  std::size_t old_node = 0;
  std::size_t new_node = 0;

  bool operator==(const SplitHalves&) const = default;
};

// Splits node `node` of the tree: the node becomes a split whose first child
// (left or top) takes `fraction` of its area; the old content moves, with
// its whole subtree, to one child and a new leaf holding `tabs` (the first
// shown) goes to the side named. The focused node follows its content.
// Refused for a fraction outside 0..1 (NaN included) and for a node that is
// neither a leaf nor a split.
Result<SplitHalves, std::string> split_node(DockTree& tree, std::size_t node, SplitSide side, float fraction,
                                            std::vector<PanelTab> tabs);

inline constexpr std::string_view split_fraction_fault = "A split fraction must be from 0 to 1";
inline constexpr std::string_view split_node_fault = "Only a leaf or a split can be split";

// Makes (surface, node) the focused surface and its tree's focused node.
void set_focus(DockLayout& layout, std::size_t surface, std::size_t node);

// Appends the tab to the focused leaf of the focused surface and shows it:
// the main surface when no tree surface is focused; the first leaf of that
// tree when its focused node is not a leaf; a new root leaf in an empty
// tree. That leaf and its surface become the focused ones. Its location.
TabLocation push_to_focused_leaf(DockLayout& layout, PanelTab tab);

}  // namespace tavelu::desktop
