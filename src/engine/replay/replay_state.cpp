/*
 * Lays the tile grid over a canvas, hashes tile contents, and copies, fills and checks the planes
 * a replay state is made of. A tile gets its digest when make_tile builds it, so cut_uniform has
 * to run before that call to have an effect on the digest. Copying a state hands on plane handles;
 * edit_plane later splits off a plane that is still shared. For masks, rebuild_mask_planes lays
 * out the planes, tile changes fill them, and mask_planes_complete tells whether a tile was left
 * unknown.
 */
#include "engine/replay/replay_state.h"

#include <algorithm>
#include <bit>

#include "common/sha256.h"
#include "engine/document/composition.h"
#include "engine/document/document_limits.h"

namespace tavelu::engine::replay {

// Tile digests hash the words as they lie in memory.
static_assert(std::endian::native == std::endian::little);

std::uint64_t tile_count(std::uint64_t width, std::uint64_t height) {
  return tiles_per_row(width) * tiles_per_column(height);
}

// Remainder and quotient of the index give column and row. On a 100x70 canvas with two columns,
// tile 3 starts at (64, 64) and is clipped to 36x6, so it holds 216 pixels. An index past the last
// row can make height - y wrap around, since the values are unsigned.
TileRect tile_rect(std::uint64_t width, std::uint64_t height, std::uint64_t tile) {
  const std::uint64_t columns = tiles_per_row(width);
  const std::uint64_t x = (tile % columns) * kTileSize;
  const std::uint64_t y = (tile / columns) * kTileSize;
  return {x, y, std::min(kTileSize, width - x), std::min(kTileSize, height - y)};
}

Digest tile_digest(std::span<const std::uint32_t> pixels) {
  return sha256({reinterpret_cast<const std::uint8_t*>(pixels.data()), pixels.size_bytes()});
}

Digest tile_digest(std::span<const std::uint8_t> samples) { return sha256(samples); }

ReplayTile make_tile(std::vector<std::uint32_t> pixels) {
  // The digest is taken before the move empties the vector; the other way round it would cover no
  // pixels.
  const Digest digest = tile_digest(pixels);
  return {std::make_shared<const std::vector<std::uint32_t>>(std::move(pixels)), digest};
}

MaskTile make_tile(std::vector<std::uint8_t> samples) {
  const Digest digest = tile_digest(samples);
  return {std::make_shared<const std::vector<std::uint8_t>>(std::move(samples)), digest};
}

namespace {

template <typename Sample>
bool all_of_one(std::span<const Sample> values) {
  // The size test keeps begin() + 1 in range for an empty span and reports a lone value as not
  // uniform, so a tile already cut is left alone.
  return values.size() > 1 && std::all_of(values.begin() + 1, values.end(), [&](Sample v) { return v == values[0]; });
}

template <typename Sample>
void cut_to_one(std::vector<Sample>& values) {
  if (all_of_one(std::span<const Sample>(values))) values.erase(values.begin() + 1, values.end());
}

}  // namespace

bool is_uniform(std::span<const std::uint32_t> values) { return all_of_one(values); }
bool is_uniform(std::span<const std::uint8_t> values) { return all_of_one(values); }
void cut_uniform(std::vector<std::uint32_t>& values) { cut_to_one(values); }
void cut_uniform(std::vector<std::uint8_t>& values) { cut_to_one(values); }

std::uint64_t layer_count_of(const Metadata& metadata) { return metadata.composition.layers.size(); }

Metadata clone_metadata(const Metadata& metadata) {
  Metadata copy;
  copy.width = metadata.width;
  copy.height = metadata.height;
  copy.active = metadata.active;
  copy.composition = clone_composition(metadata.composition);
  copy.selected_tool = metadata.selected_tool;
  copy.tool = metadata.tool;
  copy.parameters = metadata.parameters;
  copy.view = metadata.view;
  copy.revision = metadata.revision;
  copy.dirty = metadata.dirty;
  copy.file = metadata.file;
  copy.source_file = metadata.source_file;
  copy.ui = metadata.ui;
  copy.drawing = metadata.drawing;
  copy.render_error = metadata.render_error;
  return copy;
}

ReplayState clone_replay_state(const ReplayState& state) {
  ReplayState copy;
  copy.metadata = clone_metadata(state.metadata);
  copy.layers = state.layers;
  copy.composite = state.composite;
  copy.masks = state.masks;
  return copy;
}

std::vector<SharedTilePlane> repeat_tile_plane(SharedTilePlane plane, std::uint64_t n) {
  std::vector<SharedTilePlane> planes;
  if (n == 0) return planes;
  planes.reserve(n);
  // Each copy is a plane of its own, so an edit of one layer need not split it from the others
  // first; the tile data behind it stays shared.
  for (std::uint64_t i = 1; i < n; ++i) planes.push_back(std::make_shared<const TilePlane>(*plane));
  planes.push_back(std::move(plane));
  return planes;
}

const ReplayTile& transparent_tile() {
  static const ReplayTile tile = make_tile(std::vector<std::uint32_t>(1, 0u));
  return tile;
}

bool masks_in_use(const Metadata& metadata) { return !is_empty_mask_state(metadata.composition.raster_masks); }

void rebuild_mask_planes(const ReplayState* previous, ReplayState& state) {
  const Metadata& metadata = state.metadata;
  const std::uint64_t n = tile_count(metadata.width, metadata.height);
  const bool same_size =
      previous != nullptr && previous->metadata.width == metadata.width && previous->metadata.height == metadata.height;
  std::map<std::uint64_t, SharedMaskTilePlane> planes;
  for (const MaskMetadata& item : metadata.composition.raster_masks.items) {
    if (same_size) {
      if (const auto found = previous->masks.find(item.id); found != previous->masks.end()) {
        // The handle is shared and the plane not copied; a later change through edit_plane leaves
        // the previous state's masks as they were.
        planes[item.id] = found->second;
        continue;
      }
    }
    // These cells have size 0, which mask_planes_complete refuses, so a new mask or a resized
    // canvas needs a change for each tile.
    planes[item.id] = std::make_shared<const MaskTilePlane>(MaskTilePlane::filled(n, unknown_tile<std::uint8_t>()));
  }
  state.masks = std::move(planes);
}

bool mask_planes_complete(const std::map<std::uint64_t, SharedMaskTilePlane>& planes, const Metadata& metadata) {
  const auto& items = metadata.composition.raster_masks.items;
  if (planes.size() != items.size()) return false;
  const std::uint64_t n = tile_count(metadata.width, metadata.height);
  for (const MaskMetadata& item : items) {
    const auto found = planes.find(item.id);
    if (found == planes.end() || found->second->size() != n) return false;
    const MaskTilePlane& plane = *found->second;
    for (std::uint64_t t = 0; t < n; ++t) {
      // An unknown tile counts as size 0 and fails both tests, since a tile of the grid has at
      // least one pixel.
      const std::size_t size = plane.data[t] != nullptr ? plane.data[t]->size() : 0;
      if (size != 1 && size != tile_rect(metadata.width, metadata.height, t).pixels()) return false;
    }
  }
  return true;
}

}  // namespace tavelu::engine::replay
