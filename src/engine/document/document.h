#pragma once
// One open canvas: raster layers with their records, masks, group tree,
// compositing and workflow graphs, selection, history and the bookkeeping that
// rendering, the replay journal and tool contacts need, grouped by role. Owned
// and touched by one thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "engine/composition/composition_state.h"
#include "engine/document/contact_state.h"
#include "engine/document/display_state.h"
#include "engine/document/document_info.h"
#include "engine/document/layer_stack.h"
#include "engine/document/replay_changes.h"
#include "engine/document/stored_transform.h"
#include "engine/history/document_history.h"
#include "engine/masks/mask_storage.h"
#include "engine/selection/selection_state.h"
#include "engine/workflow/workflow_graph.h"

namespace tavelu::engine {

struct Document {
  uint64_t width = 0;
  uint64_t height = 0;
  LayerStack layers;
  DocumentCompositing compositing;
  MaskStorage masks;
  WorkflowGraph workflow;
  SelectionState selection;
  std::optional<StoredTransform> last_transform;
  DocumentInfo document_info;
  DisplayState display;
  ReplayChanges replay;
  ContactState contact;
  DocumentHistory history;
  bool modified = false;
  // Process-unique, from 1.
  uint64_t identity = 0;

  uint64_t pixel_count() const { return width * height; }
};

// A new canvas of one transparent layer with its linked default graph, fully
// damaged. Sides outside 1..4096 are a programming error: callers check them.
Document create_blank_document(uint64_t width, uint64_t height);
// The same after checking the size, before anything is allocated.
Result<Document, std::string> create_checked_blank_document(uint64_t width, uint64_t height);

// Stores the record and fills raster 0 with its background (0 leaves it clear).
void apply_initial_background(Document& document, const DocumentInfo& info);

// Whether rendering must go through the compositor plugin.
bool document_has_compositing_features(const Document& document);

// The raster is visible and visible through every group above it.
bool layer_effectively_visible(const Document& document, uint64_t raster);

// Keeps, bottom to top, the active layer and the listed layers; the active
// layer alone is stored as the empty list.
void normalize_selected_layer_ids(Document& document);

void remove_mask_render_entry(Document& document, uint64_t mask_id);
void remove_changed_tiles_of_plane(ChangedTileSet& set, uint64_t plane);

// Every (layer index, tile index) pair of every raster, for the replay journal.
void mark_all_layer_tiles_changed(Document& document);
// The whole document offered to the next journal entry: full damage, every
// tile of every raster and of every mask item.
void mark_document_for_rerecord(Document& document);

// After the mask planes were exchanged whole: earlier leases go stale, every
// prepared mask effect and every mask tile is redone.
void reset_mask_caches(Document& document);

// Damage of one non-empty region inside the canvas: replay tiles and pending render.
void mark_region_damaged(Document& document, const DamageRect& rect);
void mark_document_fully_damaged(Document& document);

// Expected pixel bytes of the next replay frame: changed layer and mask tiles,
// and the display tiles a render would refresh unless the document composites
// directly. The document is not changed.
uint64_t estimate_replay_frame_bytes(const Document& document);

// Layer-list edits with the ordinary shifting; an index past the end is a
// programming error.
void insert_layer_record_at(std::vector<LayerRecord>& records, uint64_t index, LayerRecord record);
void insert_raster_at(std::vector<Raster>& rasters, uint64_t index, Raster raster);
Raster take_raster_at(std::vector<Raster>& rasters, uint64_t index);
MaskPlane take_mask_plane_at(std::vector<MaskPlane>& planes, uint64_t index);
void insert_zero_entry_at(std::vector<uint32_t>& list, uint64_t index);
std::vector<uint64_t> invert_permutation(const std::vector<uint64_t>& permutation);
// New entry j is the former entry at permutation[j]; each former entry is
// taken exactly once.
void permute_layer_storage(Document& document, const std::vector<uint64_t>& permutation);

// The layer ids of the records, bottom first.
std::vector<uint64_t> layer_ids_of(const std::vector<LayerRecord>& records);

}  // namespace tavelu::engine
