#pragma once
// One history entry: the before-state that undo restores. Applying an entry
// exchanges its parts with the document, so it becomes the inverse step.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/document/composition.h"
#include "engine/document/raster.h"
#include "engine/masks/mask_change.h"
#include "engine/masks/mask_plane.h"

namespace tavelu::engine {

// The pixels of one tile clipped to the canvas, row after row, each row as
// wide as the clipped tile.
struct CapturedTile {
  std::vector<uint32_t> pixels;
};
struct CapturedMaskTile {
  std::vector<uint8_t> samples;
};
using SharedCapturedTile = std::shared_ptr<CapturedTile>;
using SharedCapturedMaskTile = std::shared_ptr<CapturedMaskTile>;

// Metadata edits: each holds the value to put into the document, and after
// the exchange the value that was there.
struct LastTransformEdit { std::optional<StoredTransform> value; };
struct SelectionEdit { SelectionState value; };
struct DocumentInfoEdit { DocumentInfo value; };
struct WorkflowEdit { WorkflowGraph value; };
struct LayerRecordEdit { uint64_t index = 0; LayerRecord value; };
struct LayerListEdit { std::vector<LayerRecord> value; };
struct GroupNameEdit { uint64_t group_id = 0; std::string name; };
struct AdjustmentNameEdit { uint64_t adjustment_id = 0; std::string name; };
struct MaskLinkEdit { uint64_t mask_id = 0; bool linked = false; };

using MetadataEdit = std::variant<LastTransformEdit, SelectionEdit, DocumentInfoEdit, WorkflowEdit,
                                  LayerRecordEdit, LayerListEdit, GroupNameEdit, AdjustmentNameEdit,
                                  MaskLinkEdit>;

// Structural edits change what is composited.
bool metadata_edit_is_structural(const MetadataEdit& edit);

struct MetadataState {
  PaintTarget mask_target;
  MetadataEdit edit;
  std::vector<uint64_t> selected_layer_ids;
};

// Raster parts: layer planes removed, added, reordered or replaced.
struct PermutationRasterPart {
  std::vector<uint64_t> permutation;
  uint64_t active_layer = 0;
};
struct RasterStorage {
  std::vector<Raster> rasters;
  std::vector<MaskPlane> mask_planes;
  uint64_t width = 0;
  uint64_t height = 0;
};
struct StorageRasterPart {
  std::shared_ptr<RasterStorage> storage;
};
struct InsertRemoveRasterPart {
  std::vector<uint64_t> removals;
  std::vector<std::pair<uint64_t, SharedRaster>> insertions;
  uint64_t active_layer = 0;
};
struct OneRasterPart {
  uint64_t index = 0;
  uint64_t active_layer = 0;
  SharedRaster raster;  // absent: the plane at index is removed
};
struct MoveRasterPart {
  uint64_t from = 0;
  uint64_t to = 0;
  uint64_t active_layer = 0;
};
using RasterPart = std::variant<PermutationRasterPart, StorageRasterPart, InsertRemoveRasterPart,
                                OneRasterPart, MoveRasterPart>;

struct DocumentState;

// A batch of entries recorded as one step.
struct LayerHistoryGroup {
  std::vector<DocumentState> entries;
  std::vector<uint64_t> selected_layer_ids;
  uint64_t active_layer = 0;
};

using StatePart = std::variant<std::monostate, Composition, MetadataState>;

struct DocumentState {
  std::optional<MaskChange> mask_part;
  StatePart state_part;
  std::unique_ptr<LayerHistoryGroup> group_part;
  std::optional<RasterPart> raster_part;
  uint64_t active_layer = 0;
  std::map<uint64_t, SharedCapturedTile> layer_tiles;
  std::map<std::pair<uint64_t, uint64_t>, SharedCapturedMaskTile> mask_tiles;
  uint64_t payload_cost = 0;

  DocumentState() = default;
  DocumentState(DocumentState&&) noexcept = default;
  DocumentState& operator=(DocumentState&&) noexcept = default;
  // Copies are explicit: clone_document_state.
  DocumentState(const DocumentState&) = delete;
  DocumentState& operator=(const DocumentState&) = delete;

  bool has_state_part() const { return !std::holds_alternative<std::monostate>(state_part); }
  // Whether committing it records a change.
  bool records_change() const {
    return mask_part.has_value() || !layer_tiles.empty() || !mask_tiles.empty() || has_state_part();
  }
};

// A deep copy: tiles, planes and selection planes shared, the Composition
// copied, nested entries copied recursively.
DocumentState clone_document_state(const DocumentState& state);
std::unique_ptr<LayerHistoryGroup> clone_layer_history_group(const LayerHistoryGroup& group);

}  // namespace tavelu::engine
