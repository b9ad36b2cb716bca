#pragma once
// Linked graphs mirror the layer stack: one chain per layer (a layer node and
// its filter-like nodes), chains joined bottom-up by unit-opacity blends, the
// top feeding the output. Rebuilding keeps the user's filters, node ids,
// node types and positions across layer list changes.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"
#include "engine/graph/graph.h"
#include "engine/graph/linked_stack_entry.h"

namespace tavelu::engine {

inline constexpr std::string_view linked_graph_message =
    "Linked graph must contain every layer exactly once in stack order, with per-layer filters and "
    "unit-opacity blends";
inline constexpr std::string_view node_identity_limit_message = "Node identity limit reached";

// Layout of an arranged linked graph and of nodes made by a rebuild.
inline constexpr float linked_graph_row_step = 280.0f;
inline constexpr float linked_graph_column_step = 260.0f;
inline constexpr float rebuilt_graph_row_step = 240.0f;
inline constexpr float rebuilt_graph_blend_x = 520.0f;

// Reads the graph as a stack of `layer_count` entries, bottom first; this is
// also the test of whether a graph is linked.
Result<std::vector<LinkedStackEntry>, std::string> validate_linked_graph(const Graph& graph,
                                                                         std::uint64_t layer_count);

// Rewrites node positions in place; on failure nothing moves.
Result<void, std::string> arrange_linked_graph(Graph& graph, std::uint64_t layer_count);

// A copied layer (`target_layer_id`) takes copies of the filters of `source_layer_id`.
struct LinkedFilterSource {
  std::uint64_t source_layer_id = 0;
  std::uint64_t target_layer_id = 0;
};

struct LinkedGraphRebuild {
  // Blend mode id (0..25) of every layer of the new list, in new stack order.
  std::span<const std::uint32_t> blend_mode_ids;
  std::span<const std::uint64_t> old_layer_ids;
  std::span<const std::uint64_t> new_layer_ids;
  std::optional<LinkedFilterSource> filter_source;
  // The layer whose filters are dropped (baked into its pixels).
  std::optional<std::uint64_t> reset_filters_layer_id;
  // More copies made in the same step (a duplicated group), each like
  // `filter_source`.
  std::span<const LinkedFilterSource> copied_layers = {};
};

// Rebuilds a linked graph for a changed layer list. The current graph is not
// changed.
Result<Graph, std::string> build_linked_graph(const Graph& current, const LinkedGraphRebuild& rebuild);

}  // namespace tavelu::engine
