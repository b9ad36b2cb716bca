/*
 * Applies a history entry by trading its contents with the document's and handing back the same
 * entry, now holding what was replaced. An entry takes one of several routes: a group of nested
 * entries, a metadata edit, a full composition with optional raster and mask parts, or a mask part
 * and tiles alone. Undo and redo are the same application with the two stacks exchanged: pop from
 * one, apply, append the result to the other.
 */
#include "engine/history/undo.h"

#include <algorithm>
#include <utility>

#include "engine/composition/derivation.h"
#include "engine/detail/invariant.h"
#include "engine/detail/shared_value.h"
#include "engine/document/document.h"
#include "engine/document/document_limits.h"
#include "engine/document/install_state.h"
#include "engine/document/spare_planes.h"
#include "engine/groups/group_walks.h"
#include "engine/history/history.h"
#include "engine/history/history_costs.h"
#include "engine/history/tile_exchange.h"
#include "engine/masks/mask_history.h"

namespace tavelu::engine {
namespace {

Raster unique_raster(SharedRaster& shared) {
  return detail::take_shared_value(shared, "assertion failed: a stored raster");
}

// Only the raster part's active layer trades places: the entry's own layer
// index names the layer its tiles belong to and stays.
void exchange_active_layer(Document& document, uint64_t& active_layer) {
  std::swap(active_layer, document.layers.active);
}

struct RasterExchange {
  Document& document;

  // The document's planes and size are moved into a fresh storage before the stored ones are
  // installed. The composite is then reset to the new pixel count, and the replay's layer tiles
  // are dropped because tile numbers depend on the canvas width.
  void operator()(StorageRasterPart& part) const {
    auto current = std::make_shared<RasterStorage>();
    current->rasters = std::move(document.layers.rasters);
    current->mask_planes = std::move(document.masks.planes);
    current->width = document.width;
    current->height = document.height;
    RasterStorage stored = detail::take_shared_value(part.storage, "assertion failed: a stored raster storage");
    part.storage = std::move(current);
    document.layers.rasters = std::move(stored.rasters);
    document.masks.planes = std::move(stored.mask_planes);
    document.width = stored.width;
    document.height = stored.height;
    reset_mask_caches(document);
    reset_to_cleared_plane(document.display.composite, document.width * document.height);
    document.replay.layer_tiles.clear();
  }

  // Removal runs from the highest index down so the remaining indices stay valid. With layers A B
  // C D and removals 1, 3, D leaves first, then B, and kept is reversed to (1, B), (3, D).
  // Reapplying inserts B at 1 and D at 3, which gives A B C D again; this relies on ascending
  // indices.
  void operator()(InsertRemoveRasterPart& part) const {
    std::vector<std::pair<uint64_t, SharedRaster>> kept;
    for (auto index = part.removals.rbegin(); index != part.removals.rend(); ++index) {
      kept.emplace_back(*index, share_raster(take_raster_at(document.layers.rasters, *index)));
    }
    std::reverse(kept.begin(), kept.end());
    std::vector<uint64_t> inserted;
    for (auto& [index, raster] : part.insertions) {
      insert_raster_at(document.layers.rasters, index, unique_raster(raster));
      inserted.push_back(index);
    }
    part.removals = std::move(inserted);
    part.insertions = std::move(kept);
    exchange_active_layer(document, part.active_layer);
  }

  // The raster's presence picks the direction: a held raster goes into the document, an empty one
  // means the layer at the index is taken out and kept here.
  void operator()(OneRasterPart& part) const {
    if (part.raster) {
      insert_raster_at(document.layers.rasters, part.index, unique_raster(part.raster));
    } else {
      part.raster = share_raster(take_raster_at(document.layers.rasters, part.index));
    }
    exchange_active_layer(document, part.active_layer);
  }

  // `to` counts positions after the layer has been taken out. Swapping the ends gives the inverse:
  // a move from 1 to 3 becomes one from 3 to 1.
  void operator()(MoveRasterPart& part) const {
    Raster moved = take_raster_at(document.layers.rasters, part.from);
    insert_raster_at(document.layers.rasters, part.to, std::move(moved));
    std::swap(part.from, part.to);
    exchange_active_layer(document, part.active_layer);
  }

