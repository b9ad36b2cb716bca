#pragma once
// A document's compositing graph: nodes joined by edges, ending in one output.
// The model enforces only field widths and value sets; what a graph may hold
// is checked by validate_compositing_graph (engine/graph/validation.h).

#include <vector>

#include "engine/graph/edge.h"
#include "engine/graph/node.h"

namespace tavelu::engine {

struct Graph {
  bool enabled = false;
  // One chain per layer with per-layer filters and unit-opacity blends,
  // rebuilt when the layer list changes.
  bool linked = false;
  std::vector<Node> nodes;
  std::vector<Edge> edges;

  // Element by element in stored order; floats compare numerically.
  bool operator==(const Graph&) const = default;
};

Graph clone_graph(const Graph& graph);
bool compositing_graph_eq(const Graph& a, const Graph& b);

}  // namespace tavelu::engine
