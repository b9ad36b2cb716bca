#include "engine/replay/state_equality.h"

#include "engine/edits/canvas_geometry.h"

namespace tavelu::engine::replay {

bool composition_equal(const Composition& a, const Composition& b) {
  const bool groups_equal = a.groups.has_value() == b.groups.has_value() && (!a.groups || group_tree_eq(*a.groups, *b.groups));
  return compositing_graph_eq(a.graph, b.graph) && groups_equal && a.workflow == b.workflow && a.layers == b.layers &&
         layer_lists_equal(a.layer_metadata, b.layer_metadata) &&
         selections_equal(a.selection.current, a.selection.previous, b.selection.current, b.selection.previous) &&
         a.last_transform == b.last_transform && a.next_layer_id == b.next_layer_id &&
         a.next_group_id == b.next_group_id && a.document_info == b.document_info &&
         a.selected_layer_ids == b.selected_layer_ids && a.raster_masks == b.raster_masks;
}

// The defaulted comparisons compare every float as a number, the tip by its
// shared bitmap or its text, and the variation's five amounts and seed.
bool parameters_equal(const Parameters& a, const Parameters& b) { return a == b; }

bool view_equal(const View& a, const View& b) { return a == b; }

}  // namespace tavelu::engine::replay
