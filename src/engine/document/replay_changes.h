#pragma once
// What the replay journal has not collected yet: the damaged display tiles and
// the changed tiles of layer and mask planes; and the journal a project carried.

#include <cstdint>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "engine/damage/damage_tile_bitmap.h"

namespace tavelu::engine {

// (plane, tile index) pairs whose contents changed since the journal collected them.
using ChangedTileSet = std::set<std::pair<uint64_t, uint64_t>>;

struct ReplayChanges {
  DamageTileBitmap damage;
  ChangedTileSet layer_tiles;  // (layer index, tile)
  ChangedTileSet mask_tiles;   // (mask id, tile)
  std::optional<std::vector<uint8_t>> embedded;
};

}  // namespace tavelu::engine
