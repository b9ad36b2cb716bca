/*
 * Turns a split's fraction into rectangles, and a dragged midline back into a fraction. lay_out
 * starts at heap index 0 and lay_out_subtree recurses from there, sending each split's fraction
 * through shown_fraction and then split_areas, which cuts the area around separator_rect. Layout
 * writes only the rect and body of reached nodes, so stored fractions survive it.
 */
#include "ui/dock/dock_tree.h"

#include <algorithm>
#include <cmath>

namespace tavelu::ui::dock {

namespace {

float along_min(const Rect& rect, SplitAxis axis) { return axis == SplitAxis::horizontal ? rect.min.x : rect.min.y; }
float along_max(const Rect& rect, SplitAxis axis) { return axis == SplitAxis::horizontal ? rect.max.x : rect.max.y; }

}  // namespace

float separator_midline(const Rect& split, SplitAxis axis, float fraction) {
  const float low = along_min(split, axis);
  const float high = along_max(split, axis);
  // Clamping alone would let NaN through, so a fraction that is not finite falls back to the
  // middle. A split from 100 to 301 at 0.5 has its midline at 200.5, rounded to 201.
  const float share = std::isfinite(fraction) ? std::clamp(fraction, 0.0f, 1.0f) : 0.5f;
  return std::round(low + (high - low) * share);
}

Rect separator_rect(const Rect& split, SplitAxis axis, float fraction, float width) {
  const float mid = separator_midline(split, axis, fraction);
  const float half = width * 0.5f;
  if (axis == SplitAxis::horizontal) return Rect{ImVec2(mid - half, split.min.y), ImVec2(mid + half, split.max.y)};
  return Rect{ImVec2(split.min.x, mid - half), ImVec2(split.max.x, mid + half)};
}

SplitAreas split_areas(const Rect& split, SplitAxis axis, float fraction, float width) {
  const Rect separator = separator_rect(split, axis, fraction, width);
  SplitAreas areas{split, split};
  if (axis == SplitAxis::horizontal) {
    // Near fraction 0 or 1 the separator sticks out past the split, so each child's cut edge is
    // held inside it. A split from 0 to 100 at fraction 0 with width 6 has its separator at -3 to
    // 3: the first child is empty at 0, the second runs from 3 to 100.
    areas.first.max.x = std::max(split.min.x, separator.min.x);
    areas.second.min.x = std::min(split.max.x, separator.max.x);
  } else {
    areas.first.max.y = std::max(split.min.y, separator.min.y);
    areas.second.min.y = std::min(split.max.y, separator.max.y);
  }
  return areas;
}

float shown_fraction(const Rect& split, SplitAxis axis, float fraction, float limit) {
  const float length = along_max(split, axis) - along_min(split, axis);
  // The negated comparisons also catch NaN. The length test keeps the lower clamp bound from
  // passing the upper one, which std::clamp does not allow. With length 200 and limit 50, a
  // fraction of 0.1 is shown as 0.25.
  if (!(limit > 0.0f) || !(length >= 2.0f * limit) || !std::isfinite(fraction)) return fraction;
  return std::clamp(fraction, limit / length, 1.0f - limit / length);
}

void lay_out_subtree(Tree& tree, std::size_t node, const Rect& area, float separator_width, float tab_bar_height,
                     float limit) {
  // Ends the recursion for child indices past the end of the vector, so a split in the last row
  // needs no slots for its children.
  if (node >= tree.size()) return;
  Node& current = tree[node];
  current.rect = area;
  if (current.kind == NodeKind::leaf) {
    current.body = area;
    // A leaf lower than its tab bar gets a body of zero height at its bottom edge, not an inverted
    // one.
    current.body.min.y = std::min(area.max.y, area.min.y + tab_bar_height);
  } else if (current.kind == NodeKind::split) {
    const float fraction = shown_fraction(area, current.axis, current.fraction, limit);
    const SplitAreas areas = split_areas(area, current.axis, fraction, separator_width);
    lay_out_subtree(tree, 2 * node + 1, areas.first, separator_width, tab_bar_height, limit);
    lay_out_subtree(tree, 2 * node + 2, areas.second, separator_width, tab_bar_height, limit);
  }
}

void lay_out(Tree& tree, const Rect& area, float separator_width, float tab_bar_height, float limit) {
  lay_out_subtree(tree, 0, area, separator_width, tab_bar_height, limit);
}

float dragged_fraction(const Rect& split, SplitAxis axis, float midline, float limit, float fraction) {
  const float low = along_min(split, axis);
  const float high = along_max(split, axis);
  const float length = high - low;
  // A length of zero would divide by zero below. For a split from 100 to 300 with limit 50, a
  // midline of 120 is held at 150 and gives 0.25.
  if (!(length > 0.0f) || !(length >= 2.0f * limit) || !std::isfinite(midline)) return fraction;
  const float clamped = std::clamp(midline, low + limit, high - limit);
  return std::clamp((clamped - low) / length, 0.0f, 1.0f);
}

}  // namespace tavelu::ui::dock
