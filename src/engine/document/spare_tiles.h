#pragma once
// Buffers for the tiles a pixel edit captures for undo, faulted in before
// they are needed. A new contact captures every tile its first dab touches;
// when their buffers are fresh heap, the page faults of the first write are
// most of that sample's time. The buffers are stocked once a contact has
// ended, so the next one starts on memory the process has touched.
// Process-wide, thread-safe.

#include <cstdint>
#include <vector>

#include "engine/detail/uninitialized_allocator.h"

namespace tavelu::engine {

using TileBuffer = std::vector<uint32_t, UninitializedAllocator<uint32_t>>;

// As many as the first samples of a large brush capture.
inline constexpr uint64_t kStockedTileBuffers = 16;

// A buffer of `pixels` words (at most a whole tile) holding whatever its
// memory held: for callers that write every word they read.
TileBuffer take_tile_buffer(uint64_t pixels);

// Tops the stock up to kStockedTileBuffers whole-tile buffers.
void stock_tile_buffers();

// The buffers in stock (for tests).
uint64_t stocked_tile_buffers();

}  // namespace tavelu::engine
