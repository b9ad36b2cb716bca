/*
 * Assembles a new graph node by node and then assigns positions. Nodes must be appended after the
 * nodes that feed them, because lay_out makes a single pass over the list and reads the column and
 * row of each input from what it has already placed.
 */
#include "engine/composition/detail/graph_builder.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <vector>

#include "engine/graph/node_type.h"

namespace tavelu::engine::detail {
namespace {

// One past the largest 32-bit id, so 4294967295 can still be issued.
constexpr uint64_t kNodeIdLimit = uint64_t{1} << 32;

}  // namespace

GraphBuilder::GraphBuilder(const Graph& source, bool enabled, bool linked) {
  graph_.enabled = enabled;
  graph_.linked = linked;
  if (!source.nodes.empty()) {
    const auto largest = std::max_element(source.nodes.begin(), source.nodes.end(),
                                          [](const Node& a, const Node& b) { return a.id < b.id; });
    // Widened before adding: a largest id of 4294967295 gives 4294967296, which add refuses,
    // instead of wrapping to 0 and colliding. An empty source starts at 0.
    next_id_ = uint64_t{largest->id} + 1;
  }
}

Result<uint32_t, std::string> GraphBuilder::add(NodeKind kind, std::string node_type) {
  if (next_id_ >= kNodeIdLimit) return fail(std::string("Node identity limit reached"));
  const auto id = static_cast<uint32_t>(next_id_++);
  graph_.nodes.push_back(Node{std::move(node_type), id, {}, std::move(kind)});
  return id;
}

Result<uint32_t, std::string> GraphBuilder::add(NodeKind kind) {
  // Read into a local first, because the kind is moved from in the next call.
  std::string node_type = node_type_for_kind(kind);
  return add(std::move(kind), std::move(node_type));
}

// Neither advances the counter nor looks for duplicates; copying a node twice repeats its id.
uint32_t GraphBuilder::copy(const Node& node) {
  graph_.nodes.push_back(node);
  return node.id;
}

void GraphBuilder::connect(uint32_t from, uint32_t to, uint32_t input) {
  graph_.edges.push_back(Edge{from, to, input});
}

void lay_out(Graph& graph, const PlaceNode& place) {
  // Inputs of each node in port order.
  std::unordered_map<uint32_t, std::map<uint32_t, uint32_t>> inputs;
  for (const Edge& edge : graph.edges) inputs[edge.to][edge.input] = edge.from;
  std::unordered_map<uint32_t, uint64_t> columns;
  std::unordered_map<uint32_t, float> rows;
  for (Node& node : graph.nodes) {
    uint64_t column = 0;
    std::optional<float> mean_y;
    if (auto found = inputs.find(node.id); found != inputs.end() && !found->second.empty()) {
      float sum = 0.0f;
      for (const auto& [port, from] : found->second) {
        // Inputs in columns 0 and 2 with rows 0 and 240 give column 3 and a mean of 120.
        column = std::max(column, columns[from] + 1);
        sum += rows[from];
      }
      mean_y = sum / static_cast<float>(found->second.size());
    }
    node.position = place(node, column, mean_y);
    columns[node.id] = column;
    rows[node.id] = node.position.y;
  }
}

}  // namespace tavelu::engine::detail
