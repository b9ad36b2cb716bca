// Applying new group trees, reordering rasters through a tree, and the tree
// value edits they share.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit_round_trip.h"
#include "engine/edits/group_tree_edit.h"
#include "engine/groups/tree_edits.h"

namespace tavelu::engine {
namespace {

using fixtures::adjustment_item;
using fixtures::group_item;
using fixtures::layer_item;
using fixtures::make_group;

// Layers 1..4 at the root; group 1 holds layers 2 and 3.
GroupTree grouped_tree() {
  GroupTree tree;
  tree.version = 2;
  // Read depth first, the leaves are 1, 2, 3, 4, the order of the rasters themselves, so applying
  // this tree moves no raster.
  tree.roots = {layer_item(1), group_item(1), layer_item(4)};
  tree.groups = {make_group(1, {layer_item(2), layer_item(3)})};
  return tree;
}

Document grouped_document() {
  Document document = fixtures::editable_document(4);
  // The last argument is the next group id, above the single group's id of 1; the edits below pass
  // the same 2.
  fixtures::put_tree(document, grouped_tree(), 2);
  return document;
}

struct TreeRefusal {
  const char* name;
  // A function rather than a tree, so the tree is built when the case runs. The cases without a
  // named function use lambdas that capture nothing, which convert to this pointer.
  GroupTree (*tree)();
  bool transparent;
  const char* message;
};

// GoogleTest finds this by argument type and prints the case's name in place of the raw bytes of
// the struct.
void PrintTo(const TreeRefusal& c, std::ostream* out) { *out << c.name; }

class ApplyGroupTreeRefusals : public ::testing::TestWithParam<TreeRefusal> {};

TEST_P(ApplyGroupTreeRefusals, ChangeNothing) {
  Document document = fixtures::editable_document(4);
  // The cast holds as long as the fixture's document carries a TestBackend; another backend type
  // here would be undefined behaviour. The capability is set before the edit so that the edit sees
  // it.
  static_cast<fixtures::TestBackend&>(*document.compositing.backend).capabilities.transparent =
      GetParam().transparent;
  fixtures::expect_refused(
      document, [](Document& d) { return apply_group_tree_edit(d, GetParam().tree(), 2); }, GetParam().message);
}

// GoogleTest accepts only letters, digits and underscores in the names of parameterised tests, so
// the name of each case must keep to them and be unique.
INSTANTIATE_TEST_SUITE_P(
    Cases, ApplyGroupTreeRefusals,
    ::testing::Values(
        TreeRefusal{"without_transparent_sources", grouped_tree, false,
                    "Groups require a compositor library with transparent-source support"},
        TreeRefusal{"missing_group",
                    [] {
                      GroupTree tree = grouped_tree();
                      tree.roots.push_back(group_item(7));
                      return tree;
                    },
                    true, "Group does not exist"},
        TreeRefusal{"deleted_layer",
                    [] {
                      GroupTree tree = grouped_tree();
                      // The document has layers 1 to 4, so 9 names a raster that is not there.
                      tree.roots.push_back(layer_item(9));
                      return tree;
                    },
                    true, "Tree references a missing raster"},
        TreeRefusal{"left_out_raster",
                    [] {
                      GroupTree tree = grouped_tree();
                      // Drops layer 4, the last root, while its raster stays in the document.
                      tree.roots.pop_back();
                      return tree;
                    },
                    true, "Tree must retain every raster"},
        TreeRefusal{"repeated_raster",
                    [] {
                      GroupTree tree = grouped_tree();
                      // Layer 1 now appears twice and layer 4 not at all, so the tree breaks two
                      // rules and the message shows which is met first.
                      tree.roots.back() = layer_item(1);
                      return tree;
                    },
                    // The relinked graph, built before the tree is validated, meets the repeat first.
                    true, "Duplicate node ID or invalid position"},
        TreeRefusal{"group_id_at_the_allocator",
                    [] {
                      GroupTree tree = grouped_tree();
                      // Group ids must lie below the next id, which is 2 here. The root item is
                      // changed along with the group, so the reference still resolves and the id
                      // itself is what gets refused.
                      tree.groups[0].id = 2;
                      tree.roots[1] = group_item(2);
                      return tree;
                    },
                    true, "Invalid group identity or name"}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST(ApplyGroupTreeEdit, GroupingKeepsTheStorageAndUndoesExactly) {
  Document document = fixtures::editable_document(4);
  fixtures::expect_round_trip(document, [](Document& d) { return apply_group_tree_edit(d, grouped_tree(), 2); });
  ASSERT_TRUE(document.layers.groups.has_value());
  // Grouping changes the tree but not the order of the leaves, so the rasters stay where they
  // were.
  EXPECT_EQ(fixtures::raster_colour_ids(document), (std::vector<uint64_t>{1, 2, 3, 4}));
  EXPECT_EQ(document.layers.next_group_id, 2u);
  EXPECT_FALSE(document.compositing.installed.group_nodes.empty());
}

TEST(ApplyGroupTreeEdit, LeavesInAnotherOrderMoveTheRastersAndTheActiveLayer) {
  Document document = fixtures::editable_document(4);
  document.layers.active = 0;  // layer 1
  GroupTree tree = grouped_tree();
  // The leaves now read 2, 3, 4, 1, as the group comes first with its two layers, so the rasters
  // have to follow.
  tree.roots = {group_item(1), layer_item(4), layer_item(1)};
  fixtures::expect_round_trip(document, [&](Document& d) { return apply_group_tree_edit(d, tree, 2); });
  // Rasters and records are separate lists that must move together, so both orders are checked.
  EXPECT_EQ(fixtures::raster_colour_ids(document), (std::vector<uint64_t>{2, 3, 4, 1}));
  EXPECT_EQ(layer_ids_of(document.layers.records), (std::vector<uint64_t>{2, 3, 4, 1}));
  // The active layer is an index that follows its layer: layer 1 went from index 0 to index 3.
  EXPECT_EQ(document.layers.active, 3u);
}

TEST(ApplyGroupTreeEdit, TheStoredTreeAgainRecordsNothing) {
  Document document = grouped_document();
  // The trailing 0 is the number of history steps expected: an edit that changes nothing must not
  // add one.
  fixtures::expect_round_trip(
      document, [](Document& d) { return apply_group_tree_edit(d, grouped_tree(), 2); }, 0);
}

struct StoredCase {
  const char* name;
  uint32_t version;
  bool with_group;
  bool stored;
};

void PrintTo(const StoredCase& c, std::ostream* out) { *out << c.name; }

class TreeStorage : public ::testing::TestWithParam<StoredCase> {};

TEST_P(TreeStorage, OnlyGroupsOrVersionThreeAreStored) {
  // The document starts with a stored tree, so the flat version 2 case also shows that an existing
  // tree is removed, not merely left unstored.
  Document document = grouped_document();
  GroupTree tree = grouped_tree();
  tree.version = GetParam().version;
  // A version 3 tree carries an adjustment allocator, which starts at 1 while there are no
  // adjustments.
  if (GetParam().version == 3) tree.next_adjustment_id = 1;
  if (!GetParam().with_group) {
    // All four layers are listed in their old order, since a tree must keep every raster; only the
    // grouping goes away.
    tree.roots = {layer_item(1), layer_item(2), layer_item(3), layer_item(4)};
    tree.groups.clear();
  }
  fixtures::expect_round_trip(document, [&](Document& d) { return apply_group_tree_edit(d, tree, 2); });
  EXPECT_EQ(document.layers.groups.has_value(), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Cases, TreeStorage,
                         ::testing::Values(StoredCase{"version_2_without_groups", 2, false, false},
                                           StoredCase{"version_3_without_groups", 3, false, true},
                                           StoredCase{"version_3_with_a_group", 3, true, true}),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

TEST(ReorderRasters, RefusesWhatIsNotAPermutation) {
  Document document = fixtures::editable_document(3);
  // In turn: a repeat that leaves out layer 2, a list that is too short, one that is too long, and
  // one of the right length with an unknown id.
  const std::vector<std::vector<uint64_t>> lists = {{1, 1, 3}, {1, 2}, {1, 2, 3, 4}, {1, 2, 9}};
  for (const std::vector<uint64_t>& list : lists) {
    fixtures::expect_refused(
        document, [&](Document& d) { return reorder_rasters(d, list); }, "Invalid raster permutation");
  }
}

TEST(ReorderRasters, TheCurrentOrderRecordsNothing) {
  Document document = grouped_document();
  fixtures::expect_round_trip(
      document, [](Document& d) { return reorder_rasters(d, std::vector<uint64_t>{1, 2, 3, 4}); }, 0);
}

TEST(ReorderRasters, AFlatDocumentMovesItsRasters) {
  Document document = fixtures::editable_document(3);
  // Index 2 is layer 3, which the new order puts first, so the active index must end at 0.
  document.layers.active = 2;
  fixtures::expect_round_trip(document,
                              [](Document& d) { return reorder_rasters(d, std::vector<uint64_t>{3, 1, 2}); });
  EXPECT_EQ(fixtures::raster_colour_ids(document), (std::vector<uint64_t>{3, 1, 2}));
  EXPECT_EQ(document.layers.active, 0u);
  // Reordering a document without a stored tree must not leave one behind.
  EXPECT_FALSE(document.layers.groups.has_value());
}

TEST(ReorderRasters, SwapsTwoLayersInsideTheirGroup) {
  Document document = grouped_document();
  // Layers 2 and 3 trade places within the two positions their group covers, so the group still
  // holds the same layers and its children are merely reordered.
  fixtures::expect_round_trip(document,
                              [](Document& d) { return reorder_rasters(d, std::vector<uint64_t>{1, 3, 2, 4}); });
  EXPECT_EQ(fixtures::raster_colour_ids(document), (std::vector<uint64_t>{1, 3, 2, 4}));
  EXPECT_EQ(document.layers.groups->groups[0].children, (std::vector<GroupItem>{layer_item(3), layer_item(2)}));
}

TEST(ReorderRasters, RefusesToSplitAGroup) {
  Document document = grouped_document();
  // The new order puts layer 1 between 2 and 3. The group's layers would no longer be next to each
  // other, and no order of the tree's items could give that sequence.
  fixtures::expect_refused(
      document, [](Document& d) { return reorder_rasters(d, std::vector<uint64_t>{2, 1, 3, 4}); },
      "Raster move would split a group subtree; move or reparent a tree item instead");
}

TEST(ReorderRasters, AnAdjustmentKeepsItsSlotBetweenTheLayersItSeparates) {
  Document document = fixtures::editable_document(2);
  GroupTree tree = fixtures::flat_tree(document);
  tree.roots = {layer_item(1), adjustment_item(1), layer_item(2)};
  tree.adjustments.push_back(Adjustment{1, fixtures::levels_body()});
  tree.next_adjustment_id = 2;
  // The tree has an adjustment but no groups, so the next group id is still 1.
  fixtures::put_tree(document, tree, 1);
  fixtures::expect_round_trip(document,
                              [](Document& d) { return reorder_rasters(d, std::vector<uint64_t>{2, 1}); });
  // The list of rasters says nothing about adjustments. The layers are filled into the layer slots
  // in the new order, and the adjustment stays at index 1.
  EXPECT_EQ(document.layers.groups->roots,
            (std::vector<GroupItem>{layer_item(2), adjustment_item(1), layer_item(1)}));
}

TEST(InsertLayerBeside, PlacesTheItemInTheListThatHoldsTheLayer) {
  GroupTree tree = grouped_tree();
  // The arguments are the layer to look for, then the id of the new item. Layer 3 is inside group
  // 1, so 8 joins that group's children and not the roots.
  ASSERT_TRUE(insert_layer_beside(tree, 3, 8, InsertSide::kAfter).ok());
  ASSERT_TRUE(insert_layer_beside(tree, 1, 9, InsertSide::kBefore).ok());
  EXPECT_EQ(tree.groups[0].children, (std::vector<GroupItem>{layer_item(2), layer_item(3), layer_item(8)}));
  EXPECT_EQ(tree.roots, (std::vector<GroupItem>{layer_item(9), layer_item(1), group_item(1), layer_item(4)}));
  // Layer 5 is in neither the roots nor the group, so there is no list to insert into.
  auto missing = insert_layer_beside(tree, 5, 10, InsertSide::kAfter);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "Tree item does not exist");
}

TEST(MoveRastersInTree, ACyclicTreeStopsAtTheDepthLimit) {
  GroupTree tree = grouped_tree();
  // The group becomes its own child, the shortest possible cycle.
  tree.groups[0].children.push_back(group_item(1));
  // The order asked for is the current one, a valid permutation, so the refusal comes from walking
  // the tree and not from the list.
  auto moved = move_rasters_in_tree(tree, std::vector<uint64_t>{1, 2, 3, 4});
  ASSERT_FALSE(moved.ok());
  EXPECT_EQ(moved.error(), "Group depth limit reached");
}

}  // namespace
}  // namespace tavelu::engine
