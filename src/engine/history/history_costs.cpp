/*
 * Estimates the bytes a history entry is charged against the undo budget, as fixed base amounts
 * plus terms that grow with names, lists and pixels. Composition and metadata estimates are taken
 * when an entry is built and stored in its payload cost; the total for an entry later adds that
 * number to the costs of its tiles, mask, raster and group parts. Group entries are summed
 * recursively.
 */
#include "engine/history/history_costs.h"

#include "engine/selection/selection_state.h"

namespace tavelu::engine {
namespace {

// A five-byte name and three linked layers give 72 + 5 + 8 * 3 = 101. A record without links adds
// nothing for them.
uint64_t layer_record_estimate(const LayerRecord& record) {
  uint64_t cost = 72 + record.name.size();
  if (record.links) cost += 8 * record.links->layer_ids.size();
  return cost;
}

uint64_t curve_points(const Curves& curves) {
  return curves.master.points.size() + curves.red.points.size() + curves.green.points.size() +
         curves.blue.points.size();
}

uint64_t selection_estimate(const SelectionState& selection) {
  return selection_plane_bytes(selection.current) + selection_plane_bytes(selection.previous);
}

}  // namespace

uint64_t layer_records_estimate(const std::vector<LayerRecord>& records) {
  uint64_t cost = 0;
  for (const LayerRecord& record : records) cost += layer_record_estimate(record);
  return cost;
}

// Two roots and one group with a four-byte name and three children give 88 + 32 + 64 + 4 + 48 =
// 236. Adjustments add their own base, both strings, and the target list and curves where present.
uint64_t group_tree_estimate(const GroupTree& tree) {
  uint64_t cost = 88 + 16 * tree.roots.size();
  for (const Group& group : tree.groups) cost += 64 + group.name.size() + 16 * group.children.size();
  for (const Adjustment& adjustment : tree.adjustments) {
    const AdjustmentBody& body = adjustment.body;
    cost += 336 + body.name.size() + body.node_type.size();
    if (body.target_layer_ids) cost += 8 * body.target_layer_ids->size();
    if (body.curves) cost += 2 * curve_points(*body.curves);
  }
  return cost;
}

// Layers count by their number alone here; the pixels a step gives up are charged through its
// tiles or raster part.
uint64_t composition_estimate(const Composition& composition) {
  uint64_t cost = 504;
  cost += 32 * composition.raster_masks.items.size();
  cost += 160 * composition.graph.nodes.size();
  cost += 16 * composition.graph.edges.size();
  cost += 8 * composition.selected_layer_ids.size();
  cost += 8 * composition.layers.size();
  cost += measure_workflow_graph_size(composition.workflow);
  cost += selection_estimate(composition.selection);
  if (composition.groups) cost += group_tree_estimate(*composition.groups);
  cost += layer_records_estimate(composition.layer_metadata);
  return cost;
}

// Renaming a group whose recorded name has three bytes, with two layers selected, costs 400 + 16 +
// 3 = 419. Alternatives that return 0 are covered by the base amount.
uint64_t metadata_estimate(const MetadataState& state) {
  uint64_t cost = 400 + 8 * state.selected_layer_ids.size();
  struct VariantCost {
    uint64_t operator()(const LastTransformEdit&) const { return 0; }
    uint64_t operator()(const SelectionEdit& edit) const { return selection_estimate(edit.value); }
    uint64_t operator()(const DocumentInfoEdit&) const { return 0; }
    uint64_t operator()(const WorkflowEdit& edit) const { return measure_workflow_graph_size(edit.value); }
    uint64_t operator()(const LayerRecordEdit& edit) const { return layer_record_estimate(edit.value); }
    uint64_t operator()(const LayerListEdit& edit) const { return layer_records_estimate(edit.value); }
    uint64_t operator()(const GroupNameEdit& edit) const { return edit.name.size(); }
    uint64_t operator()(const AdjustmentNameEdit& edit) const { return edit.name.size(); }
    uint64_t operator()(const MaskLinkEdit&) const { return 0; }
  };
  return cost + std::visit(VariantCost{}, state.edit);
}

// Charges the planes the part itself holds, at four bytes a pixel. Reorderings hold none, so a
// permutation costs its index list and a move costs nothing; removals in an insert-remove part are
// not counted.
uint64_t raster_part_cost(const RasterPart& part) {
  struct PartCost {
    uint64_t operator()(const PermutationRasterPart& p) const { return 8 * p.permutation.size(); }
    uint64_t operator()(const StorageRasterPart& p) const {
      if (!p.storage) return 0;
      uint64_t cost = 0;
      for (const Raster& raster : p.storage->rasters) cost += 4 * raster.pixels.size();
      for (const MaskPlane& plane : p.storage->mask_planes) cost += plane.size_bytes();
      return cost;
    }
    uint64_t operator()(const InsertRemoveRasterPart& p) const {
      uint64_t cost = 0;
      for (const auto& [index, raster] : p.insertions) {
        // An insertion may carry a null raster, which is charged nothing.
        if (raster) cost += 4 * raster->pixels.size();
      }
      return cost;
    }
    uint64_t operator()(const OneRasterPart& p) const { return p.raster ? 4 * p.raster->pixels.size() : 0; }
    uint64_t operator()(const MoveRasterPart&) const { return 0; }
  };
  return std::visit(PartCost{}, part);
}

uint64_t entry_cost(const DocumentState& state) {
  uint64_t cost = 0;
  // The whole tile is charged, not just its captured box: a 256 x 256 tile with an intact 10 x 10
  // box costs 4 * 65536 = 262144.
  for (const auto& [index, tile] : state.layer_tiles) cost += 4 * tile->held_pixel_count();
  for (const auto& [key, tile] : state.mask_tiles) cost += tile->samples.size();
  if (state.mask_part) cost += mask_change_cost(*state.mask_part);
  // The state part is not measured here, so whoever builds an entry with one must set
  // payload_cost.
  cost += state.payload_cost;
  if (state.group_part) {
    // Three selected ids and two nested entries of 100 each add 64 + 24 + 200 = 288.
    cost += 64 + 8 * state.group_part->selected_layer_ids.size();
    for (const DocumentState& nested : state.group_part->entries) cost += entry_cost(nested);
  }
  if (state.raster_part) cost += raster_part_cost(*state.raster_part);
  return cost;
}

}  // namespace tavelu::engine
