/*
 * Clones history entries, whose copy constructor is deleted, and classifies metadata edits.
 * Entries and groups clone each other recursively, so a group nested in an entry is followed to
 * its end, while pixel data stays behind shared pointers.
 */
#include "engine/history/document_state.h"

namespace tavelu::engine {

// exchange_metadata_edit bumps the compositing generation when this is true. A new alternative of
// MetadataEdit counts as not structural until it is listed here.
bool metadata_edit_is_structural(const MetadataEdit& edit) {
  return std::holds_alternative<LayerRecordEdit>(edit) || std::holds_alternative<LayerListEdit>(edit) ||
         std::holds_alternative<GroupNameEdit>(edit) || std::holds_alternative<AdjustmentNameEdit>(edit) ||
         std::holds_alternative<MaskLinkEdit>(edit);
}

DocumentState clone_document_state(const DocumentState& state) {
  DocumentState copy;
  copy.mask_part = state.mask_part;  // saved planes and batch records are shared
  // get_if yields null for a null pointer too, so an absent part and a monostate both leave the
  // copy without a state part.
  if (const auto* composition = std::get_if<Composition>(state.state_part.get())) {
    copy.state_part = std::make_unique<StatePart>(clone_composition(*composition));
  } else if (const auto* metadata = std::get_if<MetadataState>(state.state_part.get())) {
    copy.state_part = std::make_unique<StatePart>(*metadata);
  }
  if (state.group_part) copy.group_part = clone_layer_history_group(*state.group_part);
  copy.raster_part = state.raster_part;  // planes and storage records are shared
  copy.active_layer = state.active_layer;
  copy.layer_tiles = state.layer_tiles;
  copy.mask_tiles = state.mask_tiles;
  copy.payload_cost = state.payload_cost;
  return copy;
}

std::unique_ptr<LayerHistoryGroup> clone_layer_history_group(const LayerHistoryGroup& group) {
  auto copy = std::make_unique<LayerHistoryGroup>();
  copy->selected_layer_ids = group.selected_layer_ids;
  copy->active_layer = group.active_layer;
  copy->entries.reserve(group.entries.size());
  for (const DocumentState& nested : group.entries) copy->entries.push_back(clone_document_state(nested));
  return copy;
}

}  // namespace tavelu::engine
