/*
 * Checks that swapping the tiles held by a history entry with the live document restores the older
 * content and leaves the replaced content in the entry, so one entry serves both undo and redo.
 * The tests make an entry by painting or by hand, empty the damage records, run the exchange, and
 * then read the pixels or mask samples, the sets of changed tiles and the display damage. Damage
 * has to be emptied before the exchange, because creating and painting a document may leave some
 * of its own. Tiles are 64 by 64, numbered row by row and cut off at the canvas edge.
 */
#include <gtest/gtest.h>

#include <vector>

#include "captured_tiles.h"
#include "engine/document/document.h"
#include "engine/document/pixel_writes.h"
#include "engine/history/history.h"
#include "engine/history/tile_exchange.h"

namespace tavelu::engine {
namespace {

// Copies the filled part of the damage list into a vector, so that a test can compare count, order
// and values in one assertion.
std::vector<DamageRect> rects_of(const DisplayDamage& list) {
  return std::vector<DamageRect>(list.begin(), list.end());
}

// Resets both the display side and the replay side, since the assertions read both. The result of
// collect_damaged_tiles is ignored here; the call is made for its effect on replay.damage.
void clear_damage(Document& document) {
  document.display.pending_render.clear();
  document.display.pending_bounds.reset();
  collect_damaged_tiles(document.replay.damage, document.width);
  document.replay.layer_tiles.clear();
  document.replay.mask_tiles.clear();
}

// Takes the entry off the undo stack, so the test owns it and can exchange it repeatedly without
// the stack changing.
std::optional<DocumentState> newest_undo(Document& document) {
  return pop_history_entry(document.history.undo);
}

TEST(TileExchange, RestoresTwoTilesAndTheInverseRestoresThePaint) {
  Document document = create_blank_document(200, 100);
  std::vector<uint32_t>& pixels = document.layers.rasters[0].pixels;
  // Gives each pixel a different value (indices stay below 20000), so a tile written back to the
  // wrong place or with the wrong stride fails the comparison.
  for (uint64_t i = 0; i < document.pixel_count(); ++i) pixels[i] = 0xFF000000u | static_cast<uint32_t>(i);
  const std::vector<uint32_t> before = document.layers.rasters[0].pixels;
  const std::vector<uint32_t> paint(4 * 2, 0x11223344u);
  // Columns 62 to 65 cross the tile border at x = 64, so tile 0 and tile 1 each hold two changed
  // columns. The expected damage still is one rectangle, 62 + 4 = 66 and 10 + 2 = 12 being its
  // exclusive ends.
  ASSERT_TRUE(replace_layer_region(document, 0, {62, 10, 4, 2}, paint));  // tiles 0 and 1
  const std::vector<uint32_t> painted = document.layers.rasters[0].pixels;
  clear_damage(document);

  std::optional<DocumentState> entry = newest_undo(document);
  ASSERT_TRUE(entry.has_value());
  exchange_captured_tiles(document, *entry);
  EXPECT_EQ(document.layers.rasters[0].pixels, before);
  EXPECT_EQ(document.replay.layer_tiles, (ChangedTileSet{{0, 0}, {0, 1}}));
  // Only the differing span of each tile is damaged.
  EXPECT_EQ(rects_of(document.display.pending_render), (std::vector<DamageRect>{{62, 10, 66, 12}}));

  // The first exchange left the painted pixels in the entry, so repeating the call with the same
  // entry acts as redo.
  exchange_captured_tiles(document, *entry);
  EXPECT_EQ(document.layers.rasters[0].pixels, painted);
}

// The blank layer is all zero, as is the captured tile, so the exchange finds no differing pixel
// and must record neither a changed tile nor damage.
TEST(TileExchange, EqualTileChangesNothing) {
  Document document = create_blank_document(64, 64);
  DocumentState entry;
  entry.layer_tiles[0] = std::make_shared<CapturedTile>(CapturedTile(std::vector<uint32_t>(4096, 0u), 64));
  clear_damage(document);
  exchange_captured_tiles(document, entry);
  EXPECT_TRUE(document.replay.layer_tiles.empty());
  EXPECT_EQ(document.display.pending_render.count, 0u);
  EXPECT_FALSE(document.display.pending_bounds.has_value());
}

TEST(TileExchange, ClippedEdgeTileStaysInsideTheCanvas) {
  Document document = create_blank_document(100, 70);
  DocumentState entry;
  entry.active_layer = 0;
  // Tile 3 of a 100 x 70 canvas: columns 64..99, rows 64..69.
  entry.layer_tiles[3] = std::make_shared<CapturedTile>(CapturedTile(std::vector<uint32_t>(36 * 6, 7u), 36));
  clear_damage(document);
  exchange_captured_tiles(document, entry);
  // Walks the whole canvas, not just the tile, to catch writes that use a full 64-pixel row where
  // the clipped tile has 36.
  for (uint64_t y = 0; y < 70; ++y)
    for (uint64_t x = 0; x < 100; ++x)
      EXPECT_EQ(document.layers.rasters[0].pixels[y * 100 + x], (x >= 64 && y >= 64) ? 7u : 0u)
          << x << "," << y;
  EXPECT_EQ(rects_of(document.display.pending_render), (std::vector<DamageRect>{{64, 64, 100, 70}}));
}

TEST(TileExchange, SharedTilesAreCopiedBeforeTheExchange) {
  Document document = create_blank_document(64, 64);
  // The test keeps its own pointer next to the entry's. Swapping in place would put the document's
  // zeros into a tile that another holder still reads.
  auto shared = std::make_shared<CapturedTile>(CapturedTile(std::vector<uint32_t>(4096, 5u), 64));
  DocumentState entry;
  entry.layer_tiles[0] = shared;
  exchange_captured_tiles(document, entry);
  EXPECT_EQ(pixels_of(*shared), std::vector<uint32_t>(4096, 5u));  // the other holder keeps its copy
  EXPECT_EQ(pixels_of(*entry.layer_tiles[0]), std::vector<uint32_t>(4096, 0u));
}

// One mask setting and the damage expected from it. The area is compared only when display_damage
// is true, so the other cases leave it empty.
struct MaskCase {
  const char* name;
  bool enabled;
  uint8_t density;
  uint16_t feather;
  bool display_damage;
  DamageRect area;
};

class MaskTileExchange : public testing::TestWithParam<MaskCase> {};
// GoogleTest finds this overload by argument type and prints the case name in failure messages
// instead of raw bytes.
void PrintTo(const MaskCase& c, std::ostream* os) { *os << c.name; }

TEST_P(MaskTileExchange, TurnsAUniformPlaneExplicitAndCountsRevisions) {
  const MaskCase& c = GetParam();
  Document document = create_blank_document(128, 64);
  document.masks.state.next_id = 4;
  MaskMetadata item{{MaskOwnerKind::kLayer, 1}, 3, c.feather, c.enabled, true, c.density};
  document.masks.state.items.push_back(item);
  MaskPlane plane;
  plane.id = 3;
  // A uniform plane stores one value for all samples. It can't hold a single differing sample, so
  // the exchange has to expand it to 128 * 64 entries.
  plane.samples = MaskPlane::Uniform{255};
  document.masks.planes.push_back(plane);
  clear_damage(document);

  DocumentState entry;
  std::vector<uint8_t> tile0(4096, 255), tile1(4096, 255);
  // Offsets are local to the tile here but plane-wide in the assertions: (20, 10) is 10 * 64 + 20
  // in the tile and 10 * 128 + 20 in the plane, and the first sample of tile 1 lands at plane
  // index 64.
  tile0[10 * 64 + 20] = 0;   // one sample of tile 0 differs
  tile1[0] = 0;              // one sample of tile 1 differs
  entry.mask_tiles[{3, 0}] = std::make_shared<CapturedMaskTile>(CapturedMaskTile{tile0});
  entry.mask_tiles[{3, 1}] = std::make_shared<CapturedMaskTile>(CapturedMaskTile{tile1});
  // Taken just before the exchange, so a greater storage_stamp afterwards shows that the exchange
  // set a new one.
  const uint64_t stamp = take_mask_storage_stamp();
  exchange_captured_tiles(document, entry);

  const auto& samples = std::get<MaskPlane::Explicit>(document.masks.planes[0].samples);
  EXPECT_EQ(samples.size(), 128u * 64);
  EXPECT_EQ(samples[10 * 128 + 20], 0);
  EXPECT_EQ(samples[64], 0);
  EXPECT_EQ(document.masks.planes[0].revision, 2u);
  EXPECT_GT(document.masks.storage_stamp, stamp);
  // Changed mask tiles are recorded in every case, even for a disabled mask that causes no display
  // damage.
  EXPECT_EQ(document.replay.mask_tiles, (ChangedTileSet{{3, 0}, {3, 1}}));
  if (c.display_damage) {
    // Only the first rectangle is compared, because without feathering the spans of the two tiles
    // lie far apart and may stay separate.
    ASSERT_GE(document.display.pending_render.count, 1u);
    EXPECT_EQ(document.display.pending_render.rects[0], c.area);
  } else {
    EXPECT_EQ(document.display.pending_render.count, 0u);
  }
}

// The last argument turns the case name into the test name, so names must be unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, MaskTileExchange,
    testing::Values(MaskCase{"disabled_mask_marks_no_damage", false, 255, 0, false, {}},
                    MaskCase{"zero_density_marks_no_damage", true, 0, 0, false, {}},
                    MaskCase{"enabled_mask_damages_the_span", true, 255, 0, true, {20, 10, 21, 11}},
                    // Both spans grown by 30 and clamped at the canvas edge,
                    // (0, 0, 51, 41) and (34, 0, 95, 31), merge into one.
                    MaskCase{"feather_grows_the_damage", true, 255, 30, true, {0, 0, 95, 41}}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// The blank document has no mask with id 1. EXPECT_DEATH runs the call in a child process and
// matches the message on its error output, so this process carries on.
TEST(TileExchangeDeath, AMissingMaskStops) {
  Document document = create_blank_document(8, 8);
  DocumentState entry;
  entry.mask_tiles[{1, 0}] = std::make_shared<CapturedMaskTile>(CapturedMaskTile{std::vector<uint8_t>(64)});
  EXPECT_DEATH(exchange_captured_tiles(document, entry), "History owns this mask");
}

}  // namespace
}  // namespace tavelu::engine
