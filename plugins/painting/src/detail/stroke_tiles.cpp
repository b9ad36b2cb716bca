/*
 * Maps canvas tiles to coverage buffers through a table of slot numbers. prepare sizes the table
 * and empties it, reserve hands out zeroed buffers in order, and release_to_pool ends the stroke
 * but leaves old slots in the table, so prepare must run before tiles are used again.
 */
#include "detail/stroke_tiles.h"

namespace tavelu::painting::detail {

bool StrokeTileMap::prepare(uint32_t canvas_width, uint32_t canvas_height) {
  if (canvas_width < 1 || canvas_width > TAVELU_MAX_SIDE || canvas_height < 1 ||
      canvas_height > TAVELU_MAX_SIDE)
    return false;
  const uint32_t tile_columns = (canvas_width + kTileSide - 1) / kTileSide;
  const uint32_t tile_rows = (canvas_height + kTileSide - 1) / kTileSide;
  // Checked before any member changes, so a refused canvas leaves the map as it was. Slots stay
  // below 4096 and cannot equal kNoTile.
  if (uint64_t{tile_columns} * tile_rows > kMaxStrokeTiles) return false;
  width = canvas_width;
  height = canvas_height;
  columns = tile_columns;
  index.assign(size_t{tile_columns} * tile_rows, kNoTile);
  in_use = 0;
  return true;
}

bool StrokeTileMap::reserve(const EditRegion& region) {
  const uint32_t tx0 = region.x / kTileSide;
  const uint32_t ty0 = region.y / kTileSide;
  // The region must be non-empty and inside the prepared canvas, since index is read unchecked.
  const uint32_t tx1 = (region.x + region.width - 1) / kTileSide;
  const uint32_t ty1 = (region.y + region.height - 1) / kTileSide;
  for (uint32_t ty = ty0; ty <= ty1; ++ty) {
    for (uint32_t tx = tx0; tx <= tx1; ++tx) {
      uint16_t& slot = index[size_t{ty} * columns + tx];
      if (slot != kNoTile) continue;
      if (in_use >= kMaxStrokeTiles) return false;
      if (in_use < buffers.size()) {
        buffers[in_use]->fill(0);
      } else {
        buffers.push_back(std::make_unique<TileBuffer>());
        buffers.back()->fill(0);
      }
      slot = static_cast<uint16_t>(in_use++);
    }
  }
  return true;
}

void StrokeTileMap::release_to_pool() {
  if (buffers.size() > kPooledTiles) buffers.resize(kPooledTiles);
  in_use = 0;
}

}  // namespace tavelu::painting::detail
