// Applying history entries of every kind, undo and redo, and mask history.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "captured_tiles.h"
#include "composition_fixtures.h"
#include "engine/document/pixel_writes.h"
#include "engine/graph/linked_graph.h"
#include "engine/history/history.h"
#include "engine/history/undo.h"
#include "engine/masks/mask_history.h"

namespace tavelu::engine {
namespace {

// Puts documents through history steps and checks that undo restores the state before the edit and
// redo the state after it. Most tests build a document from fixtures, take a snapshot, edit layers
// or masks by hand, record the step and then compare planes, records, active layer and replay
// tiles after each direction. Others hand an entry straight to apply_history_entry, which returns
// the inverse entry, and apply that in turn. The mask tests instead pass one MaskChange to
// apply_mask_history_entry twice, because each application turns the change into its own inverse
// in place. In all of them the before-state has to be taken before the first structural edit.
std::vector<uint32_t> filled(const Document& document, uint32_t value) {
  return std::vector<uint32_t>(document.pixel_count(), value);
}

// Takes a position in the raster list, not a layer id, and writes the pixels directly, so nothing
// is captured for history.
void fill_layer(Document& document, uint64_t layer, uint32_t value) {
  document.layers.rasters[layer].pixels = filled(document, value);
}

// Records a structural step the way editors do: the before-state, then the edit.
void record_structural(Document& document, Composition before, std::optional<RasterPart> raster_part,
                       std::optional<MaskChange> mask_part = std::nullopt) {
  (void)refresh_composition_state(document);
  // The caller must have taken the before-state ahead of its edit; here it is only handed on. The
  // raster and mask parts say how the planes are to be exchanged, and nullopt means that the step
  // moves none.
  commit_document_state(document, std::move(before), std::move(raster_part), std::move(mask_part));
}

// Call this after the layer records have changed, with ids read before the change: the new ids are
// taken from the document itself, so late old ids would equal the new ones. A failed ASSERT leaves
// only this helper, and the calling test runs on.
void relink(Document& document, const std::vector<uint64_t>& old_ids) {
  auto rebuilt = build_linked_graph(document.compositing.graph,
                                    {raster_blend_modes(document), old_ids, layer_ids_of(document.layers.records),
                                     std::nullopt, std::nullopt});
  ASSERT_TRUE(rebuilt.ok()) << rebuilt.error();
  document.compositing.graph = std::move(rebuilt).value();
}

// A cut: layer 0's pixels are cleared (tiles captured for layer 0) and move
// onto a new layer inserted above it, which becomes active, in one step.
TEST(ApplyHistoryEntry, UndoingACutRestoresTheTilesOfTheCutLayer) {
  // A side of 70 pixels crosses a tile border, so the captured edit covers more than one tile of
  // the layer.
  Document document = fixtures::layered_document(3, 70, 70);
  fill_layer(document, 0, 0xFF0000FFu);
  fill_layer(document, 1, 0xFF00FF00u);
  fill_layer(document, 2, 0xFFFF0000u);
  // These are copies, since the document's own planes are overwritten and shifted below.
  const std::vector<std::vector<uint32_t>> before_planes{document.layers.rasters[0].pixels,
                                                         document.layers.rasters[1].pixels,
                                                         document.layers.rasters[2].pixels};
  // The pending edit has to be open before the write, so that the write saves the old tiles of
  // layer 0 into it.
  begin_pending_edit(document, 0);
  ASSERT_TRUE(write_layer_pixels(document, 0, {0, 0, 70, 70}, filled(document, 0)));
  DocumentState entry = std::move(*document.history.pending);
  // Moving the contents out leaves the pending slot occupied. Without the reset, the undo below
  // would first commit it as a step of its own.
  document.history.pending.reset();

  // Read before the new record goes in, because relink needs the ids as they were.
  const std::vector<uint64_t> old_ids = layer_ids_of(document.layers.records);
  // The snapshot comes after the pixels are cleared but before the records change, so the entry
  // holds the three-layer structure while the cleared pixels are covered by its tiles.
  entry.state_part = std::make_unique<StatePart>(snapshot_document_state(document));
  Raster cut;
  cut.pixels = before_planes[0];
  insert_raster_at(document.layers.rasters, 1, std::move(cut));
  // The three fixture layers have ids 1 to 3, so the new layer takes 4 and the allocator moves on
  // to 5.
  insert_layer_record_at(document.layers.records, 1, LayerRecord{"Cut", std::nullopt, 4});
  document.layers.next_layer_id = 5;
  relink(document, old_ids);
  // The null plane tells undo to take the plane at position 1 out, where a deletion carries the
  // plane to put back. The active layer is read here, before the next line changes it, so that
  // undo returns to 0.
  entry.raster_part = OneRasterPart{1, document.layers.active, nullptr};
  document.layers.active = 1;
  ASSERT_TRUE(refresh_composition_state(document).ok());
  push_history_entry(document, std::move(entry));

  undo_document_edit(document);
  ASSERT_EQ(document.layers.rasters.size(), 3u);
  // Both halves of the entry must have worked: the plane at 1 is gone, and the tiles went back
  // into layer 0 and not into a neighbour.
  for (size_t k = 0; k < 3; ++k) EXPECT_EQ(document.layers.rasters[k].pixels, before_planes[k]) << "layer " << k;
  EXPECT_EQ(document.layers.active, 0u);
  redo_document_edit(document);
  ASSERT_EQ(document.layers.rasters.size(), 4u);
  EXPECT_EQ(document.layers.rasters[0].pixels, filled(document, 0));
  EXPECT_EQ(document.layers.rasters[1].pixels, before_planes[0]);
  EXPECT_EQ(document.layers.rasters[2].pixels, before_planes[1]);
  EXPECT_EQ(document.layers.active, 1u);
}

TEST(ApplyHistoryEntry, UndoingADeletionReinsertsThePlane) {
  Document document = fixtures::layered_document(3);
  // Each plane gets its own colour, ending in 0, 1 or 2, so a plane that lands in the wrong
  // position shows up in the comparisons.
  for (uint64_t k = 0; k < 3; ++k) fill_layer(document, k, 0xFF000000u | static_cast<uint32_t>(k));
  document.layers.active = 1;
  Composition before = snapshot_document_state(document);
  const std::vector<uint64_t> old_ids = layer_ids_of(document.layers.records);
  // The plane is moved out of the list into shared ownership, because the history entry keeps it
  // alive until undo puts it back.
  auto removed = std::make_shared<Raster>(take_raster_at(document.layers.rasters, 1));
  document.layers.records.erase(document.layers.records.begin() + 1);
  relink(document, old_ids);
  document.layers.active = 0;
  record_structural(document, std::move(before), OneRasterPart{1, 1, removed});
  // Drops the test's own reference, so that undo has to work from what history holds.
  removed.reset();

  undo_document_edit(document);
  ASSERT_EQ(document.layers.rasters.size(), 3u);
  EXPECT_EQ(document.layers.rasters[1].pixels, filled(document, 0xFF000001u));
  EXPECT_EQ(document.layers.records[1].id, 2u);
  EXPECT_EQ(document.layers.active, 1u);
  // Replay tiles are keyed by layer id and tile number: the layer at position 1 has id 2, and its
  // tile 0 must be drawn again.
  EXPECT_TRUE(document.replay.layer_tiles.contains({2, 0}));
  redo_document_edit(document);
  ASSERT_EQ(document.layers.rasters.size(), 2u);
  // With the middle plane gone again, the former plane 2 has moved down to position 1.
  EXPECT_EQ(document.layers.rasters[1].pixels, filled(document, 0xFF000002u));
  EXPECT_EQ(document.layers.active, 0u);
}

TEST(ApplyHistoryEntry, StorageExchangeRestoresTheCanvasSize) {
  Document document = fixtures::layered_document(1, 20, 10);
  fill_layer(document, 0, 7);
  fixtures::add_mask(document, {MaskOwnerKind::kLayer, 1}, 50);
  document.masks.render_entries = {MaskRenderEntry{1, fixtures::prepared_stand_in(), {}}};
  document.contact.admitted.admitted = true;
  Composition before = snapshot_document_state(document);
  // The old storage keeps copies of the rasters and mask planes together with the size they belong
  // to. It must be filled before the document is resized, since a plane is only meaningful at its
  // own width and height.
  auto old_storage = std::make_shared<RasterStorage>();
  old_storage->rasters = document.layers.rasters;
  old_storage->mask_planes = document.masks.planes;
  old_storage->width = 20;
  old_storage->height = 10;
  document.width = 100;
  document.height = 70;
  // filled and pixel_count use the document's current size, so the width and height above have to
  // be set first; the planes now hold 100 x 70 = 7000 values.
  document.layers.rasters[0].pixels = filled(document, 9);
  document.masks.planes[0].samples = MaskPlane::Explicit(document.pixel_count(), 1);
  document.display.composite = filled(document, 0);
  record_structural(document, std::move(before), StorageRasterPart{old_storage});
  old_storage.reset();
  // Taken after the commit, so that a difference later on can only come from the undo.
  const uint64_t stamp = document.masks.storage_stamp;

  undo_document_edit(document);
  EXPECT_EQ(document.width, 20u);
  EXPECT_EQ(document.height, 10u);
  EXPECT_EQ(document.layers.rasters[0].pixels, filled(document, 7));
  EXPECT_TRUE(document.masks.planes[0].is_uniform());
  // The composite is resized along with the planes, to 20 x 10 = 200 pixels, and the damage covers
  // the whole restored canvas.
  EXPECT_EQ(document.display.composite.size(), 200u);
  EXPECT_EQ(document.display.pending_bounds, (DamageRect{0, 0, 20, 10}));
  // At 20 x 10 mask 1 fits into a single tile, so tile 0 is the full set.
  EXPECT_EQ(document.replay.mask_tiles, (ChangedTileSet{{1, 0}}));
  EXPECT_EQ(document.masks.render_entries[0].effect_refresh.rects[0], (DamageRect{0, 0, 20, 10}));
  EXPECT_FALSE(document.contact.admitted.admitted);
  EXPECT_NE(document.masks.storage_stamp, stamp);
  redo_document_edit(document);
  EXPECT_EQ(document.width, 100u);
  EXPECT_EQ(document.layers.rasters[0].pixels, filled(document, 9));
  EXPECT_EQ(document.replay.mask_tiles.size(), 4u);  // 2 x 2 tiles of the mask
}

TEST(ApplyHistoryEntry, InsertRemoveAndMoveExchange) {
  Document document = fixtures::layered_document(4);
  for (uint64_t k = 0; k < 4; ++k) fill_layer(document, k, static_cast<uint32_t>(k));
  DocumentState entry;
  // The snapshot equals the current state, so the exchange is left to act on the planes alone.
  entry.state_part = std::make_unique<StatePart>(snapshot_document_state(document));
  // Remove 1 and 3, then put a new plane at 0.
  InsertRemoveRasterPart part{{1, 3}, {{0, std::make_shared<Raster>(Raster{filled(document, 9)})}}, 2};
  entry.raster_part = part;
  // Removal positions refer to the list before the exchange. Planes 0, 1, 2, 3 lose 1 and 3, which
  // leaves 0, 2; the new plane at 0 then gives 9, 0, 2.
  DocumentState inverse = apply_history_entry(document, std::move(entry));
  ASSERT_EQ(document.layers.rasters.size(), 3u);
  EXPECT_EQ(document.layers.rasters[0].pixels, filled(document, 9));
  EXPECT_EQ(document.layers.rasters[1].pixels, filled(document, 0));
  EXPECT_EQ(document.layers.rasters[2].pixels, filled(document, 2));
  EXPECT_EQ(document.layers.active, 2u);
  // The inverse removes position 0 and reinserts at 1 and 3 in rising order. From 0, 2 this gives
  // 0, 1, 2 and then 0, 1, 2, 3; starting with 3 would reach past the end of a two-plane list.
  const auto& swapped = std::get<InsertRemoveRasterPart>(*inverse.raster_part);
  EXPECT_EQ(swapped.removals, (std::vector<uint64_t>{0}));
  ASSERT_EQ(swapped.insertions.size(), 2u);
  EXPECT_EQ(swapped.insertions[0].first, 1u);
  EXPECT_EQ(swapped.insertions[1].first, 3u);
  EXPECT_EQ(swapped.active_layer, 0u);

  apply_history_entry(document, std::move(inverse));
  ASSERT_EQ(document.layers.rasters.size(), 4u);
  for (uint64_t k = 0; k < 4; ++k) EXPECT_EQ(document.layers.rasters[k].pixels, filled(document, uint32_t(k))) << k;

  DocumentState move;
  move.state_part = std::make_unique<StatePart>(snapshot_document_state(document));
  // Plane 0 goes to position 3, so the order becomes 1, 2, 3, 0, and the inverse must start from
  // 3.
  move.raster_part = MoveRasterPart{0, 3, 1};
  DocumentState moved_back = apply_history_entry(document, std::move(move));
  EXPECT_EQ(document.layers.rasters[3].pixels, filled(document, 0));
  EXPECT_EQ((std::get<MoveRasterPart>(*moved_back.raster_part).from), 3u);
}

TEST(ApplyHistoryEntry, LayerHistoryGroupsUndoLastFirst) {
  Document document = fixtures::layered_document(1, 4, 1);
  ASSERT_TRUE(open_layer_history_group(document).ok());
  // Each write saves the tile as it stood: 0,0,0,0, then 0,1,0,0, then 0,1,2,0. Undoing from the
  // last write back ends at all zeros; the other way round would end at 0,1,2,0.
  for (uint32_t k = 1; k <= 3; ++k) {
    ASSERT_TRUE(replace_layer_region(document, 0, {k, 0, 1, 1}, std::vector<uint32_t>{k}));
  }
  ASSERT_TRUE(close_layer_history_group(document).ok());
  // The three writes between opening and closing the group count as one step.
  ASSERT_EQ(document.history.undo.count, 1u);
  undo_document_edit(document);
  EXPECT_EQ(document.layers.rasters[0].pixels, filled(document, 0));
  const DocumentState* redo = newest_history_entry(document.history.redo);
  ASSERT_NE(redo, nullptr);
  ASSERT_NE(redo->group_part, nullptr);
  // The inverses run from the old last entry to the old first.
  EXPECT_EQ(pixels_of(*redo->group_part->entries.front().layer_tiles.at(0)), (std::vector<uint32_t>{0, 1, 2, 3}));
  redo_document_edit(document);
  EXPECT_EQ(document.layers.rasters[0].pixels, (std::vector<uint32_t>{0, 1, 2, 3}));
}

TEST(UndoDocumentEdit, CommitsAPendingContactAsItsOwnStepFirst) {
  Document document = fixtures::layered_document(1, 8, 8);
  // With no pending edit open, this write becomes a step at once, and the undo after it leaves one
  // entry in redo for the contact to discard.
  ASSERT_TRUE(replace_layer_region(document, 0, {0, 0, 1, 1}, std::vector<uint32_t>{5}));
  undo_document_edit(document);
  ASSERT_EQ(document.history.redo.count, 1u);
  begin_pending_edit(document, 0);
  ASSERT_TRUE(write_layer_pixels(document, 0, {1, 1, 1, 1}, std::vector<uint32_t>{6}));
  undo_document_edit(document);  // the contact becomes a step, which empties redo, and is undone
  EXPECT_EQ(document.layers.rasters[0].pixels, filled(document, 0));
  EXPECT_EQ(document.history.undo.count, 0u);
  // The single entry is the contact. Had the commit not emptied redo, the earlier step would still
  // be there and the count would be 2.
  EXPECT_EQ(document.history.redo.count, 1u);
  undo_document_edit(document);  // nothing left: no change
  EXPECT_EQ(document.history.redo.count, 1u);
}

TEST(UndoDocumentEdit, MetadataEditsExchangeSelectionAndTarget) {
  Document document = fixtures::layered_document(2);
  fixtures::add_mask(document, {MaskOwnerKind::kLayer, 1});
  document.layers.selected_ids = {1, 2};
  document.masks.state.target = PaintTarget::mask(1);
  MetadataEdit rename = LayerRecordEdit{1, LayerRecord{"Ink", std::nullopt, 2}};
  // The edit carries the new record, and the test never renames the layer itself: pushing puts the
  // record in place and keeps the old one for undo.
  push_metadata_history(document, rename);
  // Selection and target change after the push, so undo must bring back the values from the time
  // of the push, and redo these later ones.
  document.layers.selected_ids.clear();
  document.masks.state.target = PaintTarget{};
  const uint64_t generation = document.compositing.generation;
  undo_document_edit(document);
  EXPECT_EQ(document.layers.records[1].name, "");
  EXPECT_EQ(document.layers.selected_ids, (std::vector<uint64_t>{1, 2}));
  EXPECT_EQ(document.masks.state.target, PaintTarget::mask(1));
  // An undone metadata edit raises the generation exactly once.
  EXPECT_EQ(document.compositing.generation, generation + 1);
  redo_document_edit(document);
  EXPECT_EQ(document.layers.records[1].name, "Ink");
  EXPECT_TRUE(document.layers.selected_ids.empty());
}

TEST(UndoDocumentEdit, AnAdjustmentAllocatorSurvivesUndo) {
  Document document = fixtures::layered_document(1);
  Composition before = snapshot_document_state(document);
  fixtures::put_adjustment(document, fixtures::levels_body());
  record_structural(document, std::move(before), std::nullopt);
  before = snapshot_document_state(document);
  document.layers.groups->adjustments.clear();
  // Relies on the adjustment's root being the last one, as it was just put in.
  document.layers.groups->roots.pop_back();
  record_structural(document, std::move(before), std::nullopt);
  undo_document_edit(document);
  undo_document_edit(document);
  ASSERT_TRUE(document.layers.groups.has_value());
  EXPECT_EQ(document.layers.groups->version, 3u);
  // Undo brings back the structure but not the allocator: id 1 has been used, so the next id stays
  // 2 and no later adjustment can share it. The groups must therefore still exist, even with no
  // adjustments left.
  EXPECT_EQ(document.layers.groups->next_adjustment_id, 2u);
  EXPECT_TRUE(document.layers.groups->adjustments.empty());
  EXPECT_EQ(document.layers.next_adjustment_id, 2u);
}

// ---- Mask history -------------------------------------------------------------

struct MaskHistory : ::testing::Test {
  // Each mask has 70 x 10 = 700 samples in two tiles.
  Document document = fixtures::layered_document(3, 70, 10);
  void SetUp() override {
    // Ids run from 1 to 3 at positions 0 to 2, so a position in a change is one less than the id
    // it means.
    for (uint64_t id = 1; id <= 3; ++id) fixtures::add_mask(document, {MaskOwnerKind::kLayer, id});
    // Revisions 10, 20 and 30 show whether a plane came back with its own revision.
    for (uint64_t k = 0; k < 3; ++k) document.masks.planes[k].revision = 10 * (k + 1);
    // Clears what the setup may have marked, so the tests see only the tiles of the change they
    // apply.
    document.replay.mask_tiles.clear();
  }
  std::vector<uint64_t> plane_ids() const {
    std::vector<uint64_t> ids;
    for (const MaskPlane& plane : document.masks.planes) ids.push_back(plane.id);
    return ids;
  }
};

TEST_F(MaskHistory, ToggleRemovesThenReinsertsTheSamePlane) {
  document.masks.render_entries = {MaskRenderEntry{1, nullptr, {}},
                                   MaskRenderEntry{2, fixtures::prepared_stand_in(), {}}};
  document.replay.mask_tiles = {{2, 0}, {2, 1}, {1, 0}};
  // A toggle without a saved plane removes the one at its position, here id 2, and keeps it in
  // saved; with a saved plane it reinserts it and empties saved again.
  MaskChange change = MaskPlaneToggle{1, nullptr};
  apply_mask_history_entry(document, change);
  EXPECT_EQ(plane_ids(), (std::vector<uint64_t>{1, 3}));
  EXPECT_EQ(document.masks.render_entries.size(), 1u);
  // The render entry and tiles of a removed mask go with it, while those of mask 1 stay.
  EXPECT_EQ(document.replay.mask_tiles, (ChangedTileSet{{1, 0}}));
  ASSERT_NE(std::get<MaskPlaneToggle>(change).saved, nullptr);
  apply_mask_history_entry(document, change);
  EXPECT_EQ(plane_ids(), (std::vector<uint64_t>{1, 2, 3}));
  EXPECT_EQ(document.masks.planes[1].revision, 20u);
  EXPECT_EQ(std::get<MaskPlaneToggle>(change).saved, nullptr);
  // Reinsertion marks both tiles of mask 2, since all of it has to be drawn again.
  EXPECT_EQ(document.replay.mask_tiles, (ChangedTileSet{{1, 0}, {2, 0}, {2, 1}}));
}

TEST_F(MaskHistory, SwapReturnsSamplesAndRevision) {
  // A copy of the uniform plane at revision 10, taken before the live plane gets explicit samples
  // and revision 11.
  auto saved = std::make_shared<MaskPlane>(document.masks.planes[0]);
  document.masks.planes[0].samples = MaskPlane::Explicit(700, 3);
  document.masks.planes[0].revision = 11;
  MaskChange change = MaskSampleSwap{0, saved};
  saved.reset();
  apply_mask_history_entry(document, change);
  EXPECT_TRUE(document.masks.planes[0].is_uniform());
  EXPECT_EQ(document.masks.planes[0].revision, 10u);
  // The first application left the explicit samples in the change, so the second brings them back
  // together with revision 11.
  apply_mask_history_entry(document, change);
  EXPECT_EQ(document.masks.planes[0].samples, (MaskPlane{MaskPlane::Explicit(700, 3), 1, 11}.samples));
  EXPECT_EQ(document.masks.planes[0].revision, 11u);
}

TEST_F(MaskHistory, BatchRemovesLastFirstAndReinsertsFirstFirst) {
  fixtures::add_mask(document, {MaskOwnerKind::kLayer, 99});  // a fourth plane, id 4
  auto record = std::make_shared<MaskBatchRecord>();
  // Both positions count in the four-plane list. Removing 3 first leaves position 1 valid;
  // removing 1 first would leave three planes and nothing at position 3.
  record->removal_positions = {1, 3};
  MaskChange change = MaskBatch{record};
  const auto shared_copy = record;  // another history copy holds the record
  record.reset();
  apply_mask_history_entry(document, change);
  EXPECT_EQ(plane_ids(), (std::vector<uint64_t>{1, 3}));
  const auto& inverse = *std::get<MaskBatch>(change).record;
  EXPECT_TRUE(inverse.removal_positions.empty());
  ASSERT_EQ(inverse.saved_planes.size(), 2u);
  // Saved planes stand in rising order of position. Into ids 1, 3 goes id 2 at 1, giving 1, 2, 3,
  // and then id 4 at 3.
  EXPECT_EQ(inverse.saved_planes[0].first, 1u);
  EXPECT_EQ(inverse.saved_planes[0].second->id, 2u);
  EXPECT_EQ(inverse.saved_planes[1].first, 3u);
  // Records can be shared between history copies, so an application must build a new record for
  // the inverse instead of changing the shared one.
  EXPECT_EQ(shared_copy->removal_positions, (std::vector<uint64_t>{1, 3}));  // untouched
  apply_mask_history_entry(document, change);
  EXPECT_EQ(plane_ids(), (std::vector<uint64_t>{1, 2, 3, 4}));
}

TEST_F(MaskHistory, EveryApplicationMakesLeasesStale) {
  document.contact.admitted.admitted = true;
  // Removing a plane must both withdraw the admission and change the stamp, so that whatever was
  // admitted against the old planes no longer matches.
  const uint64_t stamp = document.masks.storage_stamp;
  MaskChange change = MaskPlaneToggle{2, nullptr};
  apply_mask_history_entry(document, change);
  EXPECT_FALSE(document.contact.admitted.admitted);
  EXPECT_NE(document.masks.storage_stamp, stamp);
}

}  // namespace
}  // namespace tavelu::engine
