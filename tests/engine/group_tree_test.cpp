#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/document/document.h"
#include "engine/groups/group_tree.h"
#include "engine/groups/group_walks.h"

namespace tavelu::engine {
namespace {

GroupItem layer(uint64_t id) { return {id, GroupItemKind::kLayer}; }
GroupItem group(uint64_t id) { return {id, GroupItemKind::kGroup}; }
GroupItem adjustment(uint64_t id) { return {id, GroupItemKind::kAdjustment}; }

// The name is the id in decimal; fields not set here keep the defaults of Group.
Group make_group(uint64_t id, bool visible, std::vector<GroupItem> children) {
  Group g;
  g.id = id;
  g.name = std::to_string(id);
  g.visible = visible;
  g.children = std::move(children);
  return g;
}

// roots: layer 1, group 10 {layer 2, group 11 {layer 3, adjustment 5}}, adjustment 6
GroupTree sample_tree() {
  GroupTree tree;
  tree.version = 3;
  tree.roots = {layer(1), group(10), adjustment(6)};
  // Storage order differs from tree order on purpose: collect_group_ids must return {11, 10}, as
  // stored.
  tree.groups = {make_group(11, true, {layer(3), adjustment(5)}), make_group(10, true, {layer(2), group(11)})};
  tree.adjustments = {Adjustment{5, AdjustmentBody{}}, Adjustment{6, AdjustmentBody{}}};
  tree.next_adjustment_id = 7;
  return tree;
}

// Groups 1..depth, each holding the next, the innermost holding layer 1.
GroupTree nested(uint64_t depth) {
  // depth must be at least 1: with 0 the loop adds no group and the root names one that does not
  // exist.
  GroupTree tree;
  tree.roots = {group(1)};
  for (uint64_t id = 1; id <= depth; ++id) {
    tree.groups.push_back(make_group(id, true, {id == depth ? layer(1) : group(id + 1)}));
  }
  return tree;
}

struct WalkCase {
  const char* name;
  GroupTree tree;
  GroupItem start;
  bool adjustments;  // collect adjustment ids instead of layer ids
  std::vector<uint64_t> expected;
  // Set when the walk must fail; expected is then not compared.
  std::optional<std::string> failure;
};

class GroupWalks : public testing::TestWithParam<WalkCase> {};
// googletest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes.
void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

TEST_P(GroupWalks, CollectInChildOrder) {
  const WalkCase& c = GetParam();
  std::vector<uint64_t> ids;
  auto result = c.adjustments ? collect_item_adjustment_ids(c.tree, c.start.id, c.start.kind, ids, 0)
                              : collect_item_layer_ids(c.tree, c.start.id, c.start.kind, ids, 0);
  if (c.failure) {
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), *c.failure);
  } else {
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(ids, c.expected);
  }
}

