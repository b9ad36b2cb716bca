// The linked graph of a masked document rebuilt with mask nodes, and the
// visibility of an adjustment through its groups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "composition_fixtures.h"
#include "engine/composition/mask_composition.h"
#include "result_text.h"

namespace tavelu::engine {
namespace {

// Rebuilds the compositing graphs of small layered documents with masks added and compares nodes,
// edges and positions with values worked out by hand. `Masked` pairs a document with a separate
// mask list; a test changes either one and then calls `build`, which derives IDs, modes and
// opacities from the document again, so earlier edits are seen. The visibility tests need no
// graph: they ask whether an adjustment is shown, given its own flag and the groups around it.
struct Masked {
  Document document = fixtures::layered_document(2);
  std::vector<MaskMetadata> masks;

  Result<Graph, std::string> build() {
    const std::vector<uint64_t> ids = layer_ids_of(document.layers.records);
    const std::vector<uint32_t> modes = raster_blend_modes(document);
    const std::vector<uint8_t> opacities = raster_opacities(document);
    return build_mask_composition({document.compositing.graph, ids, modes, opacities, masks});
  }
};

// Sets only the owner and the mask ID. The other properties keep their defaults, under which a
// layer mask is enabled.
MaskMetadata mask_of(MaskOwnerKind kind, uint64_t owner, uint64_t id) { return MaskMetadata{{kind, owner}, id}; }

TEST(MaskComposition, TopLayerThroughApplyMask) {
  Masked masked;
  masked.document.layers.rasters[1].opacity = 128;
  masked.document.layers.rasters[1].blend_mode = 1;
  // Makes the graph again after the blend mode has changed; otherwise its blend node would still
  // hold the earlier mode.
  masked.document.compositing.graph = default_linked_graph(raster_blend_modes(masked.document));
  // Owners are named by layer ID, nodes by index: ID 2 is `rasters[1]` and appears as `Layer{1}`.
  masked.masks = {mask_of(MaskOwnerKind::kLayer, 2, 7)};
  auto graph = masked.build();
  ASSERT_TRUE(graph.ok()) << graph.error();
  std::vector<std::pair<uint32_t, NodeKind>> nodes;
  // In the expected list the opacity of 128 sits in the apply_mask node as 128/255 and the blend
  // holds 1, so the opacity is not applied twice.
  for (const Node& node : graph->nodes) nodes.emplace_back(node.id, node.kind);
  // New ids are the old largest (3) + 1 and + 2.
  EXPECT_EQ(nodes, (std::vector<std::pair<uint32_t, NodeKind>>{{0, NodeKind::Layer{0}},
                                                                {1, NodeKind::Layer{1}},
                                                                {4, NodeKind::MaskSource{7}},
                                                                {5, NodeKind::ApplyMask{128.0f / 255.0f}},
                                                                {2, NodeKind::Blend{BlendMode::multiply, 1.0f}},
                                                                {3, NodeKind::Output{}}}));
  // An edge reads from, to, input. The layer enters node 5 at input 0 and its mask at input 1;
  // node 5 then takes the layer's place at input 1 of the blend.
  EXPECT_EQ(graph->edges, (std::vector<Edge>{{1, 5, 0}, {4, 5, 1}, {0, 2, 0}, {5, 2, 1}, {2, 3, 0}}));
  EXPECT_EQ(graph->nodes[2].node_type, "compositing.mask_source");
  EXPECT_EQ(graph->nodes[3].node_type, "compositing.apply_mask");
  EXPECT_FALSE(graph->linked);
  EXPECT_TRUE(graph->enabled);
  // Layers 280 apart; the mask source at -260, 140 below its layer's row.
  const std::vector<NodePosition> positions{{0, 0}, {0, 280}, {-260, 420}, {260, 350}, {520, 175}, {780, 175}};
  // Joining nodes sit halfway between their inputs: 350 is the middle of 280 and 420, and 175 the
  // middle of 0 and 350.
  for (size_t k = 0; k < positions.size(); ++k) EXPECT_EQ(graph->nodes[k].position, positions[k]) << k;
}

TEST(MaskComposition, MaskedBottomLayerFeedsTheBackdrop) {
  Masked masked;
  masked.masks = {mask_of(MaskOwnerKind::kLayer, 1, 1)};
  auto graph = masked.build();
  ASSERT_TRUE(graph.ok()) << graph.error();
  // The apply_mask node (id 5) is the backdrop of the blend.
  EXPECT_NE(std::find(graph->edges.begin(), graph->edges.end(), Edge{5, 2, 0}), graph->edges.end());
}

TEST(MaskComposition, OnlyEnabledLayerMasksAddNodes) {
  Masked masked;
  // The group and the adjustment share the number 2 with a layer, so the owner kind must be
  // compared as well as the ID.
  masked.masks = {mask_of(MaskOwnerKind::kLayer, 1, 1), mask_of(MaskOwnerKind::kGroup, 2, 2),
                  mask_of(MaskOwnerKind::kAdjustment, 2, 3)};
  masked.masks[0].enabled = false;
  auto graph = masked.build();
  ASSERT_TRUE(graph.ok()) << graph.error();
  EXPECT_EQ(graph->nodes.size(), 4u);
}

TEST(MaskComposition, ADisabledGraphDropsTheFilters) {
  Masked masked;
  Graph& graph = masked.document.compositing.graph;
  graph.nodes.push_back(Node{"compositing.filter", 9, {}, NodeKind::Filter{FilterKind::grayscale, 1.0f}});
  graph.edges.push_back({1, 9, 0});
  // Puts the filter between layer node 1 and the blend: the edge into input 1 of the blend now
  // starts at node 9.
  std::replace(graph.edges.begin(), graph.edges.end(), Edge{1, 2, 1}, Edge{9, 2, 1});
  masked.masks = {mask_of(MaskOwnerKind::kLayer, 2, 1)};
  // Four original nodes, the filter and two mask nodes make 7. Disabling the graph below takes
  // away the filter but keeps the mask nodes, which leaves 6.
  EXPECT_EQ(masked.build()->nodes.size(), 7u);
  graph.enabled = false;
  auto without = masked.build();
  ASSERT_TRUE(without.ok()) << without.error();
  EXPECT_EQ(without->nodes.size(), 6u);
  EXPECT_FALSE(without->enabled);
}

TEST(MaskComposition, Refusals) {
  Masked unlinked;
  unlinked.document.compositing.graph.linked = false;
  EXPECT_EQ(failure_of(unlinked.build()), "Raster masks require matching linked layer composition");

  Masked full;
  full.document.compositing.graph.nodes[3].id = 4294967295u;
  full.document.compositing.graph.edges.back().to = 4294967295u;
  // The largest 32-bit node ID does no harm while no node has to be added. With a mask, the next
  // ID would overflow, and the build is refused.
  EXPECT_TRUE(full.build().ok());
  full.masks = {mask_of(MaskOwnerKind::kLayer, 2, 1)};
  EXPECT_EQ(failure_of(full.build()), "Node identity limit reached");
}

// An adjustment at the bottom of `depth` nested visible groups.
Document adjustment_under(uint64_t depth) {
  Document document = fixtures::layered_document(1);
  GroupTree tree = fixtures::flat_tree(document);
  tree.roots.push_back(fixtures::group_item(1));
  // Chains the groups by ID: for a depth of 3, group 1 holds 2, 2 holds 3 and 3 holds the
  // adjustment. The depth must be at least 1, since the root item refers to group 1.
  for (uint64_t id = 1; id <= depth; ++id) {
    tree.groups.push_back(
        fixtures::make_group(id, {id == depth ? fixtures::adjustment_item(1) : fixtures::group_item(id + 1)}));
  }
  tree.adjustments.push_back(Adjustment{1, fixtures::levels_body()});
  tree.next_adjustment_id = 2;
  document.layers.groups = std::move(tree);
  return document;
}

TEST(AdjustmentVisibility, ThroughAtMostEightGroups) {
  EXPECT_TRUE(adjustment_effectively_visible(adjustment_under(8), 1));
  // A ninth group makes the adjustment count as hidden, although each group is visible.
  EXPECT_FALSE(adjustment_effectively_visible(adjustment_under(9), 1));
  Document hidden_group = adjustment_under(3);
  hidden_group.layers.groups->groups[1].visible = false;
  EXPECT_FALSE(adjustment_effectively_visible(hidden_group, 1));
  Document at_root = fixtures::layered_document(1);
  fixtures::put_adjustment(at_root, fixtures::levels_body());
  EXPECT_TRUE(adjustment_effectively_visible(at_root, 1));
  // An unknown adjustment ID gives false and not a failure.
  EXPECT_FALSE(adjustment_effectively_visible(at_root, 2));
  at_root.layers.groups->adjustments[0].body.visible = false;
  EXPECT_FALSE(adjustment_effectively_visible(at_root, 1));
}

}  // namespace
}  // namespace tavelu::engine
