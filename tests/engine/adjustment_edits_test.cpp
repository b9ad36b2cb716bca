// Inserting, editing, moving and deleting adjustment layers with their masks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit_round_trip.h"
#include "engine/edits/adjustment_edits.h"
#include "engine/history/history.h"
#include "engine/history/history_stack.h"

namespace tavelu::engine {
namespace {

using fixtures::adjustment_item;
using fixtures::editable_document;
using fixtures::expect_refused;
using fixtures::expect_round_trip;
using fixtures::group_item;
using fixtures::layer_item;

// Layers 1 and 2; group 1 holds layer 2; adjustment 1 at the root on top.
Document tree_document() {
  Document document = editable_document(2);
  GroupTree tree;
  // Version 3 goes with a tree that holds adjustments: a flat document that gains its first one
  // ends at this version too.
  tree.version = 3;
  // Three root items, so an insertion index of 0 to 3 is accepted here and 4 is refused.
  tree.roots = {layer_item(1), group_item(1), adjustment_item(1)};
  tree.groups = {fixtures::make_group(1, {layer_item(2)})};
  tree.adjustments = {Adjustment{1, fixtures::levels_body()}};
  // One past adjustment 1, the highest id in use, so the next insertion takes id 2.
  tree.next_adjustment_id = 2;
  fixtures::put_tree(document, tree, 2);
  return document;
}

// The levels body supplies the remaining fields. Its levels must be reset before the curves are
// set, or the body would carry the parameters of two filters.
AdjustmentBody curves_body() {
  AdjustmentBody body = fixtures::levels_body();
  body.name = "Curves";
  body.levels.reset();
  body.curves = default_curves();
  return body;
}

// Inserts a curves adjustment and drops the ids it is given, so the refusal rows and round trips
// get a plain success or error. Without a mask argument the adjustment has none.
Result<void, std::string> insert(Document& d, TreeDestination destination,
                                 std::optional<MaskSamples> mask = std::nullopt) {
  auto inserted = insert_adjustment_item(d, curves_body(), destination, std::move(mask));
  if (!inserted.ok()) return fail(std::move(inserted).error());
  return {};
}

using fixtures::done;

using fixtures::Refusal;

// Adds nothing to the base; the type gives the rows below a suite name of their own.
class AdjustmentRefusals : public fixtures::RefusalTable {};

TEST_P(AdjustmentRefusals, ChangeNothing) { expect_row_refused(); }

Document during_a_contact() {
  Document document = tree_document();
  begin_pending_edit(document, 0);
  return document;
}
// Sets the admitted flag alone, with no pending edit begun, so the guard has to notice this state
// by itself.
Document with_an_admitted_contact() {
  Document document = tree_document();
  document.contact.admitted.admitted = true;
  return document;
}
Document with_an_open_group() {
  Document document = tree_document();
  // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot stand
  // in a function that returns a Document.
  EXPECT_TRUE(open_layer_history_group(document).ok());
  return document;
}
// Fills the document with sixteen adjustments, so that the insertion in its row would be the
// seventeenth.
Document sixteen_adjustments() {
  Document document = editable_document(1);
  for (int k = 0; k < 16; ++k) fixtures::put_adjustment(document, fixtures::levels_body());
  EXPECT_TRUE(refresh_composition_state(document).ok());
  return document;
}
Document at_the_identity_limit() {
  Document document = tree_document();
  // The counter is kept both in the tree and in the layers, and the two are set alike. 4294967296
  // is 2^32, one more than a 32-bit id can hold.
  document.layers.groups->next_adjustment_id = 4294967296;
  document.layers.next_adjustment_id = 4294967296;
  return document;
}
// Only the mask counter is exhausted. The adjustment counter still has room, so the refusal must
// come from the mask that the row passes along.
Document at_the_mask_identity_limit() {
  Document document = tree_document();
  fixtures::add_mask(document, {MaskOwnerKind::kLayer, 1});
  document.masks.state.next_id = 4294967296;
  EXPECT_TRUE(refresh_composition_state(document).ok());
  return document;
}
Document without_levels() {
  Document document = tree_document();
  // Clears the capability a curves body needs and leaves the others as they were. The cast is
  // unchecked: it relies on the fixture document having a TestBackend.
  static_cast<fixtures::TestBackend&>(*document.compositing.backend).capabilities.curves = false;
  return document;
}

constexpr const char* kGuard = "Finish the current contact before editing adjustments";
// Parent 0 is the root list, and index 3 is the place after the three root items of tree_document.
const TreeDestination kTop{0, 3};

// Each row gives a name, the function that builds the document, the edit and the exact error text.
// The guard text is shared by an insertion, a change and a deletion, each in a different blocked
// state.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdjustmentRefusals,
    ::testing::Values(
        Refusal{"insert_during_a_contact", during_a_contact, [](Document& d) { return insert(d, kTop); }, kGuard},
        Refusal{"set_with_an_admitted_contact", with_an_admitted_contact,
                [](Document& d) { return done(set_adjustment(d, 1, curves_body())); }, kGuard},
        Refusal{"delete_with_an_open_history_group", with_an_open_group,
                [](Document& d) { return done(delete_adjustment(d, 1)); }, kGuard},
        Refusal{"insert_a_blank_name", tree_document,
                [](Document& d) {
                  AdjustmentBody body = curves_body();
                  // A name of one space counts as blank, though the string is not empty.
                  body.name = " ";
                  return done(insert_adjustment_item(d, body, kTop, std::nullopt));
                },
                "Invalid adjustment name, registered filter or parameters"},
        Refusal{"insert_a_seventeenth", sixteen_adjustments, [](Document& d) { return insert(d, {0, 0}); },
                "Adjustment count or identity limit reached"},
        Refusal{"insert_at_the_identity_limit", at_the_identity_limit, [](Document& d) { return insert(d, kTop); },
                "Adjustment count or identity limit reached"},
        Refusal{"insert_into_a_missing_group", tree_document, [](Document& d) { return insert(d, {5, 0}); },
                "Group does not exist"},
        Refusal{"insert_past_the_end", tree_document, [](Document& d) { return insert(d, {0, 4}); },
                "Adjustment destination exceeds the children"},
        Refusal{"insert_a_mask_at_the_mask_identity_limit", at_the_mask_identity_limit,
                [](Document& d) { return insert(d, kTop, MaskPlane::Uniform{9}); },
                "Raster mask identity limit reached"},
        Refusal{"insert_mask_samples_of_the_wrong_length", tree_document,
                [](Document& d) { return insert(d, kTop, MaskPlane::Explicit(63, 1)); },
                "Invalid raster mask sample count"},
        Refusal{"insert_what_the_compositor_cannot_render", without_levels,
                [](Document& d) { return insert(d, kTop); }, "The compositor does not support Curves adjustments"},
        Refusal{"set_a_missing_adjustment", tree_document,
                [](Document& d) { return done(set_adjustment(d, 7, curves_body())); }, "Adjustment does not exist"},
        Refusal{"move_a_missing_adjustment", tree_document,
                [](Document& d) { return done(move_adjustment(d, 7, {0, 0})); }, "Adjustment does not exist"},
        Refusal{"move_into_a_missing_group", tree_document,
                [](Document& d) { return done(move_adjustment(d, 1, {4, 0})); }, "Group does not exist"},
        Refusal{"move_past_the_remaining_children", tree_document,
                [](Document& d) { return done(move_adjustment(d, 1, {0, 3})); },
                "Adjustment destination exceeds the remaining children"},
        Refusal{"delete_a_missing_adjustment", tree_document,
                [](Document& d) { return done(delete_adjustment(d, 2)); }, "Adjustment does not exist"}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// The first insertion takes id 2 and moves both counters to 3. The second takes id 3 and goes into
// group 1 behind layer 2, which shows that the round trip leaves the edit applied.
TEST(InsertAdjustmentItem, AtTheEndOfAListAppends) {
  Document document = tree_document();
  expect_round_trip(document, [](Document& d) { return insert(d, kTop); });
  EXPECT_EQ(document.layers.groups->roots.back(), adjustment_item(2));
  EXPECT_EQ(document.layers.groups->next_adjustment_id, 3u);
  EXPECT_EQ(document.layers.next_adjustment_id, 3u);
  expect_round_trip(document, [](Document& d) { return insert(d, {1, 1}); });
  EXPECT_EQ(document.layers.groups->groups[0].children, (std::vector<GroupItem>{layer_item(2), adjustment_item(3)}));
}

TEST(InsertAdjustmentItem, AFlatDocumentGainsAVersionThreeTree) {
  Document document = editable_document(2);
  expect_round_trip(document, [](Document& d) { return insert(d, {0, 1}); });
  ASSERT_TRUE(document.layers.groups.has_value());
  EXPECT_EQ(document.layers.groups->version, 3u);
  // Index 1 falls between the two layers, which become root items in their old order.
  EXPECT_EQ(document.layers.groups->roots,
            (std::vector<GroupItem>{layer_item(1), adjustment_item(1), layer_item(2)}));
}

TEST(InsertAdjustmentItem, WithSamplesItOwnsANewMask) {
  Document document = tree_document();
  // This layer mask takes id 1, so the adjustment's mask must come out as 2.
  fixtures::add_mask(document, {MaskOwnerKind::kLayer, 1});
  ASSERT_TRUE(refresh_composition_state(document).ok());
  InsertedAdjustment inserted;
  // The second argument of done receives the ids that the edit returned. The 64 samples are the
  // count this document accepts; the refusal row with 63 is one short.
  expect_round_trip(document, [&](Document& d) {
    return done(insert_adjustment_item(d, curves_body(), kTop, MaskPlane::Explicit(64, 5)), inserted);
  });
  EXPECT_EQ(inserted.adjustment_id, 2u);
  EXPECT_TRUE(inserted.mask_created);
  EXPECT_EQ(inserted.mask_id, 2u);
  EXPECT_EQ(document.masks.state.version, 2u);
  EXPECT_EQ(document.masks.state.items.back().owner, (MaskOwner{MaskOwnerKind::kAdjustment, 2}));
  EXPECT_EQ(document.masks.planes.back().samples, MaskPlane::Samples(MaskPlane::Explicit(64, 5)));
  // Another masked insertion at the same index is still allowed, now in front of adjustment 2.
  EXPECT_TRUE(check_adjustment_insertion(document, curves_body(), kTop, true).ok());
}

TEST(SetAdjustment, NothingNewChangesNothingAndANewNameIsAMetadataStep) {
  Document document = tree_document();
  // Starts as true, so the false expected below can only have come from the edit.
  bool changed = true;
  expect_round_trip(
      document, [&](Document& d) { return done(set_adjustment(d, 1, fixtures::levels_body()), changed); }, 0);
  EXPECT_FALSE(changed);

  AdjustmentBody renamed = fixtures::levels_body();
  renamed.name = "Brighter";
  expect_round_trip(document, [&](Document& d) { return done(set_adjustment(d, 1, renamed)); });
  const DocumentState* entry = newest_history_entry(document.history.undo);
  ASSERT_NE(entry, nullptr);
  // The kind of state stored in the undo entry tells the edits apart: a new name alone stores a
  // MetadataState, while new filter parameters store a Composition.
  EXPECT_TRUE(std::get_if<MetadataState>(entry->state_part.get()) != nullptr);

  expect_round_trip(document, [](Document& d) { return done(set_adjustment(d, 1, curves_body())); });
  EXPECT_TRUE(document.layers.groups->adjustments[0].body.curves.has_value());
  entry = newest_history_entry(document.history.undo);
  EXPECT_TRUE(std::get_if<Composition>(entry->state_part.get()) != nullptr);
}

TEST(MoveAdjustment, WhereItStandsIsNoChangeAndTheEndAppends) {
  Document document = tree_document();
  bool changed = true;
  // The index counts the children that remain once the item is taken out. Adjustment 1 stands last
  // of three, so two remain and index 2 puts it back where it was. For the same reason index 3 is
  // refused in the table, though an insertion there is accepted.
  expect_round_trip(document, [&](Document& d) { return done(move_adjustment(d, 1, {0, 2}), changed); }, 0);
  EXPECT_FALSE(changed);
  expect_round_trip(document, [](Document& d) { return done(move_adjustment(d, 1, {0, 0})); });
  EXPECT_EQ(document.layers.groups->roots, (std::vector<GroupItem>{adjustment_item(1), layer_item(1), group_item(1)}));
  // A move between parents: the adjustment leaves the root list and follows layer 2 inside group
  // 1.
  expect_round_trip(document, [](Document& d) { return done(move_adjustment(d, 1, {1, 1})); });
  EXPECT_EQ(document.layers.groups->groups[0].children, (std::vector<GroupItem>{layer_item(2), adjustment_item(1)}));
}

TEST(DeleteAdjustment, TakesItsMaskAndThePaintTargetFallsBack) {
  Document document = tree_document();
  const uint64_t mask = fixtures::add_mask(document, {MaskOwnerKind::kAdjustment, 1}, 40);
  // Painting is aimed at the very mask that the deletion removes, so a target left as it was would
  // name a mask that no longer exists. It must return to the default target.
  document.masks.state.target = PaintTarget::mask(mask);
  ASSERT_TRUE(refresh_composition_state(document).ok());
  DeletedAdjustment deleted;
  expect_round_trip(document, [&](Document& d) { return done(delete_adjustment(d, 1), deleted); });
  EXPECT_TRUE(deleted.mask_removed);
  EXPECT_EQ(deleted.mask_id, mask);
  EXPECT_TRUE(document.masks.planes.empty());
  EXPECT_EQ(document.masks.state.target, PaintTarget{});
  EXPECT_TRUE(document.layers.groups->adjustments.empty());
  EXPECT_EQ(document.layers.groups->roots, (std::vector<GroupItem>{layer_item(1), group_item(1)}));
}

}  // namespace
}  // namespace tavelu::engine