// The two nesting cases hold the limit from both sides: a chain of 8 groups still reaches layer 1,
// one of 9 fails. A missing adjustment is an error even for the layer walk, although an existing
// one would add no id.
INSTANTIATE_TEST_SUITE_P(
    Cases, GroupWalks,
    testing::Values(
        WalkCase{"layer_item_alone", sample_tree(), layer(1), false, {1}, std::nullopt},
        WalkCase{"adjustment_item_adds_no_layer", sample_tree(), adjustment(6), false, {}, std::nullopt},
        WalkCase{"group_layers_depth_first", sample_tree(), group(10), false, {2, 3}, std::nullopt},
        WalkCase{"group_adjustments", sample_tree(), group(10), true, {5}, std::nullopt},
        WalkCase{"missing_group", sample_tree(), group(99), false, {}, "Group does not exist"},
        WalkCase{"missing_adjustment", sample_tree(), adjustment(99), false, {}, "Adjustment does not exist"},
        WalkCase{"eight_nested_groups_pass", nested(8), group(1), false, {1}, std::nullopt},
        WalkCase{"nine_nested_groups_fail", nested(9), group(1), false, {}, "Group depth limit reached"}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST(GroupLookups, ParentsChildrenAndMessages) {
  const GroupTree tree = sample_tree();
  // A root item is found but has no parent, so the result is ok and holds an empty optional; an
  // unknown item is an error instead.
  auto root_parent = find_item_parent(tree, 1, GroupItemKind::kLayer);
  ASSERT_TRUE(root_parent.ok());
  EXPECT_FALSE(root_parent->has_value());
  auto inner_parent = find_item_parent(tree, 3, GroupItemKind::kLayer);
  ASSERT_TRUE(inner_parent.ok());
  EXPECT_EQ(*inner_parent, std::optional<uint64_t>(11));
  // Id 3 exists as a layer, not as a group: items are matched by id and kind together.
  auto kind_matters = find_item_parent(tree, 3, GroupItemKind::kGroup);
  ASSERT_FALSE(kind_matters.ok());
  EXPECT_EQ(kind_matters.error(), "Tree item does not exist");

  auto children = group_child_items(tree, 11);
  ASSERT_TRUE(children.ok());
  EXPECT_EQ(**children, (std::vector<GroupItem>{layer(3), adjustment(5)}));
  // No group id means the root level. The result points at the tree's own vector, so it must not
  // outlive the tree.
  auto roots = group_child_items(tree, std::nullopt);
  ASSERT_TRUE(roots.ok());
  EXPECT_EQ(*roots, &tree.roots);
  EXPECT_EQ(group_child_items(tree, 12).error(), "Group does not exist");
  EXPECT_EQ(find_group(tree.groups, 12).error(), "Group does not exist");
  EXPECT_EQ(lookup_adjustment(tree.adjustments, 4).error(), "Adjustment does not exist");
  EXPECT_EQ(collect_group_ids(tree.groups), (std::vector<uint64_t>{11, 10}));
  EXPECT_EQ(collect_adjustment_ids(tree), (std::vector<uint64_t>{5, 6}));
  EXPECT_TRUE(collect_adjustment_ids(std::nullopt).empty());
  std::vector<uint64_t> child_groups;
  // groups[1] is group 10, which holds layer 2 and group 11; the layer's id must be left out.
  collect_child_group_ids(tree.groups[1].children, child_groups);
  EXPECT_EQ(child_groups, (std::vector<uint64_t>{11}));
}

TEST(EffectiveVisibility, FollowsEveryEnclosingGroup) {
  GroupTree tree;
  tree.roots = {layer(1), group(20)};
  // Layer 2 sits directly in the visible group 21, so looking at the direct parent alone would
  // wrongly give 1.
  tree.groups = {make_group(20, false, {group(21)}), make_group(21, true, {layer(2)})};
  // Result slots follow positions in this list, not the ids: slot 1 stands for layer 2.
  const std::vector<uint64_t> ids{1, 2, 3};
  const EffectiveVisibility visibility = compute_effective_visibility(tree, ids);
  // layer 1 visible; layer 2 in a visible group in a hidden one; 3 unreferenced; slots past the list 1.
  EffectiveVisibility expected;
  expected.fill(1);
  expected[1] = 0;
  expected[2] = 0;
  EXPECT_EQ(visibility, expected);

  const GroupTree no_layers;
  EXPECT_EQ(compute_effective_visibility(no_layers, ids)[0], 0);
}

TEST(EffectiveGroupTree, StandsInForAMissingTree) {
  Document document = create_blank_document(4, 4);
  // The ids are out of order to show that the flat tree keeps record order and does not sort.
  document.layers.records = {LayerRecord{"", {}, 1}, LayerRecord{"", {}, 5}, LayerRecord{"", {}, 3}};
  GroupTree flat = effective_group_tree(document);
  EXPECT_EQ(flat.version, 1u);
  EXPECT_EQ(flat.next_adjustment_id, 0u);
  EXPECT_EQ(flat.roots, (std::vector<GroupItem>{layer(1), layer(5), layer(3)}));
  document.layers.next_adjustment_id = 4;
  flat = effective_group_tree(document);
  EXPECT_EQ(flat.version, 3u);
  EXPECT_EQ(flat.next_adjustment_id, 4u);
  document.layers.groups = sample_tree();
  EXPECT_TRUE(group_tree_eq(effective_group_tree(document), sample_tree()));
}

TEST(GroupTreeEquality, OrderAndExactFloatsMatter) {
  GroupTree a = sample_tree();
  GroupTree b = sample_tree();
  EXPECT_TRUE(group_tree_eq(a, b));
  // The ids still describe the same structure, yet another storage order counts as unequal.
  std::swap(b.groups[0], b.groups[1]);
  EXPECT_FALSE(group_tree_eq(a, b));

  GroupTree c = sample_tree();
  c.adjustments[0].body.hsl = Hsl{std::nan(""), 0, 0};
  GroupTree d = clone_group_tree(c);
  EXPECT_FALSE(group_tree_eq(c, d));  // NaN is unequal even to its copy
  // Both sides get the same plain number, so the target list below is the sole difference.
  d.adjustments[0].body.hsl = Hsl{1, 0, 0};
  c.adjustments[0].body.hsl = Hsl{1, 0, 0};
  EXPECT_TRUE(group_tree_eq(c, d));
  d.adjustments[0].body.target_layer_ids = std::vector<uint64_t>{};
  EXPECT_FALSE(group_tree_eq(c, d));  // an empty target list is not an absent one
}

TEST(GroupTreeEdits, RemovingALayerItemLeavesEmptyGroups) {
  GroupTree tree;
  // Layer 1 stands twice at the root and once in group 10, so stopping at the first match would
  // fail.
  tree.roots = {layer(1), group(10), layer(1)};
  tree.groups = {make_group(10, true, {layer(1)})};
  remove_layer_group_item(tree, 1);
  EXPECT_EQ(tree.roots, (std::vector<GroupItem>{group(10)}));
  ASSERT_EQ(tree.groups.size(), 1u);
  EXPECT_TRUE(tree.groups[0].children.empty());
}

TEST(HiddenLayers, ByTheirOwnFlagOrAGroup) {
  Document document = create_blank_document(4, 4);
  document.layers.rasters.resize(3, document.layers.rasters[0]);
  document.layers.records = {LayerRecord{"", {}, 7}, LayerRecord{"", {}, 8}, LayerRecord{"", {}, 9}};
  // Layer 7 is hidden by its own flag and layer 9, at index 2, by the installed visibility.
  // Indices go in, ids come out.
  document.layers.rasters[0].visible = 0;
  document.compositing.installed.effective_visibility[2] = 0;
  const std::vector<uint64_t> indices{0, 1, 2};
  EXPECT_EQ(collect_hidden_layer_ids(indices, document), (std::vector<uint64_t>{7, 9}));
}

}  // namespace
}  // namespace tavelu::engine
