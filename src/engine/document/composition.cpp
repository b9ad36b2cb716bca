/*
 * Builds compositions field by field, from a live document or from another composition, and
 * compares raster attributes with values recorded earlier. Graphs, workflow nodes and group trees
 * go through their own clone functions, while the remaining fields are assigned directly. Both
 * copying functions name each field by hand, so a field added to Composition has to be added to
 * both, or it keeps its default in the copy.
 */
#include "engine/document/composition.h"

#include "engine/detail/invariant.h"
#include "engine/document/document.h"
#include "engine/groups/group_walks.h"

namespace tavelu::engine {

Composition snapshot_document_state(const Document& document) {
  Composition snapshot;
  snapshot.raster_masks = document.masks.state;
  snapshot.last_transform = document.last_transform;
  snapshot.graph = clone_graph(document.compositing.graph);
  snapshot.layers.reserve(document.layers.rasters.size());
  for (const Raster& raster : document.layers.rasters) {
    snapshot.layers.push_back({raster.visible, raster.opacity, raster.blend_mode});
  }
  snapshot.workflow.version = document.workflow.version;
  snapshot.workflow.nodes = clone_workflow_nodes(document.workflow.nodes);
  snapshot.workflow.edges = document.workflow.edges;
  snapshot.layer_metadata = document.layers.records;
  snapshot.selected_layer_ids = document.layers.selected_ids;
  if (document.layers.groups) {
    snapshot.groups = clone_group_tree(*document.layers.groups);
  } else if (document.layers.next_adjustment_id != 0) {
    // Composition has no field of its own for the adjustment id counter, so without a group tree a
    // flat one is built from the records to carry it. When the counter is 0 as well, groups stays
    // empty.
    GroupTree flat = flat_group_tree(document.layers.records, document.layers.next_adjustment_id);
    flat.version = 3;
    snapshot.groups = std::move(flat);
  }
  snapshot.document_info = document.document_info;
  snapshot.next_layer_id = document.layers.next_layer_id;
  snapshot.next_group_id = stored_next_group_id(document.layers.next_group_id);
  snapshot.selection = document.selection;
  return snapshot;
}

Composition clone_composition(const Composition& composition) {
  Composition copy;
  copy.raster_masks = composition.raster_masks;
  copy.last_transform = composition.last_transform;
  copy.graph = clone_graph(composition.graph);
  copy.layers = composition.layers;
  copy.workflow.version = composition.workflow.version;
  copy.workflow.nodes = clone_workflow_nodes(composition.workflow.nodes);
  copy.workflow.edges = composition.workflow.edges;
  copy.layer_metadata = composition.layer_metadata;
  copy.selected_layer_ids = composition.selected_layer_ids;
  if (composition.groups) copy.groups = clone_group_tree(*composition.groups);
  copy.document_info = composition.document_info;
  copy.next_layer_id = composition.next_layer_id;
  // The source already holds the stored form, with 1 written as 0, so no conversion is needed
  // here.
  copy.next_group_id = composition.next_group_id;
  copy.selection = composition.selection;
  return copy;
}

bool raster_stack_changed_since_admission(const Document& document,
                                          const std::vector<uint32_t>& blend_modes,
                                          const std::vector<uint8_t>& opacities, uint64_t& position) {
  // The recorded lists may be longer than the raster list but not shorter, since both are indexed
  // by raster position below.
  detail::require(blend_modes.size() >= document.layers.rasters.size() &&
                      opacities.size() >= document.layers.rasters.size(),
                  "assertion failed: a recorded value for every raster");
  while (position < document.layers.rasters.size()) {
    const Raster& raster = document.layers.rasters[position];
    const uint64_t index = position;
    // Advancing before the comparison lets a repeated call resume after the raster it just
    // reported. If rasters 1 and 3 of four differ, successive calls return true with position 2,
    // true with position 4, then false.
    ++position;
    if (raster.blend_mode != blend_modes[index] || raster.opacity != opacities[index]) return true;
  }
  return false;
}

}  // namespace tavelu::engine
