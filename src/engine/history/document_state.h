#pragma once
// One history entry: the before-state that undo restores. Applying an entry
// exchanges its parts with the document, so it becomes the inverse step.

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/detail/uninitialized_allocator.h"
#include "engine/document/composition.h"
#include "engine/document/raster.h"
#include "engine/document/spare_planes.h"
#include "engine/masks/mask_change.h"
#include "engine/masks/mask_plane.h"

namespace tavelu::engine {

// The pixels of one tile clipped to the canvas from before the entry's first
// change of them. Only the box (columns x0 to x1, rows y0 to y1 of the
// tile, ends excluded) holds them: what the entry may have changed. They lie
// in the tile's own buffer, which holds the box alone (its rows one after
// another, each x1 - x0 pixels), or, when a whole plane was replaced, in
// place in the old plane it gave up (`taken`), which the tiles of that change
// share. A contact's dabs reach a small part of most tiles, so the buffer
// touches few new pages.
struct CapturedTile {
  std::vector<uint32_t, UninitializedAllocator<uint32_t>> pixels;
  std::shared_ptr<TakenPlane> taken;
  uint64_t offset = 0;  // of the tile's first pixel in the taken plane
  uint32_t stride = 0;  // of the taken plane
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;

  CapturedTile() = default;
  // A whole tile `tile_width` pixels wide, from its pixels.
  CapturedTile(std::span<const uint32_t> whole, uint32_t tile_width)
      : pixels(whole.begin(), whole.end()),
        width(tile_width),
        height(tile_width == 0 ? 0 : static_cast<uint32_t>(whole.size() / tile_width)),
        x1(tile_width),
        y1(height) {}
  // A whole tile of `tile_width` x `tile_height` pixels lying in the taken
  // plane at `first`, rows `plane_stride` apart.
  CapturedTile(std::shared_ptr<TakenPlane> plane, uint64_t first, uint32_t plane_stride, uint32_t tile_width,
               uint32_t tile_height)
      : taken(std::move(plane)),
        offset(first),
        stride(plane_stride),
        width(tile_width),
        height(tile_height),
        x1(tile_width),
        y1(tile_height) {}
  // The box is what is copied, into a buffer of the tile's own.
  CapturedTile(const CapturedTile& other)
      : pixels(other.band_pixel_count()), width(other.width), height(other.height), x0(other.x0), y0(other.y0),
        x1(other.x1), y1(other.y1) {
    for (uint32_t y = y0; y < y1; ++y) std::copy(other.at(x0, y), other.at(x0, y) + (x1 - x0), at(x0, y));
  }
  CapturedTile(CapturedTile&&) noexcept = default;
  CapturedTile& operator=(const CapturedTile&) = delete;
  CapturedTile& operator=(CapturedTile&&) noexcept = default;

  uint64_t pixel_count() const { return uint64_t{width} * height; }
  // The pixels of the box, what its own buffer holds.
  uint64_t band_pixel_count() const { return x1 > x0 && y1 > y0 ? uint64_t{x1 - x0} * (y1 - y0) : 0; }
  // The pixels the undo budget charges: the whole tile when its storage
  // holds what it should (the box in its own buffer, or the tile
  // inside the taken plane), none otherwise.
  uint64_t held_pixel_count() const {
    if (!taken) return pixels.size() == band_pixel_count() ? pixel_count() : 0;
    const bool inside = height == 0 || offset + (uint64_t{height} - 1) * stride + width <= taken->pixels.size();
    return inside ? pixel_count() : 0;
  }
  // Pixels from one row to the next.
  uint64_t row_stride() const { return taken ? stride : x1 - x0; }
  // Tile pixel (x, y), which lies in the box.
  uint32_t* at(uint64_t x, uint64_t y) {
    return taken ? taken->pixels.data() + offset + y * stride + x : pixels.data() + (y - y0) * (x1 - x0) + (x - x0);
  }
  const uint32_t* at(uint64_t x, uint64_t y) const {
    return taken ? taken->pixels.data() + offset + y * stride + x : pixels.data() + (y - y0) * (x1 - x0) + (x - x0);
  }

  // Whether the box holds the tile's pixels bx0..bx1, by0..by1.
  bool covers(uint64_t bx0, uint64_t by0, uint64_t bx1, uint64_t by1) const {
    return x0 <= bx0 && y0 <= by0 && bx1 <= x1 && by1 <= y1;
  }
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
  // Out of line: most entries are pixels alone, and without the Composition
  // inline such an entry stays a few cache lines to allocate, move and free.
  std::unique_ptr<StatePart> state_part;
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

  bool has_state_part() const { return state_part && !std::holds_alternative<std::monostate>(*state_part); }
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
