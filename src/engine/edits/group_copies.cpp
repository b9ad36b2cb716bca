/*
 * Deletes a group with everything in it, or duplicates it next to the original under new ids. Both
 * edits change a working copy of the group tree, build the records, masks and graph that match it,
 * derive the composition state from these, and return any refusal before they commit. The commit
 * then installs the prepared parts and returns the storage change that lets history reverse the
 * edit. Items are followed by id throughout, since the indices of layers and masks shift as others
 * come and go.
 */
#include "engine/edits/group_copies.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "engine/composition/derivation.h"
#include "engine/document/document.h"
#include "engine/document/document_limits.h"
#include "engine/document/layer_links.h"
#include "engine/document/spare_planes.h"
#include "engine/edits/candidate_layers.h"
#include "engine/edits/group_edits.h"
#include "engine/edits/layer_selection.h"
#include "engine/edits/mask_owners.h"
#include "engine/edits/structural_edit.h"
#include "engine/groups/group_walks.h"
#include "engine/groups/tree_edits.h"
#include "engine/masks/mask_invariants.h"

namespace tavelu::engine {
namespace {

// This is 2 to the power of 32, and next id plus count may reach it but not pass it. With next id
// 4294967290 and 6 copies the sum is exactly the limit, and the last id given is 4294967295, which
// still fits in 32 bits.
constexpr uint64_t kIdentityLimit = 4294967296;

auto refuse(const char* message) { return fail(std::string(message)); }

bool listed(std::span<const uint64_t> ids, uint64_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// An id outside the copied set gives nullopt, which is how copy_group_masks tells whether the
// owner of a mask was copied.
std::optional<uint64_t> mapped(const CopyIdMap& map, uint64_t source) {
  for (const auto& [from, to] : map) {
    if (from == source) return to;
  }
  return std::nullopt;
}

// The kind picks the map because an id alone does not identify an item. A kind that is neither
// layer nor group is taken as an adjustment. The result refers to one of the arguments and lives
// no longer than they do.
const CopyIdMap& map_for(MaskOwnerKind kind, const CopyIdMap& layers, const CopyIdMap& groups,
                         const CopyIdMap& adjustments) {
  return kind == MaskOwnerKind::kLayer ? layers : kind == MaskOwnerKind::kGroup ? groups : adjustments;
}

// Ids follow the order of the sources: sources 3 and 8 with first 20 give 3 to 20 and 8 to 21. The
// range is not checked here, so the caller does that beforehand.
CopyIdMap consecutive_ids(std::span<const uint64_t> sources, uint64_t first) {
  CopyIdMap map;
  map.reserve(sources.size());
  for (uint64_t source : sources) map.emplace_back(source, first++);
  return map;
}

// A child entry of a copied group, pointing at its copy.
GroupItem copied_item(const GroupItem& item, const CopyIdMap& layers, const CopyIdMap& groups,
                      const CopyIdMap& adjustments) {
  const CopyIdMap& map = item.kind == GroupItemKind::kLayer   ? layers
                         : item.kind == GroupItemKind::kGroup ? groups
                                                              : adjustments;
  // An item without a copy keeps its old id.
  return {mapped(map, item.id).value_or(item.id), item.kind};
}

// What a group deletion takes out.
struct DeletedSet {
  // One list per kind, because layers, groups and adjustments have separate id counters and the
  // same number can occur in each.
  std::vector<uint64_t> layer_ids;
  std::vector<uint64_t> group_ids;
  std::vector<uint64_t> adjustment_ids;
};

}  // namespace

// Tries three rules in turn: the surviving selected layer nearest to the active one, then the
// first survivor at or after the active index, then the nearest one before it. The result is an
// index into the list as it was before the deletion, so it has to be turned into an id before the
// records change. If nothing survives, the active index comes back unchanged.
uint64_t choose_active_after_delete(const Document& document, std::span<const uint64_t> deleted_layer_ids,
                                    uint64_t active_index, std::span<const uint64_t> selected_ids) {
  const auto& records = document.layers.records;
  const auto survives = [&](uint64_t index) { return !listed(deleted_layer_ids, records[index].id); };
  std::optional<uint64_t> best;
  uint64_t best_distance = 0;
  for (uint64_t id : selected_ids) {
    const std::optional<uint64_t> index = layer_index_of(document, id);
    if (!index || !survives(*index)) continue;
    // The smaller index is taken from the larger, as an unsigned difference would wrap the other
    // way round.
    const uint64_t distance = *index > active_index ? *index - active_index : active_index - *index;
    // On equal distance the lower index wins, whatever the order of the selection. With active
    // index 5 and selected survivors at 7 and 3, both 2 away, the result is 3.
    if (!best || distance < best_distance || (distance == best_distance && *index < *best)) {
      best = index;
      best_distance = distance;
    }
  }
  if (best) return *best;
  for (uint64_t index = active_index; index < records.size(); ++index) {
    if (survives(index)) return index;
  }
  // The counter stays one above the index it tests, so it can stop at 0 without wrapping: from
  // active index 2 it tests 1, then 0. The minimum covers an active index beyond the end of the
  // list.
  for (uint64_t index = std::min<uint64_t>(active_index, records.size()); index > 0; --index) {
    if (survives(index - 1)) return index - 1;
  }
  return active_index;
}

// Works on a copy of the mask state and leaves the document alone. The positions count in the old
// item list and ascend; the commit passes them on so that the matching planes are removed too.
RemovedMasks remove_masks_of_items(const Document& document, std::span<const uint64_t> layer_ids,
                                   std::span<const uint64_t> group_ids, std::span<const uint64_t> adjustment_ids) {
  RemovedMasks removed;
  removed.masks = document.masks.state;
  std::vector<MaskMetadata> kept;
  const auto& items = document.masks.state.items;
  for (uint64_t position = 0; position < items.size(); ++position) {
    const MaskOwner& owner = items[position].owner;
    const bool deleted = (owner.kind == MaskOwnerKind::kLayer && listed(layer_ids, owner.id)) ||
                         (owner.kind == MaskOwnerKind::kGroup && listed(group_ids, owner.id)) ||
                         (owner.kind == MaskOwnerKind::kAdjustment && listed(adjustment_ids, owner.id));
    if (!deleted) {
      kept.push_back(items[position]);
      continue;
    }
    removed.positions.push_back(position);
    // A paint target that names a removed mask goes back to the default, or it would point at a
    // mask that is gone.
    if (removed.masks.target == PaintTarget::mask(items[position].id)) removed.masks.target = PaintTarget{};
  }
  removed.masks.items = std::move(kept);
  return removed;
}

Result<void, std::string> delete_group(Document& document, uint64_t group_id) {
  TAVELU_TRY(check_group_edit_prerequisites(document));
  TAVELU_TRY(check_group_compositor(document));
  GroupTree tree = effective_group_tree(document);
  // Layers and adjustments are collected while the tree is still whole, as both walks start from
  // the group's own entries.
  DeletedSet deleted;
  TAVELU_TRY(collect_item_layer_ids(tree, group_id, GroupItemKind::kGroup, deleted.layer_ids, 0));
  TAVELU_TRY(collect_item_adjustment_ids(tree, group_id, GroupItemKind::kGroup, deleted.adjustment_ids, 0));
  // Equal counts mean that no raster would be left. With 3 rasters, a group holding 2 of them can
  // go and one holding all 3 is refused.
  if (deleted.layer_ids.size() == document.layers.rasters.size()) return refuse("The final raster cannot be deleted");
  auto parent = find_item_parent(tree, group_id, GroupItemKind::kGroup);
  if (!parent.ok()) return fail(std::move(parent).error());
  auto siblings = find_group_children(tree, parent.value());
  if (!siblings.ok()) return fail(std::move(siblings).error());
  // Only the entry in the parent's list goes here. The group itself has to stay in the tree until
  // the ids of its subtree are collected in the next step.
  std::erase(*siblings.value(), GroupItem{group_id, GroupItemKind::kGroup});
  auto group_ids = collect_subtree_group_ids(tree, group_id);
  if (!group_ids.ok()) return fail(std::move(group_ids).error());
  deleted.group_ids = std::move(group_ids).value();
  remove_groups_by_id(tree.groups, deleted.group_ids);
  std::erase_if(tree.adjustments,
                [&](const Adjustment& adjustment) { return listed(deleted.adjustment_ids, adjustment.id); });
  std::optional<GroupTree> kept;
  // A tree without groups is stored as no tree at all, unless its version is above 2; then it is
  // kept even when empty.
  if (!tree.groups.empty() || tree.version > 2) kept = std::move(tree);

  std::vector<LayerRecord> records;
  std::vector<uint64_t> removed_indices;
  for (uint64_t index = 0; index < document.layers.records.size(); ++index) {
    if (listed(deleted.layer_ids, document.layers.records[index].id)) {
      // These are indices into the old list, in ascending order, which the removal in the commit
      // depends on.
      removed_indices.push_back(index);
    } else {
      records.push_back(document.layers.records[index]);
    }
  }
  TAVELU_TRY(carry_layer_links(document.layers.records, records));
  // Every remaining record is one the document holds, so the fallback values of these two lookups
  // are not used.
  const std::vector<uint32_t> modes = blend_modes_for_layer_list(document, records);
  const std::vector<uint8_t> opacities = opacities_for_layer_list(document, records);
  RemovedMasks masks = remove_masks_of_items(document, deleted.layer_ids, deleted.group_ids, deleted.adjustment_ids);
  // Nothing is copied, so there is no filter source. In a free graph, a node that shows a deleted
  // layer refuses the whole deletion at this point.
  auto graph = relink_graph_for_layers(document, records, std::nullopt);
  if (!graph.ok()) return fail(std::move(graph).error());
  // Derived from the same parts that the commit installs, and before they are moved away.
  auto state = derive_composition_state(document, {graph.value(), kept, records, modes, opacities,
                                                   document.layers.next_group_id, masks.masks, true});
  if (!state.ok()) return fail(std::move(state).error());

  commit_structural_edit(document, std::move(state).value(), [&](Document& d) {
    // The active id and its replacement are read before the records are exchanged, because the old
    // index has meaning only in the old list.
    const uint64_t active = d.layers.active;
    const uint64_t active_id = d.layers.records[active].id;
    const uint64_t fallback_id =
        d.layers.records[choose_active_after_delete(d, deleted.layer_ids, active, collect_selected_layer_ids(d))].id;
    InsertRemoveRasterPart part;
    part.active_layer = active;
    // Rasters are taken from the back so that the lower indices stay valid. With 1 and 3 to
    // remove, taking 1 first would shift the other raster down to 2.
    for (auto index = removed_indices.rbegin(); index != removed_indices.rend(); ++index) {
      part.insertions.emplace_back(*index, share_raster(take_raster_at(d.layers.rasters, *index)));
    }
    // Back in ascending order, each raster can be put in again at its old index, since those
    // before it are then already in place.
    std::reverse(part.insertions.begin(), part.insertions.end());
    d.layers.records = std::move(records);
    d.layers.groups = std::move(kept);
    d.compositing.graph = std::move(graph).value();
    // This lookup needs the new records installed. It finds a layer because the refusal above
    // makes sure that one survives. An active layer that survived stays active, though its index
    // may have changed.
    d.layers.active = *layer_index_of(d, listed(deleted.layer_ids, active_id) ? fallback_id : active_id);
    normalize_selected_layer_ids(d);
    StorageChange change;
    change.raster_part = std::move(part);
    // Masks only leave here, so positions are passed and no new planes; duplicate_group does the
    // reverse.
    change.mask_part = publish_mask_batch_change(d, StagedMaskBatch{std::move(masks.masks), masks.positions, {}});
    return change;
  });
  return {};
}

// First lists the masks whose owners were copied, then checks the count limit, and only then
// allocates ids in a copy of the mask state. Each entry of `copies` pairs the position of a source
// mask with the id of its copy, from which duplicate_group builds the new planes.
Result<CopiedMasks, std::string> copy_group_masks(const Document& document, const CopyIdMap& layers,
                                                  const CopyIdMap& groups, const CopyIdMap& adjustments) {
  CopiedMasks out;
  out.masks = document.masks.state;
  const auto& items = document.masks.state.items;
  std::vector<std::pair<uint64_t, MaskOwner>> sources;
  for (uint64_t position = 0; position < items.size(); ++position) {
    const MaskOwner& owner = items[position].owner;
    if (const auto copy = mapped(map_for(owner.kind, layers, groups, adjustments), owner.id)) {
      sources.emplace_back(position, MaskOwner{owner.kind, *copy});
    }
  }
  if (items.size() + sources.size() > kMaxRasterMasks) return refuse("Group copy exceeds the raster mask count limit");
  for (const auto& [position, owner] : sources) {
    // Checked for each copy, as every allocation in this loop works on the same out.masks.
    if (out.masks.next_id >= kMaskIdLimit) return refuse("Raster mask identity limit reached");
    const MaskMetadata& source = items[position];
    // The allocation is given just the owner, and the settings are carried over one by one. A
    // further setting that copies should keep has to be added here.
    MaskMetadata copy = allocate_mask_metadata(out.masks, owner);
    copy.enabled = source.enabled;
    copy.linked = source.linked;
    copy.density = source.density;
    copy.feather_radius_px = source.feather_radius_px;
    out.masks.items.push_back(copy);
    out.copies.emplace_back(position, copy.id);
    // The paint target moves along: if the source mask was the target, its copy becomes the
    // target.
    if (document.masks.state.target == PaintTarget::mask(source.id)) out.masks.target = PaintTarget::mask(copy.id);
  }
  TAVELU_TRY(check_mask_budget(document.width, document.height, out.masks.items.size()));
  return out;
}

Result<uint64_t, std::string> duplicate_group(Document& document, uint64_t group_id) {
  TAVELU_TRY(check_group_edit_prerequisites(document));
  TAVELU_TRY(check_group_compositor(document));
  GroupTree tree = effective_group_tree(document);
  // Originals are looked up in this clone while `tree` grows. Adding to the lists of `tree` could
  // move the entries that a lookup in it had returned.
  const GroupTree source = clone_group_tree(tree);
  auto parent = find_item_parent(source, group_id, GroupItemKind::kGroup);
  if (!parent.ok()) return fail(std::move(parent).error());
  std::vector<uint64_t> layer_ids;
  std::vector<uint64_t> adjustment_ids;
  TAVELU_TRY(collect_item_layer_ids(source, group_id, GroupItemKind::kGroup, layer_ids, 0));
  TAVELU_TRY(collect_item_adjustment_ids(source, group_id, GroupItemKind::kGroup, adjustment_ids, 0));
  for (uint64_t id : adjustment_ids) {
    auto adjustment = lookup_adjustment(source.adjustments, id);
    if (!adjustment.ok()) return fail(std::move(adjustment).error());
    // Adjustment bodies are copied as they stand further down, so a copy with target_layer_ids
    // would go on naming the original layers.
    if (adjustment.value()->body.target_layer_ids) {
      return refuse("Duplicating a shared adjustment controller is unavailable; create an explicit new binding");
    }
  }
  auto group_ids = collect_subtree_group_ids(source, group_id);
  if (!group_ids.ok()) return fail(std::move(group_ids).error());

  const uint64_t layer_count = document.layers.rasters.size() + layer_ids.size();
  const uint64_t next_layer_id = document.layers.next_layer_id;
  const uint64_t next_group_id = document.layers.next_group_id;
  const uint64_t next_adjustment_id = source.next_adjustment_id;
  // All totals are tested before the first id is given out. The pixel budget counts old and new
  // rasters together: 10 layers and 3 copies on a canvas of 1000000 pixels need 13000000.
  if (layer_count > kMaxRasterLayers || layer_count * document.pixel_count() > kPixelBudget ||
      source.groups.size() + group_ids->size() > kMaxGroups ||
      source.adjustments.size() + adjustment_ids.size() > kMaxAdjustments || next_layer_id == 0 ||
      next_group_id == 0 || next_layer_id + layer_ids.size() > kIdentityLimit ||
      next_group_id + group_ids->size() > kIdentityLimit ||
      next_adjustment_id + adjustment_ids.size() > kIdentityLimit) {
    return refuse("Group copy exceeds layer, group, pixel or identity limits");
  }

  const CopyIdMap layer_map = consecutive_ids(layer_ids, next_layer_id);
  const CopyIdMap group_map = consecutive_ids(group_ids.value(), next_group_id);
  // Gathered by a walk over the stored adjustments, so the new ids rise in storage order, whatever
  // order the tree walk gave.
  std::vector<uint64_t> stored_adjustments;
  for (const Adjustment& adjustment : source.adjustments) {
    if (listed(adjustment_ids, adjustment.id)) stored_adjustments.push_back(adjustment.id);
  }
  const CopyIdMap adjustment_map = consecutive_ids(stored_adjustments, next_adjustment_id);
  for (const auto& [from, to] : adjustment_map) {
    // The lookup cannot fail, as each id was just read from source.adjustments.
    Adjustment copy = *lookup_adjustment(source.adjustments, from).value();
    copy.id = to;
    tree.adjustments.push_back(std::move(copy));
  }
  if (!adjustment_map.empty()) tree.next_adjustment_id = next_adjustment_id + adjustment_map.size();
  for (const auto& [from, to] : group_map) {
    auto original = find_group(source.groups, from);
    if (!original.ok()) return fail(std::move(original).error());
    Group copy = *original.value();
    copy.id = to;
    // Each child entry is pointed at its copy, so a nested group refers to the new items and not
    // to the originals. With layer 3 copied to 10, a child entry for layer 3 becomes one for layer
    // 10.
    for (GroupItem& child : copy.children) child = copied_item(child, layer_map, group_map, adjustment_map);
    tree.groups.push_back(std::move(copy));
  }
  // Looked up only after the copied groups were added, since that growth may have moved the list
  // of children this pointer leads to.
  auto siblings = find_group_children(tree, parent.value());
  if (!siblings.ok()) return fail(std::move(siblings).error());
  std::vector<GroupItem>& list = *siblings.value();
  const auto at = std::find(list.begin(), list.end(), GroupItem{group_id, GroupItemKind::kGroup});
  // Relies on the collected subtree ids starting with the duplicated group itself.
  const uint64_t copy_id = group_map.front().second;
  // The original is in this list because `parent` was found as its holder, so the copy lands
  // directly after it.
  list.insert(at + 1, GroupItem{copy_id, GroupItemKind::kGroup});

  // The new layer order is read from the edited tree, which places the copied layers where the
  // copied group stands.
  auto order = flatten_tree_layer_ids(tree);
  if (!order.ok()) return fail(std::move(order).error());
  std::vector<LayerRecord> records;
  std::vector<uint32_t> modes;
  std::vector<uint8_t> opacities;
  // Per position of the new list: the index of the raster it copies.
  std::vector<std::optional<uint64_t>> copied_from(order->size());
  for (uint64_t position = 0; position < order->size(); ++position) {
    const uint64_t id = (*order)[position];
    std::optional<uint64_t> index = layer_index_of(document, id);
    // An id the document does not hold belongs to a copy, so the map is searched backwards for its
    // source. copied_from is filled only in this branch; an empty entry therefore marks a layer
    // that already has its raster.
    if (!index) {
      for (const auto& [from, to] : layer_map) {
        if (to == id) index = layer_index_of(document, from);
      }
      if (!index) return fail(std::string(kLayerDoesNotExistMessage));
      copied_from[position] = index;
    }
    // The whole record is taken from the source and only the id replaced. For a layer that was
    // there before, this writes back its own id.
    LayerRecord record = document.layers.records[*index];
    record.id = id;
    records.push_back(std::move(record));
    modes.push_back(document.layers.rasters[*index].blend_mode);
    opacities.push_back(document.layers.rasters[*index].opacity);
  }
  TAVELU_TRY(carry_layer_links(document.layers.records, records));
  auto masks = copy_group_masks(document, layer_map, group_map, adjustment_map);
  if (!masks.ok()) return fail(std::move(masks).error());
  std::vector<LinkedFilterSource> copies;
  for (const auto& [from, to] : layer_map) copies.push_back({from, to});
  auto graph = relink_graph_for_copies(document, records, copies);
  if (!graph.ok()) return fail(std::move(graph).error());
  const std::optional<GroupTree> kept = tree;
  auto state = derive_composition_state(document, {graph.value(), kept, records, modes, opacities,
                                                   next_group_id + group_map.size(), masks->masks, true});
  if (!state.ok()) return fail(std::move(state).error());

  std::vector<uint64_t> selection;
  const uint64_t active_id = document.layers.records[document.layers.active].id;
  uint64_t new_active = active_id;
  // The copied layers become the selection. The active layer moves to its own copy, or to the last
  // copied layer if it was not in the group. A group without layers leaves the selection and the
  // active layer as they were.
  if (!layer_map.empty()) {
    for (const auto& [from, to] : layer_map) selection.push_back(to);
    new_active = mapped(layer_map, active_id).value_or(layer_map.back().second);
  } else {
    selection = collect_selected_layer_ids(document);
  }
  // The selection has to be non-empty, within the layer limit and contain the active layer. The
  // loop then requires each id to occur in the new records and not among the ids before it.
  bool selection_valid = !selection.empty() && selection.size() <= kMaxRasterLayers && listed(selection, new_active);
  for (uint64_t k = 0; selection_valid && k < selection.size(); ++k) {
    const auto named = [&](const LayerRecord& record) { return record.id == selection[k]; };
    selection_valid = std::any_of(records.begin(), records.end(), named) &&
                      !listed(std::span<const uint64_t>(selection).subspan(0, k), selection[k]);
  }
  if (!selection_valid) return refuse("Invalid copied group raster selection");

  std::vector<MaskPlane> planes;
  for (const auto& [position, id] : masks->copies) {
    MaskPlane plane;
    // The new plane takes the source's samples under the new mask id; its revision keeps the
    // default value.
    plane.samples = document.masks.planes.at(position).samples;
    plane.id = id;
    planes.push_back(std::move(plane));
  }
  // Pixels are copied before the commit, and the positions are those of the new list, in ascending
  // order.
  std::vector<std::pair<uint64_t, Raster>> rasters;
  for (uint64_t position = 0; position < copied_from.size(); ++position) {
    if (!copied_from[position]) continue;
    const Raster& original = document.layers.rasters[*copied_from[position]];
    Raster copy{take_spare_plane(original.pixels.size()), original.blend_mode, original.visible, original.opacity};
    std::copy(original.pixels.begin(), original.pixels.end(), copy.pixels.begin());
    rasters.emplace_back(position, std::move(copy));
  }

  commit_structural_edit(document, std::move(state).value(), [&](Document& d) {
    InsertRemoveRasterPart part;
    part.active_layer = d.layers.active;
    // Ascending positions already count the copies put in before them. Rasters R and S with copies
    // meant for 1 and 3 become R, copy, S after the first insertion and R, copy, S, copy after the
    // second.
    for (auto& [position, raster] : rasters) {
      insert_raster_at(d.layers.rasters, position, std::move(raster));
      part.removals.push_back(position);
    }
    d.layers.records = std::move(records);
    // The counters move past the ids just used, so the next new layer or group does not receive
    // one of them again.
    d.layers.next_layer_id = next_layer_id + layer_map.size();
    d.layers.next_group_id = next_group_id + group_map.size();
    // Has to be read before `tree` is moved into the document on the next line.
    if (!adjustment_map.empty()) d.layers.next_adjustment_id = tree.next_adjustment_id;
    d.layers.groups = std::move(tree);
    d.compositing.graph = std::move(graph).value();
    // The id of a copy can be found only once the new records are in place.
    d.layers.active = *layer_index_of(d, new_active);
    d.layers.selected_ids = std::move(selection);
    normalize_selected_layer_ids(d);
    StorageChange change;
    change.raster_part = std::move(part);
    change.mask_part =
        publish_mask_batch_change(d, StagedMaskBatch{std::move(masks.value().masks), {}, std::move(planes)});
    return change;
  });
  return copy_id;
}

}  // namespace tavelu::engine
