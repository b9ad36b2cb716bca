/*
 * Writes layer pixels tile by tile while keeping what undo, the replay journal and rendering need.
 * An edit opens a pending before-state, captures the old pixels of the tiles it touches, changes
 * the plane, marks damage and commits. Capture must come before the write, since the plane is the
 * only source of the old pixels, and it must target the pending layer. The replace functions and
 * clear_active_layer run that whole sequence, while the capture and write functions below them
 * expect a before-state to be open already. The alpha lock queries compare against or read the
 * same state without changing it.
 */
#include "engine/document/pixel_writes.h"

#include <algorithm>
#include <cstring>

#include "engine/detail/invariant.h"
#include "engine/document/document_limits.h"
#include "engine/document/spare_planes.h"
#include "engine/history/history.h"

namespace tavelu::engine {
namespace {

// The clipped extent of tile (tx, ty).
struct TileExtent {
  // Canvas coordinates, with x1 and y1 just past the last pixel.
  uint64_t x0, y0, x1, y1;
};

// Tiles at the right and bottom edges can be smaller: on a canvas 100 wide, tile column 1 covers
// 64..100 and is 36 pixels wide.
TileExtent tile_extent(const Document& document, uint64_t tx, uint64_t ty) {
  const uint64_t x0 = tx * kTileSize;
  const uint64_t y0 = ty * kTileSize;
  return {x0, y0, std::min(x0 + kTileSize, document.width), std::min(y0 + kTileSize, document.height)};
}

bool region_in_canvas(const Document& document, const PixelRegion& region) {
  // Sides are at most 4096, so a sum that wraps is certainly outside.
  return region.x + region.w >= region.x && region.y + region.h >= region.y &&
         region.x + region.w <= document.width && region.y + region.h <= document.height;
}

// The pending entry restores its tiles onto its own layer, so a tile of any
// other layer would be painted onto the wrong one by undo.
void require_pending_layer(const Document& document, uint64_t layer) {
  detail::require(document.history.pending.has_value(), "assertion failed: a pending before-state exists");
  detail::require(layer < document.layers.rasters.size(), "assertion failed: the layer exists");
  detail::require(layer == document.history.pending->active_layer,
                  "assertion failed: the layer is the pending before-state's layer");
}

}  // namespace

namespace {

// Copies the pixels of tile-local columns x0..x1, rows y0..y1 from the plane
// into the tile's buffer, inside its box (empty ranges copy nothing).
void copy_into_tile(const uint32_t* plane, uint64_t plane_width, const TileExtent& extent, CapturedTile& tile,
                    uint64_t x0, uint64_t y0, uint64_t x1, uint64_t y1) {
  // A reversed range would make x1 - x0 wrap to a huge byte count. Empty row ranges need no test
  // because the loop does not run.
  if (x0 >= x1) return;
  for (uint64_t y = y0; y < y1; ++y) {
    std::memcpy(tile.at(x0, y), plane + (extent.y0 + y) * plane_width + extent.x0 + x0, (x1 - x0) * sizeof(uint32_t));
  }
}

// A side (rows or columns) that must grow past old0..old1 to n0..n1 grows to
// at least twice the old count (within 0..limit), on the side it grew, so a
// contact crossing a tile moves its box to a new buffer a few times rather
// than at every dab.
void widen_growing_side(uint64_t old0, uint64_t old1, uint64_t& n0, uint64_t& n1, uint64_t limit) {
  if (n0 == old0 && n1 == old1) return;
  // Worked example: a side held as 0..10 that must reach 0..12 wants 20, so 8 more are added and
  // it becomes 0..20. Growing downward, 30..40 asked to reach 28..40 becomes 20..40.
  const uint64_t wanted = 2 * (old1 - old0);
  if (n1 - n0 >= wanted) return;
  const uint64_t extra = wanted - (n1 - n0);
  // When both ends grew, the margin goes to the high end. If the limit cuts it short, the side
  // simply ends up smaller than twice the old count.
  if (n1 > old1) {
    n1 = std::min(limit, n1 + extra);
  } else {
    // The subtraction is guarded because these are unsigned and would wrap below 0.
    n0 = n0 > extra ? n0 - extra : 0;
  }
}

// Captures the tile-local box bx0..bx1, by0..by1 of tile (tx, ty) of the
// layer: a new tile copies the box; one captured before grows to the box
// that holds both, copying only the pixels it did not hold, which nothing
// has changed yet (so the grown box may safely take a margin beyond what was
// asked), and moves to a buffer of that box.
void capture_tile_box(Document& document, uint64_t layer, uint64_t tx, uint64_t ty, uint64_t bx0, uint64_t by0,
                      uint64_t bx1, uint64_t by1) {
  require_pending_layer(document, layer);
  detail::require(tx < tiles_per_row(document.width) && ty < tiles_per_column(document.height),
                  "assertion failed: the tile lies in the canvas");
  // Tiles are numbered row by row: a canvas 200 wide has 4 tiles per row, so tile (1, 2) is number
  // 9.
  const uint64_t tile = ty * tiles_per_row(document.width) + tx;
  // insert looks the pair up before it allocates a node; emplace would not.
  document.replay.layer_tiles.insert({layer, tile});
  auto& tiles = document.history.pending->layer_tiles;
  const uint32_t* plane = document.layers.rasters[layer].pixels.data();
  const TileExtent extent = tile_extent(document, tx, ty);
  auto found = tiles.find(tile);
  if (found == tiles.end()) {
    auto captured = std::make_shared<CapturedTile>();
    // Width and height describe the whole clipped tile, while x0 to y1 describe the part of it
    // whose pixels are held.
    captured->width = static_cast<uint32_t>(extent.x1 - extent.x0);
    captured->height = static_cast<uint32_t>(extent.y1 - extent.y0);
    captured->x0 = static_cast<uint32_t>(bx0);
    captured->y0 = static_cast<uint32_t>(by0);
    captured->x1 = static_cast<uint32_t>(bx1);
    captured->y1 = static_cast<uint32_t>(by1);
    captured->pixels.resize(captured->band_pixel_count());
    copy_into_tile(plane, document.width, extent, *captured, bx0, by0, bx1, by1);
    tiles.emplace(tile, std::move(captured));
    return;
  }
  CapturedTile& captured = *found->second;
  // Pixels already held are the before-state. They must not be copied again, as the plane may have
  // been painted on since.
  if (captured.covers(bx0, by0, bx1, by1)) return;
  // An empty box holds nothing to keep.
  const bool held = captured.x0 < captured.x1 && captured.y0 < captured.y1;
  // An empty box is collapsed to a point at the requested corner, so it adds nothing to the union
  // and, with an old size of 0, asks for no extra growth.
  const uint64_t hx0 = held ? captured.x0 : bx0, hx1 = held ? captured.x1 : bx0;
  const uint64_t hy0 = held ? captured.y0 : by0, hy1 = held ? captured.y1 : by0;
  uint64_t nx0 = std::min(hx0, bx0), nx1 = std::max(hx1, bx1);
  uint64_t ny0 = std::min(hy0, by0), ny1 = std::max(hy1, by1);
  // Only a tile in its own buffer can miss pixels of the tile.
  detail::require(!captured.taken, "assertion failed: a tile in a taken plane holds the whole tile");
  widen_growing_side(hx0, hx1, nx0, nx1, captured.width);
  widen_growing_side(hy0, hy1, ny0, ny1, captured.height);
  // The grown buffer is filled while the tile still has its old box, because at() has to find the
  // held rows in the old buffer. Only afterwards are the pixels and box exchanged.
  decltype(captured.pixels) box((nx1 - nx0) * (ny1 - ny0));
  for (uint64_t y = hy0; y < hy1; ++y) {
    const uint32_t* row = captured.at(hx0, y);
    // Held pixels move to their place in the wider rows: if columns 10..20 grow to 4..24, each
    // held row starts 6 pixels into a row of 20.
    std::copy(row, row + (hx1 - hx0), box.data() + (y - ny0) * (nx1 - nx0) + (hx0 - nx0));
  }
  captured.pixels = std::move(box);
  captured.x0 = static_cast<uint32_t>(nx0);
  captured.y0 = static_cast<uint32_t>(ny0);
  captured.x1 = static_cast<uint32_t>(nx1);
  captured.y1 = static_cast<uint32_t>(ny1);
  // Four strips that do not overlap surround the held box: above and below at full width, then
  // left and right beside it. Growing 10..20 to 0..30 on both axes reads 300 + 300 + 100 + 100 =
  // 800 pixels from the plane and leaves the 100 held ones alone.
  copy_into_tile(plane, document.width, extent, captured, nx0, ny0, nx1, hy0);
  copy_into_tile(plane, document.width, extent, captured, nx0, hy1, nx1, ny1);
  copy_into_tile(plane, document.width, extent, captured, nx0, hy0, hx0, hy1);
  copy_into_tile(plane, document.width, extent, captured, hx1, hy0, nx1, hy1);
}

}  // namespace

// Captures the tile whole, including pixels the caller may not change. A tile held in part is
// completed without disturbing what it holds.
void capture_undo_tile(Document& document, uint64_t layer, uint64_t tx, uint64_t ty) {
  require_pending_layer(document, layer);
  detail::require(tx < tiles_per_row(document.width) && ty < tiles_per_column(document.height),
                  "assertion failed: the tile lies in the canvas");
  const TileExtent extent = tile_extent(document, tx, ty);
  capture_tile_box(document, layer, tx, ty, 0, 0, extent.x1 - extent.x0, extent.y1 - extent.y0);
}

void capture_undo_region(Document& document, uint64_t layer, const PixelRegion& region) {
  detail::require(region.w > 0 && region.h > 0 && region_in_canvas(document, region),
                  "assertion failed: a non-empty region inside the canvas");
  // The last tile is found from the last pixel inside the region. A region of x = 0, w = 64 ends
  // at pixel 63 and stays in tile 0, where dividing 64 would also visit tile 1.
  for (uint64_t ty = region.y / kTileSize; ty <= (region.y + region.h - 1) / kTileSize; ++ty) {
    for (uint64_t tx = region.x / kTileSize; tx <= (region.x + region.w - 1) / kTileSize; ++tx) {
      // Converts the overlap to tile-local coordinates: a region of x = 60, w = 10 gives columns
      // 60..64 of tile 0 and 0..6 of tile 1.
      const uint64_t x0 = std::max(region.x, tx * kTileSize) - tx * kTileSize;
      const uint64_t y0 = std::max(region.y, ty * kTileSize) - ty * kTileSize;
      const uint64_t x1 = std::min(region.x + region.w, tx * kTileSize + kTileSize) - tx * kTileSize;
      const uint64_t y1 = std::min(region.y + region.h, ty * kTileSize + kTileSize) - ty * kTileSize;
      capture_tile_box(document, layer, tx, ty, x0, y0, x1, y1);
    }
  }
}

bool region_captured(const Document& document, const PixelRegion& region) {
  const auto& pending = document.history.pending;
  // No open before-state, an empty region or one outside the canvas counts as not captured. Unlike
  // the capturing functions this one reports such input instead of asserting.
  if (!pending || region.w == 0 || region.h == 0 || !region_in_canvas(document, region)) return false;
  const uint64_t per_row = tiles_per_row(document.width);
  for (uint64_t ty = region.y / kTileSize; ty <= (region.y + region.h - 1) / kTileSize; ++ty) {
    for (uint64_t tx = region.x / kTileSize; tx <= (region.x + region.w - 1) / kTileSize; ++tx) {
      const auto found = pending->layer_tiles.find(ty * per_row + tx);
      if (found == pending->layer_tiles.end()) return false;
      const uint64_t x0 = std::max(region.x, tx * kTileSize) - tx * kTileSize;
      const uint64_t y0 = std::max(region.y, ty * kTileSize) - ty * kTileSize;
      const uint64_t x1 = std::min(region.x + region.w, tx * kTileSize + kTileSize) - tx * kTileSize;
      const uint64_t y1 = std::min(region.y + region.h, ty * kTileSize + kTileSize) - ty * kTileSize;
      // A tile may be held only in part, so finding it in the map is not enough; its box must
      // contain the region's share.
      if (!found->second->covers(x0, y0, x1, y1)) return false;
    }
  }
  return true;
}

// Needs an open before-state for this layer and checks no locks; that is up to the caller. Returns
// whether any pixel differed.
bool write_layer_pixels(Document& document, uint64_t layer, const PixelRegion& region,
                        std::span<const uint32_t> source) {
  require_pending_layer(document, layer);
  detail::require(region.w > 0 && region.h > 0 && region_in_canvas(document, region) &&
                      source.size() == region.w * region.h,
                  "assertion failed: a non-empty region inside the canvas with its pixels");
  const uint64_t width = document.width;
  bool changed = false;
  for (uint64_t ty = region.y / kTileSize; ty <= (region.y + region.h - 1) / kTileSize; ++ty) {
    for (uint64_t tx = region.x / kTileSize; tx <= (region.x + region.w - 1) / kTileSize; ++tx) {
      const uint64_t x0 = std::max(region.x, tx * kTileSize);
      const uint64_t x1 = std::min(region.x + region.w, tx * kTileSize + kTileSize);
      const uint64_t y0 = std::max(region.y, ty * kTileSize);
      const uint64_t y1 = std::min(region.y + region.h, ty * kTileSize + kTileSize);
      const size_t row_bytes = (x1 - x0) * sizeof(uint32_t);
      // Address of the source pixel for canvas column x0 in row y; the source has rows of the
      // region's width, not the canvas's.
      auto source_row = [&](uint64_t y) { return source.data() + (y - region.y) * region.w + (x0 - region.x); };
      bool differs = false;
      {
        const uint32_t* plane = document.layers.rasters[layer].pixels.data();
        // Tiles whose pixels would stay the same are skipped entirely, so they cost no undo
        // memory, replay entry or damage.
        for (uint64_t y = y0; y < y1 && !differs; ++y) {
          differs = std::memcmp(plane + y * width + x0, source_row(y), row_bytes) != 0;
        }
      }
      if (!differs) continue;
      // Must precede the copy below, which overwrites the old pixels.
      capture_undo_tile(document, layer, tx, ty);
      uint32_t* plane = document.layers.rasters[layer].pixels.data();
      for (uint64_t y = y0; y < y1; ++y) std::memcpy(plane + y * width + x0, source_row(y), row_bytes);
      // The damage covers only the region's share of the tile, although undo holds the whole tile.
      mark_region_damaged(document, DamageRect{x0, y0, x1, y1});
      changed = true;
    }
  }
  return changed;
}

// Two passes: the first only finds the differing tiles, the second captures and marks them before
// the planes are swapped. The old plane is kept for undo when at least three quarters of the tiles
// change: of 100 tiles, 75 suffice since 4 * 75 = 300 reaches 3 * 100, while 74 are copied one by
// one. Returns false, with nothing marked, if the planes are equal.
bool replace_layer_plane(Document& document, uint64_t layer, std::vector<uint32_t> plane) {
  require_pending_layer(document, layer);
  detail::require(plane.size() == document.pixel_count(), "assertion failed: a whole plane of the canvas");
  const uint64_t width = document.width;
  const uint64_t per_row = tiles_per_row(width);
  const uint64_t tiles = per_row * tiles_per_column(document.height);
  std::vector<uint64_t> changed;
  for (uint64_t tile = 0; tile < tiles; ++tile) {
    const TileExtent extent = tile_extent(document, tile % per_row, tile / per_row);
    const size_t row_bytes = (extent.x1 - extent.x0) * sizeof(uint32_t);
    const uint32_t* current = document.layers.rasters[layer].pixels.data();
    bool differs = false;
    for (uint64_t y = extent.y0; y < extent.y1 && !differs; ++y) {
      const uint64_t offset = y * width + extent.x0;
      differs = std::memcmp(current + offset, plane.data() + offset, row_bytes) != 0;
    }
    if (differs) changed.push_back(tile);
  }
  if (changed.empty()) return false;
  // When most tiles change, the old plane itself holds their pixels for undo
  // instead of copies; tiles captured before keep what they hold.
  const bool take_over = 4 * changed.size() >= 3 * tiles;
  auto& captured = document.history.pending->layer_tiles;
  std::vector<uint64_t> borrowing;
  // Tiles come in increasing order: each insert starts after the last one.
  auto marked = document.replay.layer_tiles.lower_bound({layer, 0});
  // Has to finish before the swap, because capture_undo_tile copies from the layer's current
  // plane.
  for (const uint64_t tile : changed) {
    const uint64_t tx = tile % per_row, ty = tile / per_row;
    // A tile captured earlier may hold pixels older than the current plane, so it is not borrowed;
    // capture_undo_tile only fills in what it lacks.
    if (take_over && !captured.contains(tile)) {
      // Only noted for now, since the old plane is not free to be taken until the swap. The replay
      // mark is set here by hand because capture_undo_tile, which otherwise sets it, is bypassed.
      borrowing.push_back(tile);
      marked = std::next(document.replay.layer_tiles.insert(marked, {layer, tile}));
    } else {
      capture_undo_tile(document, layer, tx, ty);
    }
    const TileExtent extent = tile_extent(document, tx, ty);
    mark_region_damaged(document, DamageRect{extent.x0, extent.y0, extent.x1, extent.y1});
  }
  // From here on the layer has the new pixels and the local vector holds the old ones.
  document.layers.rasters[layer].pixels.swap(plane);
  // No captured tile refers to the old plane, so its buffer can be reused for a later edit.
  if (borrowing.empty()) {
    keep_spare_plane(std::move(plane));
    return true;
  }
  // One shared owner for the old plane, handed to each borrowing tile, so no pixels are copied.
  const auto taken = std::make_shared<TakenPlane>(std::move(plane));
  for (const uint64_t tile : borrowing) {
    const TileExtent extent = tile_extent(document, tile % per_row, tile / per_row);
    // The tile is described by the index of its first pixel in the taken plane and the canvas row
    // length: on a canvas 200 wide, tile (1, 1) starts at 64 * 200 + 64 = 12864.
    captured.emplace_hint(captured.end(), tile, std::make_shared<CapturedTile>(taken, extent.y0 * width + extent.x0,
                                                          static_cast<uint32_t>(width),
                                                          static_cast<uint32_t>(extent.x1 - extent.x0),
                                                          static_cast<uint32_t>(extent.y1 - extent.y0)));
  }
  return true;
}

bool alpha_differs_in_region(const Document& document, uint64_t layer, const PixelRegion& region,
                             std::span<const uint32_t> source) {
  const uint32_t* plane = document.layers.rasters[layer].pixels.data();
  // Walks the source row by row: with a region width of 10, k = 23 is column 3 of row 2. The
  // region must lie in the canvas and have a width above 0, as neither is tested here.
  for (size_t k = 0; k < source.size(); ++k) {
    const uint64_t x = region.x + k % region.w;
    const uint64_t y = region.y + k / region.w;
    if (!alpha_lock_allows(plane[y * document.width + x], source[k])) return true;
  }
  return false;
}

// False means either refused or nothing differed; the caller cannot tell which from the result.
// The refusals come before a history entry is opened, so they leave no trace.
bool replace_layer_region(Document& document, uint64_t layer, const PixelRegion& region,
                          std::span<const uint32_t> source) {
  if (layer >= document.layers.rasters.size()) return false;
  if (region.w == 0 || region.h == 0) return false;
  const LayerRecord& record = document.layers.records[layer];
  if (record.pixel_locked || !region_in_canvas(document, region)) return false;
  // Both sides are at most 4096 here, so the product cannot overflow.
  if (region.w * region.h != source.size()) return false;
  if (record.alpha_locked && alpha_differs_in_region(document, layer, region, source)) return false;
  // write_layer_pixels asserts that this before-state exists. The commit follows even when no
  // pixel differed, so the pending entry does not stay open.
  begin_pending_edit(document, layer);
  const bool changed = write_layer_pixels(document, layer, region, source);
  commit_pending_history_entry(document);
  return changed;
}

// Takes ownership of the plane, which becomes the layer's storage if anything differs. Locks and
// size are tested first, and false covers both a refusal and an identical plane.
bool replace_whole_layer(Document& document, uint64_t layer, std::vector<uint32_t> plane) {
  if (layer >= document.layers.rasters.size()) return false;
  if (plane.empty() || plane.size() != document.pixel_count()) return false;
  const LayerRecord& record = document.layers.records[layer];
  if (record.pixel_locked) return false;
  const PixelRegion whole{0, 0, document.width, document.height};
  if (record.alpha_locked && alpha_differs_in_region(document, layer, whole, plane)) return false;
  begin_pending_edit(document, layer);
  const bool changed = replace_layer_plane(document, layer, std::move(plane));
  commit_pending_history_entry(document);
  return changed;
}

void clear_active_layer(Document& document) {
  const uint64_t active = document.layers.active;
  const LayerRecord& record = document.layers.records[active];
  // Clearing would take alpha to 0, so the alpha lock forbids it just as the pixel lock does.
  if (record.alpha_locked || record.pixel_locked) return;
  begin_pending_edit(document, active);
  for (uint64_t ty = 0; ty < tiles_per_column(document.height); ++ty) {
    // Every tile is captured without comparing, even if the layer is already clear, and each
    // capture also marks the tile for the replay journal.
    for (uint64_t tx = 0; tx < tiles_per_row(document.width); ++tx) capture_undo_tile(document, active, tx, ty);
  }
  std::vector<uint32_t>& pixels = document.layers.rasters[active].pixels;
  // Overwrites in place, so the captures above have to be complete by now.
  std::fill(pixels.begin(), pixels.end(), 0u);
  mark_document_fully_damaged(document);
  commit_pending_history_entry(document);
}

// True only when the active layer is alpha locked, effectively visible, has an edit pending and
// holds no pixel with alpha in the region. Any unmet condition answers false, so false does not
// mean that the region has visible pixels.
bool locked_region_is_transparent(const Document& document, const PixelRegion& region) {
  const uint64_t active = document.layers.active;
  if (!document.layers.records[active].alpha_locked) return false;
  if (!document.history.pending) return false;
  if (!document.layers.rasters[active].visible) return false;
  if (region.w == 0 || region.h == 0) return false;
  if (!layer_effectively_visible(document, active)) return false;
  if (!region_in_canvas(document, region)) return false;
  const uint32_t* plane = document.layers.rasters[active].pixels.data();
  for (uint64_t y = region.y; y < region.y + region.h; ++y) {
    for (uint64_t x = region.x; x < region.x + region.w; ++x) {
      // Alpha is the top byte of a pixel, so a pixel with colour bits but zero alpha still counts
      // as transparent.
      if ((plane[y * document.width + x] >> 24) != 0) return false;
    }
  }
  return true;
}

// Compares the pixels captured before the pending edit with the plane as it is now, which checks
// an edit after it has been painted.
bool alpha_lock_kept_in_region(const Document& document, const PixelRegion& region) {
  const uint64_t active = document.layers.active;
  if (!document.layers.records[active].alpha_locked) return true;
  // With the lock on and no before-state there is nothing to compare with, so the answer is the
  // strict one.
  if (!document.history.pending) return false;
  // Tested before the canvas bounds, so an empty region passes wherever it lies.
  if (region.w == 0 || region.h == 0) return true;
  if (!region_in_canvas(document, region)) return false;
  // The loops below look up tiles and pixels without further tests, which is valid only if the
  // whole region is held.
  if (!region_captured(document, region)) return false;
  const uint64_t per_row = tiles_per_row(document.width);
  const auto& tiles = document.history.pending->layer_tiles;
  const uint32_t* plane = document.layers.rasters[active].pixels.data();
  for (uint64_t y = region.y; y < region.y + region.h; ++y) {
    for (uint64_t x = region.x; x < region.x + region.w; ++x) {
      const uint64_t tx = x / kTileSize, ty = y / kTileSize;
      const CapturedTile& tile = *tiles.at(ty * per_row + tx);
      // Pixel x = 70 is found in tile column 1 at local column 6.
      const uint32_t captured = *tile.at(x - tx * kTileSize, y - ty * kTileSize);
      // The captured pixel goes first and the current one second, the same old and new order
      // alpha_differs_in_region uses.
      if (!alpha_lock_allows(captured, plane[y * document.width + x])) return false;
    }
  }
  return true;
}

}  // namespace tavelu::engine
