/*
 * Compares group trees and adjustment bodies by value and tells whether a tree holds anything
 * beyond layers. group_tree_eq checks the plain fields first, then pairs adjustments by position
 * and leaves their contents to adjustment_body_eq.
 */
#include "engine/groups/group_tree.h"

namespace tavelu::engine {
namespace {

template <typename T>
bool optional_eq(const std::optional<T>& a, const std::optional<T>& b, auto&& equal) {
  if (a.has_value() != b.has_value()) return false;
  // Both sides are known to agree on having a value, so a value in a guarantees one in b.
  return !a.has_value() || equal(*a, *b);
}

}  // namespace

bool tree_composites_items(const GroupTree& tree) { return !tree.groups.empty() || !tree.adjustments.empty(); }

// No tree answers false, the same as a tree of layers alone.
bool tree_composites_items(const std::optional<GroupTree>& tree) { return tree && tree_composites_items(*tree); }

GroupTree clone_group_tree(const GroupTree& tree) { return tree; }

AdjustmentBody copy_adjustment_body(const Adjustment& adjustment) { return adjustment.body; }

bool adjustment_body_eq(const AdjustmentBody& a, const AdjustmentBody& b) {
  // An absent target list differs from an empty one, and the order of targets counts.
  return a.visible == b.visible && a.opacity == b.opacity && a.amount == b.amount &&
         a.name == b.name && a.node_type == b.node_type && a.filter == b.filter &&
         optional_eq(a.levels, b.levels, levels_equal) && optional_eq(a.curves, b.curves, curves_equal) &&
         optional_eq(a.hsl, b.hsl,
                     [](const Hsl& x, const Hsl& y) {
                       return x.hue == y.hue && x.saturation == y.saturation && x.lightness == y.lightness;
                     }) &&
         optional_eq(a.quantization, b.quantization,
                     [](const Quantization& x, const Quantization& y) {
                       return x.effect == y.effect && x.value == y.value;
                     }) &&
         a.target_layer_ids == b.target_layer_ids;
}

bool group_tree_eq(const GroupTree& a, const GroupTree& b) {
  // Equal adjustment counts are settled here because the loop below indexes b with positions taken
  // from a.
  if (a.version != b.version || a.next_adjustment_id != b.next_adjustment_id || a.roots != b.roots ||
      a.groups != b.groups || a.adjustments.size() != b.adjustments.size()) {
    return false;
  }
  for (size_t i = 0; i < a.adjustments.size(); ++i) {
    if (a.adjustments[i].id != b.adjustments[i].id ||
        !adjustment_body_eq(a.adjustments[i].body, b.adjustments[i].body)) {
      return false;
    }
  }
  return true;
}

}  // namespace tavelu::engine
