// The pixels of a captured tile, row after row, as a plain vector, for comparisons.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/history/document_state.h"

namespace tavelu::engine {

inline std::vector<uint32_t> pixels_of(const CapturedTile& tile) {
  std::vector<uint32_t> out;
  for (uint64_t y = 0; y < tile.height; ++y) out.insert(out.end(), tile.row(y), tile.row(y) + tile.width);
  return out;
}

}  // namespace tavelu::engine
