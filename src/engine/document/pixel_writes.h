#pragma once
// Pixel edits recorded at the grain of 64x64 tiles: each tile is captured
// into the pending before-state once, before its first change, and only
// tiles whose pixels really change are captured, written and damaged.

#include <cstdint>
#include <span>

#include "engine/document/document.h"

namespace tavelu::engine {

// x, y, width, height in canvas pixels.
struct PixelRegion {
  uint64_t x = 0;
  uint64_t y = 0;
  uint64_t w = 0;
  uint64_t h = 0;
};

// Under alpha lock no alpha changes, and a fully transparent pixel keeps every bit.
inline bool alpha_lock_allows(uint32_t old_pixel, uint32_t new_pixel) {
  return (old_pixel >> 24) == (new_pixel >> 24) && ((old_pixel >> 24) != 0 || new_pixel == old_pixel);
}

// Needs a pending before-state; records the tile for the replay and for undo.
void capture_undo_tile(Document& document, uint64_t layer, uint64_t tx, uint64_t ty);

// The same for the part of each touched tile that a non-empty region inside
// the canvas covers: what a contact's lease may change. A tile captured
// before grows by the pixels it did not hold yet.
void capture_undo_region(Document& document, uint64_t layer, const PixelRegion& region);

// Every pixel of the region is held by a tile of the pending before-state.
bool region_captured(const Document& document, const PixelRegion& region);

// Needs a pending before-state, a non-empty region inside the canvas and
// w * h source pixels. True when at least one tile changed.
bool write_layer_pixels(Document& document, uint64_t layer, const PixelRegion& region,
                        std::span<const uint32_t> source);

// The same for a whole new plane of width x height pixels, taken over
// instead of copied: the changed tiles are captured and damaged, then the
// planes trade places. When most tiles change, the old plane is not copied
// either: the captured tiles hold their pixels in it.
bool replace_layer_plane(Document& document, uint64_t layer, std::vector<uint32_t> plane);

// A self-contained replacement as one history step. False when refused
// (missing layer, empty or outside region, wrong pixel count, pixel lock, a
// broken alpha lock) or when nothing changed; then nothing is recorded.
bool replace_layer_region(Document& document, uint64_t layer, const PixelRegion& region,
                          std::span<const uint32_t> source);

// The same for a whole new plane of the canvas, taken over as
// replace_layer_plane does.
bool replace_whole_layer(Document& document, uint64_t layer, std::vector<uint32_t> plane);

// Empties the active layer as one history step, every tile captured; an
// alpha- or pixel-locked layer is left alone.
void clear_active_layer(Document& document);

// True when some source pixel breaks the alpha-lock rule against the layer.
bool alpha_differs_in_region(const Document& document, uint64_t layer, const PixelRegion& region,
                             std::span<const uint32_t> source);

// Contact lease shortcut: an alpha-locked, visible, fully transparent region
// of the active layer cannot change.
bool locked_region_is_transparent(const Document& document, const PixelRegion& region);

// After a tool wrote into a leased region: the active layer's alpha lock held
// against the pixels captured before the contact.
bool alpha_lock_kept_in_region(const Document& document, const PixelRegion& region);

}  // namespace tavelu::engine
