#pragma once
// One node of a compositing graph.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/graph/node_kind.h"

namespace tavelu::engine {

// A place in the graph editor's plane.
struct NodePosition {
  float x = 0.0f;
  float y = 0.0f;

  bool operator==(const NodePosition&) const = default;
};

struct Node {
  // Identifier of the node type the node was made from, such as "compositing.blend".
  std::optional<std::string> node_type;
  // Unique within the graph; edges name nodes by it.
  std::uint32_t id = 0;
  NodePosition position;
  NodeKind kind;

  bool operator==(const Node&) const = default;
};

}  // namespace tavelu::engine
