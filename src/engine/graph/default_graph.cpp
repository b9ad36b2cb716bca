/*
 * Builds the stack graph bottom-up: layer 0 starts the running result, each further layer adds its
 * own node and a blend over that result, and the last result feeds the output. The linked form
 * sets the flag on the same graph and lets arrange_linked_graph replace the positions.
 */
#include "engine/graph/default_graph.h"

#include "engine/detail/invariant.h"
#include "engine/graph/linked_graph.h"

namespace tavelu::engine {

Graph build_default_layer_graph(std::span<const std::uint32_t> blend_mode_ids) {
  Graph graph;
  graph.enabled = true;
  graph.linked = false;
  // A document always holds a layer; without one the graph is a lone output,
  // which validation refuses as unconnected.
  if (blend_mode_ids.empty()) {
    graph.nodes.push_back(Node{"compositing.output", 0, {0.0f, 0.0f}, NodeKind::Output{}});
    return graph;
  }
  // The output id 2 * count - 1 is the largest; under this limit it is at most 2^32 - 3 and fits
  // 32 bits.
  detail::require(blend_mode_ids.size() < (std::size_t{1} << 31),
                  "assertion failed: the layer count fits node ids");
  const std::uint32_t count = static_cast<std::uint32_t>(blend_mode_ids.size());
  graph.nodes.push_back(
      Node{"compositing.layer", 0, {0.0f, default_graph_bottom_layer_y}, NodeKind::Layer{0}});
  std::uint32_t running = 0;
  // Starts at 1 because the bottom layer has nothing to blend with; its mode id is not read.
  for (std::uint32_t i = 1; i < count; ++i) {
    const float x = default_graph_column_step * static_cast<float>(i);
    // Ids interleave without gaps: three layers get 0, 1 and 3, their blends 2 and 4, the output
    // 5.
    const std::uint32_t layer_id = 2 * i - 1;
    const std::uint32_t blend_id = 2 * i;
    graph.nodes.push_back(Node{"compositing.layer", layer_id, {x, default_graph_layer_row_y}, NodeKind::Layer{i}});
    graph.nodes.push_back(Node{"compositing.blend", blend_id, {x, default_graph_blend_row_y},
                               NodeKind::Blend{required_blend_mode(blend_mode_ids[i]), 1.0f}});
    // Input 0 of a blend is the stack below, input 1 the layer itself.
    graph.edges.push_back(Edge{running, blend_id, 0});
    graph.edges.push_back(Edge{layer_id, blend_id, 1});
    running = blend_id;
  }
  const std::uint32_t output_id = 2 * count - 1;
  graph.nodes.push_back(Node{"compositing.output", output_id,
                             {default_graph_column_step * static_cast<float>(count), default_graph_blend_row_y},
                             NodeKind::Output{}});
  graph.edges.push_back(Edge{running, output_id, 0});
  return graph;
}

Graph default_linked_graph(std::span<const std::uint32_t> blend_mode_ids) {
  Graph graph = build_default_layer_graph(blend_mode_ids);
  graph.linked = true;
  // Without layers there is no stack to arrange; validation refuses the result.
  if (blend_mode_ids.empty()) return graph;
  auto arranged = arrange_linked_graph(graph, blend_mode_ids.size());
  detail::require(arranged.ok(), "assertion failed: a default graph arranges as a linked graph");
  return graph;
}

}  // namespace tavelu::engine
