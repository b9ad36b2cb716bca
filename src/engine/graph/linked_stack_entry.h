#pragma once
// One raster layer's part of a linked graph.

#include <optional>
#include <vector>

#include "engine/graph/node.h"

namespace tavelu::engine {

struct LinkedStackEntry {
  // Filter-like nodes, from the one fed by the layer node upward.
  std::vector<Node> filter_nodes;
  // Kind layer {index = the entry's position in the stack}.
  Node layer_node;
  // Puts this chain over the result below; absent for the bottom entry.
  std::optional<Node> blend_node;

  bool operator==(const LinkedStackEntry&) const = default;
};

}  // namespace tavelu::engine
