#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "captured_tiles.h"
#include "engine/document/document.h"
#include "engine/document/pixel_writes.h"
#include "engine/document/spare_planes.h"
#include "engine/history/history.h"
#include "engine/history/history_stack.h"
#include "engine/history/undo.h"

namespace tavelu::engine {
namespace {

// A 200 x 100 canvas (4 x 2 tiles, the right column 8 wide, the bottom row
// 36 high) whose pixel i holds 0xFF000000 | i.
Document patterned() {
  Document document = create_blank_document(200, 100);
  std::vector<uint32_t>& pixels = document.layers.rasters[0].pixels;
  for (uint32_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | i;
  return document;
}

// The pixels of tile `tile` of the plane, row after row.
std::vector<uint32_t> tile_of(const std::vector<uint32_t>& plane, uint64_t tile) {
  const uint64_t x0 = tile % 4 * 64, y0 = tile / 4 * 64;
  std::vector<uint32_t> out;
  for (uint64_t y = y0; y < std::min<uint64_t>(y0 + 64, 100); ++y)
    for (uint64_t x = x0; x < std::min<uint64_t>(x0 + 64, 200); ++x) out.push_back(plane[y * 200 + x]);
  return out;
}

const DocumentState& newest(const Document& document) { return *newest_history_entry(document.history.undo); }

struct ReplacementCase {
  std::string name;
  std::vector<uint64_t> changed_tiles;  // of the eight
  bool borrowed;                        // the tiles lie in the old plane
};

class WholePlaneReplacement : public ::testing::TestWithParam<ReplacementCase> {};

// Whichever way the tiles hold the old pixels, the entry is the same: the
// changed tiles with their old pixels, the cost of those pixels, and an undo
// and a redo that restore each plane exactly.
TEST_P(WholePlaneReplacement, CapturesTheChangedTilesForUndo) {
  const ReplacementCase& c = GetParam();
  Document document = patterned();
  const std::vector<uint32_t> before = document.layers.rasters[0].pixels;
  std::vector<uint32_t> after = before;
  for (const uint64_t tile : c.changed_tiles) after[tile / 4 * 64 * 200 + tile % 4 * 64] ^= 0x00FFFFFFu;
  begin_pending_edit(document, 0);
  ASSERT_TRUE(replace_layer_plane(document, 0, after));
  commit_pending_history_entry(document);
  EXPECT_EQ(document.layers.rasters[0].pixels, after);
  const DocumentState& entry = newest(document);
  ASSERT_EQ(entry.layer_tiles.size(), c.changed_tiles.size());
  uint64_t bytes = 0;
  for (const uint64_t tile : c.changed_tiles) {
    ASSERT_TRUE(entry.layer_tiles.contains(tile)) << tile;
    const CapturedTile& captured = *entry.layer_tiles.at(tile);
    EXPECT_EQ(captured.taken != nullptr, c.borrowed) << tile;
    EXPECT_EQ(pixels_of(captured), tile_of(before, tile)) << tile;
    bytes += 4 * tile_of(before, tile).size();
  }
  EXPECT_EQ(document.history.undo.bytes, bytes);
  undo_document_edit(document);
  EXPECT_EQ(document.layers.rasters[0].pixels, before);
  redo_document_edit(document);
  EXPECT_EQ(document.layers.rasters[0].pixels, after);
  undo_document_edit(document);
  EXPECT_EQ(document.layers.rasters[0].pixels, before);
}

INSTANTIATE_TEST_SUITE_P(
    Tiles, WholePlaneReplacement,
    ::testing::Values(ReplacementCase{"every_tile", {0, 1, 2, 3, 4, 5, 6, 7}, true},
                      ReplacementCase{"six_of_eight", {0, 1, 3, 4, 6, 7}, true},
                      ReplacementCase{"five_of_eight", {0, 2, 3, 5, 7}, false},
                      ReplacementCase{"one_edge_tile", {7}, false}),
    [](const auto& case_info) { return case_info.param.name; });

TEST(WholePlaneReplacement, ATileCapturedBeforeKeepsItsFirstPixels) {
  Document document = patterned();
  const std::vector<uint32_t> before = document.layers.rasters[0].pixels;
  begin_pending_edit(document, 0);
  const uint32_t pixel[] = {0x12345678u};
  ASSERT_TRUE(write_layer_pixels(document, 0, {70, 5, 1, 1}, pixel));  // tile 1
  std::vector<uint32_t> after(before.size(), 0x01020304u);
  ASSERT_TRUE(replace_layer_plane(document, 0, after));
  commit_pending_history_entry(document);
  const DocumentState& entry = newest(document);
  ASSERT_EQ(entry.layer_tiles.size(), 8u);
  EXPECT_EQ(entry.layer_tiles.at(1)->taken, nullptr);
  for (uint64_t tile = 0; tile < 8; ++tile) EXPECT_EQ(pixels_of(*entry.layer_tiles.at(tile)), tile_of(before, tile));
  undo_document_edit(document);
  EXPECT_EQ(document.layers.rasters[0].pixels, before);
}

// An entry shared with a copy of the history: undoing one copies the tiles
// it changes, so the other still holds the pixels from before.
TEST(WholePlaneReplacement, SharedTilesAreCopiedBeforeTheyChange) {
  Document document = patterned();
  const std::vector<uint32_t> before = document.layers.rasters[0].pixels;
  begin_pending_edit(document, 0);
  ASSERT_TRUE(replace_layer_plane(document, 0, std::vector<uint32_t>(before.size(), 7u)));
  commit_pending_history_entry(document);
  const DocumentHistory kept = document.history;
  undo_document_edit(document);
  EXPECT_EQ(document.layers.rasters[0].pixels, before);
  const DocumentState& saved = *newest_history_entry(kept.undo);
  for (uint64_t tile = 0; tile < 8; ++tile) EXPECT_EQ(pixels_of(*saved.layer_tiles.at(tile)), tile_of(before, tile));
}

// The smallest plane kept, and twice that.
constexpr uint64_t kSmall = kSmallestSparePlaneBytes / sizeof(uint32_t);

TEST(SparePlanes, KeptPlanesServeTakesOfTheirSize) {
  release_spare_planes();
  keep_spare_plane(std::vector<uint32_t>(kSmall, 5u));
  keep_spare_plane(std::vector<uint32_t>(2 * kSmall, 6u));
  keep_spare_plane(std::vector<uint32_t>(kSmall - 1, 7u));  // too small to keep
  EXPECT_EQ(spare_plane_count().planes, 2u);
  EXPECT_EQ(spare_plane_count().bytes, 3 * kSmallestSparePlaneBytes);
  EXPECT_EQ(take_spare_plane(kSmall), std::vector<uint32_t>(kSmall, 5u));
  EXPECT_EQ(take_cleared_plane(2 * kSmall), std::vector<uint32_t>(2 * kSmall, 0u));
  EXPECT_EQ(spare_plane_count().planes, 0u);
  // Nothing kept of that size: a new plane, cleared.
  EXPECT_EQ(take_spare_plane(kSmall), std::vector<uint32_t>(kSmall, 0u));
  EXPECT_TRUE(take_spare_plane(0).empty());
}

TEST(SparePlanes, TheNewestPlanesStayWithinTheLimit) {
  release_spare_planes();
  const uint64_t quarter = kSparePlaneBytes / 4 / sizeof(uint32_t);
  for (uint32_t k = 1; k <= 5; ++k) keep_spare_plane(std::vector<uint32_t>(quarter, k));
  EXPECT_EQ(spare_plane_count().planes, 4u);
  EXPECT_EQ(spare_plane_count().bytes, kSparePlaneBytes);
  EXPECT_EQ(take_spare_plane(quarter).front(), 5u);
  keep_spare_plane(std::vector<uint32_t>(kSparePlaneBytes / sizeof(uint32_t) + 1, 9u));  // too large to keep
  EXPECT_EQ(spare_plane_count().planes, 3u);
  release_spare_planes();
  EXPECT_EQ(spare_plane_count().bytes, 0u);
  for (uint32_t k = 0; k <= kMostSparePlanes; ++k) keep_spare_plane(std::vector<uint32_t>(kSmall, k));
  EXPECT_EQ(spare_plane_count().planes, kMostSparePlanes);
  EXPECT_EQ(take_spare_plane(kSmall).front(), kMostSparePlanes);  // the newest
  release_spare_planes();
}

TEST(SparePlanes, HistoryGivesBackThePlanesItLetsGo) {
  release_spare_planes();
  {
    SharedRaster raster = share_raster(Raster{std::vector<uint32_t>(kSmall, 3u)});
    const SharedRaster other = raster;
    raster.reset();
    EXPECT_EQ(spare_plane_count().planes, 0u);  // still held
  }
  EXPECT_EQ(spare_plane_count().planes, 1u);
  {
    Document document = create_blank_document(256, 256);
    document.layers.rasters[0].pixels[201] = 0xFF000201u;
    begin_pending_edit(document, 0);
    ASSERT_TRUE(replace_layer_plane(document, 0, std::vector<uint32_t>(kSmall, 1u)));
    commit_pending_history_entry(document);
  }
  // The plane the layer gave up to its tiles.
  EXPECT_EQ(spare_plane_count().planes, 2u);
  EXPECT_EQ(take_spare_plane(kSmall)[201], 0xFF000201u);
  release_spare_planes();
}

// A plane reset to another size goes to the kept planes and a cleared one
// takes its place; one of the same size is cleared where it is.
TEST(SparePlanes, ResetPlanesKeepWhatTheyHeld) {
  release_spare_planes();
  std::vector<uint32_t> plane(kSmall, 4u);
  const uint32_t* const first = plane.data();
  reset_to_cleared_plane(plane, kSmall);
  EXPECT_EQ(plane.data(), first);
  EXPECT_EQ(plane, std::vector<uint32_t>(kSmall, 0u));
  std::fill(plane.begin(), plane.end(), 8u);
  reset_to_cleared_plane(plane, 2 * kSmall);
  EXPECT_EQ(plane, std::vector<uint32_t>(2 * kSmall, 0u));
  EXPECT_EQ(spare_plane_count().planes, 1u);
  EXPECT_EQ(take_spare_plane(kSmall), std::vector<uint32_t>(kSmall, 8u));
  release_spare_planes();
}

// What the populator was asked for; it scribbles over what it is given, so
// a plane that is not cleared after it shows.
struct PopulatorCall {
  void* data;
  std::size_t bytes;
};
std::vector<PopulatorCall> populator_calls;
void scribbling_populator(void* data, std::size_t bytes) {
  populator_calls.push_back({data, bytes});
  std::memset(data, 0xAB, bytes);
}

TEST(SparePlanes, NewPlanesAreBackedInOneCallThenCleared) {
  release_spare_planes();
  set_plane_page_populator(&scribbling_populator);
  const uint64_t smallest = kSmallestPopulatedPlaneBytes / sizeof(uint32_t);
  struct Case {
    const char* name;
    uint64_t pixels;
    bool cleared;  // take_cleared_plane, else take_spare_plane
    bool backed;
  };
  const Case cases[] = {
      {"a cleared plane", kSmall, true, true},
      {"a plane for a caller that writes every pixel", kSmall, false, true},
      {"the smallest backed", smallest, true, true},
      {"too small to be worth the call", smallest - 1, true, false},
      {"nothing", 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    populator_calls.clear();
    const std::vector<uint32_t> plane = c.cleared ? take_cleared_plane(c.pixels) : take_spare_plane(c.pixels);
    EXPECT_EQ(plane, std::vector<uint32_t>(c.pixels, 0u));
    ASSERT_EQ(populator_calls.size(), c.backed ? 1u : 0u);
    if (c.backed) {
      EXPECT_EQ(populator_calls[0].data, plane.data());
      EXPECT_EQ(populator_calls[0].bytes, c.pixels * sizeof(uint32_t));
    }
  }
  // A kept plane has its pages already.
  keep_spare_plane(std::vector<uint32_t>(kSmall, 4u));
  populator_calls.clear();
  EXPECT_EQ(take_cleared_plane(kSmall), std::vector<uint32_t>(kSmall, 0u));
  EXPECT_TRUE(populator_calls.empty());
  set_plane_page_populator(nullptr);
}

}  // namespace
}  // namespace tavelu::engine
