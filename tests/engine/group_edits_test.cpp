// Creating groups around sibling entries, group properties, moving entries
// within the tree and dissolving groups: where entries end up, the
// refusals, and that each edit is one step that undo and redo give back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit_round_trip.h"
#include "engine/edits/group_edits.h"
#include "engine/groups/display_rows.h"
#include "engine/groups/group_walks.h"
#include "engine/groups/tree_edits.h"
#include "engine/history/history.h"

namespace tavelu::engine {
namespace {

using fixtures::group_item;
using fixtures::layer_item;
using fixtures::make_group;
using fixtures::Refusal;

// Layers 1..5; group 1 holds layer 2, group 2 (holding layer 3) and layer 4.
GroupTree nested_tree() {
  GroupTree tree;
  tree.version = 2;
  // Lists run from lowest to highest, so read depth first this gives layers 1 to 5 in stack order.
  // Group 2 stands between two layers, so an edit that takes layers 2 and 4 together has to reach
  // across it.
  tree.roots = {layer_item(1), group_item(1), layer_item(5)};
  tree.groups = {make_group(1, {layer_item(2), group_item(2), layer_item(4)}), make_group(2, {layer_item(3)})};
  return tree;
}

Document nested() {
  Document document = fixtures::editable_document(5);
  // The next free group id is 3, so the first group a test creates in this document is group 3.
  fixtures::put_tree(document, nested_tree(), 3);
  return document;
}

Document flat_four() { return fixtures::editable_document(4); }

// Both the tree and the group must exist, as neither is checked here. The reference points into
// the document's current tree, so fetch it again after an edit.
const Group& group_of(const Document& document, uint64_t id) {
  return *find_group(document.layers.groups->groups, id).value();
}

std::vector<uint64_t> stack_ids(const Document& document) { return layer_ids_of(document.layers.records); }

TEST(CreateGroup, MembersInAnyOrderBecomeChildrenInStackOrderWhereTheLowestStood) {
  Document document = flat_four();
  uint64_t id = 0;
  // The members are listed highest first, yet the children must come out as 2, 3. The order comes
  // from the tree, not from the caller's list.
  const GroupItem members[] = {layer_item(3), layer_item(2)};
  fixtures::expect_round_trip(document, [&](Document& d) {
    // Neither a name nor a parent is given: the name is made from the new id, and the parent is
    // the list in which the members already stand.
    return fixtures::done(create_group(d, members, std::nullopt, std::nullopt), id);
  });
  EXPECT_EQ(id, 1u);
  EXPECT_EQ(document.layers.groups->roots, (std::vector<GroupItem>{layer_item(1), group_item(1), layer_item(4)}));
  EXPECT_EQ(group_of(document, 1).children, (std::vector<GroupItem>{layer_item(2), layer_item(3)}));
  EXPECT_EQ(group_of(document, 1).name, "Group 1");
  EXPECT_EQ(group_of(document, 1).opacity, 255);
  EXPECT_EQ(group_of(document, 1).compositing, GroupCompositing::kIsolated);
  EXPECT_EQ(document.layers.next_group_id, 2u);
  // Layers 2 and 3 were neighbours, so wrapping them must leave the stack order untouched.
  EXPECT_EQ(stack_ids(document), (std::vector<uint64_t>{1, 2, 3, 4}));
}

// Without members there is no sibling list to take the parent from, so no parent means the root.
// The new group is appended at the end of the list, which makes it the topmost entry there.
TEST(CreateGroup, WithoutMembersTheGroupGoesToTheEndOfItsParent) {
  struct Case {
    const char* name;
    std::optional<TreeParent> parent;
    std::vector<GroupItem> roots;
    std::vector<GroupItem> children_of_1;
  };
  // Parent 0 stands for the root, so the first two rows must give the same tree. In the third only
  // the children of group 1 change, and the root list stays as it was.
  const Case cases[] = {
      {"no parent: the root", std::nullopt,
       {layer_item(1), group_item(1), layer_item(5), group_item(3)},
       {layer_item(2), group_item(2), layer_item(4)}},
      {"the root named", TreeParent{0},
       {layer_item(1), group_item(1), layer_item(5), group_item(3)},
       {layer_item(2), group_item(2), layer_item(4)}},
      {"group 1", TreeParent{1},
       {layer_item(1), group_item(1), layer_item(5)},
       {layer_item(2), group_item(2), layer_item(4), group_item(3)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document document = nested();
    fixtures::expect_round_trip(
        document, [&](Document& d) { return fixtures::done(create_group(d, {}, std::string("Inks"), c.parent)); });
    EXPECT_EQ(document.layers.groups->roots, c.roots);
    EXPECT_EQ(group_of(document, 1).children, c.children_of_1);
    EXPECT_EQ(group_of(document, 3).name, "Inks");
    EXPECT_TRUE(group_of(document, 3).children.empty());
  }
}

TEST(CreateGroup, MembersInsideAGroupGetTheirParentImplied) {
  Document document = nested();
  // Group 2 stands between these two members and is not one of them. Gathering both where layer 2
  // stood therefore puts group 2 after the new group 3.
  const GroupItem members[] = {layer_item(4), layer_item(2)};
  fixtures::expect_round_trip(
      document, [&](Document& d) { return fixtures::done(create_group(d, members, std::nullopt, std::nullopt)); });
  EXPECT_EQ(group_of(document, 1).children, (std::vector<GroupItem>{group_item(3), group_item(2)}));
  EXPECT_EQ(group_of(document, 3).children, (std::vector<GroupItem>{layer_item(2), layer_item(4)}));
  // Layer 4 moved below group 2's layer 3 in the stack.
  EXPECT_EQ(stack_ids(document), (std::vector<uint64_t>{1, 2, 4, 3, 5}));
  // The pixels have to move with the records when the stack is reordered, so the colours must show
  // the same new order.
  EXPECT_EQ(fixtures::raster_colour_ids(document), (std::vector<uint64_t>{1, 2, 4, 3, 5}));
}

Document sixteen_groups() {
  Document document = fixtures::editable_document(2);
  GroupTree tree;
  tree.version = 2;
  tree.roots = {layer_item(1), layer_item(2)};
  // Sixteen empty groups reach the limit with only two layers, so the layer count plays no part in
  // the refusal.
  for (uint64_t id = 1; id <= 16; ++id) {
    tree.groups.push_back(make_group(id, {}));
    tree.roots.push_back(group_item(id));
  }
  fixtures::put_tree(document, tree, 17);
  return document;
}

Document without_transparent_sources() {
  Document document = flat_four();
  // Only this document's test backend loses the capability, so other rows keep one that supports
  // groups.
  static_cast<fixtures::TestBackend&>(*document.compositing.backend).capabilities.transparent = false;
  return document;
}

Document free_graph() { return fixtures::free_graph_document(2); }

Document nested_during_a_contact() {
  Document document = nested();
  // Opens an edit and leaves it unfinished, the state a document is in while a contact is still
  // going on. Changes to the tree must be refused until it ends.
  begin_pending_edit(document, 0);
  return document;
}

class GroupEditRefusals : public fixtures::RefusalTable {};

TEST_P(GroupEditRefusals, ChangeNothing) { expect_row_refused(); }

// Only the fields that are set count as a request. Without the second argument the opacity stays
// empty, which is different from asking for the value the group already has.
GroupProperties named(std::string name, std::optional<uint8_t> opacity = std::nullopt) {
  GroupProperties properties;
  properties.name = std::move(name);
  properties.opacity = opacity;
  return properties;
}

// Taking a vector lets the rows write their members as a brace list. The new group's id is dropped
// because a refused edit has none to give.
Result<void, std::string> create_from(Document& d, std::vector<GroupItem> members, std::optional<TreeParent> parent) {
  return fixtures::done(create_group(d, members, std::nullopt, parent));
}

// The plain integers the rows pass for `parent` convert to a TreeParent, with 0 as the root.
Result<void, std::string> move_items(Document& d, std::vector<GroupItem> items, TreeParent parent, uint64_t index) {
  return move_tree_items(d, items, parent, index);
}

// Some rows rest on the shape of the fixture. Layer 2 is a child of group 1, so naming the root as
// its parent is refused. Taking layer 1 out of the three roots leaves two entries, so index 2 is
// the highest allowed and 3 is refused. Id 0 means the root only as a parent, so setting
// properties on it finds no group.
INSTANTIATE_TEST_SUITE_P(
    Cases, GroupEditRefusals,
    ::testing::Values(
        Refusal{"create_around_group_members_at_the_root", nested,
                [](Document& d) { return create_from(d, {layer_item(2)}, TreeParent{0}); },
                "Group members must be unique siblings"},
        Refusal{"create_with_a_member_twice", flat_four,
                [](Document& d) { return create_from(d, {layer_item(2), layer_item(2)}, std::nullopt); },
                "Group members must be unique siblings"},
        Refusal{"create_with_members_of_two_lists", nested,
                [](Document& d) { return create_from(d, {layer_item(1), layer_item(2)}, std::nullopt); },
                "Group members must be unique siblings"},
        Refusal{"create_around_a_missing_member", flat_four,
                [](Document& d) { return create_from(d, {layer_item(9)}, std::nullopt); }, "Tree item does not exist"},
        Refusal{"create_inside_a_missing_group", flat_four,
                [](Document& d) { return create_from(d, {}, TreeParent{4}); }, "Group does not exist"},
        // The limit comes before the members are looked at.
        Refusal{"create_a_seventeenth_group", sixteen_groups,
                [](Document& d) { return create_from(d, {layer_item(9)}, std::nullopt); },
                "Group count or identity limit reached"},
        Refusal{"create_without_transparent_sources", without_transparent_sources,
                [](Document& d) { return create_from(d, {}, std::nullopt); },
                "Groups require a compositor library with transparent-source support"},
        Refusal{"create_over_a_free_graph", free_graph, [](Document& d) { return create_from(d, {}, std::nullopt); },
                "Groups require linked layer-filter composition"},
        Refusal{"create_during_a_contact", nested_during_a_contact,
                [](Document& d) { return create_from(d, {}, std::nullopt); },
                "Finish the current contact before editing groups"},
        Refusal{"set_a_missing_group", nested,
                [](Document& d) { return set_group_properties(d, 0, named("x")); },
                "Group does not exist"},
        Refusal{"move_nothing", nested, [](Document& d) { return move_items(d, {}, 0, 0); },
                "Move at least one tree item"},
        Refusal{"move_into_a_missing_group", nested, [](Document& d) { return move_items(d, {layer_item(1)}, 7, 0); },
                "Group does not exist"},
        Refusal{"move_a_missing_item", nested, [](Document& d) { return move_items(d, {layer_item(8)}, 0, 0); },
                "Tree item does not exist"},
        Refusal{"move_an_item_twice", nested,
                [](Document& d) { return move_items(d, {layer_item(1), layer_item(1)}, 0, 0); },
                "Duplicate move item"},
        Refusal{"move_a_group_into_its_descendant", nested,
                [](Document& d) { return move_items(d, {group_item(1)}, 2, 0); }, "A group cannot contain itself"},
        Refusal{"move_a_group_into_itself", nested, [](Document& d) { return move_items(d, {group_item(2)}, 2, 0); },
                "A group cannot contain itself"},
        Refusal{"move_a_group_with_its_descendant", nested,
                [](Document& d) { return move_items(d, {layer_item(3), group_item(1)}, 0, 0); },
                "Do not move an ancestor and its descendant together"},
        Refusal{"move_past_the_remaining_children", nested,
                [](Document& d) { return move_items(d, {layer_item(1)}, 0, 3); },
                "Group destination exceeds the remaining children"},
        Refusal{"move_during_a_contact", nested_during_a_contact,
                [](Document& d) { return move_items(d, {layer_item(1)}, 0, 0); },
                "Finish the current contact before editing groups"},
        Refusal{"ungroup_a_missing_group", nested, [](Document& d) { return ungroup_group(d, 5); },
                "Tree item does not exist"},
        Refusal{"ungroup_a_group_with_its_own_mask",
                [] {
                  Document document = fixtures::editable_document(5);
                  // The mask belongs to group 2 itself, not to its layer. Dissolving the group
                  // would leave that mask without an owner, so the edit is refused.
                  fixtures::add_mask(document, MaskOwner{MaskOwnerKind::kGroup, 2});
                  fixtures::put_tree(document, nested_tree(), 3);
                  return document;
                },
                [](Document& d) { return ungroup_group(d, 2); }, kGroupOwnsMaskMessage}));

// Only real changes count. Setting values the group already has records no step, a changed name
// alone records a metadata step, and a changed opacity records another kind of step even when the
// name changes with it.
TEST(SetGroupProperties, ANameAloneIsAMetadataStep) {
  struct Case {
    const char* name;
    GroupProperties properties;
    uint64_t steps;
    bool metadata;  // the step is the rename kind
  };
  // The group starts with the name "Group 1" and opacity 255. Sending 255 with a new name
  // therefore still counts as a rename, while 10 does not.
  const Case cases[] = {
      {"the same name", named("Group 1"), 0, false},
      {"a new name", named("Shading"), 1, true},
      {"a new name and the opacity it has", named("Shading", 255), 1, true},
      {"a new name and a new opacity", named("Shading", 10), 1, false},
      {"nothing", GroupProperties{}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document document = nested();
    // The last argument is the number of history steps the edit should add. It is 0 for the rows
    // that change nothing.
    fixtures::expect_round_trip(document, [&](Document& d) { return set_group_properties(d, 1, c.properties); },
                                c.steps);
    // Without a new step there is no history entry to inspect, and the group was not renamed to
    // "Shading" either.
    if (c.steps == 0) continue;
    const DocumentState* newest = newest_history_entry(document.history.undo);
    // The state part of the newest undo entry shows the kind of the step: it holds a MetadataState
    // only when nothing but the name changed.
    EXPECT_EQ(std::get_if<MetadataState>(newest->state_part.get()) != nullptr, c.metadata);
    EXPECT_EQ(group_of(document, 1).name, "Shading");
  }
}

TEST(SetGroupProperties, PassThroughRaisesAFirstVersionTree) {
  Document document = flat_four();
  ASSERT_TRUE(create_group(document, {}, std::nullopt, std::nullopt).ok());
  // The starting version is checked first. Without that, the 2 expected below would not show that
  // the edit raised it.
  ASSERT_EQ(document.layers.groups->version, 1u);
  GroupProperties properties;
  properties.visible = false;
  properties.opacity = 128;
  properties.blend_mode = 3;
  properties.compositing = GroupCompositing::kPassThrough;
  // All four properties go through one call and must come back as a single step, together with the
  // raised version.
  fixtures::expect_round_trip(document, [&](Document& d) { return set_group_properties(d, 1, properties); });
  const Group& group = group_of(document, 1);
  EXPECT_EQ(document.layers.groups->version, 2u);
  EXPECT_FALSE(group.visible);
  EXPECT_EQ(group.opacity, 128);
  EXPECT_EQ(group.blend_mode, 3u);
  EXPECT_EQ(group.compositing, GroupCompositing::kPassThrough);
}

// The index counts positions in the destination list after the moved items have been taken out.
// The items go in together in tree order, whatever order the caller lists them in.
TEST(MoveTreeItems, ItemsGoInTreeOrderToTheIndexOfWhatRemains) {
  struct Case {
    const char* name;
    std::vector<GroupItem> items;
    TreeParent parent;
    uint64_t index;
    std::vector<GroupItem> roots;
    std::vector<GroupItem> children_of_1;
    std::vector<uint64_t> stack;
  };
  // In the second row, removing layer 1 leaves group 1 and layer 5, so index 2 appends. In the
  // third, group 1 loses nothing and layers 3 and 5 go in at index 1, right after layer 2; group 2
  // is left empty but stays. In the last, group 2 was not a root, so three roots remain and index
  // 3 is the top.
  const Case cases[] = {
      {"two siblings listed top first, to the bottom", {layer_item(5), layer_item(1)}, 0, 0,
       {layer_item(1), layer_item(5), group_item(1)}, {layer_item(2), group_item(2), layer_item(4)}, {1, 5, 2, 3, 4}},
      {"the index equal to what remains appends", {layer_item(1)}, 0, 2,
       {group_item(1), layer_item(5), layer_item(1)}, {layer_item(2), group_item(2), layer_item(4)}, {2, 3, 4, 5, 1}},
      {"into a group, from the root and from a nested group", {layer_item(3), layer_item(5)}, 1, 1,
       {layer_item(1), group_item(1)}, {layer_item(2), layer_item(3), layer_item(5), group_item(2), layer_item(4)},
       {1, 2, 3, 5, 4}},
      {"a group to the root top", {group_item(2)}, 0, 3,
       {layer_item(1), group_item(1), layer_item(5), group_item(2)}, {layer_item(2), layer_item(4)}, {1, 2, 4, 5, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document document = nested();
    fixtures::expect_round_trip(document, [&](Document& d) { return move_tree_items(d, c.items, c.parent, c.index); });
    EXPECT_EQ(document.layers.groups->roots, c.roots);
    EXPECT_EQ(group_of(document, 1).children, c.children_of_1);
    // The stack must follow the tree. In the last row group 2 moves to the root top, so its layer
    // 3 rises above layer 5 and the stack ends 4, 5, 3.
    EXPECT_EQ(stack_ids(document), c.stack);
    // The rasters have to be reordered with the records, so the same list is expected for the
    // colours.
    EXPECT_EQ(fixtures::raster_colour_ids(document), c.stack);
  }
}

TEST(UngroupGroup, ChildrenTakeTheGroupsPlace) {
  Document document = fixtures::editable_document(5);
  GroupTree tree;
  tree.version = 2;
  tree.roots = {layer_item(1), layer_item(2), group_item(1)};
  tree.groups = {make_group(1, {layer_item(3), layer_item(4), layer_item(5)}), make_group(2, {})};
  // The empty group 2 stands above group 1. It would come before the children if they were
  // appended to the root list instead of put where group 1 stood.
  tree.roots.push_back(group_item(2));
  fixtures::put_tree(document, tree, 3);
  fixtures::expect_round_trip(document, [](Document& d) { return ungroup_group(d, 1); });
  EXPECT_EQ(document.layers.groups->roots,
            (std::vector<GroupItem>{layer_item(1), layer_item(2), layer_item(3), layer_item(4), layer_item(5),
                                    group_item(2)}));
  // The dissolved group must leave the group list too, not just the root list.
  EXPECT_FALSE(find_group(document.layers.groups->groups, 1).ok());
}

// A second-version tree disappears with its last group, as a plain stack says the same. A
// third-version tree is kept even without groups, just as when its last group is deleted.
TEST(UngroupGroup, TheLastGroupOfAnEarlyTreeLeavesNoTree) {
  for (const uint32_t version : {2u, 3u}) {
    SCOPED_TRACE(version);
    Document document = fixtures::editable_document(2);
    GroupTree tree;
    tree.version = version;
    // The adjustment counter belongs to the third version, where it starts at 1 while no
    // adjustment exists. The second version leaves it at 0.
    tree.next_adjustment_id = version == 3 ? 1 : 0;
    tree.roots = {layer_item(1), group_item(1)};
    tree.groups = {make_group(1, {layer_item(2)})};
    fixtures::put_tree(document, tree, 2);
    fixtures::expect_round_trip(document, [](Document& d) { return ungroup_group(d, 1); });
    EXPECT_EQ(document.layers.groups.has_value(), version == 3);
  }
}

TEST(ParentGroupOfActiveLayer, NoneAtTheRootOrWithoutATree) {
  Document document = nested();
  // Each pair is an active index and the group expected for it. Index 2 is layer 3, which lies in
  // group 2 within group 1; the innermost group is the answer, not the outermost.
  const std::pair<uint64_t, std::optional<uint64_t>> cases[] = {{0, std::nullopt}, {1, 1}, {2, 2}, {4, std::nullopt}};
  for (const auto& [active, parent] : cases) {
    document.layers.active = active;
    EXPECT_EQ(parent_group_of_active_layer(document), parent) << active;
  }
  // Without any tree the answer is also none, so callers need not check for one first.
  EXPECT_EQ(parent_group_of_active_layer(flat_four()), std::nullopt);
}

// A corrupted tree (no installed tree can be one) must not walk forever.
TEST(DisplayRows, StopAtTheDepthLimitAndAtAnEntryMetTwice) {
  const uint64_t layers[] = {1};
  GroupTree cyclic;
  cyclic.roots = {group_item(1)};
  // Group 1 lists itself as its topmost child. The walk goes from the top down, so it meets the
  // repeat before it reaches layer 1.
  cyclic.groups = {make_group(1, {layer_item(1), group_item(1)})};
  std::vector<DisplayRow> rows;
  // The error is returned, but the rows gathered before it stay in `rows`, which is how the checks
  // below can tell where the walk stopped.
  EXPECT_EQ(walk_display_rows(cyclic, layers, rows).error(), "Group depth limit reached");
  // The group and, top first, the second child's repeat stopped the walk.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].item, group_item(1));

  GroupTree deep;
  deep.roots = {group_item(1)};
  // Each group holds the next, so group n lies at depth n - 1 and group 10 at depth 9. The loop
  // also makes group 10 point to a group 11 that does not exist, which the next line replaces with
  // a layer.
  for (uint64_t id = 1; id <= 10; ++id) deep.groups.push_back(make_group(id, {group_item(id + 1)}));
  deep.groups.back().children = {layer_item(1)};
  // Emptied before the next walk, so the count below covers only the rows of that walk.
  rows.clear();
  EXPECT_EQ(walk_display_rows(deep, layers, rows).error(), "Group depth limit reached");
  // Groups 1 to 9 get a row, and group 10 at depth 9 is the one refused.
  EXPECT_EQ(rows.size(), 9u);  // depths 0..8

  GroupTree fine = nested_tree();
  rows.clear();
  const uint64_t all[] = {1, 2, 3, 4, 5};
  ASSERT_TRUE(walk_display_rows(fine, all, rows).ok());
  std::vector<std::pair<GroupItem, uint64_t>> order;
  for (const DisplayRow& row : rows) order.emplace_back(row.item, row.depth);
  // Rows run from the top of the stack down, the reverse of the tree's lists, but a group still
  // comes before its own children. Depth counts the enclosing groups, so layer 3 in group 2 in
  // group 1 is at 2 and the root entries are at 0.
  EXPECT_EQ(order, (std::vector<std::pair<GroupItem, uint64_t>>{{layer_item(5), 0},
                                                                {group_item(1), 0},
                                                                {layer_item(4), 1},
                                                                {group_item(2), 1},
                                                                {layer_item(3), 2},
                                                                {layer_item(2), 1},
                                                                {layer_item(1), 0}}));
}

}  // namespace
}  // namespace tavelu::engine
