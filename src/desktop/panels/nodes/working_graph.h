#pragma once
// The working graph's loads from the document and its read-back as a graph.

#include <cstdint>
#include <span>

#include "desktop/panels/nodes/nodes_tab_state.h"

namespace tavelu::desktop::nodes {

// What a load reads of the document.
struct WorkingGraphSource {
  const engine::Graph& graph;
  // The raster layers' blend mode ids, bottom first.
  std::span<const std::uint32_t> layer_blend_modes;
  std::uint64_t identity = 0;
  std::uint64_t composition_generation = 0;
};

// Replaces the widget content and the load record. With `rebuild`, or when
// the document's graph has no nodes, the default linked stack is loaded.
// Nodes with a registered type get the type's missing parameter defaults
// here, so the body's per-frame write-back never looks like an edit.
void load_working_graph(NodesTabState& state, const WorkingGraphSource& source, bool rebuild,
                        const application::NodeDescriptorMap* node_types);

engine::Graph working_graph_from_widget(const NodesTabState& state);

// The graph with every node position at (0, 0).
engine::Graph structure_of(engine::Graph graph);

// The node's kind with every parameter the schema names and the kind lacks
// set to its schema default; the kind unchanged when that does not read back.
engine::NodeKind with_schema_defaults(const engine::NodeKind& kind, const json::Value& parameters_schema);

}  // namespace tavelu::desktop::nodes
