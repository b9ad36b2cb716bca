/*
 * Builds graph values for tests: the per-kind builders all go through node(), and graph() gathers
 * nodes and edges without checking them, so refused graphs can be built as easily as valid ones.
 */
#pragma once
// Small builders for graphs in tests.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/graph/graph.h"

namespace tavelu::engine::testing {

inline Node node(std::uint32_t id, NodeKind kind, float x = 0.0f, float y = 0.0f) {
  // The node type stays empty; a test that needs one sets it or builds the Node directly.
  return Node{std::nullopt, id, {x, y}, std::move(kind)};
}
inline Node layer(std::uint32_t id, std::uint64_t index) { return node(id, NodeKind::Layer{index}); }
inline Node output(std::uint32_t id) { return node(id, NodeKind::Output{}); }
inline Node blend(std::uint32_t id, BlendMode mode = BlendMode::normal, float opacity = 1.0f) {
  return node(id, NodeKind::Blend{mode, opacity});
}
inline Node filter(std::uint32_t id, FilterKind kind, float amount) {
  return node(id, NodeKind::Filter{kind, amount});
}

inline Graph graph(std::vector<Node> nodes, std::vector<Edge> edges, bool enabled = true, bool linked = false) {
  return Graph{enabled, linked, std::move(nodes), std::move(edges)};
}

// A layer feeding the output: the smallest valid graph.
inline Graph single_layer_graph() { return graph({layer(0, 0), output(1)}, {{0, 1, 0}}); }

}  // namespace tavelu::engine::testing
