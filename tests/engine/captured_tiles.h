// The buffer of a captured tile as a plain vector, for comparisons.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/history/document_state.h"

namespace tavelu::engine {

inline std::vector<uint32_t> pixels_of(const CapturedTile& tile) {
  return std::vector<uint32_t>(tile.pixels.begin(), tile.pixels.end());
}

}  // namespace tavelu::engine
