/*
 * Turns a point over a dock leaf into a drop zone and the rectangle to highlight, by geometry
 * alone and without changing the layout. find_drop_target_on finds the leaf under the point, asks
 * pick_drop_zone for the zone, and derives the highlight from that answer. pick_drop_zone tests
 * against the same drop_zone_buttons that are handed out for drawing, so what is drawn and what is
 * hit agree.
 */
#include "desktop/windows/drop_zones.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavelu::desktop {

namespace {

constexpr float button_min_side = 24;
constexpr float button_max_side = 40;
constexpr float button_gap = 4;
constexpr float least_edge_band = 12;

// Edges count as inside, so a point on the border shared by two leaves is held by both, and
// leaf_under_point settles it by node order.
bool holds(DockRect rect, DockPoint point) {
  return point.x >= rect.min.x && point.x <= rect.max.x && point.y >= rect.min.y && point.y <= rect.max.y;
}

DockRect square(float cx, float cy, float side) {
  return DockRect{{cx - side / 2, cy - side / 2}, {cx + side / 2, cy + side / 2}};
}

// The smaller of the two, a NaN giving way to the other.
float smaller(float a, float b) {
  if (std::isnan(a)) return b;
  if (std::isnan(b)) return a;
  return std::min(a, b);
}

}  // namespace

// With the minimum above the maximum on both axes, no finite point can lie inside this rectangle.
DockRect empty_drop_highlight() {
  constexpr float inf = std::numeric_limits<float>::infinity();
  return DockRect{{inf, inf}, {-inf, -inf}};
}

std::array<DropZoneButton, 5> drop_zone_buttons(DockRect leaf, float control_height) {
  const float w = leaf.max.x - leaf.min.x;
  const float h = leaf.max.y - leaf.min.y;
  const float cx = (leaf.min.x + leaf.max.x) / 2;
  const float cy = (leaf.min.y + leaf.max.y) / 2;
  // A fifth of the shorter side caps the button even below the 24 point minimum, so the cross
  // shrinks with the leaf. Control height 26 asks for 30, but a leaf of 400 by 100 gives 20, and
  // centres 24 apart.
  const float side = smaller(std::clamp(control_height + 4, button_min_side, button_max_side), smaller(w / 5, h / 5));
  const float step = side + button_gap;
  return {DropZoneButton{square(cx - step, cy, side), "dock_left"}, DropZoneButton{square(cx + step, cy, side), "dock_right"},
          DropZoneButton{square(cx, cy - step, side), "dock_top"}, DropZoneButton{square(cx, cy + step, side), "dock_bottom"},
          DropZoneButton{square(cx, cy, side), "tab"}};
}

DockRect drop_zone_glyph(const DropZoneButton& button) {
  const DockRect& r = button.rect;
  const float cx = (r.min.x + r.max.x) / 2;
  const float cy = (r.min.y + r.max.y) / 2;
  const float w = r.max.x - r.min.x;
  const float h = r.max.y - r.min.y;
  // For a button 30 wide the box is 13.2 wide, and a side zone fills 6.6 of it.
  const DockRect box{{cx - 0.22f * w, cy - 0.22f * h}, {cx + 0.22f * w, cy + 0.22f * h}};
  if (button.zone == "dock_left") return DockRect{box.min, {cx, box.max.y}};
  if (button.zone == "dock_right") return DockRect{{cx, box.min.y}, box.max};
  if (button.zone == "dock_top") return DockRect{box.min, {box.max.x, cy}};
  if (button.zone == "dock_bottom") return DockRect{{box.min.x, cy}, box.max};
  return DockRect{{cx - 0.225f * w, cy - 0.225f * h}, {cx + 0.225f * w, cy + 0.225f * h}};
}

