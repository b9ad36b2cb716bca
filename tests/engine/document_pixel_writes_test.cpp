/*
 * Checks how layer pixels are written and what each write leaves behind: the old tiles kept for
 * undo, the damaged rectangles to render, and the layer and tile pairs kept for replay. The tests
 * build a small document, write through it, then read its history, display and replay state
 * directly. replace_layer_region records a step by itself, while write_layer_pixels and
 * capture_undo_tile are used here inside an edit opened with begin_pending_edit. The last tests
 * cover alpha lock, both for a write about to happen and for pixels already changed during an open
 * edit.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "captured_tiles.h"
#include "engine/document/document.h"
#include "engine/document/pixel_writes.h"
#include "engine/history/history.h"

namespace tavelu::engine {
namespace {

// Copies the list into a vector so it can be compared with a literal; the order of the rectangles
// counts.
std::vector<DamageRect> rects_of(const DisplayDamage& list) {
  return std::vector<DamageRect>(list.begin(), list.end());
}

// A document whose layer 0 holds a distinct opaque value per pixel, with its
// start-up damage cleared so only the edit's damage remains.
Document patterned(uint64_t width, uint64_t height) {
  Document document = create_blank_document(width, height);
  std::vector<uint32_t>& pixels = document.layers.rasters[0].pixels;
  // The index fills the 24 colour bits, so values stay distinct up to 16,777,216 pixels; the
  // largest canvas here has 20,000.
  for (uint64_t i = 0; i < width * height; ++i) pixels[i] = 0xFF000000u | static_cast<uint32_t>(i);
  document.display.pending_render.clear();
  document.display.pending_bounds.reset();
  collect_damaged_tiles(document.replay.damage, width);
  return document;
}

// Reads row after row, the order the write functions take their source in. There is no bounds
// check, so the region must lie inside the canvas.
std::vector<uint32_t> region_pixels(const Document& document, const PixelRegion& r) {
  std::vector<uint32_t> out;
  for (uint64_t y = r.y; y < r.y + r.h; ++y)
    for (uint64_t x = r.x; x < r.x + r.w; ++x) {
      out.push_back(document.layers.rasters[0].pixels[y * document.width + x]);
    }
  return out;
}

TEST(ReplaceLayerRegion, IdenticalPixelsRecordNothing) {
  Document document = patterned(200, 100);
  const PixelRegion whole{0, 0, 200, 100};
  const std::vector<uint32_t> same = document.layers.rasters[0].pixels;
  // False here means that nothing changed, the same answer a refused write gives.
  EXPECT_FALSE(replace_layer_region(document, 0, whole, same));
  EXPECT_EQ(document.history.undo.count, 0u);
  EXPECT_EQ(document.history.redo.count, 0u);
  EXPECT_FALSE(document.history.pending.has_value());
  EXPECT_EQ(document.display.pending_render.count, 0u);
  EXPECT_TRUE(document.replay.layer_tiles.empty());
}

TEST(ReplaceLayerRegion, OnePixelCapturesItsWholeTileAndDamagesOnePixel) {
  Document document = patterned(100, 100);
  const uint32_t pixel[] = {0x80112233u};
  ASSERT_TRUE(replace_layer_region(document, 0, {70, 5, 1, 1}, pixel));
  ASSERT_EQ(document.history.undo.count, 1u);
  // Reaches the newest undo entry through the last chunk; the count asserted above is what makes
  // both back() calls valid.
  const DocumentState& entry = *document.history.undo.chunks->back()->back().entry;
  ASSERT_EQ(entry.layer_tiles.size(), 1u);
  // Tile (1, 0) of a 100-wide canvas is 36 x 64 pixels.
  const CapturedTile& tile = *entry.layer_tiles.at(1);
  ASSERT_EQ(tile.pixels.size(), 36u * 64);
  // Canvas column 70 is column 6 of a tile that starts at 64, so the pixel sits at 5 * 36 + 6 =
  // 186 and must still hold its old value, 570 in the colour bits.
  EXPECT_EQ(tile.pixels[5 * 36 + 6], 0xFF000000u | (5 * 100 + 70));
  EXPECT_EQ(tile.pixels[63 * 36 + 35], 0xFF000000u | (63 * 100 + 99));
  // The step costs the whole tile at four bytes a pixel, 9216 bytes, although one pixel changed.
  EXPECT_EQ(document.history.undo.bytes, 4u * 36 * 64);
  // A DamageRect ends in exclusive right and bottom edges, unlike the width and height of a
  // PixelRegion: x 70 with width 1 gives 70 to 71.
  EXPECT_EQ(rects_of(document.display.pending_render), (std::vector<DamageRect>{{70, 5, 71, 6}}));
  EXPECT_EQ(document.layers.rasters[0].pixels[5 * 100 + 70], 0x80112233u);
  EXPECT_EQ(document.replay.layer_tiles, (ChangedTileSet{{0, 1}}));
  EXPECT_TRUE(document.modified);
}

TEST(WriteLayerPixels, OnlyChangedTilesAreCapturedAndDamaged) {
  Document document = patterned(256, 64);
  const PixelRegion region{60, 0, 130, 10};  // tile columns 0, 1 and 2
  std::vector<uint32_t> source = region_pixels(document, region);
  // Column 100 is entry 40 of each source row, as the region starts at 60. It lies in tile column
  // 1 (64 to 127), so tiles 0 and 2 receive the pixels they already hold.
  for (uint64_t y = 0; y < 10; ++y) source[y * 130 + (100 - 60)] = 0u;  // column 100 only
  begin_pending_edit(document, 0);
  EXPECT_TRUE(write_layer_pixels(document, 0, region, source));
  ASSERT_EQ(document.history.pending->layer_tiles.size(), 1u);
  EXPECT_TRUE(document.history.pending->layer_tiles.contains(1));
  // Damage is the changed tile cut to the region: the full tile width, but 10 rows instead of 64.
  // It is not narrowed to column 100.
  EXPECT_EQ(rects_of(document.display.pending_render), (std::vector<DamageRect>{{64, 0, 128, 10}}));
  EXPECT_EQ(region_pixels(document, region), source);
}

TEST(WriteLayerPixels, TwoWritesCaptureTheTileOnceWithTheFirstPixels) {
  Document document = patterned(64, 64);
  const std::vector<uint32_t> before = document.layers.rasters[0].pixels;
  begin_pending_edit(document, 0);
  const uint32_t first[] = {1u, 2u};
  const uint32_t second[] = {3u, 4u};
  EXPECT_TRUE(write_layer_pixels(document, 0, {10, 10, 2, 1}, first));
  EXPECT_TRUE(write_layer_pixels(document, 0, {10, 10, 2, 1}, second));
  ASSERT_EQ(document.history.pending->layer_tiles.size(), 1u);
  // Tile 0 spans the whole 64 x 64 canvas, so its capture can be compared with the full plane. Had
  // the second write captured again, it would hold 1 and 2, and undo would stop at the first
  // write.
  EXPECT_EQ(pixels_of(*document.history.pending->layer_tiles.at(0)), before);
  commit_pending_history_entry(document);
  EXPECT_EQ(document.history.undo.count, 1u);
}

struct RefusalCase {
  const char* name;
  uint64_t layer;
  PixelRegion region;
  // Kept apart from the region so that a row can give a source of the wrong length.
  size_t pixel_count;
  // Runs before the reference pixels are copied; nullptr makes an empty function, which the test
  // skips.
  std::function<void(Document&)> prepare;
};

class ReplaceRefusal : public testing::TestWithParam<RefusalCase> {};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

TEST_P(ReplaceRefusal, ReturnsFalseAndChangesNothing) {
  const RefusalCase& c = GetParam();
  Document document = patterned(100, 80);
  if (c.prepare) c.prepare(document);
  const std::vector<uint32_t> before = document.layers.rasters[0].pixels;
  // Differs from each pattern pixel in alpha, so even a partial write would show in the
  // comparison.
  const std::vector<uint32_t> source(c.pixel_count, 0x7F00FF00u);
  EXPECT_FALSE(replace_layer_region(document, c.layer, c.region, source));
  EXPECT_EQ(document.layers.rasters[0].pixels, before);
  EXPECT_EQ(document.history.undo.count, 0u);
  EXPECT_FALSE(document.history.pending.has_value());
  EXPECT_EQ(document.display.pending_render.count, 0u);
}

// Each row breaks one rule. The empty regions come with zero pixels, so their lengths match and
// the empty size alone must refuse them. For wrapping_origin, UINT64_MAX + 2 wraps to 1, which a
// plain x + w <= width test would let through.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceRefusal,
    testing::Values(
        RefusalCase{"missing_layer", 1, {0, 0, 2, 2}, 4, nullptr},
        RefusalCase{"zero_width", 0, {0, 0, 0, 2}, 0, nullptr},
        RefusalCase{"zero_height", 0, {0, 0, 2, 0}, 0, nullptr},
        RefusalCase{"past_the_right_edge", 0, {99, 0, 2, 1}, 2, nullptr},
        RefusalCase{"past_the_bottom", 0, {0, 79, 1, 2}, 2, nullptr},
        RefusalCase{"wrapping_origin", 0, {UINT64_MAX, 0, 2, 1}, 2, nullptr},
        RefusalCase{"too_few_pixels", 0, {0, 0, 2, 2}, 3, nullptr},
        RefusalCase{"too_many_pixels", 0, {0, 0, 2, 2}, 5, nullptr},
        RefusalCase{"pixel_locked", 0, {0, 0, 2, 2}, 4,
                    [](Document& d) { d.layers.records[0].pixel_locked = true; }},
        // The pattern is opaque; the source halves every alpha.
        RefusalCase{"alpha_locked_alpha_change", 0, {0, 0, 2, 2}, 4,
                    [](Document& d) { d.layers.records[0].alpha_locked = true; }}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

struct AlphaLockCase {
  const char* name;
  uint32_t old_pixel;
  uint32_t new_pixel;
  // Whether the alpha lock permits the change; an accepted change can still be a no-op.
  bool accepted;
};

class AlphaLock : public testing::TestWithParam<AlphaLockCase> {};
void PrintTo(const AlphaLockCase& c, std::ostream* os) { *os << c.name; }

TEST_P(AlphaLock, KeepsAlphaAndTransparentBits) {
  const AlphaLockCase& c = GetParam();
  Document document = create_blank_document(4, 4);
  document.layers.rasters[0].pixels[5] = c.old_pixel;
  document.layers.records[0].alpha_locked = true;
  const uint32_t source[] = {c.new_pixel};
  // More than alpha is compared: going from 0x00000000 to 0x00000001 keeps alpha at 0 yet must
  // count as a difference, because a locked transparent pixel keeps its colour bits too.
  EXPECT_EQ(alpha_differs_in_region(document, 0, {1, 1, 1, 1}, source), !c.accepted);
  const bool changes = c.old_pixel != c.new_pixel;
  // An identical pixel passes the lock but still returns false, so acceptance alone does not
  // predict the result.
  EXPECT_EQ(replace_layer_region(document, 0, {1, 1, 1, 1}, source), c.accepted && changes);
  EXPECT_EQ(document.layers.rasters[0].pixels[5], c.accepted ? c.new_pixel : c.old_pixel);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AlphaLock,
    testing::Values(AlphaLockCase{"opaque_colour_change", 0xFF102030u, 0xFF405060u, true},
                    AlphaLockCase{"partial_colour_change", 0x40102030u, 0x40FFFFFFu, true},
                    AlphaLockCase{"alpha_change", 0xFF102030u, 0xFE102030u, false},
                    AlphaLockCase{"transparent_colour_bits", 0x00000000u, 0x00000001u, false},
                    AlphaLockCase{"transparent_coloured_kept", 0x00ABCDEFu, 0x00ABCDEFu, true},
                    AlphaLockCase{"transparent_made_visible", 0x00000000u, 0xFF000000u, false}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// After the first true answer, one condition at a time is broken and then restored, so each false
// has a single cause. Keep the restoring lines when adding a case.
TEST(ContactLeases, TransparentLockedRegionGrantsNothing) {
  Document document = create_blank_document(128, 128);
  document.layers.records[0].alpha_locked = true;
  const PixelRegion region{10, 10, 20, 20};
  EXPECT_FALSE(locked_region_is_transparent(document, region));  // no pending state
  begin_pending_edit(document, 0);
  EXPECT_TRUE(locked_region_is_transparent(document, region));
  EXPECT_FALSE(locked_region_is_transparent(document, {10, 10, 0, 5}));
  EXPECT_FALSE(locked_region_is_transparent(document, {120, 0, 9, 1}));  // past the edge
  // Alpha 1, the smallest that is not transparent, at (15, 15) inside the region.
  document.layers.rasters[0].pixels[15 * 128 + 15] = 0x01000000u;
  EXPECT_FALSE(locked_region_is_transparent(document, region));
  document.layers.rasters[0].pixels[15 * 128 + 15] = 0;
  document.layers.rasters[0].visible = 0;
  EXPECT_FALSE(locked_region_is_transparent(document, region));
  document.layers.rasters[0].visible = 1;
  // Visibility is checked in two places: the raster's own flag above and the installed
  // composition's value here.
  document.compositing.installed.effective_visibility[0] = 0;
  EXPECT_FALSE(locked_region_is_transparent(document, region));
  document.compositing.installed.effective_visibility[0] = 1;
  document.layers.records[0].alpha_locked = false;
  EXPECT_FALSE(locked_region_is_transparent(document, region));
}

TEST(ContactLeases, AlphaLockKeptAgainstCapturedPixels) {
  Document document = patterned(100, 100);
  document.layers.records[0].alpha_locked = true;
  const PixelRegion lease{60, 60, 10, 10};  // tiles 0, 1, 2 and 3
  EXPECT_FALSE(alpha_lock_kept_in_region(document, lease));  // no pending state
  begin_pending_edit(document, 0);
  // An empty region has no pixel that could break the lock, so it passes with no tile captured.
  EXPECT_TRUE(alpha_lock_kept_in_region(document, {0, 0, 0, 0}));
  capture_undo_tile(document, 0, 0, 0);
  capture_undo_tile(document, 0, 1, 0);
  capture_undo_tile(document, 0, 0, 1);
  // Without tile 3 there are no old pixels to compare with, so the answer is false even though
  // nothing has changed.
  EXPECT_FALSE(alpha_lock_kept_in_region(document, lease));  // tile 3 not captured
  capture_undo_tile(document, 0, 1, 1);
  EXPECT_TRUE(alpha_lock_kept_in_region(document, lease));
  document.layers.rasters[0].pixels[65 * 100 + 65] ^= 0x00FFFFFFu;  // colour only
  EXPECT_TRUE(alpha_lock_kept_in_region(document, lease));
  // Clears the top bit, taking alpha from 0xFF to 0x7F at (69, 66), in the last column of the
  // lease.
  document.layers.rasters[0].pixels[66 * 100 + 69] &= 0x7FFFFFFFu;  // alpha drops
  EXPECT_FALSE(alpha_lock_kept_in_region(document, lease));
  document.layers.records[0].alpha_locked = false;
  // With the lock off the alpha change no longer matters.
  EXPECT_TRUE(alpha_lock_kept_in_region(document, lease));
}

TEST(CaptureUndoTile, RecordsTheReplayPairEveryTime) {
  Document document = patterned(130, 70);
  begin_pending_edit(document, 0);
  // The canvas has three tile columns, so column 2 of row 1 is tile 1 * 3 + 2 = 5.
  capture_undo_tile(document, 0, 2, 1);  // the 2 x 6 corner tile
  document.layers.rasters[0].pixels[69 * 130 + 129] = 0;
  capture_undo_tile(document, 0, 2, 1);
  const CapturedTile& tile = *document.history.pending->layer_tiles.at(5);
  ASSERT_EQ(tile.pixels.size(), 12u);
  // The last of the 12 pixels was cleared between the two captures; its old value shows that the
  // second call left the stored tile alone.
  EXPECT_EQ(tile.pixels[11], 0xFF000000u | (69 * 130 + 129));
  EXPECT_EQ(document.replay.layer_tiles, (ChangedTileSet{{0, 5}}));
}

}  // namespace
}  // namespace tavelu::engine
