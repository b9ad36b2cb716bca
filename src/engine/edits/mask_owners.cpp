/*
 * Keeps masks in step with the layers that own them when those are copied or removed. Staging
 * edits a copy of the mask state and notes a position; publishing moves that copy into the
 * document, updates the sample planes and returns the change for history. Metadata items and
 * planes share positions, so the planes must not change between staging and publishing. For a
 * copied mask, copy_staged_mask_plane supplies the new plane in between.
 */
#include "engine/edits/mask_owners.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/composition/state_validation.h"
#include "engine/detail/invariant.h"
#include "engine/document/document.h"
#include "engine/document/document_limits.h"
#include "engine/masks/mask_invariants.h"

namespace tavelu::engine {

// An unfinished contact is refused first; then the mask metadata, its match with the planes and
// the render prerequisites are checked, stopping at the first error.
Result<void, std::string> check_layer_owner_edit(const Document& document) {
  if (document.history.pending) return fail(std::string("Finish the current contact before editing layer owners"));
  TAVELU_TRY(check_mask_owners_and_budget(document, document.masks.state));
  TAVELU_TRY(check_mask_planes_match_metadata(document));
  return check_render_prerequisites(document);
}

Result<StagedMaskEdit, std::string> stage_layer_mask_copy(const Document& document, uint64_t source_index,
                                                          uint64_t new_layer_id) {
  TAVELU_TRY(check_layer_owner_edit(document));
  StagedMaskEdit edit;
  edit.masks = document.masks.state;
  const MaskOwner source{MaskOwnerKind::kLayer, document.layers.records.at(source_index).id};
  auto& items = edit.masks.items;
  const auto found =
      std::find_if(items.begin(), items.end(), [&](const MaskMetadata& item) { return item.owner == source; });
  if (found != items.end()) {
    // Tested before an id is allocated: a next id one below the limit still passes, one equal to
    // the limit fails.
    if (edit.masks.next_id > kMaskIdLimit - 1) return fail(std::string("Raster mask identity limit reached"));
    // Taken by value because appending to the list below may move its storage and invalidate the
    // found entry, which is still needed for the target check.
    const MaskMetadata original = *found;
    edit.position = static_cast<uint64_t>(found - items.begin());
    MaskMetadata copy = allocate_mask_metadata(edit.masks, {MaskOwnerKind::kLayer, new_layer_id});
    copy.enabled = original.enabled;
    copy.linked = original.linked;
    copy.density = original.density;
    copy.feather_radius_px = original.feather_radius_px;
    items.push_back(copy);
    // If the source mask was being painted, painting moves on to the copy.
    if (edit.masks.target == PaintTarget::mask(original.id)) edit.masks.target = PaintTarget::mask(copy.id);
    edit.outcome = MaskOwnerOutcome::kAdded;
    edit.new_mask_id = copy.id;
  }
  // The count already includes the copy. A layer without a mask reaches this with an unchanged
  // list.
  TAVELU_TRY(check_mask_budget(document.width, document.height, items.size()));
  return edit;
}

StagedMaskEdit stage_owner_mask_removal(const MaskState& masks, MaskOwner owner) {
  StagedMaskEdit edit;
  edit.masks = masks;
  auto& items = edit.masks.items;
  const auto found =
      std::find_if(items.begin(), items.end(), [&](const MaskMetadata& item) { return item.owner == owner; });
  if (found == items.end()) return edit;
  // Must come before the erase, which invalidates the found entry. Painting falls back to the
  // default target when its mask goes away.
  if (edit.masks.target == PaintTarget::mask(found->id)) edit.masks.target = PaintTarget{};
  // The position before removal, which the matching plane still has when the edit is published.
  edit.position = static_cast<uint64_t>(found - items.begin());
  items.erase(found);
  edit.outcome = MaskOwnerOutcome::kRemoved;
  return edit;
}

std::optional<MaskPlane> copy_staged_mask_plane(const std::vector<MaskPlane>& planes, const StagedMaskEdit& edit) {
  if (edit.outcome != MaskOwnerOutcome::kAdded) return std::nullopt;
  MaskPlane copy;
  // For a copy, the staged position is that of the source mask, not of the new one.
  copy.samples = planes.at(edit.position).samples;
  copy.id = edit.new_mask_id;
  return copy;
}

std::optional<MaskChange> publish_mask_owner_change(Document& document, StagedMaskEdit edit,
                                                    std::optional<MaskPlane> plane) {
  std::optional<MaskChange> change;
  auto& planes = document.masks.planes;
  if (edit.outcome == MaskOwnerOutcome::kAdded) {
    detail::require(plane.has_value(), "A validated owner copy is staged before publication");
    const uint64_t id = plane->id;
    planes.push_back(std::move(*plane));
    const uint64_t tiles = tiles_per_row(document.width) * tiles_per_column(document.height);
    // Marks each tile of the new plane as changed; a grid of 3 by 2 tiles adds entries 0 to 5.
    for (uint64_t tile = 0; tile < tiles; ++tile) document.replay.mask_tiles.emplace(id, tile);
    // The plane was appended, so its index is the last one. The null plane marks an addition,
    // where a removal carries the plane taken out.
    change = MaskPlaneToggle{planes.size() - 1, nullptr};
  } else if (edit.outcome == MaskOwnerOutcome::kRemoved) {
    MaskPlane removed = take_mask_plane_at(planes, edit.position);
    remove_mask_render_entry(document, removed.id);
    remove_changed_tiles_of_plane(document.replay.mask_tiles, removed.id);
    change = MaskPlaneToggle{edit.position, std::make_shared<MaskPlane>(std::move(removed))};
  }
  // The staged state and a new stamp are stored even when no mask was added or removed; the result
  // is then none.
  document.masks.state = std::move(edit.masks);
  document.masks.storage_stamp = take_mask_storage_stamp();
  return change;
}

std::optional<MaskChange> publish_mask_batch_change(Document& document, StagedMaskBatch batch) {
  auto& planes = document.masks.planes;
  const bool changed = !batch.removed_positions.empty() || !batch.added_planes.empty();
  auto record = std::make_shared<MaskBatchRecord>();
  // Positions refer to the list before any removal and must ascend. Going backwards keeps the
  // remaining ones valid: for 1 and 3, taking 1 first would shift the old 3 to 2.
  for (auto position = batch.removed_positions.rbegin(); position != batch.removed_positions.rend(); ++position) {
    detail::require(*position < planes.size(), "A removed mask plane lies inside the plane list");
    MaskPlane removed = take_mask_plane_at(planes, *position);
    remove_mask_render_entry(document, removed.id);
    remove_changed_tiles_of_plane(document.replay.mask_tiles, removed.id);
    record->saved_planes.emplace_back(*position, std::make_shared<MaskPlane>(std::move(removed)));
  }
  // Back to ascending order, so that inserting the planes one after another puts each at its old
  // position.
  std::reverse(record->saved_planes.begin(), record->saved_planes.end());
  const uint64_t tiles = tiles_per_row(document.width) * tiles_per_column(document.height);
  for (MaskPlane& plane : batch.added_planes) {
    const uint64_t id = plane.id;
    // Read before the append, so it is the index the plane gets. Five planes with two removed and
    // two added record 3 and 4.
    record->removal_positions.push_back(planes.size());
    planes.push_back(std::move(plane));
    for (uint64_t tile = 0; tile < tiles; ++tile) document.replay.mask_tiles.emplace(id, tile);
  }
  document.masks.state = std::move(batch.masks);
  // The mask state is replaced in either case, but without a plane change the stamp stays and
  // there is no history change.
  if (!changed) return std::nullopt;
  document.masks.storage_stamp = take_mask_storage_stamp();
  return MaskChange{MaskBatch{std::move(record)}};
}

}  // namespace tavelu::engine