// Buttons win over the tab strip, and the strip wins over the edge bands; the first match ends the
// search.
std::string_view pick_drop_zone(DockRect leaf, DockPoint point, float control_height, float tab_height) {
  if (!holds(leaf, point)) return {};
  for (const DropZoneButton& button : drop_zone_buttons(leaf, control_height))
    if (holds(button.rect, point)) return button.zone;
  const float w = leaf.max.x - leaf.min.x;
  const float h = leaf.max.y - leaf.min.y;
  // Control height 26 gives 39, but a leaf of 400 by 150 limits the band to 30. A leaf only 50
  // high would give 10, which the floor below raises to 12.
  float band = std::min(1.5f * control_height, 0.2f * smaller(h, w));
  if (std::isnan(band)) band = 1.5f * control_height;
  // The constant has to be the first argument: std::max returns its first argument when the second
  // is NaN, so the band ends up a number.
  band = std::max(least_edge_band, band);
  // The strip counts only between the two side bands, so its ends still dock left, right or top,
  // while its middle stacks as a tab instead of docking on top.
  if (leaf.min.x + band < point.x && point.x < leaf.max.x - band && point.y < leaf.min.y + tab_height) return "tab";
  const float distances[] = {point.x - leaf.min.x, leaf.max.x - point.x, point.y - leaf.min.y, leaf.max.y - point.y};
  constexpr std::string_view zones[] = {"dock_left", "dock_right", "dock_top", "dock_bottom"};
  std::string_view picked;
  // Starting at the band width makes a point exactly that far from an edge pick nothing. The
  // strict comparison gives ties to the earlier edge: 10 from both the left and the bottom picks
  // "dock_left".
  float nearest = band;
  for (std::size_t edge = 0; edge < 4; ++edge) {
    if (distances[edge] < nearest) {
      nearest = distances[edge];
      picked = zones[edge];
    }
  }
  return picked;
}

DockRect zone_highlight_rect(DockRect leaf, std::string_view zone) {
  const float cx = (leaf.min.x + leaf.max.x) / 2;
  const float cy = (leaf.min.y + leaf.max.y) / 2;
  if (zone == "dock_left") return DockRect{leaf.min, {cx, leaf.max.y}};
  if (zone == "dock_right") return DockRect{{cx, leaf.min.y}, leaf.max};
  if (zone == "dock_top") return DockRect{leaf.min, {leaf.max.x, cy}};
  if (zone == "dock_bottom") return DockRect{{leaf.min.x, cy}, leaf.max};
  return leaf;
}

std::optional<std::size_t> leaf_under_point(const DockTree& tree, DockPoint point) {
  for (std::size_t node = 0; node < tree.nodes.size(); ++node)
    if (const DockLeaf* leaf = leaf_of(tree.nodes[node]); leaf != nullptr && holds(leaf->rect, point)) return node;
  return std::nullopt;
}

std::optional<DropTarget> find_drop_target_on(const DockLayout& layout, std::size_t surface, DockPoint point,
                                              float control_height, float tab_height, DockRect empty_main_area) {
  const DockTree* tree = surface_tree(layout, surface);
  if (tree == nullptr) return std::nullopt;
  DropTarget target;
  target.surface = surface;
  // An empty main window has no leaf to search, so the given area stands in for it. target_tab
  // stays unset, which perform_group_drop takes as the sign to move the whole layout. A float
  // without nodes falls through and finds no leaf.
  if (surface == 0 && tree->nodes.empty()) {
    if (!holds(empty_main_area, point)) return std::nullopt;
    // Any zone fills the empty main window.
    target.zone = "dock_right";
    target.highlight = empty_main_area;
    return target;
  }
  const std::optional<std::size_t> node = leaf_under_point(*tree, point);
  if (!node) return std::nullopt;
  const DockLeaf& leaf = *leaf_of(tree->nodes[*node]);
  // The check guards against an active index past the end, as in a leaf without tabs; target_tab
  // is then left unset.
  if (leaf.active < leaf.tabs.size()) target.target_tab = leaf.tabs[leaf.active];
  target.zone = pick_drop_zone(leaf.rect, point, control_height, tab_height);
  // A point in the leaf but in no zone still returns a target, with its buttons and the empty
  // highlight, so the buttons can be shown before one is reached.
  if (!target.zone.empty()) target.highlight = zone_highlight_rect(leaf.rect, target.zone);
  const auto buttons = drop_zone_buttons(leaf.rect, control_height);
  target.buttons.assign(buttons.begin(), buttons.end());
  return target;
}

}  // namespace tavelu::desktop
