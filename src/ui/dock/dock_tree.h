#pragma once
// The shape of a dock tree as the widget sees it: nodes by heap index (the
// children of node i are 2i+1 and 2i+2), each empty, a leaf with its tab
// count and shown tab, or a split with its axis and the first child's
// share. The widget knows nothing of what a tab shows; the caller keeps
// that beside the shape. Layout is pure: rectangles from the area, the
// separator width and the tab bar height.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <imgui.h>

namespace tavelu::ui::dock {

// In points of the window the dock area is drawn in.
struct Rect {
  ImVec2 min;
  ImVec2 max;

  float width() const { return max.x - min.x; }
  float height() const { return max.y - min.y; }
  ImVec2 centre() const { return ImVec2((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f); }
  bool contains(ImVec2 point) const {
    return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y;
  }
  bool operator==(const Rect& other) const {
    return min.x == other.min.x && min.y == other.min.y && max.x == other.max.x && max.y == other.max.y;
  }
};

// Vertical: the first child above the second; horizontal: the first child
// left of the second.
enum class SplitAxis : std::uint8_t { vertical, horizontal };

enum class NodeKind : std::uint8_t { empty, leaf, split };

struct Node {
  NodeKind kind = NodeKind::empty;
  // Splits.
  SplitAxis axis = SplitAxis::horizontal;
  float fraction = 0.5f;
  // Leaves.
  std::size_t tab_count = 0;
  std::size_t active = 0;
  // Filled by the layout: the node's area and, for a leaf, its body (the
  // area below the tab bar).
  Rect rect;
  Rect body;
};

using Tree = std::vector<Node>;

inline Node leaf_node(std::size_t tab_count, std::size_t active = 0) {
  Node node;
  node.kind = NodeKind::leaf;
  node.tab_count = tab_count;
  node.active = active;
  return node;
}

inline Node split_node(SplitAxis axis, float fraction) {
  Node node;
  node.kind = NodeKind::split;
  node.axis = axis;
  node.fraction = fraction;
  return node;
}

// The midline of a split's separator: the first child's share of the
// length along the axis, rounded to a whole point.
float separator_midline(const Rect& split, SplitAxis axis, float fraction);

// The separator of a split, `width` across, spanning the split.
Rect separator_rect(const Rect& split, SplitAxis axis, float fraction, float width);

// The two children's areas on either side of the separator.
struct SplitAreas {
  Rect first;
  Rect second;
};
SplitAreas split_areas(const Rect& split, SplitAxis axis, float fraction, float width);

// The fraction a split is shown at: its own, moved so that the midline
// lies at least `limit` points from either end, as a drag would leave it.
// A split shorter than twice the limit shows its own fraction. The stored
// fraction is kept, so a window made small and large again gets back its
// shares.
float shown_fraction(const Rect& split, SplitAxis axis, float fraction, float limit);

// Lays the tree out in `area` from the root: every reached node gets its
// rectangle, every leaf its body below a tab bar `tab_bar_height` high;
// splits at their shown fraction under `limit`. Slots that are not reached
// keep what they had.
void lay_out(Tree& tree, const Rect& area, float separator_width, float tab_bar_height, float limit = 0);

// Lays out the subtree rooted at `node` in `area`.
void lay_out_subtree(Tree& tree, std::size_t node, const Rect& area, float separator_width, float tab_bar_height,
                     float limit = 0);

// The fraction a separator dragged to `midline` (a coordinate along the
// axis) gives: the midline stays at least `limit` points from either end
// of the split. A split shorter than twice the limit keeps `fraction`.
float dragged_fraction(const Rect& split, SplitAxis axis, float midline, float limit, float fraction);

}  // namespace tavelu::ui::dock
