/*
 * Deletes, renames or moves one layer of the stack. Delete and move build a changed copy of the
 * records, derive graph and composition from it, and then apply the same change to the raster
 * storage inside a structural edit, so both lists stay parallel. The active layer is followed by
 * id across the change, since its index can shift. A rename touches neither pixels nor graph and
 * goes through the metadata history instead.
 */
#include "engine/edits/layer_list_edits.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "engine/composition/derivation.h"
#include "engine/document/document.h"
#include "engine/document/layer_links.h"
#include "engine/document/name_rules.h"
#include "engine/document/spare_planes.h"
#include "engine/edits/candidate_layers.h"
#include "engine/edits/group_tree_edit.h"
#include "engine/edits/layer_selection.h"
#include "engine/edits/mask_owners.h"
#include "engine/edits/structural_edit.h"
#include "engine/groups/group_walks.h"
#include "engine/history/history.h"

namespace tavelu::engine {

// Works on copies of records and tree until the commit, so a refusal at any check leaves the
// document unchanged.
Result<void, std::string> delete_document_layer(Document& document, uint64_t index) {
  const uint64_t count = document.layers.rasters.size();
  if (index >= count) return fail(std::string(kLayerDoesNotExistMessage));
  // At least one layer has to remain, which also keeps the `size() - 1` in the commit from going
  // below zero.
  if (count == 1) return fail(std::string("The final layer cannot be deleted"));
  const uint64_t deleted_id = document.layers.records[index].id;
  std::vector<LayerRecord> records = document.layers.records;
  records.erase(records.begin() + static_cast<ptrdiff_t>(index));
  TAVELU_TRY(carry_layer_links(document.layers.records, records));
  auto graph = relink_graph_for_layers(document, records, std::nullopt);
  if (!graph.ok()) return fail(std::move(graph).error());
  std::optional<GroupTree> tree;
  if (document.layers.groups) {
    tree = clone_group_tree(*document.layers.groups);
    remove_layer_group_item(*tree, deleted_id);
  }
  const std::vector<uint32_t> modes = blend_modes_for_layer_list(document, records);
  const std::vector<uint8_t> opacities = opacities_for_layer_list(document, records);
  // The check comes before the removal is staged, and the staged masks then feed the derivation,
  // so the composition is derived without the deleted layer's mask.
  TAVELU_TRY(check_layer_owner_edit(document));
  StagedMaskEdit staged = stage_owner_mask_removal(document.masks.state, {MaskOwnerKind::kLayer, deleted_id});
  auto state = derive_composition_state(
      document, {graph.value(), tree, records, modes, opacities, document.layers.next_group_id, staged.masks, true});
  if (!state.ok()) return fail(std::move(state).error());

  commit_structural_edit(document, std::move(state).value(), [&](Document& d) {
    const uint64_t active = d.layers.active;
    const uint64_t active_id = d.layers.records[active].id;
    // Worked out before storage and records change, because `index` and `active` refer to the old
    // positions.
    const std::optional<uint64_t> fallback =
        nearest_selected_layer_id(collect_selected_layer_ids(d), d.layers.records, index, active);
    // The raster is taken out, not discarded, because the history step below holds it.
    auto removed = share_raster(take_raster_at(d.layers.rasters, index));
    d.layers.records = std::move(records);
    // A surviving active layer keeps its role: with layer 3 active, deleting layer 1 makes its
    // index 2.
    if (active_id != deleted_id) {
      d.layers.active = *layer_index_of(d, active_id);
    } else if (fallback) {
      d.layers.active = *layer_index_of(d, *fallback);
    } else {
      // With no other selected layer, the position itself is kept where possible. Deleting index 1
      // of 4 activates the layer that was above it, and deleting index 3 gives min(3, 2) = 2, the
      // new top.
      d.layers.active = std::min<uint64_t>(index, d.layers.rasters.size() - 1);
    }
    normalize_selected_layer_ids(d);
    StorageChange change;
    change.mask_part = publish_mask_owner_change(d, std::move(staged), std::nullopt);
    d.compositing.graph = std::move(graph).value();
    if (tree) d.layers.groups = std::move(tree);
    change.raster_part = OneRasterPart{index, active, std::move(removed)};
    return change;
  });
  return {};
}

Result<void, std::string> rename_document_layer(Document& document, uint64_t index, std::string name,
                                                const BeforeChange& before_change) {
  if (index >= document.layers.rasters.size()) return fail(std::string(kLayerDoesNotExistMessage));
  if (!is_valid_item_name(name)) return fail(std::string(kLayerNameRuleMessage));
  // Runs before the name comparison, so it also runs when the name is unchanged and no history is
  // recorded.
  run_before_change(before_change);
  if (document.layers.records[index].name == name) return {};
  // The edit carries a whole changed record; the stored one is not written here but handed on with
  // its index.
  LayerRecord record = document.layers.records[index];
  record.name = std::move(name);
  MetadataEdit edit = LayerRecordEdit{index, std::move(record)};
  push_metadata_history(document, edit);
  return {};
}

// `to` is the position in the finished list, because the layer is removed before it is inserted.
// Moving from 0 to 2 turns {1, 2, 3, 4} into {2, 3, 1, 4}.
Result<void, std::string> reorder_document_layer(Document& document, uint64_t from, uint64_t to,
                                                 const BeforeChange& before_change) {
  const uint64_t count = document.layers.rasters.size();
  if (from >= count || to >= count) return fail(std::string(kLayerDoesNotExistMessage));
  if (from == to) {
    run_before_change(before_change);
    return {};
  }
  // With a stored tree the wanted order is only a request: the reorder goes through the tree,
  // which decides how far the layer moves.
  if (document.layers.groups) {
    std::vector<uint64_t> order = layer_ids_of(document.layers.records);
    const uint64_t moved = order[from];
    order.erase(order.begin() + static_cast<ptrdiff_t>(from));
    order.insert(order.begin() + static_cast<ptrdiff_t>(to), moved);
    return reorder_rasters(document, order, before_change);
  }
  std::vector<LayerRecord> records = document.layers.records;
  LayerRecord moved = std::move(records[from]);
  records.erase(records.begin() + static_cast<ptrdiff_t>(from));
  records.insert(records.begin() + static_cast<ptrdiff_t>(to), std::move(moved));
  TAVELU_TRY(carry_layer_links(document.layers.records, records));
  auto graph = relink_graph_for_layers(document, records, std::nullopt);
  if (!graph.ok()) return fail(std::move(graph).error());
  const std::vector<uint32_t> modes = blend_modes_for_layer_list(document, records);
  const std::vector<uint8_t> opacities = opacities_for_layer_list(document, records);
  // The deletion above always passes true for this input; a move does so only when the document
  // has mask items.
  const bool check = !document.masks.state.items.empty();
  auto state = derive_composition_state(document, {graph.value(), std::nullopt, records, modes, opacities,
                                                   document.layers.next_group_id, document.masks.state, check});
  if (!state.ok()) return fail(std::move(state).error());
  run_before_change(before_change);

  commit_structural_edit(document, std::move(state).value(), [&](Document& d) {
    const uint64_t active = d.layers.active;
    const uint64_t active_id = d.layers.records[active].id;
    // The same remove and insert as for the records, so raster and record of each layer keep the
    // same index.
    Raster raster = take_raster_at(d.layers.rasters, from);
    insert_raster_at(d.layers.rasters, to, std::move(raster));
    d.layers.records = std::move(records);
    d.layers.active = *layer_index_of(d, active_id);
    normalize_selected_layer_ids(d);
    d.compositing.graph = std::move(graph).value();
    // The positions are given in reverse: a move from 0 to 2 records {2, 0}, the move that
    // restores the old order.
    return StorageChange{MoveRasterPart{to, from, active}, std::nullopt};
  });
  return {};
}

}  // namespace tavelu::engine
