#pragma once
// One refresh of the Actual Composition page: "graph.read", the effective
// graph and the group and adjustment-layer facts read from its answer, and
// the graph laid out in columns by depth, nodes the user placed kept where
// they stand.

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <imgui.h>

#include "common/action.h"
#include "common/action_error.h"
#include "common/json/json.h"
#include "common/result.h"
#include "desktop/panels/nodes/composition/composition_state.h"

namespace tavelu::desktop::nodes {

using CompositionQuery = std::function<Result<json::Value, ActionError>(const Action&)>;

std::optional<CompositionEntry> read_group_entry(const json::Value& value, std::uint32_t& node_id);
std::optional<CompositionEntry> read_adjustment_row_entry(const json::Value& value, std::uint32_t& node_id);
// Groups first, then rows, each in order; missing arrays count as empty.
std::vector<std::pair<std::uint32_t, CompositionEntry>> read_composition_entries(const json::Value& groups,
                                                                                 const json::Value& rows);

// The column of every node of `graph`, in its node order: the longest path
// from a node without inputs.
std::vector<std::uint32_t> layout_composition_graph(const engine::Graph& graph);

// Where each node stands so that no two overlap, in the graph's node
// order: a kept place (where the user left the node) stays unless its box
// would cover a kept box met before it; every other node takes its
// computed place and goes down its column past each box it would cover.
// `gap` is the room left between two boxes.
struct NodePlacing {
  ImVec2 computed{0, 0};
  std::optional<ImVec2> kept;
  ImVec2 size{0, 0};
};
std::vector<ImVec2> place_composition_nodes(const std::vector<NodePlacing>& nodes, float gap);

// Stores the inputs and a copy of the graph first, so a failing query is not
// repeated until one of them changes.
void refresh_composition_view(CompositionViewState& state, const engine::Document& document,
                              const CompositionQuery& query, float control_height);

}  // namespace tavelu::desktop::nodes
