// The limits every workflow graph accepted into a document meets, and graph
// equality.

#include "engine/workflow/workflow_limits.h"

#include <gtest/gtest.h>

#include <string>

#include "common/json/json.h"
#include "engine/forms/workflow_graph.h"

namespace tavelu::engine {
namespace {

// Checks which graphs validate_workflow_graph accepts, mostly with pairs that sit on a limit and
// just past it. outcome turns the result into "ok" or the fault text, so each case compares one
// string with the three messages here. The last test covers equality, which takes in order,
// positions and parameters.
const std::string limits = "Graph version, node count or size exceeds limits";
const std::string node_fault = "Invalid node ID, position or parameters";
const std::string edge_fault = "Invalid or duplicate edge reference";

// The defaults make a valid node, so a case spells out only the part it is about.
WorkflowNode node(uint32_t id, std::string type = "t", std::array<float, 2> position = {0.0f, 0.0f}) {
  return WorkflowNode{id, std::move(type), position, json::Value::object()};
}

std::string outcome(const WorkflowGraph& graph) {
  auto valid = validate_workflow_graph(graph);
  return valid.ok() ? "ok" : valid.error();
}

TEST(WorkflowLimits, TheDefaultGraphIsValidAndItsTextIs35Bytes) {
  const WorkflowGraph graph;
  EXPECT_EQ(outcome(graph), "ok");
  std::string text;
  ASSERT_TRUE(write_text(graph, text).ok());
  EXPECT_EQ(text, R"({"version":1,"nodes":[],"edges":[]})");
  EXPECT_EQ(text.size(), 35u);
  EXPECT_EQ(measure_workflow_graph_size(graph), 35u);
}

TEST(WorkflowLimits, CountsVersionAndSize) {
  // Ids start at 0, which is a valid id.
  const auto with_nodes = [](uint32_t count) {
    WorkflowGraph graph;
    for (uint32_t id = 0; id < count; ++id) graph.nodes.push_back(node(id));
    return graph;
  };
  const auto with_edges = [&](uint32_t count) {
    WorkflowGraph graph = with_nodes(128);
    // Every edge ends at node 0, so the output name keeps them distinct: edge 0 leaves node 0 by
    // out0 and edge 128 leaves it by out1. The 513th edge is unique too, and only the count can be
    // at fault.
    for (uint32_t i = 0; i < count; ++i) graph.edges.push_back(WorkflowEdge{i % 128, "out" + std::to_string(i / 128), 0, "in"});
    return graph;
  };
  EXPECT_EQ(outcome(with_nodes(128)), "ok");
  EXPECT_EQ(outcome(with_nodes(129)), limits);
  EXPECT_EQ(outcome(with_edges(512)), "ok");
  EXPECT_EQ(outcome(with_edges(513)), limits);
  for (uint32_t version : {0u, 2u}) {
    WorkflowGraph graph;
    graph.version = version;
    EXPECT_EQ(outcome(graph), limits) << version;
  }
  // One node whose string parameter brings the text to the limit exactly.
  WorkflowGraph sized = with_nodes(1);
  sized.nodes[0].parameters = json::Value{{"p", ""}};
  // The size with an empty string is the fixed part. Each x adds one byte, as it needs no
  // escaping, so a string of limit minus base bytes lands exactly on the limit.
  const uint64_t base = measure_workflow_graph_size(sized);
  sized.nodes[0].parameters = json::Value{{"p", std::string(kMaxWorkflowGraphBytes - base, 'x')}};
  EXPECT_EQ(measure_workflow_graph_size(sized), kMaxWorkflowGraphBytes);
  EXPECT_EQ(outcome(sized), "ok");
  sized.nodes[0].parameters = json::Value{{"p", std::string(kMaxWorkflowGraphBytes - base + 1, 'x')}};
  EXPECT_EQ(outcome(sized), limits);
}

TEST(WorkflowLimits, NodesAndEdges) {
  struct Case {
    const char* name;
    std::vector<WorkflowNode> nodes;
    std::vector<WorkflowEdge> edges;
    std::string expected;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const auto with_parameters = [](json::Value parameters) {
    WorkflowNode n = node(1);
    n.parameters = std::move(parameters);
    return n;
  };
  // Near a million, 32-bit floats are 0.0625 apart, so 1000000.1 is stored as 1000000.125 and lies
  // past the bound. Edges are equal only if all four fields match, and an edge may join a node to
  // itself.
  const std::vector<Case> cases = {
      {"id 0", {node(0)}, {}, "ok"},
      {"repeated id", {node(5), node(5)}, {}, node_fault},
      {"200-byte type", {node(1, std::string(200, 't'))}, {}, "ok"},
      {"201-byte type", {node(1, std::string(201, 't'))}, {}, node_fault},
      {"empty type", {node(1, "")}, {}, "ok"},
      {"coordinates at the bounds", {node(1, "t", {1000000.0f, -1000000.0f})}, {}, "ok"},
      {"1000000.1 as a float", {node(1, "t", {1000000.1f, 0.0f})}, {}, node_fault},
      {"infinite", {node(1, "t", {0.0f, inf})}, {}, node_fault},
      {"parameters []", {with_parameters(json::Value::array())}, {}, node_fault},
      {"parameters null", {with_parameters(nullptr)}, {}, node_fault},
      {"parameters 3", {with_parameters(3)}, {}, node_fault},
      {"self edge", {node(1)}, {{1, "o", 1, "i"}}, "ok"},
      {"edge to an absent node", {node(1)}, {{1, "o", 12, "i"}}, edge_fault},
      {"edge from an absent node", {node(1)}, {{12, "o", 1, "i"}}, edge_fault},
      {"edges differing in input", {node(1), node(2)}, {{1, "o", 2, "a"}, {1, "o", 2, "b"}}, "ok"},
      {"repeated edge", {node(1), node(2)}, {{1, "o", 2, "a"}, {1, "o", 2, "a"}}, edge_fault},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkflowGraph graph;
    graph.nodes = c.nodes;
    graph.edges = c.edges;
    EXPECT_EQ(outcome(graph), c.expected);
  }
  // A position beyond the 32-bit range never gets this far: the reader
  // refuses it.
  auto read = read_value<WorkflowGraph>(
      json::parse(R"({"version":1,"nodes":[{"id":1,"type":"t","position":[1e39,0]}],"edges":[]})").value());
  // The largest 32-bit float is about 3.4e38, so 1e39 has no finite value in a position.
  ASSERT_FALSE(read.ok());
}

TEST(WorkflowLimits, GraphsAreEqualInOrderOnly) {
  WorkflowGraph graph;
  graph.nodes = {node(1), node(2)};
  graph.edges = {{1, "o", 2, "i"}};
  const WorkflowGraph copy = graph;
  EXPECT_TRUE(copy == graph);
  WorkflowGraph swapped = graph;
  // The same nodes in another order make a different graph, although the edges refer to them by
  // id.
  std::swap(swapped.nodes[0], swapped.nodes[1]);
  EXPECT_FALSE(swapped == graph);
  WorkflowGraph moved = graph;
  moved.nodes[0].position[0] = 0.5f;
  EXPECT_FALSE(moved == graph);
  WorkflowGraph reparameterised = graph;
  // Changes the second node, so the comparison has to look beyond the first.
  reparameterised.nodes[1].parameters = json::Value{{"a", 1}};
  EXPECT_FALSE(reparameterised == graph);
}

}  // namespace
}  // namespace tavelu::engine
