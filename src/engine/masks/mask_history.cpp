/*
 * Moves mask planes between the live list and a history record so that applying the same record
 * again reverses it. The entry point picks the handler for the record's kind, and the helpers keep
 * render entries and changed tiles in step with the planes. Mask metadata is not touched here, so
 * the caller has to bring it to the matching state.
 */
#include "engine/masks/mask_history.h"

#include <algorithm>
#include <utility>

#include "engine/detail/invariant.h"
#include "engine/detail/shared_value.h"
#include "engine/document/document.h"
#include "engine/masks/mask_editing.h"

namespace tavelu::engine {
namespace {

MaskPlane unique_plane(SharedMaskPlane& saved) {
  return detail::take_shared_value(saved, "assertion failed: a saved mask plane");
}

SharedMaskPlane remove_plane(Document& document, uint64_t position) {
  MaskPlane plane = take_mask_plane_at(document.masks.planes, position);
  std::erase_if(document.masks.render_entries, [&](const MaskRenderEntry& entry) { return entry.mask_id == plane.id; });
  remove_changed_tiles_of_plane(document.replay.mask_tiles, plane.id);
  return std::make_shared<MaskPlane>(std::move(plane));
}

void insert_plane(Document& document, uint64_t position, SharedMaskPlane& saved) {
  MaskPlane plane = unique_plane(saved);
  const uint64_t id = plane.id;
  auto& planes = document.masks.planes;
  // A position equal to the size is valid and appends, whereas a swap needs an existing plane.
  detail::require(position <= planes.size(), "assertion failed: insertion index within the mask planes");
  planes.insert(planes.begin() + static_cast<ptrdiff_t>(position), std::move(plane));
  record_all_mask_tiles(document, id);
  invalidate_mask_effects(document.masks.render_entries, id, document.width, document.height);
}

void apply_toggle(Document& document, MaskPlaneToggle& toggle) {
  // The presence of `saved` decides the direction, so after an insertion it has to be empty for
  // the next run to remove the plane again.
  if (!toggle.saved) {
    toggle.saved = remove_plane(document, toggle.position);
  } else {
    insert_plane(document, toggle.position, toggle.saved);
  }
}

void apply_swap(Document& document, MaskSampleSwap& swap) {
  auto& planes = document.masks.planes;
  detail::require(swap.position < planes.size(), "assertion failed: the swapped mask plane exists");
  MaskPlane live = std::move(planes[swap.position]);
  MaskPlane restored = unique_plane(swap.saved);
  swap.saved = std::make_shared<MaskPlane>(std::move(live));
  const uint64_t id = restored.id;
  planes[swap.position] = std::move(restored);
  record_all_mask_tiles(document, id);
  invalidate_mask_effects(document.masks.render_entries, id, document.width, document.height);
}

void apply_batch(Document& document, MaskBatch& batch) {
  detail::require(batch.record != nullptr, "assertion failed: a mask batch record");
  // Copies of the history may share this record, and it is rewritten below, so a shared one is
  // first replaced by a copy of its own.
  if (batch.record.use_count() > 1) batch.record = std::make_shared<MaskBatchRecord>(*batch.record);
  MaskBatchRecord& record = *batch.record;
  std::vector<std::pair<uint64_t, SharedMaskPlane>> removed;
  // Removing from the back keeps the lower positions valid, which needs ascending positions. From
  // A B C D, positions 1 and 3 take out D, then B; the reverse lists B at 1 and D at 3, and
  // inserting in that order restores A B C D.
  for (auto position = record.removal_positions.rbegin(); position != record.removal_positions.rend(); ++position) {
    removed.emplace_back(*position, remove_plane(document, *position));
  }
  std::reverse(removed.begin(), removed.end());
  std::vector<uint64_t> inserted;
  for (auto& [position, plane] : record.saved_planes) {
    inserted.push_back(position);
    insert_plane(document, position, plane);
  }
  record.removal_positions = std::move(inserted);
  record.saved_planes = std::move(removed);
}

}  // namespace

void apply_mask_history_entry(Document& document, MaskChange& change) {
  if (auto* toggle = std::get_if<MaskPlaneToggle>(&change)) {
    apply_toggle(document, *toggle);
  } else if (auto* swap = std::get_if<MaskSampleSwap>(&change)) {
    apply_swap(document, *swap);
  } else {
    apply_batch(document, std::get<MaskBatch>(change));
  }
  document.contact.admitted.admitted = false;
  document.masks.storage_stamp = take_mask_storage_stamp();
}

}  // namespace tavelu::engine
