// The group tree expanded into one flat graph.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "composition_fixtures.h"
#include "engine/composition/group_expansion.h"
#include "result_text.h"

namespace tavelu::engine {
namespace {

using fixtures::adjustment_item;
using fixtures::group_item;
using fixtures::layer_item;
using fixtures::make_group;

// Two layers, ids 1 and 2; the default linked graph has nodes 0 (layer 0),
// 1 (layer 1), 2 (blend) and 3 (output), so new nodes start at 4.
struct Expansion {
  Document document = fixtures::layered_document(2);
  GroupTree tree = fixtures::flat_tree(document);
  MaskState masks;
  bool force = false;

  // The ids, modes and opacities are read from the document on each call, in raster order, so a
  // test may change layers, tree, masks or force between two calls and the next result reflects
  // it. The graph is passed as it stands: a changed blend mode does not reach it until the test
  // builds the graph again.
  Result<GroupGraphExpansion, std::string> expand() {
    const std::vector<uint64_t> ids = layer_ids_of(document.layers.records);
    const std::vector<uint32_t> modes = raster_blend_modes(document);
    const std::vector<uint8_t> opacities = raster_opacities(document);
    return expand_group_graph({tree, document.compositing.graph, ids, modes, opacities, masks, force});
  }
};

std::vector<NodeKindTag> tags_of(const Graph& graph) {
  std::vector<NodeKindTag> tags;
  for (const Node& node : graph.nodes) tags.push_back(node.kind.tag());
  return tags;
}

const Node& node_with_id(const Graph& graph, uint32_t id) {
  // The id must be in the graph, since the result of the search is dereferenced unchecked. The
  // reference points into graph.nodes, so the graph has to outlive it.
  return *std::find_if(graph.nodes.begin(), graph.nodes.end(), [&](const Node& node) { return node.id == id; });
}

TEST(GroupExpansion, FlatTreeStacksTheLayersOnATransparentBase) {
  Expansion setup;
  setup.document.layers.rasters[1].blend_mode = 4;
  // The linked graph takes its blend modes from this list, so it is rebuilt after the raster's
  // mode changes to keep the two in agreement.
  setup.document.compositing.graph = default_linked_graph(raster_blend_modes(setup.document));
  auto expanded = setup.expand();
  ASSERT_TRUE(expanded.ok()) << expanded.error();
  const Graph& graph = expanded->graph;
  EXPECT_TRUE(graph.enabled);
  // A linked graph is required as input, yet the expansion comes out unlinked.
  EXPECT_FALSE(graph.linked);
  using T = NodeKindTag;
  EXPECT_EQ(tags_of(graph), (std::vector<T>{T::transparent, T::layer, T::blend, T::layer, T::blend, T::output}));
  std::vector<uint32_t> ids;
  for (const Node& node : graph.nodes) ids.push_back(node.id);
  // Layer and output nodes keep their ids 0, 1 and 3. The linked blend 2 is gone; the transparent
  // base and the two new blends take 4, 5 and 6, counted up from the highest old id, 3.
  EXPECT_EQ(ids, (std::vector<uint32_t>{4, 0, 5, 1, 6, 3}));
  // Each edge is source, destination and input slot. Slot 0 of a blend takes what lies below and
  // slot 1 the layer: 4 and 0 meet in blend 5, then 5 and 1 in blend 6, which feeds the output.
  EXPECT_EQ(graph.edges, (std::vector<Edge>{{4, 5, 0}, {0, 5, 1}, {5, 6, 0}, {1, 6, 1}, {6, 3, 0}}));
  EXPECT_EQ(graph.nodes[0].node_type, "compositing.transparent");
  EXPECT_EQ(*graph.nodes[4].kind.get_if<NodeKind::Blend>(), (NodeKind::Blend{BlendMode::darken, 1.0f}));
  // Columns of 260; the base at -160, layers 240 apart, the rest the mean of their inputs.
  const std::vector<NodePosition> positions{{0, -160}, {0, 0}, {260, -80}, {0, 240}, {520, 80}, {780, 80}};
  // Worked through: the first blend's row is the mean of -160 and 0, so -80; the second's is the
  // mean of -80 and 240, so 80; the output has one input and stays at 80.
  for (size_t k = 0; k < positions.size(); ++k) EXPECT_EQ(graph.nodes[k].position, positions[k]) << k;
  EXPECT_TRUE(expanded->group_nodes.empty());
}

TEST(GroupExpansion, FiltersNeedAnEnabledGraphOrForce) {
  Expansion setup;
  // A reference, so the edits below reach the document that the later expand() calls read.
  Graph& graph = setup.document.compositing.graph;
  // Layer 0's chain gains an invert filter, node 7.
  graph.nodes.push_back(Node{"compositing.filter", 7, {}, NodeKind::Filter{FilterKind::invert, 1.0f}});
  graph.edges.push_back({0, 7, 0});
  // The layer's old edge into the blend now starts at the filter, making the chain 0 to 7 to 2.
  // The new edge 0 to 7 was added first but differs from the one replaced, so it is left alone.
  std::replace(graph.edges.begin(), graph.edges.end(), Edge{0, 2, 0}, Edge{7, 2, 0});
  const auto count_filters = [](const Graph& g) {
    return std::count_if(g.nodes.begin(), g.nodes.end(), [](const Node& n) { return n.kind.is<NodeKind::Filter>(); });
  };
  EXPECT_EQ(count_filters(setup.expand()->graph), 1);
  graph.enabled = false;
  EXPECT_EQ(count_filters(setup.expand()->graph), 0);
  setup.force = true;
  EXPECT_EQ(count_filters(setup.expand()->graph), 1);
}

TEST(GroupExpansion, GroupFactorsAndMasks) {
  Expansion setup;
  // Group 1 holds layer 2 and blends as a unit; group 2 is empty and passes through, and still
  // gets a node of its own.
  setup.tree.roots = {layer_item(1), group_item(1), group_item(2)};
  setup.tree.groups = {make_group(1, {layer_item(2)}), make_group(2, {}, GroupCompositing::kPassThrough)};
  setup.tree.groups[0].visible = false;
  setup.tree.groups[0].opacity = 200;
  setup.tree.groups[1].opacity = 128;
  auto expanded = setup.expand();
  ASSERT_TRUE(expanded.ok()) << expanded.error();
  // This refers into expanded, which is assigned again below, so it must not be read as the hidden
  // case after that.
  const Graph& hidden = expanded->graph;
  // Being hidden outweighs the stored opacity: the group is at 200, yet its blend gets a factor of
  // 0. group_nodes maps a group id to the id of the node that carries its factor.
  EXPECT_EQ(node_with_id(hidden, expanded->group_nodes.at(1)).kind, (NodeKind::Blend{BlendMode::normal, 0.0f}));
  EXPECT_EQ(node_with_id(hidden, expanded->group_nodes.at(2)).kind, (NodeKind::Mix{128.0f / 255.0f}));

  // An enabled mask on the isolated group: source and apply_mask, the blend opaque.
  setup.tree.groups[0].visible = true;
  setup.masks.next_id = 3;
  setup.masks.items = {MaskMetadata{{MaskOwnerKind::kGroup, 1}, 1}, MaskMetadata{{MaskOwnerKind::kGroup, 2}, 2}};
  // The pass-through group has a mask too, but a disabled one, so it should add no nodes.
  setup.masks.items[1].enabled = false;
  expanded = setup.expand();
  ASSERT_TRUE(expanded.ok()) << expanded.error();
  const Graph& masked = expanded->graph;
  const Node& blend = node_with_id(masked, expanded->group_nodes.at(1));
  // With the mask in place the blend no longer carries the group's own opacity: it reads 1
  // although the group is still at 200.
  EXPECT_EQ(blend.kind, (NodeKind::Blend{BlendMode::normal, 1.0f}));
  const auto source = std::find_if(masked.nodes.begin(), masked.nodes.end(),
                                   [](const Node& n) { return n.kind.is<NodeKind::MaskSource>(); });
  ASSERT_NE(source, masked.nodes.end());
  EXPECT_EQ(source->kind, NodeKind::MaskSource{1});
  EXPECT_EQ(source->node_type, "compositing.mask_source");
  // A group's mask: x -520; y 140 per enclosing group + 140 + the mean row of its layers (layer 2 at 240).
  EXPECT_EQ(source->position, (NodePosition{-520, 380}));
  // One source for two masks shows that the disabled one was left out.
  EXPECT_EQ(std::count_if(masked.nodes.begin(), masked.nodes.end(),
                          [](const Node& n) { return n.kind.is<NodeKind::MaskSource>(); }),
            1);
  EXPECT_EQ(node_with_id(masked, expanded->group_nodes.at(2)).kind.tag(), NodeKindTag::mix);
}

TEST(GroupExpansion, HiddenAdjustmentsExpandOnlyWhenForced) {
  Expansion setup;
  AdjustmentBody body = fixtures::levels_body();
  body.visible = false;
  setup.tree.adjustments = {Adjustment{1, body}};
  setup.tree.roots.push_back(adjustment_item(1));
  // The allocator stays above the highest adjustment id in use, here 1.
  setup.tree.next_adjustment_id = 2;
  auto plain = setup.expand();
  ASSERT_TRUE(plain.ok()) << plain.error();
  EXPECT_TRUE(plain->adjustment_nodes.empty());
  // The same six nodes as a flat tree of two layers: base, two layers, two blends and the output.
  EXPECT_EQ(plain->graph.nodes.size(), 6u);
  setup.force = true;
  auto forced = setup.expand();
  ASSERT_TRUE(forced.ok()) << forced.error();
  const Node& mix = node_with_id(forced->graph, forced->adjustment_nodes.at(1));
  // Forcing brings the effect into the graph but keeps it hidden: the mix has a factor of 0.
  EXPECT_EQ(mix.kind, (NodeKind::Mix{0.0f}));
  const auto effect = std::find_if(forced->graph.nodes.begin(), forced->graph.nodes.end(),
                                   [](const Node& n) { return n.kind.is<NodeKind::Levels>(); });
  ASSERT_NE(effect, forced->graph.nodes.end());
  EXPECT_EQ(effect->node_type, "adjustment.levels");
}

TEST(GroupExpansion, SharedAdjustmentsApplyToTheirLayers) {
  Expansion setup;
  AdjustmentBody body = fixtures::levels_body();
  // Targets are layer ids, not indices: 2 means the raster at index 1.
  body.target_layer_ids = std::vector<uint64_t>{2};
  setup.tree.adjustments = {Adjustment{1, body}};
  // The adjustment sits at the front of the roots, before both layers, yet its nodes are expected
  // in the chain of the layer it targets.
  setup.tree.roots.insert(setup.tree.roots.begin(), adjustment_item(1));
  setup.tree.next_adjustment_id = 2;
  auto expanded = setup.expand();
  ASSERT_TRUE(expanded.ok()) << expanded.error();
  using T = NodeKindTag;
  // Layer 2's chain: its layer node, the levels effect, the mix by opacity, then its blend.
  EXPECT_EQ(tags_of(expanded->graph),
            (std::vector<T>{T::transparent, T::layer, T::blend, T::layer, T::levels, T::mix, T::blend, T::output}));
  // A shared adjustment is applied inside layer chains, so it has no entry among the adjustments
  // that stand in the stack.
  EXPECT_TRUE(expanded->adjustment_nodes.empty());
}

TEST(GroupExpansion, RefusesWhatCannotExpand) {
  Expansion linked;
  // The output node takes the largest uint32_t, which leaves no higher id for new nodes. The edge
  // into it is changed as well, so the graph stays connected and the id limit is what fails.
  linked.document.compositing.graph.nodes[3].id = 4294967295u;
  linked.document.compositing.graph.edges.back().to = 4294967295u;
  EXPECT_EQ(failure_of(linked.expand()), "Node identity limit reached");

  Expansion unlinked;
  unlinked.document.compositing.graph.linked = false;
  EXPECT_EQ(failure_of(unlinked.expand()), "Groups require linked layer-filter composition");

  Expansion missing;
  // The document has layers 1 and 2 and the tree no groups or adjustments, so id 9 is unknown for
  // all three kinds. Replacing the last root each time leaves one bad item per check.
  missing.tree.roots.push_back(layer_item(9));
  EXPECT_EQ(failure_of(missing.expand()), "Missing group raster");
  missing.tree.roots.back() = group_item(9);
  EXPECT_EQ(failure_of(missing.expand()), "Group does not exist");
  missing.tree.roots.back() = adjustment_item(9);
  EXPECT_EQ(failure_of(missing.expand()), "Adjustment does not exist");
}

// A tree from a bad file whose groups hold each other stops at the walk's
// depth bound instead of recursing without end.
TEST(GroupExpansion, ACyclicTreeStopsAtTheDepthLimit) {
  Expansion setup;
  setup.tree.roots = {layer_item(1), layer_item(2), group_item(1)};
  // Group 1 holds group 2, which holds group 1 again. Both ids exist, so no lookup fails and the
  // depth bound has to end the walk.
  setup.tree.groups = {make_group(1, {group_item(2)}), make_group(2, {group_item(1)})};
  EXPECT_EQ(failure_of(setup.expand()), "Group depth limit reached");
}

}  // namespace
}  // namespace tavelu::engine
