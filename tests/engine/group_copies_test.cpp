// Deleting and duplicating whole groups: what goes or is copied (layers with
// their pixels, nested groups, adjustments, masks), the layer that becomes
// active, the limits, and that each is one step undo and redo give back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit_round_trip.h"
#include "engine/edits/candidate_layers.h"
#include "engine/edits/group_copies.h"
#include "engine/edits/layer_selection.h"
#include "engine/graph/linked_graph.h"
#include "engine/groups/group_walks.h"

namespace tavelu::engine {
namespace {

using fixtures::adjustment_item;
using fixtures::group_item;
using fixtures::layer_item;
using fixtures::make_group;
using fixtures::Refusal;

// Layer ids in stack order, lowest first. Comparing the whole list makes a test fail on a wrong
// order as well as on a wrong set of layers.
std::vector<uint64_t> stack_ids(const Document& document) { return layer_ids_of(document.layers.records); }

// `layers.active` is an index into the records, not an id. Deleting or copying layers shifts
// indices, so tests where layers come or go compare the id found at that index instead.
uint64_t active_id(const Document& document) { return document.layers.records[document.layers.active].id; }

// Mask ids in the order the document stores them. The order matters because `masks.planes` is read
// by the same positions as `masks.state.items`.
std::vector<uint64_t> mask_ids(const Document& document) {
  std::vector<uint64_t> ids;
  for (const MaskMetadata& mask : document.masks.state.items) ids.push_back(mask.id);
  return ids;
}

// `count` layers; group 1 holds the layers at stack positions first..last.
Document grouped(uint64_t count, uint64_t first, uint64_t last) {
  // Layer ids are stack positions plus one. grouped(6, 2, 3), for example, gives the roots layer
  // 1, layer 2, group 1, layer 5, layer 6, with layers 3 and 4 as the children of group 1.
  Document document = fixtures::editable_document(count);
  GroupTree tree;
  tree.version = 2;
  Group group = make_group(1, {});
  for (uint64_t index = 0; index < count; ++index) {
    if (index >= first && index <= last) {
      group.children.push_back(layer_item(index + 1));
      // The group enters the root list once, where its first member stood, so reading the tree
      // from first to last still gives the layers in stack order.
      if (index == first) tree.roots.push_back(group_item(1));
    } else {
      tree.roots.push_back(layer_item(index + 1));
    }
  }
  tree.groups.push_back(std::move(group));
  // The last argument is the next free group id. It has to lie above every id in the tree, here 2
  // because only group 1 exists, since copies take their ids from it.
  fixtures::put_tree(document, tree, 2);
  return document;
}

// Layers 1..4; group 1 holds layer 2 and group 2, which holds layer 3.
Document nested() {
  Document document = fixtures::editable_document(4);
  GroupTree tree;
  tree.version = 2;
  // Read depth first, the tree gives layers 1, 2, 3, 4, the same order as the stack. Layer 4 above
  // the group shows whether copies land directly above their source or at the top of the stack.
  tree.roots = {layer_item(1), group_item(1), layer_item(4)};
  tree.groups = {make_group(1, {layer_item(2), group_item(2)}), make_group(2, {layer_item(3)})};
  fixtures::put_tree(document, tree, 3);
  return document;
}

// Each row holds a case name, a function that builds the document, the edit to try and the message
// it must fail with.
class GroupCopyRefusals : public fixtures::RefusalTable {};

TEST_P(GroupCopyRefusals, ChangeNothing) { expect_row_refused(); }

// The group holds all three layers, so deleting it would leave the document without a single one.
Document all_layers_grouped() { return grouped(3, 0, 2); }
// Fourteen layers and three copies would make 17, one more than the sixteen that the
// thirteen-layer test below reaches.
Document three_in_fourteen() { return grouped(14, 0, 2); }

// 31 disabled masks: every layer's, fourteen empty groups' and three adjustments';
// group 1 holds layers 13 and 14 and owns none.
Document thirty_one_masks() {
  // Copying group 1 adds two layers, one group and two masks. That makes 16 layers and 16 groups,
  // counts that are still accepted, but 31 + 2 = 33 masks, so the mask limit is the one that
  // refuses. Giving the document more layers or groups could let another limit answer first and
  // change the message.
  Document document = fixtures::editable_document(14);
  GroupTree tree;
  tree.version = 3;
  for (uint64_t id = 1; id <= 12; ++id) tree.roots.push_back(layer_item(id));
  tree.roots.push_back(group_item(1));
  tree.groups.push_back(make_group(1, {layer_item(13), layer_item(14)}));
  // These groups stay empty, so they can own masks without using up layers. With group 1 they make
  // 15 groups, which leaves room for one copy.
  for (uint64_t id = 2; id <= 15; ++id) {
    tree.groups.push_back(make_group(id, {}));
    tree.roots.push_back(group_item(id));
  }
  for (uint64_t id = 1; id <= 3; ++id) {
    tree.adjustments.push_back(Adjustment{id, fixtures::levels_body()});
    tree.roots.push_back(adjustment_item(id));
  }
  // One past the highest adjustment id in use, so a new adjustment cannot repeat one of 1 to 3.
  tree.next_adjustment_id = 4;
  // 14 layer masks, 14 group masks and 3 adjustment masks make the 31. The group loop starts at 2,
  // which leaves group 1 without a mask of its own, so its copy brings just the masks of layers 13
  // and 14.
  for (uint64_t id = 1; id <= 14; ++id) fixtures::add_mask(document, {MaskOwnerKind::kLayer, id});
  for (uint64_t id = 2; id <= 15; ++id) fixtures::add_mask(document, {MaskOwnerKind::kGroup, id});
  for (uint64_t id = 1; id <= 3; ++id) fixtures::add_mask(document, {MaskOwnerKind::kAdjustment, id});
  // Disabled, so the composition stays within its node limit.
  for (MaskMetadata& mask : document.masks.state.items) mask.enabled = false;
  fixtures::put_tree(document, tree, 16);
  return document;
}

// The two edits report an unknown group differently: deleting says that the group does not exist,
// duplicating that the tree item does not exist. The rows fix each text exactly, so rewording a
// message means changing its row too.
INSTANTIATE_TEST_SUITE_P(
    Cases, GroupCopyRefusals,
    ::testing::Values(
        Refusal{"delete_the_group_of_every_layer", all_layers_grouped, [](Document& d) { return delete_group(d, 1); },
                "The final raster cannot be deleted"},
        Refusal{"delete_a_missing_group", all_layers_grouped, [](Document& d) { return delete_group(d, 4); },
                "Group does not exist"},
        Refusal{"delete_in_a_document_without_groups", [] { return fixtures::editable_document(2); },
                [](Document& d) { return delete_group(d, 1); }, "Group does not exist"},
        Refusal{"duplicate_three_layers_beside_eleven", three_in_fourteen,
                [](Document& d) { return fixtures::done(duplicate_group(d, 1)); },
                "Group copy exceeds layer, group, pixel or identity limits"},
        Refusal{"duplicate_a_missing_group", all_layers_grouped,
                [](Document& d) { return fixtures::done(duplicate_group(d, 3)); }, "Tree item does not exist"},
        Refusal{"duplicate_past_thirty_two_masks", thirty_one_masks,
                [](Document& d) { return fixtures::done(duplicate_group(d, 1)); },
                "Group copy exceeds the raster mask count limit"}));

// A group that takes the active layer with it passes activity to the selected survivor nearest to
// the old active position, the lower one on a tie. Without a selected survivor it goes to the
// first layer left above, and failing that to the nearest one below. If the active layer is
// outside the group, it stays active.
TEST(DeleteGroup, TheActiveLayerAfterDeletingIt) {
  struct Case {
    const char* name;
    uint64_t first, last;       // the group's stack positions in six layers
    uint64_t active;            // index
    std::vector<uint64_t> selected;
    uint64_t expected_active;   // id
  };
  // Layer ids are positions plus one. In the first row the active position is 2 and the selected
  // layers 1 and 5 stand at 0 and 4, both two away, so the lower wins. In the second the active
  // position is 3: layer 6 at position 5 is two away and layer 1 at position 0 is three away, so
  // layer 6 wins although it is higher.
  const Case cases[] = {
      {"selected survivors at equal distance: the lower", 2, 3, 2, {1, 5}, 1},
      {"the nearer selected survivor", 2, 3, 3, {6, 1}, 6},
      {"a lone selected survivor far away", 2, 3, 2, {6}, 6},
      {"no selected survivor: the first above", 2, 3, 2, {}, 5},
      {"nothing above: the nearest below", 4, 5, 5, {}, 4},
      {"the active layer outside the group stays", 2, 3, 0, {4}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document document = grouped(6, c.first, c.last);
    document.layers.active = c.active;
    document.layers.selected_ids = c.selected;
    // The active index and the selection were written directly into the document, so the selection
    // is normalized before the edit sees it.
    normalize_selected_layer_ids(document);
    fixtures::expect_round_trip(document, [](Document& d) { return delete_group(d, 1); });
    EXPECT_EQ(active_id(document), c.expected_active);
    EXPECT_EQ(document.layers.rasters.size(), 4u);
    // Group 1 was the only group of a second-version tree. Once it goes, the document holds no
    // tree at all rather than an empty one.
    EXPECT_FALSE(document.layers.groups.has_value());
    // The selection may not keep ids of deleted layers, such as layer 4 in the last row.
    for (uint64_t id : collect_selected_layer_ids(document)) EXPECT_TRUE(layer_index_of(document, id).has_value()) << id;
  }
}

// No layer goes with an empty group, so the stack, the active index and the selection must all
// come through unchanged. Only the group's entry and its mask disappear.
TEST(DeleteGroup, AnEmptyGroupGoesAloneWithItsMask) {
  Document document = fixtures::editable_document(3);
  GroupTree tree;
  tree.version = 2;
  tree.roots = {layer_item(1), group_item(1), layer_item(2), layer_item(3)};
  tree.groups = {make_group(1, {})};
  fixtures::add_mask(document, {MaskOwnerKind::kGroup, 1});
  fixtures::put_tree(document, tree, 2);
  document.layers.active = 1;
  document.layers.selected_ids = {1, 2};
  normalize_selected_layer_ids(document);
  fixtures::expect_round_trip(document, [](Document& d) { return delete_group(d, 1); });
  EXPECT_EQ(stack_ids(document), (std::vector<uint64_t>{1, 2, 3}));
  EXPECT_EQ(document.layers.active, 1u);
  EXPECT_EQ(collect_selected_layer_ids(document), (std::vector<uint64_t>{1, 2}));
  EXPECT_TRUE(document.masks.state.items.empty());
  // A mask is stored in two lists, its metadata and its plane, and both must lose the entry. A
  // plane left behind would shift the pairing for later masks.
  EXPECT_TRUE(document.masks.planes.empty());
}

TEST(DeleteGroup, EverythingUnderTheGroupGoesAndOutsideStays) {
  // Layer 1 at the root; group 1 holds layer 2, adjustment 1 and group 2
  // (layer 3); layer 4 on top. Masks: layer 1, layer 2, adjustment 1, group
  // 2 (the paint target) and layer 4.
  Document document = fixtures::editable_document(4);
  // The group holds one entry of each kind, and the nested group holds a layer of its own. The
  // deletion therefore has to walk the whole subtree and not just the direct children.
  GroupTree tree;
  tree.version = 3;
  tree.roots = {layer_item(1), group_item(1), layer_item(4)};
  tree.groups = {make_group(1, {layer_item(2), adjustment_item(1), group_item(2)}), make_group(2, {layer_item(3)})};
  tree.adjustments = {Adjustment{1, fixtures::levels_body()}};
  tree.next_adjustment_id = 2;
  fixtures::add_mask(document, {MaskOwnerKind::kLayer, 1});
  fixtures::add_mask(document, {MaskOwnerKind::kLayer, 2});
  fixtures::add_mask(document, {MaskOwnerKind::kAdjustment, 1});
  // Masks get ids 1 to 5 in the order they are added, so this one is mask 4. Masks 2, 3 and 4
  // belong to entries under group 1, which leaves 1 and 5.
  const uint64_t target = fixtures::add_mask(document, {MaskOwnerKind::kGroup, 2});
  fixtures::add_mask(document, {MaskOwnerKind::kLayer, 4});
  document.masks.state.target = PaintTarget::mask(target);
  fixtures::put_tree(document, tree, 3);
  fixtures::expect_round_trip(document, [](Document& d) { return delete_group(d, 1); });
  EXPECT_EQ(stack_ids(document), (std::vector<uint64_t>{1, 4}));
  // The colours tell which source raster now stands at each stack position. Matching layer ids
  // alone would not show records and pixels drifting apart.
  EXPECT_EQ(fixtures::raster_colour_ids(document), (std::vector<uint64_t>{1, 4}));
  EXPECT_EQ(mask_ids(document), (std::vector<uint64_t>{1, 5}));
  EXPECT_EQ(document.masks.planes.size(), 2u);
  // The mask being painted on was deleted with group 2, so the paint target falls back to the
  // layer's pixels instead of naming a mask that no longer exists.
  EXPECT_EQ(document.masks.state.target.kind, PaintTarget::Kind::kLayerPixels);
  // A third-version tree stays, empty of groups and adjustments.
  ASSERT_TRUE(document.layers.groups.has_value());
  EXPECT_TRUE(document.layers.groups->groups.empty());
  EXPECT_TRUE(document.layers.groups->adjustments.empty());
  EXPECT_EQ(document.layers.groups->roots, (std::vector<GroupItem>{layer_item(1), layer_item(4)}));
}

// 13 + 3 = 16 layers is accepted, so the limit is inclusive. The refusal row with fourteen layers
// is the other side of this boundary.
TEST(DuplicateGroup, ThirteenLayersAndAThreeLayerGroupMakeSixteen) {
  Document document = grouped(13, 0, 2);
  fixtures::expect_round_trip(document, [](Document& d) { return fixtures::done(duplicate_group(d, 1)); });
  EXPECT_EQ(document.layers.rasters.size(), 16u);
}

// The whole subtree is copied and placed directly after its source, in the root list as well as in
// the stack. Layers 2 and 3 become 5 and 6, groups 1 and 2 become 3 and 4, and the children of
// each copy name the new ids, never the sources.
TEST(DuplicateGroup, TheCopySitsAboveTheSourceWithFreshIds) {
  struct Case {
    const char* name;
    uint64_t active;  // index
    uint64_t expected_active;
  };
  // The active index picks the source layer. Index 2 is layer 3, whose copy is 6, and index 1 is
  // layer 2, whose copy is 5. Index 0 is layer 1 outside the group, which has no copy, so the
  // highest copied layer becomes active.
  const Case cases[] = {{"the active layer inside: its copy", 2, 6}, {"outside: the highest copy", 0, 6},
                        {"the lower copy", 1, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document document = nested();
    document.layers.records[1].name = "Sketch";
    document.layers.records[1].pixel_locked = true;
    document.layers.active = c.active;
    normalize_selected_layer_ids(document);
    uint64_t copy = 0;
    // The edit returns the id of the new outer group, which `done` stores in `copy` while turning
    // the result into one without a value.
    fixtures::expect_round_trip(document, [&](Document& d) { return fixtures::done(duplicate_group(d, 1), copy); });
    // The next free group id was 3. The outer group takes it before the nested one is numbered, so
    // the nested copy becomes group 4.
    EXPECT_EQ(copy, 3u);
    const GroupTree& tree = *document.layers.groups;
    EXPECT_EQ(tree.roots, (std::vector<GroupItem>{layer_item(1), group_item(1), group_item(3), layer_item(4)}));
    EXPECT_EQ(find_group(tree.groups, 3).value()->children, (std::vector<GroupItem>{layer_item(5), group_item(4)}));
    EXPECT_EQ(find_group(tree.groups, 4).value()->children, (std::vector<GroupItem>{layer_item(6)}));
    EXPECT_EQ(find_group(tree.groups, 3).value()->name, "Group 1");
    // Copies 5 and 6 stand below layer 4 because the copied group comes before layer 4 in the root
    // list.
    EXPECT_EQ(stack_ids(document), (std::vector<uint64_t>{1, 2, 3, 5, 6, 4}));
    // Each copy holds its source's pixels, name and locks.
    EXPECT_EQ(fixtures::raster_colour_ids(document), (std::vector<uint64_t>{1, 2, 3, 2, 3, 4}));
    // Record 3 is layer 5, the copy of layer 2, which was renamed and locked as record 1 above.
    EXPECT_EQ(document.layers.records[3].name, "Sketch");
    EXPECT_TRUE(document.layers.records[3].pixel_locked);
    EXPECT_EQ(document.layers.next_layer_id, 7u);
    EXPECT_EQ(document.layers.next_group_id, 5u);
    EXPECT_EQ(active_id(document), c.expected_active);
    // The selection becomes the copied layers in every case, whether or not the active layer was
    // inside the group.
    EXPECT_EQ(collect_selected_layer_ids(document), (std::vector<uint64_t>{5, 6}));
  }
}

// An empty group yields no copied layer that could be made active or selected, so both stay as
// they were. The new group still takes its place directly above the source.
TEST(DuplicateGroup, AnEmptyGroupKeepsTheSelection) {
  Document document = fixtures::editable_document(3);
  GroupTree tree;
  tree.version = 2;
  tree.roots = {layer_item(1), group_item(1), layer_item(2), layer_item(3)};
  tree.groups = {make_group(1, {})};
  fixtures::put_tree(document, tree, 2);
  document.layers.active = 2;
  document.layers.selected_ids = {1, 3};
  normalize_selected_layer_ids(document);
  fixtures::expect_round_trip(document, [](Document& d) { return fixtures::done(duplicate_group(d, 1)); });
  EXPECT_EQ(document.layers.groups->roots,
            (std::vector<GroupItem>{layer_item(1), group_item(1), group_item(2), layer_item(2), layer_item(3)}));
  EXPECT_EQ(document.layers.active, 2u);
  EXPECT_EQ(collect_selected_layer_ids(document), (std::vector<uint64_t>{1, 3}));
}

TEST(DuplicateGroup, MasksAndAdjustmentsAreCopiedAndThePaintTargetFollows) {
  // Layer 1 at the root, group 1 holding layer 2 and adjustment 1. Masks:
  // layer 1, layer 2 (the paint target), group 1, adjustment 1.
  Document document = fixtures::editable_document(2);
  GroupTree tree;
  tree.version = 3;
  tree.roots = {layer_item(1), group_item(1)};
  tree.groups = {make_group(1, {layer_item(2), adjustment_item(1)})};
  tree.adjustments = {Adjustment{1, fixtures::levels_body(30)}};
  tree.next_adjustment_id = 2;
  fixtures::add_mask(document, {MaskOwnerKind::kLayer, 1});
  // The last argument is the mask's fill value. Each mask here has a different one, so a copy that
  // took its plane from the wrong source would show.
  const uint64_t target = fixtures::add_mask(document, {MaskOwnerKind::kLayer, 2}, 40);
  // `back()` is the mask just added, so this line has to stand before the next `add_mask`.
  document.masks.state.items.back().density = 200;
  fixtures::add_mask(document, {MaskOwnerKind::kGroup, 1}, 50);
  fixtures::add_mask(document, {MaskOwnerKind::kAdjustment, 1}, 60);
  document.masks.state.target = PaintTarget::mask(target);
  fixtures::put_tree(document, tree, 2);
  fixtures::expect_round_trip(document, [](Document& d) { return fixtures::done(duplicate_group(d, 1)); });
  const MaskState& masks = document.masks.state;
  // Four masks and three copies. Layer 1's mask is not copied because its owner is outside the
  // group.
  ASSERT_EQ(masks.items.size(), 7u);
  // Copies in mask order, ids from the allocator on.
  const MaskOwner owners[] = {{MaskOwnerKind::kLayer, 3}, {MaskOwnerKind::kGroup, 2}, {MaskOwnerKind::kAdjustment, 2}};
  const uint8_t fills[] = {40, 50, 60};
  for (uint64_t k = 0; k < 3; ++k) {
    // The copies follow the four originals: k = 0 is at position 4 with id 5, k = 2 at position 6
    // with id 7. Planes use the same positions.
    EXPECT_EQ(masks.items[4 + k].id, 5 + k);
    EXPECT_EQ(masks.items[4 + k].owner, owners[k]);
    EXPECT_EQ(document.masks.planes[4 + k].samples, MaskPlane::Samples(MaskPlane::Uniform{fills[k]}));
  }
  EXPECT_EQ(masks.items[4].density, 200);
  // Painting was aimed at mask 2 on the source layer and now goes to mask 5, its copy, so further
  // strokes change the copy.
  EXPECT_EQ(masks.target, PaintTarget::mask(5));
  const GroupTree& copied = *document.layers.groups;
  ASSERT_EQ(copied.adjustments.size(), 2u);
  EXPECT_EQ(copied.adjustments[1].id, 2u);
  EXPECT_EQ(copied.adjustments[1].body, fixtures::levels_body(30));
  // Adjustments have an id counter of their own, kept in the tree. The copy took 2, so the next is
  // 3.
  EXPECT_EQ(copied.next_adjustment_id, 3u);
  EXPECT_EQ(find_group(copied.groups, 2).value()->children, (std::vector<GroupItem>{layer_item(3), adjustment_item(2)}));
}

TEST(DuplicateGroup, CopiesRepeatTheirSourcesFilters) {
  Document document = fixtures::editable_document(1);
  // The document has a single layer when the filter is put in, so the filter belongs to the layer
  // that is copied below.
  fixtures::put_layer_filter(document, NodeKind::Filter{FilterKind::invert, 1.0f});
  GroupTree tree;
  tree.version = 2;
  tree.roots = {group_item(1)};
  tree.groups = {make_group(1, {layer_item(1)})};
  fixtures::put_tree(document, tree, 2);
  fixtures::expect_round_trip(document, [](Document& d) { return fixtures::done(duplicate_group(d, 1)); });
  // Checks that the graph is still a valid linked one for two layers and gives an entry for each:
  // entry 0 is the source and entry 1 its copy.
  auto entries = validate_linked_graph(document.compositing.graph, 2);
  ASSERT_TRUE(entries.ok()) << entries.error();
  ASSERT_EQ(entries->at(1).filter_nodes.size(), 1u);
  const auto* filter = entries->at(1).filter_nodes[0].kind.get_if<NodeKind::Filter>();
  ASSERT_NE(filter, nullptr);
  EXPECT_EQ(*filter, (NodeKind::Filter{FilterKind::invert, 1.0f}));
  // The filter is repeated as a node of its own. Sharing the source's node id would make two nodes
  // of the graph indistinguishable.
  EXPECT_NE(entries->at(1).filter_nodes[0].id, entries->at(0).filter_nodes.at(0).id);
}

}  // namespace
}  // namespace tavelu::engine
