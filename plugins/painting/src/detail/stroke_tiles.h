// The accumulated 16-bit stroke coverage of a contact in stroke opacity
// mode, in 64 x 64 tiles that exist only once touched. The buffers return to
// the tool state between contacts, which keeps at most kPooledTiles.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "tavelu/abi.h"

namespace tavelu::painting::detail {

inline constexpr uint32_t kTileSide = 64;
inline constexpr uint32_t kTileSamples = kTileSide * kTileSide;
inline constexpr uint32_t kMaxStrokeTiles = 4096;
inline constexpr uint32_t kPooledTiles = 64;
inline constexpr uint16_t kNoTile = 0xFFFF;

using TileBuffer = std::array<uint16_t, kTileSamples>;

struct StrokeTileMap {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t columns = 0;
  std::vector<uint16_t> index;
  std::vector<std::unique_ptr<TileBuffer>> buffers;  // [0, in_use) in use, rest pooled
  uint32_t in_use = 0;

  bool prepare(uint32_t canvas_width, uint32_t canvas_height);
  // Gives every tile under the rectangle a cleared buffer. False past the
  // per-stroke limit.
  bool reserve(const EditRegion& region);
  uint16_t* tile_for(uint32_t x, uint32_t y) {
    const uint16_t slot = index[(y / kTileSide) * columns + x / kTileSide];
    return slot == kNoTile ? nullptr : buffers[slot]->data();
  }
  // Keeps at most kPooledTiles buffers for the next stroke.
  void release_to_pool();
};

}  // namespace tavelu::painting::detail
