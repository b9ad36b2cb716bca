/*
 * Records changed pixels as bits in a 64 by 64 grid of tiles and later drains those bits into a
 * list of tile indices. Marking sets bits and widens the pixel bounds together, because collection
 * scans just the rows that the bounds cover. Calling set_tile_bits directly on a bitmap's words
 * updates neither the bounds nor the dirty flag, so collection could miss those bits. Collecting
 * leaves the old bounds in place, and the cleared dirty flag makes the next mark replace them.
 */
#include "engine/damage/damage_tile_bitmap.h"

#include <algorithm>
#include <bit>

#include "engine/detail/invariant.h"

namespace tavelu::engine {
namespace {

constexpr uint64_t kTile = 64;

uint64_t ceil_tiles(uint64_t pixels) { return (pixels + kTile - 1) / kTile; }

// Bits first_column .. end_column - 1 of one row word.
uint64_t column_mask(uint64_t first_column, uint64_t end_column) {
  // Shifting a 64-bit value by 64 is undefined, so a column at or past 64 takes all ones instead.
  // For columns 1 up to 3, 0b111 without 0b001 gives 0b110.
  const uint64_t below_end = end_column >= 64 ? ~uint64_t{0} : (uint64_t{1} << end_column) - 1;
  const uint64_t below_first = first_column >= 64 ? ~uint64_t{0} : (uint64_t{1} << first_column) - 1;
  return below_end & ~below_first;
}

}  // namespace

DamageTileBitmap::DamageTileBitmap(const DamageTileBitmap& other)
    : dirty(other.dirty), x0(other.x0), y0(other.y0), x1(other.x1), y1(other.y1) {
  std::copy_n(other.tiles.get(), kRows, tiles.get());
}

DamageTileBitmap& DamageTileBitmap::operator=(const DamageTileBitmap& other) {
  if (this != &other) {
    dirty = other.dirty;
    x0 = other.x0;
    y0 = other.y0;
    x1 = other.x1;
    y1 = other.y1;
    // A moved-from bitmap has lost its words and needs new ones before it can receive a copy.
    if (!tiles) tiles = std::make_unique<uint64_t[]>(kRows);
    std::copy_n(other.tiles.get(), kRows, tiles.get());
  }
  return *this;
}

void set_tile_bits(uint64_t* words, const DamageRect& rect) {
  detail::require(!rect.empty(), "assertion failed: a non-empty damage rectangle");
  // The start rounds down and the end rounds up, so partly covered tiles count: pixels 60 to 130
  // touch columns 0, 1 and 2.
  const uint64_t mask = column_mask(rect.x0 / kTile, ceil_tiles(rect.x1));
  const uint64_t end_row = std::min(ceil_tiles(rect.y1), DamageTileBitmap::kRows);
  for (uint64_t row = rect.y0 / kTile; row < end_row; ++row) words[row] |= mask;
}

void mark_tiles_damaged(DamageTileBitmap& bitmap, const DamageRect& rect) {
  if (rect.empty()) return;
  if (bitmap.dirty) {
    bitmap.x0 = std::min(bitmap.x0, rect.x0);
    bitmap.y0 = std::min(bitmap.y0, rect.y0);
    bitmap.x1 = std::max(bitmap.x1, rect.x1);
    bitmap.y1 = std::max(bitmap.y1, rect.y1);
  } else {
    bitmap.dirty = true;
    bitmap.x0 = rect.x0;
    bitmap.y0 = rect.y0;
    bitmap.x1 = rect.x1;
    bitmap.y1 = rect.y1;
  }
  set_tile_bits(bitmap.tiles.get(), rect);
}

void mark_all_tiles_damaged(DamageTileBitmap& bitmap, uint64_t width, uint64_t height) {
  std::fill_n(bitmap.tiles.get(), DamageTileBitmap::kRows, uint64_t{0});
  // With the flag down, the mark below replaces the old bounds instead of joining them.
  bitmap.dirty = false;
  mark_tiles_damaged(bitmap, DamageRect{0, 0, width, height});
}

std::vector<uint64_t> collect_damaged_tiles(DamageTileBitmap& bitmap, uint64_t width) {
  std::vector<uint64_t> indices;
  if (!bitmap.dirty) return indices;
  bitmap.dirty = false;
  const uint64_t first_row = bitmap.y0 / kTile;
  const uint64_t end_row = std::min(ceil_tiles(bitmap.y1), DamageTileBitmap::kRows);
  size_t total = 0;
  for (uint64_t row = first_row; row < end_row; ++row) total += static_cast<size_t>(std::popcount(bitmap.tiles[row]));
  indices.reserve(total);
  const uint64_t per_row = ceil_tiles(width);
  for (uint64_t row = first_row; row < end_row; ++row) {
    uint64_t word = bitmap.tiles[row];
    bitmap.tiles[row] = 0;
    while (word != 0) {
      const uint64_t column = static_cast<uint64_t>(std::countr_zero(word));
      // A canvas 1000 pixels wide has 16 tiles per row, so row 2, column 3 becomes index 35.
      indices.push_back(row * per_row + column);
      // This drops the lowest set bit, which keeps the columns ascending.
      word &= word - 1;
    }
  }
  return indices;
}

}  // namespace tavelu::engine
