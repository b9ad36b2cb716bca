// The pixels of a captured tile's box, row after row, as a plain vector, for comparisons.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/history/document_state.h"

namespace tavelu::engine {

inline std::vector<uint32_t> pixels_of(const CapturedTile& tile) {
  std::vector<uint32_t> out;
  for (uint64_t y = tile.y0; y < tile.y1; ++y) out.insert(out.end(), tile.at(tile.x0, y), tile.at(tile.x0, y) + (tile.x1 - tile.x0));
  return out;
}

}  // namespace tavelu::engine
