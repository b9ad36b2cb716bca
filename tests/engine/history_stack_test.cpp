/*
 * Checks the history one rule at a time: the chunked stack, trimming to the budget, pending edits,
 * groups that gather several entries into one step, metadata edits and the cost of each kind of
 * entry. The stack tests use made-up entries with a chosen cost and tag, so order and byte totals
 * can be followed without real edits. Appending and popping work on one side, while
 * push_history_entry records a new step, empties redo and trims undo. Metadata edits trade places
 * with the document's value, which is how an entry comes to hold the old one. Expected costs are
 * added up by hand, so a changed estimate needs its sums here changed too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/json/json.h"
#include "engine/document/document.h"
#include "engine/document/pixel_writes.h"
#include "engine/history/history.h"
#include "engine/history/history_costs.h"
#include "engine/history/history_stack.h"

namespace tavelu::engine {
namespace {

// An entry whose whole cost is `cost`, tagged through its active layer.
DocumentState entry_of_cost(uint64_t cost, uint64_t tag = 0) {
  // A default entry costs 0, so the payload is the whole cost; the tag in active_layer adds
  // nothing.
  DocumentState entry;
  entry.payload_cost = cost;
  entry.active_layer = tag;
  return entry;
}

uint64_t chunk_count(const HistoryStack& side) { return side.chunks->size(); }

TEST(HistoryStack, SixtyFifthEntryStartsASecondChunk) {
  HistoryStack side;
  // Sixty-four entries fill a chunk exactly. The next one opens a second chunk, and popping it
  // must remove that chunk again instead of leaving it empty.
  for (uint64_t i = 0; i < 64; ++i) append_history_entry(side, entry_of_cost(1, i));
  EXPECT_EQ(chunk_count(side), 1u);
  append_history_entry(side, entry_of_cost(1, 64));
  EXPECT_EQ(chunk_count(side), 2u);
  EXPECT_EQ(side.count, 65u);
  auto popped = pop_history_entry(side);
  ASSERT_TRUE(popped.has_value());
  EXPECT_EQ(popped->active_layer, 64u);
  EXPECT_EQ(chunk_count(side), 1u);
  EXPECT_EQ(side.bytes, 64u);
}

TEST(HistoryStack, PopOfAnEmptySideGivesNothing) {
  HistoryStack side;
  EXPECT_FALSE(pop_history_entry(side).has_value());
}

TEST(HistoryStack, NewestEntryIsNeverTrimmed) {
  Document document = create_blank_document(4, 4);
  // One byte over the budget, yet kept as the sole entry. The next push brings the total to the
  // budget plus 11, so the older entry goes and 10 bytes remain.
  push_history_entry(document, entry_of_cost(kUndoBudgetBytes + 1, 1));
  EXPECT_EQ(document.history.undo.count, 1u);
  EXPECT_EQ(document.history.undo.bytes, kUndoBudgetBytes + 1);
  push_history_entry(document, entry_of_cost(10, 2));
  EXPECT_EQ(document.history.undo.count, 1u);
  EXPECT_EQ(document.history.undo.bytes, 10u);
  EXPECT_EQ(newest_history_entry(document.history.undo)->active_layer, 2u);
}

TEST(HistoryStack, TrimmingStopsAtTheBudgetExactly) {
  Document document = create_blank_document(4, 4);
  const uint64_t quarter = kUndoBudgetBytes / 4;
  for (uint64_t i = 0; i < 4; ++i) push_history_entry(document, entry_of_cost(quarter, i));
  EXPECT_EQ(document.history.undo.count, 4u);  // exactly the budget is kept
  // One byte too many drops the oldest quarter, which is enough: three quarters and the new byte
  // remain. Trimming starts above the budget, not at it.
  push_history_entry(document, entry_of_cost(1, 4));
  EXPECT_EQ(document.history.undo.count, 4u);
  EXPECT_EQ(document.history.undo.bytes, 3 * quarter + 1);
}

TEST(HistoryStack, PushEmptiesRedoEvenWithoutTrimming) {
  Document document = create_blank_document(4, 4);
  // Put on redo directly, so the push has something to empty without an undo first.
  append_history_entry(document.history.redo, entry_of_cost(5));
  push_history_entry(document, entry_of_cost(7));
  EXPECT_EQ(document.history.redo.count, 0u);
  EXPECT_EQ(document.history.redo.bytes, 0u);
  EXPECT_EQ(document.history.undo.count, 1u);
}

TEST(HistoryStack, ACopyKeepsItsEntriesWhileTheOriginalGoesOn) {
  HistoryStack side;
  // Seventy entries leave one full chunk and one with 6, so the copy is taken while a chunk still
  // has room. The appends that follow go on from there and must not show in the copy.
  for (uint64_t i = 0; i < 70; ++i) append_history_entry(side, entry_of_cost(1, i));
  const HistoryStack copy = side;
  for (uint64_t i = 0; i < 10; ++i) append_history_entry(side, entry_of_cost(1, 100 + i));
  // Of the 80 one-byte entries the newest 5 remain.
  trim_history(side, 5);
  EXPECT_EQ(side.count, 5u);
  // Popping uses up a stack, so it works on a second copy, and `copy` can show afterwards that it
  // still has 70 entries.
  HistoryStack reader = copy;
  EXPECT_EQ(reader.count, 70u);
  // The condition compares before it counts down, so the body sees 69, 68, 67 and 66.
  for (uint64_t expected = 70; expected-- > 66;) {
    auto popped = pop_history_entry(reader);
    ASSERT_TRUE(popped.has_value());
    EXPECT_EQ(popped->active_layer, expected);
  }
  EXPECT_EQ(copy.count, 70u);
  EXPECT_EQ(newest_history_entry(copy)->active_layer, 69u);
}

TEST(HistoryStack, PoppingASharedEntryGivesADeepCopy) {
  HistoryStack side;
  DocumentState entry = entry_of_cost(0);
  entry.layer_tiles[3] = std::make_shared<CapturedTile>(CapturedTile(std::vector<uint32_t>{1, 2, 3}, 3));
  append_history_entry(side, std::move(entry));
  const HistoryStack copy = side;
  // The copy still refers to this entry, so popping must hand out a new one and leave the old in
  // place.
  auto popped = pop_history_entry(side);
  ASSERT_TRUE(popped.has_value());
  // The tile stays shared with the copy's entry; the entry itself is new.
  EXPECT_EQ(popped->layer_tiles.at(3).get(), newest_history_entry(copy)->layer_tiles.at(3).get());
  EXPECT_EQ(copy.count, 1u);
}

TEST(PendingEdits, AnEmptyBeforeStateIsDropped) {
  Document document = create_blank_document(4, 4);
  // Set beforehand to show that the contact's marks are cleared even when no step comes of it.
  document.contact.bookkeeping.flag = true;
  document.contact.admitted.admitted = true;
  begin_pending_edit(document, 0);
  commit_pending_history_entry(document);
  EXPECT_FALSE(document.history.pending.has_value());
  EXPECT_EQ(document.history.undo.count, 0u);
  EXPECT_FALSE(document.modified);
  EXPECT_FALSE(document.contact.bookkeeping.flag.has_value());
  EXPECT_FALSE(document.contact.admitted.admitted);
}

// The value must differ from the pixel's present one, as an unchanged region makes
// replace_layer_region return false. ASSERT needs a function that returns void.
void paint_one_pixel(Document& document, uint32_t value) {
  const uint32_t pixel[] = {value};
  ASSERT_TRUE(replace_layer_region(document, 0, {1, 1, 1, 1}, pixel));
}

TEST(LayerHistoryGroups, CollectEntriesIntoOneStep) {
  Document document = create_blank_document(8, 8);
  ASSERT_TRUE(open_layer_history_group(document).ok());
  // Groups do not nest: a second open is an error and leaves the first group open.
  auto twice = open_layer_history_group(document);
  ASSERT_FALSE(twice.ok());
  EXPECT_EQ(twice.error(), "A layer history group is already open");

  // Edits inside an open group change the document at once, but their entries are held back, so
  // undo stays at 0 until the group closes.
  paint_one_pixel(document, 0xFF000001u);
  paint_one_pixel(document, 0xFF000002u);
  MetadataEdit rename = LayerRecordEdit{0, LayerRecord{"Sketch", {}, 1}};
  push_metadata_history(document, rename);
  EXPECT_EQ(document.history.undo.count, 0u);
  EXPECT_EQ(document.layers.records[0].name, "Sketch");

  ASSERT_TRUE(close_layer_history_group(document).ok());
  ASSERT_EQ(document.history.undo.count, 1u);
  const DocumentState* group = newest_history_entry(document.history.undo);
  ASSERT_TRUE(group->group_part != nullptr);
  // Both paints hit the same tile and still count as two entries; a group does not merge them.
  EXPECT_EQ(group->group_part->entries.size(), 3u);
  // 64 + two tile entries of 8 x 8 pixels + the rename (400 + 72 + old name 0).
  EXPECT_EQ(document.history.undo.bytes, 64u + 2 * 256 + 472);

  // A group that gathered nothing adds no step.
  ASSERT_TRUE(open_layer_history_group(document).ok());
  ASSERT_TRUE(close_layer_history_group(document).ok());
  EXPECT_EQ(document.history.undo.count, 1u);
  auto closed = close_layer_history_group(document);
  ASSERT_FALSE(closed.ok());
  EXPECT_EQ(closed.error(), "No layer history group is open");
}

TEST(MetadataHistory, ExchangesAndRecordsTheOldValue) {
  Document document = create_blank_document(8, 8);
  MetadataEdit edit = DocumentInfoEdit{DocumentInfo{std::nullopt, 300, true, 0}};
  const uint64_t generation = document.compositing.generation;
  push_metadata_history(document, edit);
  EXPECT_EQ(document.document_info.resolution_ppi, 300u);
  EXPECT_EQ(document.compositing.generation, generation);  // not structural
  EXPECT_TRUE(document.modified);
  ASSERT_EQ(document.history.undo.count, 1u);
  const auto& state = std::get<MetadataState>(*newest_history_entry(document.history.undo)->state_part);
  // The entry holds the value from before the edit, 72, while the document already has 300.
  EXPECT_EQ(std::get<DocumentInfoEdit>(state.edit).value.resolution_ppi, 72u);
  EXPECT_EQ(document.history.undo.bytes, 400u);

  MetadataEdit rename = LayerRecordEdit{0, LayerRecord{"Ink", {}, 1}};
  // The document info edit left the generation alone, so this rename accounts for the whole
  // increase of 1.
  push_metadata_history(document, rename);
  EXPECT_EQ(document.compositing.generation, generation + 1);
}

// Expected costs below are worked out by hand from the cost estimates.
struct CostCase {
  const char* name;
  // A function that builds the entry stands in for the entry itself, because DocumentState owns
  // its group through a unique_ptr and so is moved or cloned, not simply copied. Lambdas without
  // captures convert to this pointer.
  DocumentState (*make)();
  uint64_t expected;
};

class EntryCost : public testing::TestWithParam<CostCase> {};
void PrintTo(const CostCase& c, std::ostream* os) { *os << c.name; }

TEST_P(EntryCost, MatchesTheHandWorkedCost) { EXPECT_EQ(entry_cost(GetParam().make()), GetParam().expected); }

// An explicit plane costs one byte per sample, so 20 samples add 20.
SharedMaskPlane explicit_plane(size_t samples) {
  auto plane = std::make_shared<MaskPlane>();
  plane->samples = MaskPlane::Explicit(samples, 0);
  return plane;
}

// Rasters cost 4 bytes per pixel: 6 pixels make 24.
SharedRaster raster_of(size_t pixels) {
  auto raster = std::make_shared<Raster>();
  raster->pixels.assign(pixels, 0);
  return raster;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EntryCost,
    testing::Values(
        CostCase{"empty", [] { return DocumentState{}; }, 0},
        CostCase{"layer_and_mask_tiles",
                 [] {
                   DocumentState e;
                   e.layer_tiles[0] = std::make_shared<CapturedTile>(CapturedTile(std::vector<uint32_t>(4096), 64));
                   // A tile clipped to 36 pixels wide is charged for 36 * 64 pixels, not for a
                   // full 4096. Mask tiles take one byte per sample.
                   e.layer_tiles[1] = std::make_shared<CapturedTile>(CapturedTile(std::vector<uint32_t>(36 * 64), 36));
                   e.mask_tiles[{1, 0}] = std::make_shared<CapturedMaskTile>(CapturedMaskTile{std::vector<uint8_t>(100)});
                   return e;
                 },
                 4 * 4096 + 4 * 36 * 64 + 100},
        CostCase{"mask_toggle_of_uniform_plane_and_payload",
                 [] {
                   DocumentState e;
                   // A default plane is uniform and costs a single byte, whatever area it stands
                   // for.
                   auto plane = std::make_shared<MaskPlane>();
                   e.mask_part = MaskPlaneToggle{0, plane};
                   e.payload_cost = 7;
                   return e;
                 },
                 1 + 7},
        CostCase{"storage_part",
                 [] {
                   DocumentState e;
                   auto storage = std::make_shared<RasterStorage>();
                   // Two rasters of 10 pixels make 80; the explicit plane adds its 10 samples and
                   // the uniform one 1.
                   storage->rasters = {Raster{std::vector<uint32_t>(10)}, Raster{std::vector<uint32_t>(10)}};
                   storage->mask_planes = {MaskPlane{MaskPlane::Explicit(10, 0), 1, 0}, MaskPlane{}};
                   e.raster_part = StorageRasterPart{storage};
                   return e;
                 },
                 80 + 10 + 1},
        CostCase{"permutation_part",
                 [] {
                   DocumentState e;
                   // Three positions at 8 bytes each.
                   e.raster_part = PermutationRasterPart{{2, 0, 1}, 0};
                   return e;
                 },
                 24},
        CostCase{"insert_remove_part",
                 [] {
                   DocumentState e;
                   // The rasters alone are charged, 3 + 5 pixels at 4 bytes; the list {4, 5} adds
                   // nothing.
                   e.raster_part = InsertRemoveRasterPart{{4, 5}, {{1, raster_of(3)}, {2, raster_of(5)}}, 0};
                   return e;
                 },
                 32},
        CostCase{"one_raster_with_and_without_plane",
                 [] {
                   DocumentState e;
                   e.raster_part = OneRasterPart{1, 0, raster_of(6)};
                   return e;
                 },
                 24},
        CostCase{"one_raster_without_plane",
                 [] {
                   DocumentState e;
                   // Without a raster to hold, the part costs nothing.
                   e.raster_part = OneRasterPart{1, 0, nullptr};
                   return e;
                 },
                 0},
        CostCase{"move_part",
                 [] {
                   DocumentState e;
                   // A move keeps positions and no pixels, so it is free.
                   e.raster_part = MoveRasterPart{0, 2, 0};
                   return e;
                 },
                 0},
        CostCase{"batch_mask_part",
                 [] {
                   DocumentState e;
                   auto record = std::make_shared<MaskBatchRecord>();
                   // The sum takes 48, then 8 for the one removal position, 16 for the one saved
                   // plane and 20 for its samples.
                   record->removal_positions = {1};
                   record->saved_planes = {{0, explicit_plane(20)}};
                   e.mask_part = MaskBatch{record};
                   return e;
                 },
                 48 + 8 + 16 + 20},
        CostCase{"group_of_two",
                 [] {
                   DocumentState e;
                   e.group_part = std::make_unique<LayerHistoryGroup>();
                   // Three ids at 8 bytes give the 24. The entries inside add their own full
                   // costs: 100 of payload and 10 pixels at 4 bytes.
                   e.group_part->selected_layer_ids = {1, 2, 3};
                   e.group_part->entries.push_back(entry_of_cost(100));
                   DocumentState inner;
                   inner.layer_tiles[0] = std::make_shared<CapturedTile>(CapturedTile(std::vector<uint32_t>(10), 10));
                   e.group_part->entries.push_back(std::move(inner));
                   return e;
                 },
                 64 + 24 + 100 + 40}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST(CompositionEstimate, OfANewDocument) {
  const Document document = create_blank_document(16, 16);
  // 504 + 160 * 2 nodes + 16 * 1 edge + 8 * 1 layer + 35 bytes of workflow
  // text ({"version":1,"nodes":[],"edges":[]}) + 72 for the unnamed record.
  EXPECT_EQ(composition_estimate(snapshot_document_state(document)), 955u);
}

TEST(CompositionEstimate, CountsEveryPart) {
  Document document = create_blank_document(16, 16);
  // The base is the 955 bytes of a new 16 x 16 document, as in the test above; each change below
  // adds the bytes noted beside it.
  Composition c = snapshot_document_state(document);
  c.raster_masks.items.resize(2);                     // + 64
  c.selected_layer_ids = {1, 2};                      // + 16
  c.layer_metadata[0].name = "Paper";                 // + 5
  c.layer_metadata[0].links = LayerLinks{{1, 2}, 1};  // + 16
  auto wire = encode_selection_wire(2, 1, {0, 255});
  ASSERT_TRUE(wire.ok());
  c.selection.current = *wire;  // + 2 samples + hex length
  WorkflowNode node;
  node.id = 7;
  // The quote has to be escaped in JSON, so the measured size is not just the length of the
  // strings.
  node.type = "t\"x";
  node.position = {1.5f, -2.0f};
  node.parameters.value()["b"] = json::Value::array({1, 2});
  node.parameters.value()["a"] = "\xC3\xA9";
  c.workflow.nodes.push_back(node);
  c.workflow.edges.push_back(WorkflowEdge{7, "out", 8, "in"});
  // Python's compact dump of the same graph is 158 bytes.
  EXPECT_EQ(measure_workflow_graph_size(c.workflow), 158u);
  GroupTree tree;
  tree.version = 3;
  // The tree takes 88 and each root item 16, the same as a group's child below.
  tree.roots = {{1, GroupItemKind::kGroup}, {3, GroupItemKind::kAdjustment}};  // 88 + 32
  tree.groups.push_back(Group{1, "Ab", true, 255, 0, GroupCompositing::kIsolated,
                              {{1, GroupItemKind::kLayer}}});  // 64 + 2 + 16
  Adjustment adjustment;
  adjustment.id = 3;
  adjustment.body.name = "Curve";          // 5
  adjustment.body.node_type = "x.curves";  // 8
  adjustment.body.curves = Curves{};       // 4 curves of 2 points: 2 * 8
  adjustment.body.target_layer_ids = std::vector<uint64_t>{1};  // 8
  tree.adjustments.push_back(adjustment);  // 336 + 5 + 8 + 16 + 8
  c.groups = tree;
  // Read from the wire instead of written as a number, since the length depends on the compressor.
  const uint64_t hex = (*wire)->deflate_hex.size();
  // The 35 is taken off because the 955 already counts the empty workflow text. Without the hex
  // length the whole sum is 1756.
  const uint64_t expected = 955 + 64 + 16 + 5 + 16 + (2 + hex) + (158 - 35) +
                            (88 + 32) + (64 + 2 + 16) + (336 + 5 + 8 + 16 + 8);
  EXPECT_EQ(composition_estimate(c), expected);
}

TEST(MetadataEstimate, ByVariant) {
  auto wire = encode_selection_wire(1, 1, {9});
  ASSERT_TRUE(wire.ok());
  const uint64_t plane = 1 + (*wire)->deflate_hex.size();
  struct Case {
    MetadataEdit edit;
    uint64_t expected;
  };
  const std::vector<Case> cases = {
      {LastTransformEdit{}, 400},
      {SelectionEdit{SelectionState{*wire, *wire}}, 400 + 2 * plane},
      {DocumentInfoEdit{}, 400},
      {WorkflowEdit{}, 400 + 35},
      {LayerRecordEdit{0, LayerRecord{"abc", LayerLinks{{1, 2, 3}, 1}, 1}}, 400 + 72 + 3 + 24},
      {LayerListEdit{{LayerRecord{"a", {}, 1}, LayerRecord{"", {}, 2}}}, 400 + 73 + 72},
      {GroupNameEdit{1, "Group"}, 405},
      {AdjustmentNameEdit{1, "Levels"}, 406},
      {MaskLinkEdit{1, true}, 400},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    // The two ids {1, 2} at 8 bytes each are the 16 added to each expected cost below.
    MetadataState state{PaintTarget{}, cases[i].edit, {1, 2}};
    EXPECT_EQ(metadata_estimate(state), cases[i].expected + 16) << "case " << i;
  }
}

TEST(MetadataHistory, StructuralVariantsExchangeTheirTargets) {
  Document document = create_blank_document(8, 8);
  // One group, one adjustment and one mask, so that each edit below finds the target it names by
  // id.
  GroupTree tree;
  tree.version = 3;
  Group group;
  group.id = 1;
  group.name = "Old group";
  tree.groups.push_back(group);
  Adjustment adjustment;
  adjustment.id = 2;
  adjustment.body.name = "Old adjustment";
  tree.adjustments.push_back(adjustment);
  tree.next_adjustment_id = 3;
  document.layers.groups = tree;
  document.masks.state.next_id = 5;
  document.masks.state.items.push_back(MaskMetadata{{MaskOwnerKind::kLayer, 1}, 4});

  MetadataEdit group_name = GroupNameEdit{1, "New group"};
  MetadataEdit adjustment_name = AdjustmentNameEdit{2, "New adjustment"};
  MetadataEdit mask_link = MaskLinkEdit{4, false};
  MetadataEdit layers = LayerListEdit{{LayerRecord{"Only", {}, 1}}};
  const uint64_t generation = document.compositing.generation;
  // Pointers let each push work on the variable itself, which afterwards holds the old value that
  // the checks below read.
  for (MetadataEdit* edit : {&group_name, &adjustment_name, &mask_link, &layers}) {
    push_metadata_history(document, *edit);
  }
  // Each of the four edits counts as structural, unlike the document info edit, and raises the
  // generation by one.
  EXPECT_EQ(document.compositing.generation, generation + 4);
  EXPECT_EQ(document.layers.groups->groups[0].name, "New group");
  EXPECT_EQ(document.layers.groups->adjustments[0].body.name, "New adjustment");
  EXPECT_FALSE(document.masks.state.items[0].linked);
  EXPECT_EQ(document.layers.records[0].name, "Only");
  EXPECT_EQ(std::get<GroupNameEdit>(group_name).name, "Old group");
  EXPECT_EQ(std::get<AdjustmentNameEdit>(adjustment_name).name, "Old adjustment");
  EXPECT_TRUE(std::get<MaskLinkEdit>(mask_link).linked);
  EXPECT_EQ(document.history.undo.count, 4u);
  // 400 + old names (9 and 14 bytes) + 0 + one unnamed record (72).
  EXPECT_EQ(document.history.undo.bytes, 409u + 414 + 400 + 472);
}

TEST(MetadataHistoryDeath, AMissingGroupIsAProgrammingError) {
  Document document = create_blank_document(8, 8);
  MetadataEdit edit = GroupNameEdit{1, "Name"};
  // EXPECT_DEATH runs the call in a child process and matches the message on stderr, so the
  // document here is unchanged for the next check.
  EXPECT_DEATH(exchange_metadata_edit(document, edit), "Group history owns a tree");
  // An empty tree gets past the first check, so the second one, for the group itself, is reached.
  document.layers.groups = GroupTree{};
  EXPECT_DEATH(exchange_metadata_edit(document, edit), "Group history owns this group");
  MetadataEdit mask = MaskLinkEdit{3, true};
  EXPECT_DEATH(exchange_metadata_edit(document, mask), "Mask history owns this mask");
}

TEST(CloneDocumentState, SharesPlanesAndCopiesTheRest) {
  Document document = create_blank_document(8, 8);
  // The entry is given a snapshot, a raster part, a tile and a nested group, so one clone goes
  // through each of these parts.
  DocumentState entry = new_metadata_history_entry(snapshot_document_state(document),
                                                   OneRasterPart{0, 0, std::make_shared<Raster>()}, 0);
  entry.layer_tiles[0] = std::make_shared<CapturedTile>();
  entry.group_part = std::make_unique<LayerHistoryGroup>();
  entry.group_part->entries.push_back(entry_of_cost(3, 9));
  const DocumentState copy = clone_document_state(entry);
  // Equal addresses show that pixels are shared, so a change made through one entry's tile would
  // show in the other.
  EXPECT_EQ(copy.layer_tiles.at(0).get(), entry.layer_tiles.at(0).get());
  EXPECT_EQ(std::get<OneRasterPart>(*copy.raster_part).raster.get(),
            std::get<OneRasterPart>(*entry.raster_part).raster.get());
  ASSERT_TRUE(copy.group_part != nullptr);
  // The group is owned by a single entry and so has to be rebuilt, together with the entries
  // inside it.
  EXPECT_NE(copy.group_part.get(), entry.group_part.get());
  EXPECT_EQ(copy.group_part->entries[0].active_layer, 9u);
  // Sharing does not lower the cost: each entry is charged in full for planes it shares.
  EXPECT_EQ(entry_cost(copy), entry_cost(entry));
  EXPECT_EQ(std::get<Composition>(*copy.state_part).graph, document.compositing.graph);
}

}  // namespace
}  // namespace tavelu::engine
