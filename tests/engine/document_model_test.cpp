/*
 * Checks the document model without rendering: creation and size limits, the choice of rendering
 * route, damage bookkeeping, snapshots, replay size estimates and edits of the layer lists. Nearly
 * all tests start from create_blank_document, which returns a document that is damaged all over,
 * so tests of later damage first drain the lists they look at. Replay tiles, the pending list, the
 * pending bounds and the upload list are separate state, and draining one leaves the others as
 * they were. Table-driven suites pair a case struct with one test body, and the case's name
 * becomes the test's name.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/damage/damage_tile_bitmap.h"
#include "engine/document/composition.h"
#include "engine/document/document.h"
#include "engine/document/document_limits.h"
#include "result_text.h"

namespace tavelu::engine {
namespace {

// Copying the list into a vector lets one comparison check the number, the order and the values of
// the rectangles.
std::vector<DamageRect> rects_of(const DisplayDamage& list) {
  return std::vector<DamageRect>(list.begin(), list.end());
}

// The expected damage bitmap is given as the number of tile rows in use and the 64-bit word each
// of them holds, one bit per tile column of 64 pixels. A width of 65 needs two columns, so its
// word is 0x3.
struct BlankCase {
  const char* name;
  uint64_t width;
  uint64_t height;
  uint64_t tile_rows;
  uint64_t row_word;
};

class BlankDocument : public testing::TestWithParam<BlankCase> {};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the case
// type. Without it a failure would print the raw bytes of the struct.
void PrintTo(const BlankCase& c, std::ostream* os) { *os << c.name; }

TEST_P(BlankDocument, StartsWithOneClearLayerAndFullDamage) {
  const BlankCase& c = GetParam();
  Document document = create_blank_document(c.width, c.height);
  ASSERT_EQ(document.layers.rasters.size(), 1u);
  ASSERT_EQ(document.layers.records.size(), 1u);
  EXPECT_EQ(document.layers.rasters[0].pixels, std::vector<uint32_t>(c.width * c.height, 0u));
  EXPECT_EQ(document.layers.rasters[0].blend_mode, 0u);
  EXPECT_EQ(document.layers.rasters[0].visible, 1);
  EXPECT_EQ(document.layers.rasters[0].opacity, 255);
  EXPECT_EQ(document.layers.records[0].id, 1u);
  EXPECT_EQ(document.layers.records[0].name, "");
  // Id 1 is taken by the first layer, so the allocator already stands at 2, while no group id has
  // been used yet.
  EXPECT_EQ(document.layers.next_layer_id, 2u);
  EXPECT_EQ(document.layers.next_group_id, 1u);
  EXPECT_EQ(document.layers.active, 0u);
  EXPECT_TRUE(document.compositing.graph.enabled);
  EXPECT_TRUE(document.compositing.graph.linked);
  // Creation also compiles the graph, so a new document has an installed composition without a
  // separate refresh.
  EXPECT_FALSE(document.compositing.installed.compiled_graph.empty());
  EXPECT_EQ(document.workflow, WorkflowGraph{});
  EXPECT_EQ(document.display.composite.size(), c.width * c.height);
  EXPECT_EQ(document.history.undo.count, 0u);
  EXPECT_EQ(document.history.redo.count, 0u);
  EXPECT_FALSE(document.history.pending.has_value());

  const DamageRect whole{0, 0, c.width, c.height};
  EXPECT_EQ(rects_of(document.display.pending_render), std::vector<DamageRect>{whole});
  EXPECT_EQ(rects_of(document.display.upload), std::vector<DamageRect>{whole});
  EXPECT_EQ(document.display.pending_bounds, whole);
  EXPECT_TRUE(document.replay.damage.dirty);
  // The loop goes through every row of the bitmap, not just those the canvas uses, so a bit set
  // below the canvas is caught too.
  for (uint64_t row = 0; row < DamageTileBitmap::kRows; ++row) {
    EXPECT_EQ(document.replay.damage.tiles[row], row < c.tile_rows ? c.row_word : 0u) << "row " << row;
  }
}

// The widths give 1, 2, 64 and 64 tile columns. At 4096 pixels all 64 bits of a row word are in
// use, and the square canvas fills all 64 rows as well. GoogleTest accepts just letters, digits
// and underscores in the generated names.
INSTANTIATE_TEST_SUITE_P(Sizes, BlankDocument,
                         testing::Values(BlankCase{"one_pixel", 1, 1, 1, 0x1},
                                         BlankCase{"width_65", 65, 64, 1, 0x3},
                                         BlankCase{"wide_strip", 4096, 1, 1, ~uint64_t{0}},
                                         BlankCase{"largest", 4096, 4096, 64, ~uint64_t{0}}),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

// A plain test can share this suite name because the instantiated cases run under the prefix
// Sizes.
TEST(BlankDocument, IdentitiesDiffer) {
  const Document first = create_blank_document(2, 2);
  const Document second = create_blank_document(2, 2);
  EXPECT_NE(first.identity, second.identity);
}

// Requests name a document by a positive identity. The check runs in a fresh
// process (the thread-safe style re-runs only this test), so the document it
// makes is the first of that process.
TEST(BlankDocumentDeath, FirstIdentityOfAProcessIsOne) {
  // The style is a global flag, so the old value is kept and put back for the death tests that run
  // later in this process.
  const std::string style = ::testing::FLAGS_gtest_death_test_style;
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  // The child process reports its finding through the exit code, 0 for an identity of 1, because a
  // failed expectation inside the child would not be counted in the parent.
  EXPECT_EXIT(std::exit(create_blank_document(1, 1).identity == 1 ? 0 : 1), ::testing::ExitedWithCode(0), "");
  ::testing::FLAGS_gtest_death_test_style = style;
}

// create_blank_document treats a side outside 1 to 4096 as a programming error and stops. Callers
// with unchecked sizes need create_checked_blank_document, which returns the error instead.
TEST(BlankDocumentDeath, OutOfRangeSidesStopTheProgram) {
  EXPECT_DEATH(create_blank_document(4097, 1), "width <= MAX_SIDE");
  EXPECT_DEATH(create_blank_document(0, 5), "width > 0");
}

// The layer count is the number already present. One check asks whether a canvas with that many
// layers is allowed, the other whether one more layer would fit. An empty optional means that the
// check passes.
struct LimitCase {
  const char* name;
  uint64_t width;
  uint64_t height;
  uint64_t layers;
  std::optional<std::string> geometry;  // check_canvas_geometry
  std::optional<std::string> one_more;  // check_layer_capacity
};

class DocumentLimits : public testing::TestWithParam<LimitCase> {};
void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

TEST_P(DocumentLimits, AreCheckedWithTheirMessages) {
  const LimitCase& c = GetParam();
  EXPECT_EQ(failure_of(check_canvas_geometry(c.width, c.height, c.layers)), c.geometry);
  // The two checks are independent. A side of 4097 fails the geometry check but passes this one,
  // which looks at the layer count and the pixel total, not at the sides.
  EXPECT_EQ(failure_of(check_layer_capacity(c.width, c.height, c.layers)), c.one_more);
}

constexpr const char* kGeometry = "Canvas geometry exceeds document frame or pixel limits";
constexpr const char* kCapacity = "Layer count or document pixel limit reached";

// Two limits meet here: 16 layers, and 67,108,864 pixels over all layers, which is 4096 x 4096 x
// 4. Both are inclusive. Three of the largest layers leave room for a fourth that lands exactly on
// the total, and a fifth goes over. At 2048 x 2048 sixteen layers reach both limits at once. For
// 4096 x 2048 with 7 layers, one more makes 8 and again gives the exact total.
INSTANTIATE_TEST_SUITE_P(
    Cases, DocumentLimits,
    testing::Values(LimitCase{"small_canvas", 100, 100, 1, std::nullopt, std::nullopt},
                    LimitCase{"side_4097", 4097, 1, 1, kGeometry, std::nullopt},
                    LimitCase{"zero_height", 5, 0, 1, kGeometry, std::nullopt},
                    LimitCase{"no_layers", 5, 5, 0, kGeometry, std::nullopt},
                    LimitCase{"fifteen_layers", 10, 10, 15, std::nullopt, std::nullopt},
                    LimitCase{"sixteen_layers_take_no_more", 10, 10, 16, std::nullopt, kCapacity},
                    LimitCase{"seventeen_layers", 10, 10, 17, kGeometry, kCapacity},
                    LimitCase{"largest_three_layers", 4096, 4096, 3, std::nullopt, std::nullopt},
                    LimitCase{"largest_four_layers_take_no_more", 4096, 4096, 4, std::nullopt, kCapacity},
                    LimitCase{"largest_five_layers", 4096, 4096, 5, kGeometry, kCapacity},
                    LimitCase{"half_side_fifteen_layers", 2048, 2048, 15, std::nullopt, std::nullopt},
                    LimitCase{"half_side_sixteen_layers", 2048, 2048, 16, std::nullopt, kCapacity},
                    // 4096 x 2049 x 8 passes 67,108,864 by 8 * 4096 pixels.
                    LimitCase{"budget_by_one_row_pair", 4096, 2049, 8, kGeometry, kCapacity},
                    LimitCase{"budget_exact", 4096, 2048, 7, std::nullopt, std::nullopt}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST(DocumentLimits, CheckedCreationRefusesBeforeAllocating) {
  auto refused = create_checked_blank_document(4097, 4096);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), kGeometry);
  // A zero side comes back as a failed result here, where the unchecked function would stop the
  // program.
  EXPECT_FALSE(create_checked_blank_document(1, 0).ok());
  auto made = create_checked_blank_document(3, 2);
  ASSERT_TRUE(made.ok());
  EXPECT_EQ(made->layers.rasters[0].pixels.size(), 6u);
}

TEST(InitialBackground, FillsOnlyTheFirstRaster) {
  Document document = create_blank_document(3, 2);
  // The second raster has a colour of its own, so a fill that ran over the whole stack would show.
  document.layers.rasters.push_back(Raster{std::vector<uint32_t>(6, 0x12345678u), 0, 1, 255});
  DocumentInfo info;
  info.initial_background = 0xFF336699u;
  apply_initial_background(document, info);
  EXPECT_EQ(document.layers.rasters[0].pixels, std::vector<uint32_t>(6, 0xFF336699u));
  EXPECT_EQ(document.layers.rasters[1].pixels, std::vector<uint32_t>(6, 0x12345678u));
  EXPECT_EQ(document.document_info, info);

  // Information without a background does not leave the raster alone: it resets the pixels to 0
  // and so removes the colour of the first call.
  apply_initial_background(document, DocumentInfo{});
  EXPECT_EQ(document.layers.rasters[0].pixels, std::vector<uint32_t>(6, 0u));
}

// Each case edits a fresh 8 x 8 document through a plain function pointer, so the lambdas in the
// table can't capture anything.
struct FeatureCase {
  const char* name;
  void (*change)(Document&);
  bool expected;
};

class CompositingFeatures : public testing::TestWithParam<FeatureCase> {};
void PrintTo(const FeatureCase& c, std::ostream* os) { *os << c.name; }

TEST_P(CompositingFeatures, DecideTheRenderingRoute) {
  Document document = create_blank_document(8, 8);
  GetParam().change(document);
  EXPECT_EQ(document_has_compositing_features(document), GetParam().expected);
}

// A true result means that the document can't take the direct route. The rows come in pairs that
// mark the boundary: a tree counts once it holds an adjustment but not while it is empty, and an
// unlinked graph counts while it is enabled but not when it is disabled.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompositingFeatures,
    testing::Values(
        FeatureCase{"new_document", [](Document&) {}, false},
        FeatureCase{"multiply_layer", [](Document& d) { d.layers.rasters[0].blend_mode = 1; }, true},
        FeatureCase{"a_mask",
                    [](Document& d) {
                      // The allocator is moved past id 1, which the mask on the next line uses, so
                      // that ids stay unique.
                      d.masks.state.next_id = 2;
                      d.masks.state.items.push_back(MaskMetadata{{MaskOwnerKind::kLayer, 1}, 1});
                    },
                    true},
        FeatureCase{"tree_with_one_adjustment",
                    [](Document& d) {
                      GroupTree tree;
                      tree.version = 3;
                      tree.adjustments.push_back(Adjustment{1, AdjustmentBody{}});
                      tree.next_adjustment_id = 2;
                      d.layers.groups = tree;
                    },
                    true},
        FeatureCase{"tree_without_groups_or_adjustments",
                    [](Document& d) { d.layers.groups = GroupTree{}; }, false},
        FeatureCase{"unlinked_graph", [](Document& d) { d.compositing.graph.linked = false; }, true},
        FeatureCase{"disabled_unlinked_graph",
                    [](Document& d) {
                      d.compositing.graph.linked = false;
                      d.compositing.graph.enabled = false;
                    },
                    false},
        FeatureCase{"linked_graph_with_a_filter",
                    [](Document& d) {
                      Node filter;
                      filter.id = 99;
                      filter.kind = NodeKind::Filter{FilterKind::invert, 1.0f};
                      // The filter is added to the node list without any link to it. Its presence
                      // in an enabled graph is enough to count as a feature.
                      d.compositing.graph.nodes.push_back(filter);
                    },
                    true}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST(SelectedLayers, NormalizeKeepsLayerOrderAndDropsTheActiveAlone) {
  Document document = create_blank_document(4, 4);
  document.layers.records = {LayerRecord{"", {}, 1}, LayerRecord{"", {}, 2}, LayerRecord{"", {}, 3}};
  // The active layer is given by index, so this is the layer with id 2, while the selection holds
  // ids.
  document.layers.active = 1;
  document.layers.selected_ids = {3, 1};
  normalize_selected_layer_ids(document);
  // The active layer's id is added to the selection, and the order follows the layer stack instead
  // of the order of selection.
  EXPECT_EQ(document.layers.selected_ids, (std::vector<uint64_t>{1, 2, 3}));

  document.layers.selected_ids = {9};  // a deleted layer
  normalize_selected_layer_ids(document);
  // Id 9 matches no record and is dropped. That leaves the active layer by itself, which is stored
  // as an empty selection, so readers must take empty to mean the active layer alone.
  EXPECT_TRUE(document.layers.selected_ids.empty());
}

TEST(ChangedTiles, AllLayerTilesAndRemovalOfOnePlane) {
  Document document = create_blank_document(130, 65);  // 3 x 2 tiles
  document.layers.rasters.push_back(document.layers.rasters[0]);
  mark_all_layer_tiles_changed(document);
  ChangedTileSet expected;
  for (uint64_t layer = 0; layer < 2; ++layer)
    for (uint64_t tile = 0; tile < 6; ++tile) expected.emplace(layer, tile);
  EXPECT_EQ(document.replay.layer_tiles, expected);
  // Removing plane 0 erases its six entries and leaves those of plane 1 under index 1. The indices
  // are not shifted down, so a caller that deletes a layer has to renumber them separately.
  remove_changed_tiles_of_plane(document.replay.layer_tiles, 0);
  for (uint64_t tile = 0; tile < 6; ++tile) expected.erase({0, tile});
  EXPECT_EQ(document.replay.layer_tiles, expected);
}

TEST(DocumentDamage, RegionMarksTilesListAndBounds) {
  Document document = create_blank_document(300, 300);
  // A new document is fully damaged, so the tiles, the list and the bounds are each emptied before
  // the regions under test are marked.
  collect_damaged_tiles(document.replay.damage, document.width);
  document.display.pending_render.clear();
  document.display.pending_bounds.reset();

  // This 2 x 2 square lies across the corner where four tiles meet, so it marks tiles 0, 1, 5 and
  // 6. The second region lies within tile 3.
  mark_region_damaged(document, {63, 63, 65, 65});
  mark_region_damaged(document, {200, 10, 210, 20});
  EXPECT_EQ(rects_of(document.display.pending_render),
            (std::vector<DamageRect>{{63, 63, 65, 65}, {200, 10, 210, 20}}));
  // The bounds are the union of both regions, while the list keeps the two rectangles apart.
  EXPECT_EQ(document.display.pending_bounds, (DamageRect{63, 10, 210, 65}));
  // 5 tiles per row: (0,0) (1,0) (3,0) (0,1) (1,1)
  EXPECT_EQ(collect_damaged_tiles(document.replay.damage, document.width),
            (std::vector<uint64_t>{0, 1, 3, 5, 6}));

  mark_document_fully_damaged(document);
  // Full damage leaves a single rectangle over the whole canvas, and the 300 x 300 canvas has 5 x
  // 5 = 25 tiles.
  EXPECT_EQ(rects_of(document.display.upload), (std::vector<DamageRect>{{0, 0, 300, 300}}));
  EXPECT_EQ(collect_damaged_tiles(document.replay.damage, document.width).size(), 25u);
}

TEST(Snapshot, OfANewDocument) {
  const Document document = create_blank_document(5, 5);
  const Composition snapshot = snapshot_document_state(document);
  // The document's own group counter stands at 1, but the snapshot of a document without a tree or
  // used allocators records 0.
  EXPECT_EQ(snapshot.next_group_id, 0u);
  EXPECT_FALSE(snapshot.groups.has_value());
  ASSERT_EQ(snapshot.layers.size(), 1u);
  EXPECT_EQ(snapshot.layers[0], (LayerComposition{1, 255, 0}));
  ASSERT_EQ(snapshot.layer_metadata.size(), 1u);
  EXPECT_EQ(snapshot.layer_metadata[0].id, 1u);
  EXPECT_EQ(snapshot.next_layer_id, 2u);
  EXPECT_EQ(snapshot.graph, document.compositing.graph);
}

// The adjustment counter is kept in the group tree. A document without a tree whose counter has
// moved on would lose it in a snapshot, so a tree without groups is made up to carry it.
TEST(Snapshot, SynthesizesAFlatTreeForAnAdjustmentAllocator) {
  Document document = create_blank_document(5, 5);
  document.layers.records = {LayerRecord{"", {}, 4}, LayerRecord{"", {}, 2}};
  document.layers.next_adjustment_id = 5;
  document.layers.next_group_id = 3;
  const Composition snapshot = snapshot_document_state(document);
  ASSERT_TRUE(snapshot.groups.has_value());
  EXPECT_EQ(snapshot.groups->version, 3u);
  EXPECT_EQ(snapshot.groups->next_adjustment_id, 5u);
  // The roots follow the order of the layer records, 4 before 2, and are not sorted by id.
  EXPECT_EQ(snapshot.groups->roots,
            (std::vector<GroupItem>{{4, GroupItemKind::kLayer}, {2, GroupItemKind::kLayer}}));
  EXPECT_TRUE(snapshot.groups->groups.empty());
  EXPECT_TRUE(snapshot.groups->adjustments.empty());
  EXPECT_EQ(snapshot.next_group_id, 3u);
}

TEST(Snapshot, SharesSelectionPlanesAndCopiesTheRest) {
  Document document = create_blank_document(2, 2);
  auto wire = encode_selection_wire(2, 2, {0, 255, 255, 0});
  ASSERT_TRUE(wire.ok());
  // This copies the shared pointer, not the plane, so the result, the document and later the
  // snapshot all refer to one plane. Changing that plane in place would show in each of them.
  document.selection.current = *wire;
  document.layers.records[0].name = "Ink";
  Composition snapshot = snapshot_document_state(document);
  EXPECT_EQ(snapshot.selection.current.get(), document.selection.current.get());
  EXPECT_EQ(document.selection.current.use_count(), 3);  // wire, document, snapshot
  const Composition copy = clone_composition(snapshot);
  EXPECT_EQ(copy.selection.current.get(), document.selection.current.get());
  // The change is made after the clone, so the old name in the copy and in the document shows that
  // each has its own metadata.
  snapshot.layer_metadata[0].name = "Changed";
  EXPECT_EQ(copy.layer_metadata[0].name, "Ink");
  EXPECT_EQ(document.layers.records[0].name, "Ink");
}

// The walk compares each raster with the recorded modes and opacities from the given position, and
// stops just after the first difference. A later call continues from there.
TEST(Snapshot, RasterStackChangeWalk) {
  Document document = create_blank_document(2, 2);
  document.layers.rasters.push_back(document.layers.rasters[0]);
  document.layers.rasters.push_back(document.layers.rasters[0]);
  document.layers.rasters[1].opacity = 10;
  uint64_t position = 0;
  const std::vector<uint32_t> modes{0, 0, 0};
  const std::vector<uint8_t> opacities{255, 255, 255};
  EXPECT_TRUE(raster_stack_changed_since_admission(document, modes, opacities, position));
  EXPECT_EQ(position, 2u);
  // False means that nothing differs from position 2 onwards, not that the stack is unchanged. A
  // caller that wants an answer for the whole stack must start at 0.
  EXPECT_FALSE(raster_stack_changed_since_admission(document, modes, opacities, position));
  EXPECT_EQ(position, 3u);
}

TEST(ReplayFrameEstimate, DirectDocumentsCountOnlyChangedTiles) {
  Document document = create_blank_document(300, 200);  // 5 x 4 tiles, fully damaged
  document.replay.layer_tiles = {{0, 0}, {0, 7}};
  document.replay.mask_tiles = {{3, 1}};
  // A layer tile is 64 x 64 pixels of 4 bytes, 16384 bytes, and a mask tile has one byte per
  // pixel, 4096. The total is 36,864. The 20 damaged display tiles add nothing on the direct
  // route.
  EXPECT_EQ(estimate_replay_frame_bytes(document), 2u * 16384 + 4096);
}

TEST(ReplayFrameEstimate, CompositedDocumentsAddTheDisplayTilesToRefresh) {
  Document document = create_blank_document(300, 200);
  document.layers.rasters[0].blend_mode = 1;  // multiply: composited through the plugin
  document.replay.layer_tiles = {{0, 0}};
  // The new document's tiles are drained so that the display part of the estimate comes from the
  // two rectangles set below.
  collect_damaged_tiles(document.replay.damage, document.width);
  document.display.pending_render = DisplayDamage::single({0, 0, 10, 10});
  add_display_damage_rect(document.display.pending_render, {200, 150, 210, 160});
  // Tiles (0, 0) and (3, 2) from the two kept rectangles, and the changed layer tile.
  EXPECT_EQ(estimate_replay_frame_bytes(document), 3u * 16384);
  EXPECT_EQ(document.display.pending_render.count, 2u);  // the copy was coalesced, not the list

  // This marks one more display tile, column 1 of row 0, which neither rectangle touches, so the
  // estimate grows by one tile.
  mark_tiles_damaged(document.replay.damage, {64, 0, 65, 1});
  EXPECT_EQ(estimate_replay_frame_bytes(document), 4u * 16384);

  document.display.render_error = "failed";
  document.display.pending_bounds = DamageRect{0, 0, 1, 1};
  // With a stored error the next render redoes the whole canvas, so all 5 x 4 = 20 display tiles
  // are counted although the bounds cover one pixel. The changed layer tile comes on top.
  EXPECT_EQ(estimate_replay_frame_bytes(document), 16384u + 20 * 16384);
}

TEST(LayerStorage, PermutationAndListEdits) {
  Document document = create_blank_document(1, 1);
  // One-pixel rasters with different values serve as labels that show where each layer ends up.
  document.layers.rasters = {Raster{{10}}, Raster{{11}}, Raster{{12}}};
  const std::vector<uint64_t> permutation{2, 0, 1};
  EXPECT_EQ(invert_permutation(permutation), (std::vector<uint64_t>{1, 2, 0}));
  // Entry i of the permutation names the old index that moves to position i. With {2, 0, 1} the
  // layers 10, 11, 12 become 12, 10, 11, and applying the inverse {1, 2, 0} restores them.
  permute_layer_storage(document, permutation);
  EXPECT_EQ(document.layers.rasters, (std::vector<Raster>{Raster{{12}}, Raster{{10}}, Raster{{11}}}));
  permute_layer_storage(document, invert_permutation(permutation));
  EXPECT_EQ(document.layers.rasters, (std::vector<Raster>{Raster{{10}}, Raster{{11}}, Raster{{12}}}));

  EXPECT_EQ(take_raster_at(document.layers.rasters, 1), Raster{{11}});
  // After the removal the list has two entries, so index 2 is its end and the insertion appends.
  insert_raster_at(document.layers.rasters, 2, Raster{{13}});
  EXPECT_EQ(document.layers.rasters, (std::vector<Raster>{Raster{{10}}, Raster{{12}}, Raster{{13}}}));
  std::vector<uint32_t> merge_list{5, 6};
  insert_zero_entry_at(merge_list, 1);
  EXPECT_EQ(merge_list, (std::vector<uint32_t>{5, 0, 6}));
  // Inserting at 0 puts the new record at the bottom and moves the existing record, id 1, up by
  // one.
  insert_layer_record_at(document.layers.records, 0, LayerRecord{"under", {}, 9});
  EXPECT_EQ(layer_ids_of(document.layers.records), (std::vector<uint64_t>{9, 1}));
  std::vector<MaskPlane> planes(2);
  planes[1].id = 4;
  EXPECT_EQ(take_mask_plane_at(planes, 1).id, 4u);
  EXPECT_EQ(planes.size(), 1u);
}

TEST(LayerStorageDeath, APermutationTakingALayerTwiceStops) {
  Document document = create_blank_document(1, 1);
  document.layers.rasters.resize(2);
  // The list {0, 0} uses layer 0 twice and leaves out layer 1, whose pixels would be lost, so the
  // program stops instead of carrying on with a damaged stack.
  EXPECT_DEATH(permute_layer_storage(document, {0, 0}), "exactly once");
}

}  // namespace
}  // namespace tavelu::engine
