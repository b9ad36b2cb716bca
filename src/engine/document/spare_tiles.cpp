#include "engine/document/spare_tiles.h"

#include <algorithm>
#include <mutex>

#include "engine/document/document_limits.h"

namespace tavelu::engine {
namespace {

constexpr uint64_t kTilePixels = kTileSize * kTileSize;
// One word per page is enough to fault the page in.
constexpr uint64_t kWordsPerPage = 4096 / sizeof(uint32_t);

struct TileStock {
  std::mutex lock;
  std::vector<TileBuffer> buffers;
};

TileStock& tile_stock() {
  // Never destroyed: tiles may be captured from destructors that run at exit.
  static TileStock* stock = new TileStock;
  return *stock;
}

TileBuffer faulted_in_buffer() {
  TileBuffer buffer(kTilePixels);
  volatile uint32_t* words = buffer.data();
  for (uint64_t i = 0; i < kTilePixels; i += kWordsPerPage) words[i] = 0;
  words[kTilePixels - 1] = 0;
  return buffer;
}

}  // namespace

TileBuffer take_tile_buffer(uint64_t pixels) {
  if (pixels <= kTilePixels) {
    TileStock& stock = tile_stock();
    TileBuffer buffer;
    {
      const std::lock_guard<std::mutex> held(stock.lock);
      if (!stock.buffers.empty()) {
        buffer = std::move(stock.buffers.back());
        stock.buffers.pop_back();
      }
    }
    if (buffer.capacity() != 0) {
      buffer.resize(pixels);
      return buffer;
    }
  }
  return TileBuffer(pixels);
}

void stock_tile_buffers() {
  TileStock& stock = tile_stock();
  uint64_t missing = 0;
  {
    const std::lock_guard<std::mutex> held(stock.lock);
    missing = kStockedTileBuffers - std::min<uint64_t>(kStockedTileBuffers, stock.buffers.size());
  }
  if (missing == 0) return;
  // Faulted in outside the lock, so a capture on another thread never waits for it.
  std::vector<TileBuffer> made;
  made.reserve(missing);
  for (uint64_t i = 0; i < missing; ++i) made.push_back(faulted_in_buffer());
  const std::lock_guard<std::mutex> held(stock.lock);
  for (TileBuffer& buffer : made) {
    if (stock.buffers.size() >= kStockedTileBuffers) break;
    stock.buffers.push_back(std::move(buffer));
  }
}

uint64_t stocked_tile_buffers() {
  TileStock& stock = tile_stock();
  const std::lock_guard<std::mutex> held(stock.lock);
  return stock.buffers.size();
}

}  // namespace tavelu::engine
