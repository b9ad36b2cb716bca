// Default stack graphs: node ids, kinds, positions and edges for small stacks.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/graph/default_graph.h"
#include "engine/graph/validation.h"

namespace tavelu::engine {
namespace {

// One row for each node, in the order of the graph's list. The type string and the kind are stored
// apart in a node, so both are listed and compared.
struct ExpectedNode {
  const char* node_type;
  std::uint32_t id;
  float x;
  float y;
  NodeKind kind;
};

void expect_nodes(const Graph& graph, const std::vector<ExpectedNode>& expected) {
  // Guards the indexing below. A failed ASSERT leaves only this helper, so the calling test still
  // goes on to compare its edges.
  ASSERT_EQ(graph.nodes.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    const Node& node = graph.nodes[i];
    // The expected text is wrapped in an optional, so a node without a type fails here instead of
    // being read through.
    EXPECT_EQ(node.node_type, std::optional<std::string>(expected[i].node_type));
    EXPECT_EQ(node.id, expected[i].id);
    EXPECT_EQ(node.position.x, expected[i].x);
    EXPECT_EQ(node.position.y, expected[i].y);
    EXPECT_TRUE(node_kind_eq(node.kind, expected[i].kind));
  }
}

TEST(GraphDefault, OneLayerIsLayerIntoOutput) {
  const std::vector<std::uint32_t> modes{0};
  const Graph graph = build_default_layer_graph(modes);
  EXPECT_TRUE(graph.enabled);
  EXPECT_FALSE(graph.linked);
  expect_nodes(graph, {{"compositing.layer", 0, 0, 20, NodeKind::Layer{0}},
                       {"compositing.output", 1, 240, 0, NodeKind::Output{}}});
  // By position an edge is the source node, the target node and the input it enters.
  EXPECT_EQ(graph.edges, (std::vector<Edge>{{0, 1, 0}}));
}

TEST(GraphDefault, ThreeLayersCarryTheUpperLayersBlendModes) {
  // Bottom layer's mode is not a graph parameter.
  const std::vector<std::uint32_t> modes{5, 1, 2};
  // The 5 of the bottom layer appears in no expected node. Modes 1 and 2 reach the blends of their
  // layers as multiply and screen.
  const Graph graph = build_default_layer_graph(modes);
  expect_nodes(graph, {{"compositing.layer", 0, 0, 20, NodeKind::Layer{0}},
                       {"compositing.layer", 1, 240, 260, NodeKind::Layer{1}},
                       {"compositing.blend", 2, 240, 0, NodeKind::Blend{BlendMode::multiply, 1.0f}},
                       {"compositing.layer", 3, 480, 260, NodeKind::Layer{2}},
                       {"compositing.blend", 4, 480, 0, NodeKind::Blend{BlendMode::screen, 1.0f}},
                       {"compositing.output", 5, 720, 0, NodeKind::Output{}}});
  // Each blend takes the result so far on input 0 and its own layer on input 1, so swapping the
  // last numbers would turn the stack over. Node 2 feeds node 4, and node 4 the output.
  EXPECT_EQ(graph.edges, (std::vector<Edge>{{0, 2, 0}, {1, 2, 1}, {2, 4, 0}, {3, 4, 1}, {4, 5, 0}}));
}

TEST(GraphDefault, OneToSixteenLayersValidateAndCompile) {
  for (std::uint32_t count = 1; count <= 16; ++count) {
    SCOPED_TRACE(count);
    std::vector<std::uint32_t> modes;
    // Wrapping by blend_mode_count keeps each mode valid however many layers there are.
    for (std::uint32_t i = 0; i < count; ++i) modes.push_back(i % blend_mode_count);
    const Graph graph = build_default_layer_graph(modes);
    auto steps = validate_compositing_graph(graph, count, {});
    ASSERT_TRUE(steps.ok()) << steps.error();
    // Layer 0, then (layer i, blend) per upper layer, then the output.
    ASSERT_EQ(steps->size(), 2u * count);
    // Steps refer to earlier steps by index. With three layers the list is layer 0, layer 1, blend
    // of steps 0 and 1, layer 2, blend of steps 2 and 3, and the output of step 4.
    EXPECT_EQ(steps->front(), (GraphStep{0, 0, 0, 0, 1.0f}));
    for (std::uint32_t i = 1; i < count; ++i) {
      EXPECT_EQ((*steps)[2 * i - 1], (GraphStep{0, i, 0, 0, 1.0f}));
      // The lower input, 2 * i - 2, is the previous blend, or layer 0 when i is 1; the upper one
      // is the layer step just before.
      EXPECT_EQ((*steps)[2 * i], (GraphStep{2, 2 * i - 2, 2 * i - 1, i % blend_mode_count, 1.0f}));
    }
    // The output reads the last step ahead of it, which for a single layer is step 0, the layer
    // itself.
    EXPECT_EQ(steps->back(), (GraphStep{3, 2 * count - 2, 0, 0, 1.0f}));
  }
}

TEST(GraphDefault, NoLayersGiveAGraphThatValidationRefuses) {
  // Both builders return a graph for an empty stack instead of failing, so it is validation that
  // has to catch the unconnected output.
  for (const Graph& graph : {build_default_layer_graph({}), default_linked_graph({})}) {
    auto steps = validate_compositing_graph(graph, 0, {});
    ASSERT_FALSE(steps.ok());
    EXPECT_EQ(steps.error(), "Input of Canvas Output is not connected");
  }
}

}  // namespace
}  // namespace tavelu::engine
