#pragma once
// Building a flat graph from a linked one: copied nodes keep their ids, new
// nodes draw ids from a counter that starts above the source's largest id.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "common/result.h"
#include "engine/graph/graph.h"

namespace tavelu::engine::detail {

class GraphBuilder {
 public:
  GraphBuilder(const Graph& source, bool enabled, bool linked);

  // A new node with the next id; "Node identity limit reached" past u32.
  Result<uint32_t, std::string> add(NodeKind kind, std::string node_type);
  // A new node of the type its kind names (node_type_for_kind).
  Result<uint32_t, std::string> add(NodeKind kind);
  // A copy with its own id, type and position.
  uint32_t copy(const Node& node);
  void connect(uint32_t from, uint32_t to, uint32_t input);

  Graph take() { return std::move(graph_); }
  Graph& graph() { return graph_; }

 private:
  Graph graph_;
  uint64_t next_id_ = 0;
};

// Where one node goes, given its column (0 without inputs, else one more than
// its inputs' largest) and the mean y of its inputs (none without inputs).
using PlaceNode = std::function<NodePosition(const Node& node, uint64_t column, std::optional<float> mean_input_y)>;

// Places every node in list order; inputs always come before their consumers.
void lay_out(Graph& graph, const PlaceNode& place);

}  // namespace tavelu::engine::detail
