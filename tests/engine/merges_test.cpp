// Merging a group, the visible stack and selected layers: refusals, the new
// layer list, tree, links and graph, the selected-merge plan, and one undo
// step each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit_round_trip.h"
#include "engine/edits/group_merges.h"
#include "engine/edits/layer_merges.h"
#include "engine/graph/default_graph.h"
#include "engine/graph/linked_graph.h"

namespace tavelu::engine {
namespace {

using fixtures::editable_document;
using fixtures::expect_refused;
using fixtures::expect_round_trip;
using fixtures::group_item;
using fixtures::layer_item;
using fixtures::make_group;

// The cast is unchecked, so this is valid only for documents whose backend is set and really is
// the fixtures' TestBackend.
fixtures::TestBackend& backend_of(Document& document) {
  return static_cast<fixtures::TestBackend&>(*document.compositing.backend);
}

using fixtures::link;

// Layers 1..4; group 1 holds layers 2 and 3.
Document grouped(uint32_t version = 2) {
  Document document = editable_document(4);
  GroupTree tree;
  tree.version = version;
  // Version 3 trees get an adjustment allocator here, which the row with an adjustment in the
  // group relies on.
  if (version == 3) tree.next_adjustment_id = 1;
  tree.roots = {layer_item(1), group_item(1), layer_item(4)};
  tree.groups = {make_group(1, {layer_item(2), layer_item(3)})};
  fixtures::put_tree(document, std::move(tree), 2);
  return document;
}

// Adds one for each node whose kind tag counts as filter-like.
uint64_t count_filters(const Graph& graph) {
  uint64_t filters = 0;
  for (const Node& node : graph.nodes) filters += is_filter_like(node.kind.tag());
  return filters;
}

// Counts Layer nodes whatever the graph's linked flag says.
uint64_t linked_layer_count(const Graph& graph) {
  uint64_t layers = 0;
  for (const Node& node : graph.nodes) layers += node.kind.get_if<NodeKind::Layer>() != nullptr;
  return layers;
}

using fixtures::Refusal;

class MergeRefusals : public fixtures::RefusalTable {};

TEST_P(MergeRefusals, ChangeNothing) { expect_row_refused(); }

// These wrappers give the merges one signature. merge_group returns the new layer's id on success,
// and done turns that into a result without a value, as the table and the round-trip helper
// expect.
Result<void, std::string> merge_group_1(Document& d) { return fixtures::done(merge_group(d, 1)); }
Result<void, std::string> merge_visible(Document& d) { return merge_visible_layers(d); }
Result<void, std::string> check_group_1(Document& d) { return check_group_merge_allowed(d, 1); }
// The ids are template arguments so that each selection becomes a plain function that fits the
// same table column. Their order and repeats are passed on unchanged.
template <uint64_t... Ids>
Result<void, std::string> merge_selected(Document& d) {
  const std::vector<uint64_t> ids{Ids...};
  return fixtures::done(run_selected_merge(d, ids));
}

// Each row builds a fresh document, so a changed capability or lock does not reach the next row.
// Rows that break two rules at once fix which refusal comes first. The seventeen-id selection is
// both too long and full of ids that a three-layer document lacks; the two faults share one
// message, so that row does not tell them apart.
INSTANTIATE_TEST_SUITE_P(
    Cases, MergeRefusals,
    ::testing::Values(
        Refusal{"group_with_an_adjustment",
                [] {
                  Document d = grouped(3);
                  fixtures::put_adjustment(d, fixtures::levels_body());
                  // The refresh has to succeed so that the row starts from a consistent document
                  // and the refusal comes from the merge itself.
                  EXPECT_TRUE(refresh_composition_state(d).ok());
                  return d;
                },
                merge_group_1, "This operation does not support non-raster adjustment stack items"},
        Refusal{"group_with_a_raster_mask",
                [] {
                  Document d = grouped();
                  fixtures::add_mask(d, {MaskOwnerKind::kLayer, 2});
                  EXPECT_TRUE(refresh_composition_state(d).ok());
                  return d;
                },
                merge_group_1,
                "This operation requires mask-aware editing support; the document and raster masks are "
                "unchanged"},
        Refusal{"group_without_transparent_sources",
                [] {
                  Document d = grouped();
                  // Only the backend's capability changes; the document is the one the successful
                  // group merge below also starts from.
                  backend_of(d).capabilities.transparent = false;
                  return d;
                },
                merge_group_1, "Groups require a compositor library with transparent-source support"},
        Refusal{"pass_through_without_mixing",
                [] {
                  Document d = grouped();
                  d.layers.groups->groups[0].compositing = GroupCompositing::kPassThrough;
                  EXPECT_TRUE(refresh_composition_state(d).ok());
                  // Mixing is switched off only after the refresh has accepted the pass-through
                  // group. With mixing available the same group is refused by the pass-through
                  // rule further down, so the missing capability is reported first.
                  backend_of(d).capabilities.mixing = false;
                  return d;
                },
                merge_group_1, "The compositor does not support backdrop mixing"},
        Refusal{"unsupported_layer_blend_mode",
                [] {
                  Document d = grouped();
                  // This is layer 1, which lies outside group 1. The blend mode check therefore
                  // covers more than the layers being merged.
                  d.layers.rasters[0].blend_mode = 8;
                  // blend_modes holds one bit per mode number, so this removes mode 8 and leaves
                  // the others supported.
                  backend_of(d).capabilities.blend_modes &= ~(uint64_t{1} << 8);
                  return d;
                },
                merge_group_1, "The compositor does not support this blend mode"},
        Refusal{"group_without_a_tree", [] { return editable_document(2); }, merge_group_1,
                "Group does not exist"},
        Refusal{"unknown_group",
                [] { return grouped(); }, [](Document& d) { return check_group_merge_allowed(d, 7); },
                "Group does not exist"},
        Refusal{"pass_through_group",
                [] {
                  Document d = grouped();
                  // Mixing stays available here, so what is refused is the group's dependence on
                  // its backdrop.
                  d.layers.groups->groups[0].compositing = GroupCompositing::kPassThrough;
                  EXPECT_TRUE(refresh_composition_state(d).ok());
                  return d;
                },
                merge_group_1,
                "Pass Through groups depend on the outside backdrop; switch to Isolated or merge visible "
                "artwork"},
        Refusal{"empty_group",
                [] {
                  Document d = editable_document(2);
                  GroupTree tree;
                  tree.version = 2;
                  tree.roots = {layer_item(1), group_item(1), layer_item(2)};
                  tree.groups = {make_group(1, {})};
                  fixtures::put_tree(d, std::move(tree), 2);
                  return d;
                },
                check_group_1, "An empty group has no raster layers to merge"},
        Refusal{"pixel_lock_before_alpha_lock",
                [] {
                  Document d = grouped();
                  // The alpha-locked layer 2 comes before the pixel-locked layer 3, yet the pixel
                  // lock is reported. The order of the rules decides, not the order of the layers.
                  d.layers.records[1].alpha_locked = true;
                  d.layers.records[2].pixel_locked = true;
                  return d;
                },
                merge_group_1, "Unlock layer pixels before merging these layers"},
        Refusal{"alpha_locked_member",
                [] {
                  Document d = grouped();
                  d.layers.records[2].alpha_locked = true;
                  return d;
                },
                merge_group_1, "Unlock layer transparency before merging these layers"},
        Refusal{"group_at_the_identity_limit",
                [] {
                  Document d = grouped();
                  // A group merge needs a new layer id, and none is left once the allocator
                  // reaches 2^32. The 64-bit one matters, because shifting a 32-bit int by 32 is
                  // undefined.
                  d.layers.next_layer_id = uint64_t{1} << 32;
                  return d;
                },
                merge_group_1, "Layer identity limit reached"},
        Refusal{"visible_without_transparent_sources",
                [] {
                  Document d = grouped();
                  backend_of(d).capabilities.transparent = false;
                  return d;
                },
                merge_visible, "Groups require a compositor library with transparent-source support"},
        Refusal{"visible_with_nothing_visible",
                [] {
                  Document d = grouped();
                  // The group itself stays visible; hiding each raster is enough to leave nothing
                  // to merge.
                  for (Raster& raster : d.layers.rasters) raster.visible = 0;
                  return d;
                },
                merge_visible, "There are no effectively visible raster layers to merge"},
        Refusal{"visible_with_a_locked_layer",
                [] {
                  Document d = grouped();
                  // Layer 4 is a visible root layer, so its lock blocks a merge of the visible
                  // stack although it is in no group.
                  d.layers.records[3].pixel_locked = true;
                  return d;
                },
                merge_visible, "Unlock layer pixels before merging these layers"},
        Refusal{"visible_without_a_tree", [] { return editable_document(2); }, merge_visible,
                "Group does not exist"},
        Refusal{"selected_with_one_id", [] { return editable_document(3); }, merge_selected<2>,
                "Select between two and sixteen unique existing layer IDs to merge"},
        Refusal{"selected_with_a_repeat", [] { return editable_document(3); }, merge_selected<2, 3, 2>,
                "Select between two and sixteen unique existing layer IDs to merge"},
        Refusal{"selected_with_an_unknown_id", [] { return editable_document(3); }, merge_selected<2, 9>,
                "Select between two and sixteen unique existing layer IDs to merge"},
        Refusal{"selected_with_seventeen_ids", [] { return editable_document(3); },
                merge_selected<1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17>,
                "Select between two and sixteen unique existing layer IDs to merge"},
        Refusal{"selected_with_an_adjustment",
                [] {
                  Document d = editable_document(3);
                  fixtures::put_adjustment(d, fixtures::levels_body());
                  EXPECT_TRUE(refresh_composition_state(d).ok());
                  return d;
                },
                merge_selected<1, 2>, "This operation does not support non-raster adjustment stack items"},
        Refusal{"selected_on_a_free_graph",
                [] { return fixtures::free_graph_document(3); }, merge_selected<1, 2>,
                "Selected-layer merge requires linked layer composition; use Flatten Image to bake a free "
                "graph"},
        Refusal{"selected_pixel_lock_before_alpha_lock",
                [] {
                  Document d = editable_document(3);
                  // Both locked layers, 1 and 3, are in the selection. As with groups, the pixel
                  // lock is reported before the alpha lock even though it sits higher.
                  d.layers.records[0].alpha_locked = true;
                  d.layers.records[2].pixel_locked = true;
                  return d;
                },
                merge_selected<1, 3>, "Unlock layer pixels before merging these layers"},
        Refusal{"selected_with_a_mask_elsewhere",
                [] {
                  Document d = editable_document(3);
                  // The mask is on layer 3 while layers 1 and 2 are merged: a mask outside the
                  // selection is enough to refuse.
                  fixtures::add_mask(d, {MaskOwnerKind::kLayer, 3});
                  EXPECT_TRUE(refresh_composition_state(d).ok());
                  return d;
                },
                merge_selected<1, 2>,
                "This operation requires mask-aware editing support; the document and raster masks are "
                "unchanged"},
        Refusal{"selected_without_transparent_sources",
                [] {
                  Document d = editable_document(3);
                  backend_of(d).capabilities.transparent = false;
                  return d;
                },
                merge_selected<1, 2>, "Groups require a compositor library with transparent-source support"}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST(MergeGroup, PutsOneLayerWhereTheGroupStood) {
  Document document = grouped();
  // Edits a copy and installs it with put_tree. The group gets its own name, visibility, opacity
  // and blend mode so that the checks below can tell that the merged layer took them over.
  GroupTree tree = *document.layers.groups;
  tree.groups[0].name = "Inks";
  tree.groups[0].visible = false;
  tree.groups[0].opacity = 77;
  tree.groups[0].blend_mode = 3;
  fixtures::put_tree(document, tree, 2);
  // The link set crosses the group's border: layer 2 is consumed and layer 1 survives.
  link(document, {1, 2});
  // active is an index into the layer list, not an id, so 3 means layer 4, which is outside the
  // group.
  document.layers.active = 3;
  uint64_t merged_id = 0;
  // The helper wants a result without a value, so the new id leaves through the captured variable.
  // The checks after the call rely on the helper leaving the document in its merged state.
  expect_round_trip(document, [&](Document& d) {
    auto merged = merge_group(d, 1);
    if (!merged.ok()) return Result<void, std::string>(fail(std::move(merged).error()));
    merged_id = merged.value();
    return Result<void, std::string>();
  });
  // Layers 1 to 4 exist, so the merged layer takes id 5 and the allocator moves on to 6.
  EXPECT_EQ(merged_id, 5u);
  EXPECT_EQ(document.layers.next_layer_id, 6u);
  EXPECT_EQ(layer_ids_of(document.layers.records), (std::vector<uint64_t>{1, 5, 4}));
  const LayerRecord& record = document.layers.records[1];
  EXPECT_EQ(record.name, "Inks");
  EXPECT_FALSE(record.links.has_value());
  // The set {1, 2} lost a member: layer 1 is unlinked.
  EXPECT_FALSE(document.layers.records[0].links.has_value());
  const Raster& raster = document.layers.rasters[1];
  // The group was hidden, so the merged layer is hidden as well.
  EXPECT_EQ(raster.visible, 0);
  EXPECT_EQ(raster.opacity, 77);
  EXPECT_EQ(raster.blend_mode, 3u);
  // Index 1 is the merged layer 5, which becomes the active one.
  EXPECT_EQ(document.layers.active, 1u);
  EXPECT_TRUE(document.layers.selected_ids.empty());
  // The last group of a version 2 tree is gone, and with it the tree.
  EXPECT_FALSE(document.layers.groups.has_value());
  // The graph has one Layer node for each of the three layers that remain.
  EXPECT_EQ(linked_layer_count(document.compositing.graph), 3u);
  // Layers 1 and 4 keep their own pixels at their new positions; the merged raster at index 1 is
  // not compared here.
  EXPECT_EQ(fixtures::raster_colour_ids(document)[0], 1u);
  EXPECT_EQ(fixtures::raster_colour_ids(document)[2], 4u);
}

TEST(MergeGroup, NestedGroupsLeaveTogetherAndAVersion3TreeStays) {
  Document document = editable_document(4);
  GroupTree tree;
  tree.version = 3;
  tree.next_adjustment_id = 1;
  tree.roots = {layer_item(1), group_item(1), layer_item(4)};
  // Group 2 sits inside group 1, so merging group 1 has to take layers 2 and 3 and both groups.
  tree.groups = {make_group(1, {layer_item(2), group_item(2)}), make_group(2, {layer_item(3)})};
  fixtures::put_tree(document, tree, 3);
  expect_round_trip(document, merge_group_1);
  // A version 2 tree disappears with its last group, but a version 3 tree stays even when it has
  // no groups left.
  ASSERT_TRUE(document.layers.groups.has_value());
  EXPECT_TRUE(document.layers.groups->groups.empty());
  // The merged layer 5 takes the root slot that group 1 held.
  EXPECT_EQ(document.layers.groups->roots, (std::vector<GroupItem>{layer_item(1), layer_item(5), layer_item(4)}));
  EXPECT_EQ(document.layers.rasters.size(), 3u);
}

TEST(MergeVisible, MergesWhatShowsOnTopAndKeepsHiddenLayersBelow) {
  // Layer 1 visible, group 1 (hidden) holds 2 and 3, layer 4 hidden, layer 5 on top visible.
  Document document = editable_document(5);
  GroupTree tree;
  tree.version = 2;
  tree.roots = {layer_item(1), group_item(1), layer_item(4), layer_item(5)};
  tree.groups = {make_group(1, {layer_item(2), layer_item(3)})};
  // Layers 2 and 3 stay visible in their own rasters; the hidden group alone keeps them out of the
  // merge.
  tree.groups[0].visible = false;
  fixtures::put_tree(document, tree, 2);
  document.layers.rasters[3].visible = 0;
  // Layer 1 is consumed, layer 3 stays hidden and layer 5 gives the merged layer its id, so the
  // set must shrink without disappearing.
  link(document, {1, 3, 5});
  // Layer 5 is the topmost visible layer. Its lock and name are set to show that the merged layer
  // keeps them.
  document.layers.records[4].position_locked = true;
  document.layers.records[4].name = "Top";
  ASSERT_TRUE(refresh_composition_state(document).ok());
  expect_round_trip(document, merge_visible);
  // Layers 1 and 5 are merged under id 5, the id of the upper one. The hidden layers 2, 3 and 4
  // keep their order below it.
  EXPECT_EQ(layer_ids_of(document.layers.records), (std::vector<uint64_t>{2, 3, 4, 5}));
  EXPECT_EQ(fixtures::raster_colour_ids(document).front(), 2u);
  const LayerRecord& merged = document.layers.records[3];
  EXPECT_EQ(merged.name, "Top");
  EXPECT_TRUE(merged.position_locked);
  // {1, 3, 5} lost 1: {3, 5} on both remaining members.
  ASSERT_TRUE(merged.links.has_value());
  EXPECT_EQ(merged.links->layer_ids, (std::vector<uint64_t>{3, 5}));
  EXPECT_EQ(document.layers.records[1].links->layer_ids, (std::vector<uint64_t>{3, 5}));
  // Reusing id 5 means that no id is allocated, unlike a group merge, so the allocator still
  // stands at 6.
  EXPECT_EQ(document.layers.next_layer_id, 6u);
  // Index 3 is the merged layer, which is active after the merge.
  EXPECT_EQ(document.layers.active, 3u);
  ASSERT_TRUE(document.layers.groups.has_value());
  // Only layer 1 leaves the roots; the hidden group keeps its place and its children.
  EXPECT_EQ(document.layers.groups->roots, (std::vector<GroupItem>{group_item(1), layer_item(4), layer_item(5)}));
}

TEST(MergeVisible, OneVisibleLayerLosesItsFiltersAndMovesToTheTop) {
  // Layer 1 carries a filter in its linked chain; layer 2 is hidden; a group
  // (empty) makes the document grouped.
  Document document = editable_document(2);
  Graph& graph = document.compositing.graph;
  graph = default_linked_graph(raster_blend_modes(document));
  graph.nodes.push_back(Node{"compositing.filter", 4, {0, 0}, NodeKind::Filter{FilterKind::grayscale, 1.0f}});
  // The loop makes the filter the source of the edges that left node 0, and the edge from 0 to 4
  // is added only afterwards. In the other order the loop would rewrite that new edge too and turn
  // it into a loop from 4 to 4.
  for (Edge& edge : graph.edges) {
    if (edge.from == 0) edge.from = 4;
  }
  graph.edges.push_back(Edge{0, 4, 0});
  document.layers.rasters[1].visible = 0;
  GroupTree tree;
  tree.version = 2;
  tree.roots = {layer_item(1), layer_item(2), group_item(1)};
  // The group needs no children. It is here because merging the visible stack is refused when the
  // document has no tree.
  tree.groups = {make_group(1, {})};
  fixtures::put_tree(document, std::move(tree), 2);
  // Confirms that the filter is still in the graph after put_tree; otherwise the count of zero
  // below would prove nothing.
  ASSERT_EQ(count_filters(document.compositing.graph), 1u);
  expect_round_trip(document, merge_visible);
  // A single visible layer still goes through the merge: it keeps id 1, moves above the hidden
  // layer 2, and its filter node is gone from the graph.
  EXPECT_EQ(layer_ids_of(document.layers.records), (std::vector<uint64_t>{2, 1}));
  EXPECT_EQ(count_filters(document.compositing.graph), 0u);
  EXPECT_EQ(linked_layer_count(document.compositing.graph), 2u);
}

TEST(SelectedMerge, PlanOfTwoRootSiblingsInAFlatDocument) {
  Document document = editable_document(4);
  // Layer 2 is hidden but can still be selected; the plan lists it among the hidden layers it
  // consumes.
  document.layers.rasters[1].visible = 0;
  auto plan = merge_selected_layers(document, std::vector<uint64_t>{4, 2});
  ASSERT_TRUE(plan.ok()) << plan.error();
  auto reversed = merge_selected_layers(document, std::vector<uint64_t>{2, 4});
  ASSERT_TRUE(reversed.ok());
  // The plan lists the ids from bottom to top whatever order they were selected in.
  EXPECT_EQ(plan->layer_ids, (std::vector<uint64_t>{2, 4}));
  EXPECT_EQ(reversed->layer_ids, plan->layer_ids);
  EXPECT_FALSE(plan->common_parent_id.has_value());
  // Index 3 of the topmost minus one selected layer below it.
  EXPECT_EQ(plan->parent_index, 2u);
  // Layer 3 lies between the selected 2 and 4. Merging into the place of 4 lifts the content of 2
  // above it, so the plan reports a change of stacking.
  EXPECT_EQ(plan->interleaved_unselected_ids, (std::vector<uint64_t>{3}));
  EXPECT_TRUE(plan->lifted_layer_ids.empty());
  EXPECT_TRUE(plan->changes_stacking);
  EXPECT_EQ(plan->consumed_hidden_ids, (std::vector<uint64_t>{2}));
  // The merged layer keeps the id of the topmost selected layer.
  EXPECT_EQ(plan->layer_id, 4u);
  EXPECT_EQ(plan->backdrop_policy, "selected_only_transparent");
  // The document is 8 x 8 pixels with four bytes each, which makes 256 bytes.
  EXPECT_EQ(plan->output_buffer_bytes, 8u * 8u * 4u);
  EXPECT_EQ(layer_ids_of(plan->new_records), (std::vector<uint64_t>{1, 3, 4}));
  // A document without groups gets no tree from the plan.
  EXPECT_FALSE(plan->new_tree.has_value());

  // Nothing lies between layers 2 and 3, so merging them leaves the stacking as it was.
  auto adjacent = merge_selected_layers(document, std::vector<uint64_t>{2, 3});
  ASSERT_TRUE(adjacent.ok());
  EXPECT_FALSE(adjacent->changes_stacking);
}

TEST(SelectedMerge, PlanAcrossAGroupLiftsTheInnerLayer) {
  // Roots: 1, group 1 {2, 3}, 4. Selecting 1 and 3: the branch is group 1.
  Document document = grouped();
  auto plan = merge_selected_layers(document, std::vector<uint64_t>{1, 3});
  ASSERT_TRUE(plan.ok()) << plan.error();
  // Layer 1 is a root item and layer 3 is inside group 1, so they share only the root, which is
  // given as no parent id.
  EXPECT_FALSE(plan->common_parent_id.has_value());
  // Group 1 stands at root index 1 and drops to 0 once layer 1 is removed. The merged layer goes
  // directly above it, at index 1.
  EXPECT_EQ(plan->parent_index, 1u);
  // Layer 3 leaves group 1 to become a root item, and layer 2 stays behind as the group's only
  // child.
  EXPECT_EQ(plan->lifted_layer_ids, (std::vector<uint64_t>{3}));
  EXPECT_EQ(plan->interleaved_unselected_ids, (std::vector<uint64_t>{2}));
  EXPECT_EQ(plan->projected_group_ids, (std::vector<uint64_t>{1}));
  ASSERT_TRUE(plan->new_tree.has_value());
  EXPECT_EQ(plan->new_tree->roots, (std::vector<GroupItem>{group_item(1), layer_item(3), layer_item(4)}));
  EXPECT_EQ(plan->new_tree->groups[0].children, (std::vector<GroupItem>{layer_item(2)}));
  EXPECT_EQ(layer_ids_of(plan->new_records), (std::vector<uint64_t>{2, 3, 4}));
  // This is an index into the new flat list 2, 3, 4, unlike parent_index, which counts items
  // within the parent. Here both happen to be 1.
  EXPECT_EQ(plan->merged_position, 1u);

  // Two layers of the group: the group is their common parent.
  auto inner = merge_selected_layers(document, std::vector<uint64_t>{2, 3});
  ASSERT_TRUE(inner.ok()) << inner.error();
  EXPECT_EQ(inner->common_parent_id, std::optional<uint64_t>(1));
  // The index counts within group 1, where the merged layer is the first and only child.
  EXPECT_EQ(inner->parent_index, 0u);
  EXPECT_FALSE(inner->changes_stacking);
}

TEST(SelectedMerge, RunRecordsOneStepAndKeepsTheTopmostId) {
  Document document = grouped();
  // Layer 3 is the topmost of the selected layers, so its position lock has to carry over.
  document.layers.records[2].position_locked = true;
  uint64_t merged = 0;
  expect_round_trip(document, [&](Document& d) {
    auto ran = run_selected_merge(d, std::vector<uint64_t>{3, 1});
    if (!ran.ok()) return Result<void, std::string>(fail(std::move(ran).error()));
    merged = ran.value();
    return Result<void, std::string>();
  });
  // The merged layer reuses id 3, so the allocator stays at 5.
  EXPECT_EQ(merged, 3u);
  EXPECT_EQ(document.layers.next_layer_id, 5u);
  EXPECT_EQ(layer_ids_of(document.layers.records), (std::vector<uint64_t>{2, 3, 4}));
  EXPECT_TRUE(document.layers.records[1].position_locked);
  // Index 1 is the merged layer 3; as an id, 1 would name a layer that no longer exists.
  EXPECT_EQ(document.layers.active, 1u);
  EXPECT_EQ(fixtures::raster_colour_ids(document)[0], 2u);
  EXPECT_EQ(fixtures::raster_colour_ids(document)[2], 4u);
}

TEST(SelectedMerge, ADisabledEmptyGraphEndsLinkedAndDisabled) {
  Document document = editable_document(3);
  // An empty graph is accepted although a free graph is refused. The merge builds linked
  // composition for it and must not switch it on as a side effect.
  document.compositing.graph = Graph{};
  document.compositing.graph.enabled = false;
  ASSERT_TRUE(refresh_composition_state(document).ok());
  expect_round_trip(document, merge_selected<1, 2>);
  EXPECT_TRUE(document.compositing.graph.linked);
  EXPECT_FALSE(document.compositing.graph.enabled);
  EXPECT_EQ(layer_ids_of(document.layers.records), (std::vector<uint64_t>{2, 3}));
}

TEST(MergeDocumentLayers, NeedsACompositor) {
  Document document = editable_document(2);
  // Without a backend the merge must return an error instead of reaching for a compositor that is
  // not there.
  document.compositing.backend.reset();
  auto merged = merge_document_layers(document, std::vector<uint64_t>{0, 1}, false);
  ASSERT_FALSE(merged.ok());
  EXPECT_EQ(merged.error(), "Compositor library is required to merge layers");
}

}  // namespace
}  // namespace tavelu::engine
