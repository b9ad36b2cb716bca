/*
 * Compares a live document or a snapshot with a recorded composition, member by member.
 * document_state_equal reads the live layers in place, except in the flat-tree case, where it
 * takes a snapshot and hands it to composition_equal. The members are listed by hand in both
 * functions, so one added to Composition is ignored until it is added to each of them.
 */
#include "engine/replay/state_equality.h"

#include "engine/edits/canvas_geometry.h"

namespace tavelu::engine::replay {

bool composition_equal(const Composition& a, const Composition& b) {
  // Presence is compared first, so a missing tree equals a missing tree but not an empty one, and
  // both optionals are set by the time they are dereferenced.
  const bool groups_equal = a.groups.has_value() == b.groups.has_value() && (!a.groups || group_tree_eq(*a.groups, *b.groups));
  return compositing_graph_eq(a.graph, b.graph) && groups_equal && a.workflow == b.workflow && a.layers == b.layers &&
         layer_lists_equal(a.layer_metadata, b.layer_metadata) &&
         selections_equal(a.selection.current, a.selection.previous, b.selection.current, b.selection.previous) &&
         a.last_transform == b.last_transform && a.next_layer_id == b.next_layer_id &&
         a.next_group_id == b.next_group_id && a.document_info == b.document_info &&
         a.selected_layer_ids == b.selected_layer_ids && a.raster_masks == b.raster_masks;
}

bool document_state_equal(const Document& document, const Composition& recorded) {
  const LayerStack& layers = document.layers;
  // A document without groups but with adjustment ids is stored as a flat tree: compared as stored.
  if (!layers.groups && layers.next_adjustment_id != 0)
    return composition_equal(snapshot_document_state(document), recorded);
  const bool groups_equal = layers.groups.has_value() == recorded.groups.has_value() &&
                            (!layers.groups || group_tree_eq(*layers.groups, *recorded.groups));
  const auto same_composition = [&] {
    // Equal counts come first because the loop indexes both lists by the same i.
    if (layers.rasters.size() != recorded.layers.size()) return false;
    for (std::size_t i = 0; i < layers.rasters.size(); ++i) {
      const Raster& raster = layers.rasters[i];
      // The recorded form keeps visibility, opacity and blend mode, so a difference in pixels does
      // not show here.
      if (!(LayerComposition{raster.visible, raster.opacity, raster.blend_mode} == recorded.layers[i])) return false;
    }
    return true;
  };
  const SelectionState& selection = document.selection;
  // The live group allocator goes through stored_next_group_id before it is compared, as the
  // recorded side holds the stored form.
  return compositing_graph_eq(document.compositing.graph, recorded.graph) && groups_equal &&
         document.workflow == recorded.workflow && same_composition() &&
         layer_lists_equal(layers.records, recorded.layer_metadata) &&
         selections_equal(selection.current, selection.previous, recorded.selection.current,
                          recorded.selection.previous) &&
         document.last_transform == recorded.last_transform && layers.next_layer_id == recorded.next_layer_id &&
         stored_next_group_id(layers.next_group_id) == recorded.next_group_id &&
         document.document_info == recorded.document_info && layers.selected_ids == recorded.selected_layer_ids &&
         document.masks.state == recorded.raster_masks;
}

// The defaulted comparisons compare every float as a number, the tip by its
// shared bitmap or its text, and the variation's five amounts and seed.
bool parameters_equal(const Parameters& a, const Parameters& b) { return a == b; }

bool view_equal(const View& a, const View& b) { return a == b; }

}  // namespace tavelu::engine::replay