  // The inverse replaces the order just applied: for 2, 0, 1 the part then holds 1, 2, 0.
  void operator()(PermutationRasterPart& part) const {
    std::vector<uint64_t> inverse = invert_permutation(part.permutation);
    permute_layer_storage(document, part.permutation);
    part.permutation = std::move(inverse);
    exchange_active_layer(document, part.active_layer);
  }
};

// Nested entries run last to first and their inverses are stored in that order. Entries 1, 2, 3
// leave the inverses of 3, 2, 1, so the next application, again from the back, starts with 1.
// Active layer and selection are saved beforehand because nested entries may change them.
void apply_group_part(Document& document, LayerHistoryGroup& group) {
  const uint64_t active = document.layers.active;
  std::vector<uint64_t> selected = document.layers.selected_ids;
  std::vector<DocumentState> inverses;
  inverses.reserve(group.entries.size());
  for (auto nested = group.entries.rbegin(); nested != group.entries.rend(); ++nested) {
    inverses.push_back(apply_history_entry(document, std::move(*nested)));
  }
  group.entries = std::move(inverses);
  document.layers.active = group.active_layer;
  group.active_layer = active;
  document.layers.selected_ids = std::move(group.selected_layer_ids);
  group.selected_layer_ids = std::move(selected);
  normalize_selected_layer_ids(document);
}

void apply_metadata_part(Document& document, MetadataState& state, DocumentState& entry) {
  exchange_metadata_edit(document, state.edit);
  std::swap(state.selected_layer_ids, document.layers.selected_ids);
  std::swap(state.mask_target, document.masks.state.target);
  normalize_selected_layer_ids(document);
  // The state now describes the other side of the edit, so its cost is estimated anew.
  entry.payload_cost = metadata_estimate(state);
}

void apply_composition_part(Document& document, DocumentState& entry) {
  // The snapshot must precede the raster and mask parts, since it becomes the entry's state for
  // the way back.
  Composition before = snapshot_document_state(document);
  if (entry.raster_part) {
    std::visit(RasterExchange{document}, *entry.raster_part);
    mark_all_layer_tiles_changed(document);
  }
  if (entry.mask_part) apply_mask_history_entry(document, *entry.mask_part);
  // Both counters are read before the install replaces them. If the document is at 9 and the
  // installed state at 6, the allocator stays at 9, so ids 6 to 8 are not handed out again.
  uint64_t next_adjustment_id = document.layers.next_adjustment_id;
  const uint32_t mask_version = document.masks.state.version;
  install_document_state(document, clone_composition(std::get<Composition>(*entry.state_part)));
  // Undo never lowers the adjustment allocator, and keeps a tree to hold it.
  next_adjustment_id = std::max(next_adjustment_id, document.layers.next_adjustment_id);
  if (next_adjustment_id != 0) {
    GroupTree tree = effective_group_tree(document);
    tree.version = 3;
    tree.next_adjustment_id = next_adjustment_id;
    document.layers.groups = std::move(tree);
    document.layers.next_adjustment_id = next_adjustment_id;
    (void)refresh_composition_state(document);
  }
  document.masks.state.version = std::max(mask_version, document.masks.state.version);
  entry.payload_cost = composition_estimate(before);
  *entry.state_part = std::move(before);
}

}  // namespace

DocumentState apply_history_entry(Document& document, DocumentState entry) {
  if (entry.group_part) {
    apply_group_part(document, *entry.group_part);
  } else if (auto* metadata = std::get_if<MetadataState>(entry.state_part.get())) {
    apply_metadata_part(document, *metadata, entry);
  } else {
    if (std::get_if<Composition>(entry.state_part.get()) != nullptr) {
      apply_composition_part(document, entry);
    } else if (entry.mask_part) {
      apply_mask_history_entry(document, *entry.mask_part);
      mark_document_fully_damaged(document);
    }
    // Tiles come after the composition, because the entry's layer index and mask ids are looked up
    // in the rasters and planes it has just put in place. Group and metadata entries do not reach
    // this step.
    exchange_captured_tiles(document, entry);
  }
  document.modified = true;
  return entry;
}

// Committing first turns an unfinished edit into an entry of its own before the newest one is
// popped. The inverse is appended without trimming, so stepping back does not discard entries
// here.
void undo_document_edit(Document& document) {
  commit_pending_history_entry(document);
  std::optional<DocumentState> entry = pop_history_entry(document.history.undo);
  if (!entry) return;
  append_history_entry(document.history.redo, apply_history_entry(document, std::move(*entry)));
}

void redo_document_edit(Document& document) {
  commit_pending_history_entry(document);
  std::optional<DocumentState> entry = pop_history_entry(document.history.redo);
  if (!entry) return;
  append_history_entry(document.history.undo, apply_history_entry(document, std::move(*entry)));
}

}  // namespace tavelu::engine
