// Installing a Composition into a live document.
#include <gtest/gtest.h>

#include <vector>

#include "composition_fixtures.h"
#include "engine/document/install_state.h"

namespace tavelu::engine {
namespace {

// A snapshot installed straight back must not push the allocators up: the one layer has id 1, so
// the next layer id stays 2, and the group allocator stays at 1.
TEST(InstallDocumentState, ANewDocumentsSnapshotKeepsTheGroupAllocatorAtOne) {
  Document document = create_blank_document(4, 4);
  install_document_state(document, snapshot_document_state(document));
  EXPECT_EQ(document.layers.next_group_id, 1u);
  EXPECT_EQ(document.layers.next_layer_id, 2u);
}

// Lower values in the state must not win, or an id already in use could be given out again. Layer
// id 2 exists, so the next one has to be 3 although the state says 1.
TEST(InstallDocumentState, AllocatorsNeverGoDown) {
  Document document = fixtures::layered_document(2);
  fixtures::add_mask(document, {MaskOwnerKind::kLayer, 1});
  Composition state = snapshot_document_state(document);
  state.next_layer_id = 1;           // below layer id 2
  state.raster_masks.next_id = 1;    // below the document's 2
  state.next_group_id = 0;
  // Set after the snapshot was taken, so the 7 exists only in the document and has to outlast the
  // state's 0.
  document.layers.next_group_id = 7;
  install_document_state(document, state);
  EXPECT_EQ(document.layers.next_layer_id, 3u);
  EXPECT_EQ(document.masks.state.next_id, 2u);
  EXPECT_EQ(document.layers.next_group_id, 7u);
}

// Without metadata the records are rebuilt, not kept: the name and the id 9 are lost, and ids are
// numbered from 1 in layer order.
TEST(InstallDocumentState, EmptyLayerMetadataGivesDefaultRecords) {
  Document document = fixtures::layered_document(2);
  document.layers.records[0].name = "Paper";
  document.layers.records[1].id = 9;
  Composition state = snapshot_document_state(document);
  state.layer_metadata.clear();
  install_document_state(document, state);
  ASSERT_EQ(document.layers.records.size(), 2u);
  EXPECT_EQ(document.layers.records[0], (LayerRecord{"", std::nullopt, 1}));
  EXPECT_EQ(document.layers.records[1], (LayerRecord{"", std::nullopt, 2}));
}

TEST(InstallDocumentState, AGraphThatDoesNotValidateStaysWithoutSteps) {
  Document document = fixtures::layered_document(2, 30, 20);
  // Damage is emptied and an old error planted, so the full-canvas bounds and the cleared error
  // checked below must come from the install.
  document.display.pending_render.clear();
  document.display.pending_bounds.reset();
  document.display.render_error = "old";
  Composition state = snapshot_document_state(document);
  // The graph is made for three layers while the document has two. It is stored as given, but no
  // compiled steps are installed for it.
  state.graph = default_linked_graph(std::vector<uint32_t>{0, 0, 0});  // three layers
  install_document_state(document, state);
  EXPECT_EQ(document.compositing.graph, state.graph);
  EXPECT_TRUE(document.compositing.installed.compiled_graph.empty());
  EXPECT_FALSE(document.display.render_error.has_value());
  EXPECT_EQ(document.display.pending_bounds, (DamageRect{0, 0, 30, 20}));
}

TEST(InstallDocumentState, RasterPropertiesAndSelectionComeFromTheState) {
  Document document = fixtures::layered_document(3);
  Composition state = snapshot_document_state(document);
  // Leaves two entries for three rasters, so the third raster has nothing to take from the state
  // and its opacity stays at 255.
  state.layers.pop_back();
  state.layers[1] = LayerComposition{0, 40, 0};
  state.selected_layer_ids = {3, 2};  // normalised: layer order, the active layer's id added
  install_document_state(document, state);
  EXPECT_EQ(document.layers.rasters[1].visible, 0);
  EXPECT_EQ(document.layers.rasters[1].opacity, 40);
  EXPECT_EQ(document.layers.rasters[2].opacity, 255);  // beyond the state's entries
  EXPECT_EQ(document.layers.selected_ids, (std::vector<uint64_t>{1, 2, 3}));
}

TEST(InstallDocumentState, ChangedMasksDropStaleRenderEntries) {
  Document document = fixtures::layered_document(2, 10, 10);
  fixtures::add_mask(document, {MaskOwnerKind::kLayer, 1});
  fixtures::add_mask(document, {MaskOwnerKind::kLayer, 2});
  // Entry 1 has a prepared result, entry 2 has none, and entry 5 belongs to no mask in the
  // document.
  document.masks.render_entries = {MaskRenderEntry{1, fixtures::prepared_stand_in(), {}},
                                   MaskRenderEntry{2, nullptr, {}}, MaskRenderEntry{5, nullptr, {}}};
  Composition state = snapshot_document_state(document);
  // Equal mask items skip the cleanup altogether, so even the entry for the absent mask 5
  // survives.
  install_document_state(document, state);  // same items: entries stay as they are
  EXPECT_EQ(document.masks.render_entries.size(), 3u);
  // Changes mask 2 only, yet the install drops entry 5 and queues a full-canvas refresh on entry
  // 1, since that is the entry with a prepared result to bring up to date.
  state.raster_masks.items[1].density = 9;
  install_document_state(document, state);
  ASSERT_EQ(document.masks.render_entries.size(), 2u);
  EXPECT_EQ(document.masks.render_entries[0].effect_refresh.count, 1u);
  EXPECT_EQ(document.masks.render_entries[0].effect_refresh.rects[0], (DamageRect{0, 0, 10, 10}));
  EXPECT_EQ(document.masks.render_entries[1].effect_refresh.count, 0u);  // not prepared
}

}  // namespace
}  // namespace tavelu::engine
