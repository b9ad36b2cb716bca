#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/document/document.h"
#include "engine/document/pixel_writes.h"
#include "engine/document/spare_tiles.h"
#include "engine/history/history.h"
#include "engine/history/undo.h"

namespace tavelu::engine {
namespace {

TEST(SpareTiles, TakenBuffersHaveTheAskedSizeAndStockIsToppedUp) {
  stock_tile_buffers();
  ASSERT_EQ(stocked_tile_buffers(), kStockedTileBuffers);
  const struct {
    uint64_t pixels;
    uint64_t stock_after;
  } cases[] = {
      {64 * 64, kStockedTileBuffers - 1},  // a whole tile
      {36 * 64, kStockedTileBuffers - 2},  // an edge tile
      {1, kStockedTileBuffers - 3},
      {64 * 64 + 1, kStockedTileBuffers - 3},  // larger than a tile: never from the stock
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pixels);
    const TileBuffer buffer = take_tile_buffer(c.pixels);
    EXPECT_EQ(buffer.size(), c.pixels);
    EXPECT_EQ(stocked_tile_buffers(), c.stock_after);
  }
  stock_tile_buffers();
  EXPECT_EQ(stocked_tile_buffers(), kStockedTileBuffers);
}

// Strokes that capture into stocked buffers: the box of every tile holds the
// pixels from before, and undo brings the plane back word for word, also at
// the clipped tiles of the canvas edge and when the stock runs dry midway.
TEST(SpareTiles, CapturesIntoStockedBuffersUndoExactly) {
  const struct {
    const char* name;
    uint64_t width, height;
    std::vector<PixelRegion> dabs;
  } cases[] = {
      {"inside one tile", 256, 256, {{10, 10, 20, 20}}},
      {"across four tiles", 256, 256, {{50, 50, 30, 30}}},
      {"clipped edge tiles", 100, 70, {{60, 40, 40, 30}, {0, 0, 100, 70}}},
      {"more tiles than the stock", 1024, 1024, {{0, 0, 1024, 300}}},
      {"a box that grows", 256, 256, {{70, 70, 5, 5}, {66, 90, 40, 4}, {64, 64, 64, 64}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Document document = create_blank_document(c.width, c.height);
    std::vector<uint32_t>& pixels = document.layers.rasters[0].pixels;
    for (uint64_t i = 0; i < pixels.size(); ++i)
      pixels[i] = 0x01000000u * static_cast<uint32_t>(i % 251) + static_cast<uint32_t>(i);
    const std::vector<uint32_t> before = pixels;
    stock_tile_buffers();
    begin_pending_edit(document, 0);
    for (const PixelRegion& dab : c.dabs) {
      capture_undo_region(document, 0, dab);
      for (uint64_t y = dab.y; y < dab.y + dab.h; ++y)
        for (uint64_t x = dab.x; x < dab.x + dab.w; ++x) pixels[y * c.width + x] = ~pixels[y * c.width + x];
    }
    const uint64_t per_row = (c.width + 63) / 64;
    for (const auto& [index, tile] : document.history.pending->layer_tiles) {
      const uint64_t tx = index % per_row, ty = index / per_row;
      EXPECT_EQ(tile->held_pixel_count(), tile->pixel_count());
      for (uint64_t y = tile->y0; y < tile->y1; ++y)
        for (uint64_t x = tile->x0; x < tile->x1; ++x)
          ASSERT_EQ(tile->row(y)[x], before[(ty * 64 + y) * c.width + tx * 64 + x]) << index << ": " << x << ", " << y;
    }
    commit_pending_history_entry(document);
    ASSERT_EQ(document.history.undo.count, 1u);
    undo_document_edit(document);
    EXPECT_EQ(document.layers.rasters[0].pixels, before);
  }
}

}  // namespace
}  // namespace tavelu::engine
