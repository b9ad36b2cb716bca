#pragma once
// Display tiles (64x64) changed since the replay journal last collected them.
// Word r is tile row r; bit c of it is tile column c. A canvas is at most
// 4096 pixels per side, so 64 words always cover it.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/damage/damage_rect.h"

namespace tavelu::engine {

struct DamageTileBitmap {
  static constexpr uint64_t kRows = 64;

  bool dirty = false;
  // Bounds of everything marked since the last collection; valid while dirty.
  uint64_t x0 = 0;
  uint64_t y0 = 0;
  uint64_t x1 = 0;
  uint64_t y1 = 0;
  std::unique_ptr<uint64_t[]> tiles = std::make_unique<uint64_t[]>(kRows);

  DamageTileBitmap() = default;
  DamageTileBitmap(const DamageTileBitmap& other);
  DamageTileBitmap& operator=(const DamageTileBitmap& other);
  DamageTileBitmap(DamageTileBitmap&&) noexcept = default;
  DamageTileBitmap& operator=(DamageTileBitmap&&) noexcept = default;
};

// Sets the tile bits of a non-empty rectangle into 64 words (no dirty flag).
void set_tile_bits(uint64_t* words, const DamageRect& rect);
// Marks a non-empty rectangle: bits, dirty flag and bounds.
void mark_tiles_damaged(DamageTileBitmap& bitmap, const DamageRect& rect);
// Clears everything, then marks the whole canvas of width x height.
void mark_all_tiles_damaged(DamageTileBitmap& bitmap, uint64_t width, uint64_t height);
// The damaged tile indices (row * ceil(width / 64) + column) in ascending
// order; clears them and the dirty flag.
std::vector<uint64_t> collect_damaged_tiles(DamageTileBitmap& bitmap, uint64_t width);

}  // namespace tavelu::engine
