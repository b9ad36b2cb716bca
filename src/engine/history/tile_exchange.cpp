/*
 * Swaps the samples held by a history entry with those in the document's planes, so a second call
 * with the same entry puts the samples back. Layer tiles go first, against the raster at the
 * entry's active layer index, then mask tiles, against the plane with the matching id. Both use
 * one row exchange that reports the box around the samples that differed. That box becomes the
 * damage, and a tile without a difference is neither damaged nor listed for the replay.
 */
#include "engine/history/tile_exchange.h"

#include <algorithm>
#include <optional>

#include "engine/detail/invariant.h"
#include "engine/document/document_limits.h"

namespace tavelu::engine {
namespace {

// Exchanges the box columns x0..x1, rows y0..y1 of a captured tile with the
// plane: `captured` points at the box's first sample, its rows `stride`
// samples apart. Returns the span of the differing samples, or nothing when
// every row was equal.
template <typename Sample>
std::optional<DamageRect> exchange_rows(Sample* plane, uint64_t width, uint64_t tile, uint64_t per_row,
                                        Sample* captured, uint64_t stride, uint64_t x0, uint64_t y0, uint64_t x1,
                                        uint64_t y1) {
  // Tiles are numbered row by row: with 5 per row, tile 7 is column 2 of row 1, so left is 2 *
  // kTileSize and top is kTileSize.
  const uint64_t left = tile % per_row * kTileSize;
  const uint64_t top = tile / per_row * kTileSize;
  std::optional<DamageRect> changed;
  for (uint64_t row = y0; row < y1; ++row) {
    Sample* live = plane + (top + row) * width + left;
    Sample* saved = captured + (row - y0) * stride;
    // x1 is a column the loop never reaches, so finding it unchanged afterwards means the row was
    // equal.
    uint64_t first = x1;
    uint64_t last = 0;
    for (uint64_t c = x0; c < x1; ++c) {
      if (live[c] != saved[c - x0]) {
        first = std::min(first, c);
        last = c;
      }
    }
    if (first == x1) continue;
    std::swap_ranges(live + x0, live + x1, saved);
    const DamageRect span{left + first, top + row, left + last + 1, top + row + 1};
    changed = changed ? union_of(*changed, span) : span;
  }
  return changed;
}

template <typename Tile>
void make_exclusive(std::shared_ptr<Tile>& tile) {
  // The swap writes into the captured tile, so one that is still shared is cloned first and its
  // other holders keep their samples.
  if (tile.use_count() > 1) tile = std::make_shared<Tile>(*tile);
}

DamageRect grown(const DamageRect& rect, uint64_t radius, uint64_t width, uint64_t height) {
  // The coordinates are unsigned: x0 = 3 with radius 5 must give 0, not wrap around.
  return {rect.x0 > radius ? rect.x0 - radius : 0, rect.y0 > radius ? rect.y0 - radius : 0,
          std::min(width, rect.x1 + radius), std::min(height, rect.y1 + radius)};
}

}  // namespace

void exchange_captured_tiles(Document& document, DocumentState& entry) {
  const uint64_t per_row = tiles_per_row(document.width);
  if (!entry.layer_tiles.empty()) {
    detail::require(entry.active_layer < document.layers.rasters.size(),
                    "assertion failed: the entry's layer exists");
    uint32_t* plane = document.layers.rasters[entry.active_layer].pixels.data();
    for (auto& [tile, captured] : entry.layer_tiles) {
      make_exclusive(captured);
      CapturedTile& saved = *captured;
      if (saved.x0 >= saved.x1 || saved.y0 >= saved.y1) continue;
      if (auto changed = exchange_rows(plane, document.width, tile, per_row, saved.at(saved.x0, saved.y0),
                                       saved.row_stride(), saved.x0, saved.y0, saved.x1, saved.y1)) {
        document.replay.layer_tiles.emplace(entry.active_layer, tile);
        mark_region_damaged(document, *changed);
      }
    }
  }
  for (auto& [key, captured] : entry.mask_tiles) {
    const auto [mask_id, tile] = key;
    auto found = std::find_if(document.masks.planes.begin(), document.masks.planes.end(),
                              [id = mask_id](const MaskPlane& plane) { return plane.id == id; });
    detail::require(found != document.masks.planes.end(), "History owns this mask");
    // A uniform plane has no samples to trade, so it is expanded to one per pixel and the mask
    // storage gets a new stamp. It stays explicit even if the tile then proves equal.
    if (found->is_uniform()) {
      found->make_explicit(document.pixel_count());
      document.masks.storage_stamp = take_mask_storage_stamp();
    }
    make_exclusive(captured);
    auto& samples = std::get<MaskPlane::Explicit>(found->samples);
    // Mask tiles are stored without padding, so a tile cut by the right edge has shorter rows. If
    // 88 columns remain, the stride is 88 and the row count is the sample count divided by 88.
    const uint64_t columns = std::min(kTileSize, document.width - tile % per_row * kTileSize);
    auto changed = exchange_rows(samples.data(), document.width, tile, per_row, captured->samples.data(), columns, 0,
                                 0, columns, captured->samples.size() / columns);
    if (!changed) continue;
    ++found->revision;
    document.replay.mask_tiles.emplace(mask_id, tile);
    const MaskMetadata* metadata = nullptr;
    for (const MaskMetadata& item : document.masks.state.items) {
      if (item.id == mask_id) metadata = &item;
    }
    const uint64_t radius = metadata ? metadata->feather_radius_px : 0;
    const DamageRect area = grown(*changed, radius, document.width, document.height);
    // Outside a contact the entries need not follow the planes: by id.
    for (MaskRenderEntry& render : document.masks.render_entries) {
      if (render.mask_id == mask_id && render.prepared) add_display_damage_rect(render.effect_refresh, area);
    }
    // A disabled or zero-density mask still trades samples and refreshes its prepared render
    // entries, but does not damage the document region.
    if (metadata && metadata->enabled && metadata->density != 0) mark_region_damaged(document, area);
  }
}

}  // namespace tavelu::engine
