// Linked graphs: reading as a stack, arrangement and rebuilding after layer list changes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/graph/default_graph.h"
#include "engine/graph/linked_graph.h"
#include "engine/graph/validation.h"
#include "graph_test_helpers.h"

namespace tavelu::engine {
namespace {

using namespace testing;

// The one message expected for each way a graph can fail to be a stack, from both
// validate_linked_graph and arrange_linked_graph. build_linked_graph returns it too when the
// current graph fails that check.
const std::string not_linked =
    "Linked graph must contain every layer exactly once in stack order, with per-layer filters and unit-opacity "
    "blends";

// Builds a node with a node type, unlike the node() helper, which leaves the type absent. The
// difference matters because graph comparisons include the type.
Node typed(const char* node_type, std::uint32_t id, NodeKind kind, float x, float y) {
  return Node{node_type, id, {x, y}, std::move(kind)};
}

// Three layers (ids 101, 102, 103 in the tests): layer 102 carries two
// filters (ids 10, 11), layer 103 one (id 12). Positions are arbitrary.
Graph three_layer_linked() {
  // Tests below edit this graph by list index, not by id, so the order of both lists matters:
  // nodes[6] is id 12 and edges[6] is {12, 4, 1}. On a blend, input 0 takes the stack beneath and
  // input 1 takes the layer's own chain.
  return graph(
      {
          typed("compositing.layer", 0, NodeKind::Layer{0}, 1, 1),
          typed("compositing.layer", 1, NodeKind::Layer{1}, 2, 2),
          typed("compositing.filter", 10, NodeKind::Filter{FilterKind::brightness, -0.5f}, 3, 3),
          typed("compositing.hsl", 11, NodeKind::Hsl{Hsl{30.0, 0.0, 0.0}}, 4, 4),
          typed("compositing.blend", 2, NodeKind::Blend{BlendMode::screen, 1.0f}, 5, 5),
          typed("compositing.layer", 3, NodeKind::Layer{2}, 6, 6),
          node(12, NodeKind::Quantization{{QuantizationEffect::posterize, 4}}, 7, 7),
          typed("compositing.blend", 4, NodeKind::Blend{BlendMode::overlay, 1.0f}, 8, 8),
          typed("compositing.output", 5, NodeKind::Output{}, 9, 9),
      },
      {{0, 2, 0}, {1, 10, 0}, {10, 11, 0}, {11, 2, 1}, {2, 4, 0}, {3, 12, 0}, {12, 4, 1}, {4, 5, 0}}, true, true);
}

// Document ids in stack order, matching the index in each Layer kind: Layer{0} reads 101, Layer{2}
// reads 103. These are separate from the node ids inside the graph.
const std::vector<std::uint64_t> old_ids{101, 102, 103};

// Keeps the order of the node list, so comparing the result checks where nodes were placed as well
// as which ones exist.
std::vector<std::uint32_t> ids_of(const Graph& g) {
  std::vector<std::uint32_t> ids;
  for (const Node& n : g.nodes) ids.push_back(n.id);
  return ids;
}

// Returns a reference into the given graph. A missing id records a failure and falls back to the
// first node, so the test goes on to its other checks; the graph must therefore have at least one
// node.
const Node& node_with_id(const Graph& g, std::uint32_t id) {
  for (const Node& n : g.nodes) {
    if (n.id == id) return n;
  }
  ADD_FAILURE() << "no node " << id;
  return g.nodes.front();
}

TEST(GraphLinked, DefaultGraphsReadBackAsStacks) {
  for (std::uint32_t count = 1; count <= 16; ++count) {
    SCOPED_TRACE(count);
    std::vector<std::uint32_t> modes(count, blend_mode_id(BlendMode::difference));
    const Graph g = default_linked_graph(modes);
    EXPECT_TRUE(g.linked);
    // The general validation and the stack reading are separate checks, and a default graph has to
    // pass both.
    ASSERT_TRUE(validate_compositing_graph(g, count, {}).ok());
    auto entries = validate_linked_graph(g, count);
    ASSERT_TRUE(entries.ok()) << entries.error();
    ASSERT_EQ(entries->size(), count);
    for (std::uint32_t k = 0; k < count; ++k) {
      const LinkedStackEntry& entry = (*entries)[k];
      EXPECT_TRUE(entry.filter_nodes.empty());
      EXPECT_EQ(entry.layer_node.kind, NodeKind(NodeKind::Layer{k}));
      // Default ids: layer k is 2k - 1 (0 for the bottom), its blend 2k.
      EXPECT_EQ(entry.layer_node.id, k == 0 ? 0u : 2 * k - 1);
      // Each layer has its own row, 280 apart, with row 0 for the bottom layer. For k = 3 the
      // layer is node 5 at (0, 840) and its blend is node 6 at (260, 840).
      EXPECT_EQ(entry.layer_node.position, (NodePosition{0.0f, 280.0f * static_cast<float>(k)}));
      // The bottom layer has nothing beneath it to blend with, so its entry has no blend. This
      // must hold before the blend is dereferenced below.
      ASSERT_EQ(entry.blend_node.has_value(), k > 0);
      if (k > 0) {
        EXPECT_EQ(entry.blend_node->id, 2 * k);
        EXPECT_EQ(entry.blend_node->position, (NodePosition{260.0f, 280.0f * static_cast<float>(k)}));
      }
    }
    // The output is the last node in the list and sits in the row of the top layer. Without
    // filters its column is 520 whatever the number of layers.
    EXPECT_EQ(g.nodes.back().position, (NodePosition{520.0f, 280.0f * static_cast<float>(count - 1)}));
  }
}

TEST(GraphLinked, OneLayerArranged) {
  const std::vector<std::uint32_t> modes{0};
  const Graph g = default_linked_graph(modes);
  ASSERT_EQ(g.nodes.size(), 2u);
  EXPECT_EQ(g.nodes[0].position, (NodePosition{0.0f, 0.0f}));
  // The blend column at 260 is left free even though a single layer has no blend.
  EXPECT_EQ(g.nodes[1].position, (NodePosition{520.0f, 0.0f}));
  EXPECT_EQ(g.edges, (std::vector<Edge>{{0, 1, 0}}));
}

TEST(GraphLinked, EntriesHoldChainsBottomFirst) {
  auto entries = validate_linked_graph(three_layer_linked(), 3);
  ASSERT_TRUE(entries.ok()) << entries.error();
  ASSERT_EQ(entries->size(), 3u);
  EXPECT_EQ((*entries)[0].layer_node.id, 0u);
  EXPECT_FALSE((*entries)[0].blend_node);
  EXPECT_EQ((*entries)[1].layer_node.id, 1u);
  // Filters are listed in the order the image passes through them, from the layer towards the
  // blend: 10 is fed by the layer, and 11 by 10.
  ASSERT_EQ((*entries)[1].filter_nodes.size(), 2u);
  EXPECT_EQ((*entries)[1].filter_nodes[0].id, 10u);
  EXPECT_EQ((*entries)[1].filter_nodes[1].id, 11u);
  EXPECT_EQ((*entries)[1].blend_node->id, 2u);
  ASSERT_EQ((*entries)[2].filter_nodes.size(), 1u);
  // Compares the whole node, so the entry must carry its position, its kind and its absent node
  // type as well as its id.
  EXPECT_EQ((*entries)[2].filter_nodes[0], three_layer_linked().nodes[6]);
  EXPECT_EQ((*entries)[2].blend_node->id, 4u);
}

// Columns are 260 apart, and the longest chain sets where the blends go. Two filters take 260 and
// 520, so every blend stands at 780 and the output at 1040. The top layer has one filter, yet its
// blend is also at 780, with column 520 empty in that row.
TEST(GraphLinked, ArrangementSpacesChainsByTheLongest) {
  Graph g = three_layer_linked();
  ASSERT_TRUE(arrange_linked_graph(g, 3).ok());
  const std::vector<NodePosition> expected{{0, 0},     {0, 280},   {260, 280}, {520, 280}, {780, 280},
                                           {0, 560},   {260, 560}, {780, 560}, {1040, 560}};
  ASSERT_EQ(g.nodes.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(g.nodes[i].position, expected[i]) << i;
}

// One way of breaking the three-layer graph. The name becomes part of the test name, change edits
// a fresh copy, and layer_count is the number asked for. Two cases leave the graph alone and ask
// for the wrong number instead.
struct NotLinkedCase {
  const char* name;
  std::function<void(Graph&)> change;
  std::uint64_t layer_count = 3;
};

class GraphNotLinked : public ::testing::TestWithParam<NotLinkedCase> {};
// Lets GoogleTest show a case by its name instead of dumping the bytes of the struct.
void PrintTo(const NotLinkedCase& c, std::ostream* os) { *os << c.name; }

TEST_P(GraphNotLinked, IsRefusedAndNothingMoves) {
  Graph g = three_layer_linked();
  GetParam().change(g);
  // Taken after the change, so the comparison at the end sees only what arrange_linked_graph might
  // have moved before it refused.
  const Graph before = g;
  auto read = validate_linked_graph(g, GetParam().layer_count);
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error(), not_linked);
  auto arranged = arrange_linked_graph(g, GetParam().layer_count);
  ASSERT_FALSE(arranged.ok());
  EXPECT_EQ(arranged.error(), not_linked);
  // Compared by position: a NaN opacity makes the graph unequal to itself.
  ASSERT_EQ(g.nodes.size(), before.nodes.size());
  for (std::size_t i = 0; i < g.nodes.size(); ++i) EXPECT_EQ(g.nodes[i].position, before.nodes[i].position);
}

// Indices refer to three_layer_linked: nodes[4] and nodes[7] are the two blends, edges[6] feeds
// the top blend's input 1, and edges[1] feeds filter 10. Changing the order of the lists there
// changes what these cases test. Names may hold only letters, digits and underscores and must be
// unique, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(
    Table, GraphNotLinked,
    ::testing::ValuesIn(std::vector<NotLinkedCase>{
        {"half_opacity_blend", [](Graph& g) { g.nodes[4].kind = NodeKind::Blend{BlendMode::screen, 0.5f}; }},
        {"nan_opacity_blend", [](Graph& g) { g.nodes[7].kind = NodeKind::Blend{BlendMode::normal, NAN}; }},
        {"extra_unread_node", [](Graph& g) { g.nodes.push_back(node(50, NodeKind::Transparent{})); }},
        {"chains_in_wrong_order",
         [](Graph& g) {
           // Both indices still occur exactly once; only their order in the stack is wrong.
           g.nodes[0].kind = NodeKind::Layer{1};
           g.nodes[1].kind = NodeKind::Layer{0};
         }},
        {"repeated_node_id", [](Graph& g) { g.nodes.push_back(g.nodes[5]); }},
        {"fewer_layers_than_asked", [](Graph&) {}, 4},
        {"more_layers_than_asked", [](Graph&) {}, 2},
        {"no_output", [](Graph& g) { g.nodes.pop_back(); }},
        {"output_unfed", [](Graph& g) { g.edges.pop_back(); }},
        {"blend_source_unfed", [](Graph& g) { g.edges.erase(g.edges.begin() + 6); }},
        {"filter_unfed", [](Graph& g) { g.edges.erase(g.edges.begin() + 1); }},
        {"mix_in_chain", [](Graph& g) { g.nodes[2].kind = NodeKind::Mix{1.0f}; }},
        {"chain_ends_in_transparent", [](Graph& g) { g.nodes[5].kind = NodeKind::Transparent{}; }},
        {"node_met_twice",
         [](Graph& g) {
           // The top blend's source is the layer below's chain again.
           g.edges[6] = {11, 4, 1};
           // Removes layer node 3 and filter 12, which no longer lie on the path back from the
           // output. Blend 4 then reaches 11, 10 and 1 through input 1 after they were already
           // reached through blend 2.
           g.nodes.erase(g.nodes.begin() + 5, g.nodes.begin() + 7);
         }},
    }),
    [](const ::testing::TestParamInfo<NotLinkedCase>& case_info) { return std::string(case_info.param.name); });

TEST(GraphLinked, LaterDuplicatesWinWhenReading) {
  // A second edge into the output's input 0 is the one followed.
  Graph g = three_layer_linked();
  // The added edge comes after {4, 5, 0}, so the output is read as fed by blend 2. Nodes 3, 12 and
  // 4 are then left out of the stack and the graph is refused.
  g.edges.push_back({2, 5, 0});
  EXPECT_FALSE(validate_linked_graph(g, 3).ok());
  Graph two = three_layer_linked();
  // The same edge placed in front loses to the later {4, 5, 0}, so the full stack is still found.
  two.edges.insert(two.edges.begin(), Edge{2, 5, 0});
  EXPECT_TRUE(validate_linked_graph(two, 3).ok());
}

// ---- Rebuilding -----------------------------------------------------------

Result<Graph, std::string> rebuild(const Graph& current, std::vector<std::uint64_t> new_ids,
                                   std::vector<std::uint32_t> modes,
                                   std::optional<LinkedFilterSource> source = std::nullopt,
                                   std::optional<std::uint64_t> reset = std::nullopt) {
  // The current graph is always taken to belong to old_ids. The modes go with new_ids: modes[k] is
  // for the layer at position k of the new list, and modes[0] has no effect because the bottom
  // layer has no blend.
  LinkedGraphRebuild request{modes, old_ids, new_ids, source, reset};
  return build_linked_graph(current, request);
}

TEST(GraphLinkedRebuild, SameListKeepsEverythingButRefreshesBlends) {
  auto rebuilt = rebuild(three_layer_linked(), {101, 102, 103}, {4, 5, 6});
  ASSERT_TRUE(rebuilt.ok()) << rebuilt.error();
  // Ids and positions are kept, since an unchanged layer list causes no new arrangement. Modes 5
  // and 6 turn into lighten and add. The edges are written in a new order, layer by layer: the
  // chain first, then the blend's inputs 0 and 1, and the output's edge last. That is why this
  // list differs from the one in three_layer_linked.
  Graph expected = graph(
      {
          typed("compositing.layer", 0, NodeKind::Layer{0}, 1, 1),
          typed("compositing.layer", 1, NodeKind::Layer{1}, 2, 2),
          typed("compositing.filter", 10, NodeKind::Filter{FilterKind::brightness, -0.5f}, 3, 3),
          typed("compositing.hsl", 11, NodeKind::Hsl{Hsl{30.0, 0.0, 0.0}}, 4, 4),
          typed("compositing.blend", 2, NodeKind::Blend{BlendMode::lighten, 1.0f}, 5, 5),
          typed("compositing.layer", 3, NodeKind::Layer{2}, 6, 6),
          node(12, NodeKind::Quantization{{QuantizationEffect::posterize, 4}}, 7, 7),
          typed("compositing.blend", 4, NodeKind::Blend{BlendMode::add, 1.0f}, 8, 8),
          typed("compositing.output", 5, NodeKind::Output{}, 9, 9),
      },
      {{1, 10, 0}, {10, 11, 0}, {0, 2, 0}, {11, 2, 1}, {3, 12, 0}, {2, 4, 0}, {12, 4, 1}, {4, 5, 0}}, true, true);
  EXPECT_EQ(*rebuilt, expected);
}

TEST(GraphLinkedRebuild, SwapKeepsFiltersAndIdsAndRearranges) {
  auto rebuilt = rebuild(three_layer_linked(), {102, 101, 103}, {0, 1, 2});
  ASSERT_TRUE(rebuilt.ok()) << rebuilt.error();
  // 102 moved to the bottom and lost blend 2; 101 moved up and got blend 13.
  Graph expected = graph(
      {
          typed("compositing.layer", 1, NodeKind::Layer{0}, 0, 0),
          typed("compositing.filter", 10, NodeKind::Filter{FilterKind::brightness, -0.5f}, 260, 0),
          typed("compositing.hsl", 11, NodeKind::Hsl{Hsl{30.0, 0.0, 0.0}}, 520, 0),
          typed("compositing.layer", 0, NodeKind::Layer{1}, 0, 280),
          typed("compositing.blend", 13, NodeKind::Blend{BlendMode::multiply, 1.0f}, 780, 280),
          typed("compositing.layer", 3, NodeKind::Layer{2}, 0, 560),
          node(12, NodeKind::Quantization{{QuantizationEffect::posterize, 4}}, 260, 560),
          typed("compositing.blend", 4, NodeKind::Blend{BlendMode::screen, 1.0f}, 780, 560),
          typed("compositing.output", 5, NodeKind::Output{}, 1040, 560),
      },
      {{1, 10, 0}, {10, 11, 0}, {11, 13, 0}, {0, 13, 1}, {3, 12, 0}, {13, 4, 0}, {12, 4, 1}, {4, 5, 0}}, true, true);
  EXPECT_EQ(*rebuilt, expected);
}

TEST(GraphLinkedRebuild, RemovedLayerTakesItsChainAlong) {
  auto rebuilt = rebuild(three_layer_linked(), {101, 103}, {0, 0});
  ASSERT_TRUE(rebuilt.ok()) << rebuilt.error();
  // Layer 102 takes nodes 1, 10, 11 and 2 with it. The longest chain left has one filter, so the
  // blend moves in to 520 and the output to 780. Layer 103 keeps blend 4 because it still isn't at
  // the bottom.
  Graph expected = graph(
      {
          typed("compositing.layer", 0, NodeKind::Layer{0}, 0, 0),
          typed("compositing.layer", 3, NodeKind::Layer{1}, 0, 280),
          node(12, NodeKind::Quantization{{QuantizationEffect::posterize, 4}}, 260, 280),
          typed("compositing.blend", 4, NodeKind::Blend{BlendMode::normal, 1.0f}, 520, 280),
          typed("compositing.output", 5, NodeKind::Output{}, 780, 280),
      },
      {{3, 12, 0}, {0, 4, 0}, {12, 4, 1}, {4, 5, 0}}, true, true);
  EXPECT_EQ(*rebuilt, expected);
}

TEST(GraphLinkedRebuild, AddedLayerGetsNewNodesAfterTheLargestId) {
  auto rebuilt = rebuild(three_layer_linked(), {101, 102, 103, 104}, {0, 0, 0, 9});
  ASSERT_TRUE(rebuilt.ok()) << rebuilt.error();
  // The new nodes stand before the output, which stays last and keeps id 5. Within a layer, ids
  // are given to the layer node first (13) and then to the blend (14).
  EXPECT_EQ(ids_of(*rebuilt), (std::vector<std::uint32_t>{0, 1, 10, 11, 2, 3, 12, 4, 13, 14, 5}));
  EXPECT_EQ(node_with_id(*rebuilt, 13).node_type, "compositing.layer");
  EXPECT_EQ(node_with_id(*rebuilt, 13).kind, NodeKind(NodeKind::Layer{3}));
  EXPECT_EQ(node_with_id(*rebuilt, 14).kind, NodeKind(NodeKind::Blend{BlendMode::linear_burn, 1.0f}));
  // Row 3 gives 3 * 280 = 840, and the longest chain still has two filters, so the blend column
  // remains 780.
  EXPECT_EQ(node_with_id(*rebuilt, 14).position, (NodePosition{780, 840}));
  EXPECT_EQ(node_with_id(*rebuilt, 5).position, (NodePosition{1040, 840}));
  EXPECT_TRUE(validate_linked_graph(*rebuilt, 4).ok());
}

TEST(GraphLinkedRebuild, CopiedLayerTakesCopiesOfTheSourceFilters) {
  const Graph current = three_layer_linked();
  // The pair names the layer to copy from, which is in the old list, and then the layer that
  // receives the copies, which is new.
  auto rebuilt = rebuild(current, {101, 102, 103, 105}, {0, 0, 0, 0}, LinkedFilterSource{102, 105});
  ASSERT_TRUE(rebuilt.ok()) << rebuilt.error();
  // New ids run along the copied chain: 13 for the layer, 14 and 15 for the filters, 16 for the
  // blend.
  EXPECT_EQ(ids_of(*rebuilt), (std::vector<std::uint32_t>{0, 1, 10, 11, 2, 3, 12, 4, 13, 14, 15, 16, 5}));
  // The copy's layer, its two filters (the source's types, as the
  // program labels them) and its blend.
  EXPECT_EQ(node_with_id(*rebuilt, 13).node_type, "compositing.layer");
  EXPECT_EQ(node_with_id(*rebuilt, 14).node_type, "compositing.filter");
  EXPECT_EQ(node_with_id(*rebuilt, 14).kind, current.nodes[2].kind);
  EXPECT_EQ(node_with_id(*rebuilt, 15).node_type, "compositing.hsl");
  EXPECT_EQ(node_with_id(*rebuilt, 15).kind, current.nodes[3].kind);
  EXPECT_EQ(node_with_id(*rebuilt, 16).node_type, "compositing.blend");
  // The source keeps its own nodes.
  EXPECT_EQ(node_with_id(*rebuilt, 10).node_type, "compositing.filter");
  EXPECT_EQ(node_with_id(*rebuilt, 10).kind, current.nodes[2].kind);
  EXPECT_EQ(node_with_id(*rebuilt, 11).node_type, "compositing.hsl");
  auto entries = validate_linked_graph(*rebuilt, 4);
  ASSERT_TRUE(entries.ok());
  EXPECT_EQ((*entries)[3].filter_nodes.size(), 2u);
}

// A copy's filter nodes are the source's nodes under new ids: each keeps its
// node type (absent stays absent) and kind, whatever its kind.
TEST(GraphLinkedRebuild, CopiedFiltersKeepEachSourceNodeType) {
  Levels levels;
  levels.input_black = 10;
  const std::vector<Node> chain = {
      typed("compositing.levels", 2, NodeKind::Levels{levels}, 10, 1),
      typed("compositing.curves", 3, NodeKind::Curves{default_curves()}, 20, 2),
      typed("compositing.hsl", 4, NodeKind::Hsl{Hsl{30.0, 0.0, 0.0}}, 30, 3),
      typed("compositing.posterize", 5, NodeKind::Quantization{{QuantizationEffect::posterize, 62}}, 40, 4),
      typed("compositing.threshold", 6, NodeKind::Quantization{{QuantizationEffect::threshold, 128}}, 50, 5),
      typed("compositing.filter", 7, NodeKind::Filter{FilterKind::contrast, 0.5f}, 60, 6),
      node(8, NodeKind::Hsl{Hsl{0.0, 10.0, 0.0}}, 70, 7),
  };
  // Starts with the bare layer. The loop then hangs each filter on the node before it, with below
  // holding the id of the last one, and the output is joined to the end of the chain.
  Graph current = graph({typed("compositing.layer", 0, NodeKind::Layer{0}, 0, 0)}, {}, true, true);
  std::uint32_t below = 0;
  for (const Node& filter : chain) {
    current.nodes.push_back(filter);
    current.edges.push_back({below, filter.id, 0});
    below = filter.id;
  }
  current.nodes.push_back(typed("compositing.output", 1, NodeKind::Output{}, 90, 0));
  current.edges.push_back({below, 1, 0});
  const std::vector<std::uint32_t> modes{0, 0};
  // This graph has a single layer, so it needs its own id lists in place of old_ids, which names
  // three.
  const std::vector<std::uint64_t> before{101};
  const std::vector<std::uint64_t> after{101, 105};
  auto rebuilt = build_linked_graph(current, {modes, before, after, LinkedFilterSource{101, 105}, std::nullopt});
  ASSERT_TRUE(rebuilt.ok()) << rebuilt.error();
  auto entries = validate_linked_graph(*rebuilt, 2);
  ASSERT_TRUE(entries.ok()) << entries.error();
  const std::vector<Node>& copies = (*entries)[1].filter_nodes;
  ASSERT_EQ(copies.size(), chain.size());
  for (std::size_t k = 0; k < chain.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(copies[k].node_type, chain[k].node_type);
    EXPECT_EQ(copies[k].kind, chain[k].kind);
    // The largest id in the source graph is 8, so a copy with a higher id can't collide with a
    // source node.
    EXPECT_GT(copies[k].id, 8u);
  }
  // The source chain keeps its nodes (only places are arranged anew).
  const std::vector<Node>& sources = (*entries)[0].filter_nodes;
  ASSERT_EQ(sources.size(), chain.size());
  for (std::size_t k = 0; k < chain.size(); ++k) {
    EXPECT_EQ(sources[k].id, chain[k].id);
    EXPECT_EQ(sources[k].node_type, chain[k].node_type);
  }
}

TEST(GraphLinkedRebuild, CopyOfALayerWithoutAChainIsBare) {
  // Layer 999 is not in the old list. That is not an error: the new layer simply gets its layer
  // node 13 and blend 14, with no filters.
  auto rebuilt = rebuild(three_layer_linked(), {101, 102, 103, 105}, {0, 0, 0, 0}, LinkedFilterSource{999, 105});
  ASSERT_TRUE(rebuilt.ok()) << rebuilt.error();
  EXPECT_EQ(ids_of(*rebuilt), (std::vector<std::uint32_t>{0, 1, 10, 11, 2, 3, 12, 4, 13, 14, 5}));
}

TEST(GraphLinkedRebuild, ResetDropsOnlyThatLayersFilters) {
  const Graph current = three_layer_linked();
  auto rebuilt = rebuild(current, {101, 102, 103}, {0, 2, 3}, std::nullopt, 102);
  ASSERT_TRUE(rebuilt.ok()) << rebuilt.error();
  // Only filters 10 and 11 of layer 102 are gone. Its layer node and blend keep their ids, and
  // filter 12 of layer 103 stays.
  EXPECT_EQ(ids_of(*rebuilt), (std::vector<std::uint32_t>{0, 1, 2, 3, 12, 4, 5}));
  // A reset leaves the layer list as it was, so nothing is rearranged, even though the longest
  // chain is now shorter.
  for (const Node& n : rebuilt->nodes) EXPECT_EQ(n.position, node_with_id(current, n.id).position) << n.id;
}

TEST(GraphLinkedRebuild, IdentityLimit) {
  Graph current = three_layer_linked();
  // Renames filter 12 to the largest 32-bit value, in the node and in both edges that mention it,
  // so the graph remains a valid stack but no higher id is left.
  current.nodes[6].id = 4294967295u;
  current.edges[5].to = 4294967295u;
  current.edges[6].from = 4294967295u;
  // The limit matters only when a node has to be created. Here every node already exists.
  EXPECT_TRUE(rebuild(current, {101, 102, 103}, {0, 0, 0}).ok());
  // Also needs no new id: 103 goes to the bottom and drops its blend, while 102 stays above the
  // bottom and keeps blend 2.
  EXPECT_TRUE(rebuild(current, {103, 102}, {0, 0}).ok());
  // Layer 101 leaves the bottom and has no blend to bring along, so one would have to be created
  // past the largest id.
  auto needs_blend = rebuild(current, {102, 101, 103}, {0, 0, 0});
  ASSERT_FALSE(needs_blend.ok());
  EXPECT_EQ(needs_blend.error(), "Node identity limit reached");
  auto needs_layer = rebuild(current, {101, 102, 103, 104}, {0, 0, 0, 0});
  ASSERT_FALSE(needs_layer.ok());
  EXPECT_EQ(needs_layer.error(), "Node identity limit reached");
}

TEST(GraphLinkedRebuild, CurrentGraphMustBeLinkedForTheOldList) {
  Graph current = three_layer_linked();
  // The layer list stays the same, yet the rebuild is refused: the current graph has to read as a
  // stack for the old list, and a blend at 0.9 opacity breaks that.
  current.nodes[4].kind = NodeKind::Blend{BlendMode::normal, 0.9f};
  auto rebuilt = rebuild(current, {101, 102, 103}, {0, 0, 0});
  ASSERT_FALSE(rebuilt.ok());
  EXPECT_EQ(rebuilt.error(), not_linked);
}

TEST(GraphLinkedRebuild, RebuiltGraphIsValidated) {
  // A filter that the validation refuses survives the rebuild and is reported.
  Graph current = three_layer_linked();
  // The graph is still a proper stack, so the refusal carries the parameter message and not the
  // one about linked graphs.
  current.nodes[2].kind = NodeKind::Filter{FilterKind::invert, -1.0f};
  auto rebuilt = rebuild(current, {101, 102, 103}, {0, 0, 0});
  ASSERT_FALSE(rebuilt.ok());
  EXPECT_EQ(rebuilt.error(), "Invalid filter parameters");
}

TEST(GraphLinkedRebuild, DefaultGraphsFollowAddRemoveAndReorder) {
  for (std::uint32_t count = 1; count <= 16; ++count) {
    SCOPED_TRACE(count);
    std::vector<std::uint32_t> modes(count, 0);
    std::vector<std::uint64_t> ids;
    for (std::uint64_t i = 0; i < count; ++i) ids.push_back(1000 + i);
    Graph g = default_linked_graph(modes);

    // Reverse the stack.
    std::vector<std::uint64_t> reversed(ids.rbegin(), ids.rend());
    // Starts from the default graph, whose layers are in the order of ids. With one layer the
    // reversed list is the same list.
    auto reordered = build_linked_graph(g, {modes, ids, reversed, std::nullopt, std::nullopt});
    ASSERT_TRUE(reordered.ok()) << reordered.error();
    ASSERT_TRUE(validate_compositing_graph(*reordered, count, {}).ok());
    // The old bottom layer node (id 0) now reads the top index.
    EXPECT_EQ(node_with_id(*reordered, 0).kind, NodeKind(NodeKind::Layer{count - 1}));

    // Drop the bottom layer when there is more than one.
    if (count > 1) {
      // Leaves out the last entry of the reversed list, id 1000. It was the bottom layer of the
      // default graph and is at the top after the reversal.
      std::vector<std::uint64_t> fewer(reversed.begin(), reversed.end() - 1);
      std::vector<std::uint32_t> fewer_modes(count - 1, 0);
      // The starting point is now the reordered graph, so the old list passed along must be
      // reversed and not ids.
      auto removed = build_linked_graph(*reordered, {fewer_modes, reversed, fewer, std::nullopt, std::nullopt});
      ASSERT_TRUE(removed.ok()) << removed.error();
      // A stack of n layers without filters has n layer nodes, n - 1 blends and one output, 2n in
      // all. With count 4, three layers remain and make 6 nodes.
      EXPECT_EQ(removed->nodes.size(), 2u * (count - 1));
      EXPECT_TRUE(validate_linked_graph(*removed, count - 1).ok());
    }

    // Add one on top, up to the document's 16 layers.
    if (count < 16) {
      std::vector<std::uint64_t> more = reversed;
      // Differs from all the ids above, which run from 1000 to at most 1015, so it counts as a new
      // layer.
      more.push_back(5000);
      std::vector<std::uint32_t> more_modes(count + 1, 3);
      auto added = build_linked_graph(*reordered, {more_modes, reversed, more, std::nullopt, std::nullopt});
      ASSERT_TRUE(added.ok()) << added.error();
      EXPECT_TRUE(validate_compositing_graph(*added, count + 1, {}).ok());
    }
  }
}

}  // namespace
}  // namespace tavelu::engine
