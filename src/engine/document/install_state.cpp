/*
 * Replaces the non-pixel parts of a live document in an order where later steps rely on earlier
 * ones. Masks go in first, then groups, records and id counters, then the graph, which is
 * validated against the rasters already present. The derived composition is refreshed only once
 * all of these are in place, and full damage makes the next render redo the canvas. Id counters
 * take the larger of the live and the restored value, so going back in history does not reissue
 * ids.
 */
#include "engine/document/install_state.h"

#include <algorithm>

#include "engine/composition/derivation.h"
#include "engine/document/document.h"
#include "engine/graph/validation.h"

namespace tavelu::engine {

// Reads the metadata list as it stands, so install_document_state calls it after the new masks
// have been moved in.
void retain_records_of_existing_rasters(Document& document) {
  const auto& items = document.masks.state.items;
  std::erase_if(document.masks.render_entries, [&](const MaskRenderEntry& entry) {
    return std::none_of(items.begin(), items.end(), [&](const MaskMetadata& item) { return item.id == entry.mask_id; });
  });
}

void install_document_state(Document& document, Composition state) {
  // Items compare by id, owner, feather radius, enabled, linked and density.
  const bool masks_changed = document.masks.state.items != state.raster_masks.items;
  document.document_info = state.document_info;
  document.last_transform = state.last_transform;
  document.selection = std::move(state.selection);
  // A mask id is never handed out twice.
  const uint64_t next_mask_id = std::max(document.masks.state.next_id, state.raster_masks.next_id);
  document.masks.state = std::move(state.raster_masks);
  // The move brought the state's own counter along, so the larger one is put back: a live counter
  // of 7 and a restored one of 4 leave 7.
  document.masks.state.next_id = next_mask_id;
  if (masks_changed) {
    retain_records_of_existing_rasters(document);
    for (MaskRenderEntry& entry : document.masks.render_entries) {
      // An entry that is not prepared has no finished effect to refresh. For the others one
      // rectangle over the whole canvas replaces the pieces collected so far.
      if (!entry.prepared) continue;
      entry.effect_refresh.clear();
      add_display_damage_rect(entry.effect_refresh, {0, 0, document.width, document.height});
    }
  }
  LayerStack& layers = document.layers;
  layers.selected_ids = std::move(state.selected_layer_ids);
  layers.groups = std::move(state.groups);
  layers.next_adjustment_id = layers.groups ? layers.groups->next_adjustment_id : 0;
  layers.next_group_id = std::max(state.next_group_id, layers.next_group_id);
  // Both counters may have been 0, and 0 is not a valid next group id.
  if (layers.next_group_id == 0) layers.next_group_id = 1;
  if (!state.layer_metadata.empty()) {
    layers.records = std::move(state.layer_metadata);
  } else {
    layers.records = fresh_layer_records(layers.rasters.size());
  }
  uint64_t largest_id = 0;
  for (const LayerRecord& record : layers.records) largest_id = std::max(largest_id, record.id);
  // Records may carry ids beyond either counter. With ids 1, 2 and 5, a state counter of 3 and a
  // live one of 4, the next id is 6.
  layers.next_layer_id = std::max({state.next_layer_id, layers.next_layer_id, largest_id + 1});
  document.workflow = std::move(state.workflow);

  document.compositing.graph = std::move(state.graph);
  // Plans made for the previous graph must not outlive it.
  document.compositing.installed.adjustment_plans.reset();
  auto compiled = validate_compositing_graph(document.compositing.graph, layers.rasters.size(), {});
  document.compositing.installed.compiled_graph =
      compiled.ok() ? std::move(compiled).value() : std::vector<GraphStep>{};
  // Stops at the shorter list; a raster without an entry in the state keeps its visibility,
  // opacity and blend mode.
  for (size_t i = 0; i < layers.rasters.size() && i < state.layers.size(); ++i) {
    layers.rasters[i].visible = state.layers[i].visible;
    layers.rasters[i].opacity = state.layers[i].opacity;
    layers.rasters[i].blend_mode = state.layers[i].blend_mode;
  }
  // Needs the new records and selected ids in place, because it puts the selection into layer
  // order around the active layer.
  normalize_selected_layer_ids(document);
  // The next render reports a state that does not derive.
  (void)refresh_composition_state(document);
  document.display.render_error.reset();
  mark_document_fully_damaged(document);
}

}  // namespace tavelu::engine
