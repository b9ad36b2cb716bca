#pragma once
// The body of one node: the dedicated adjustment editors of the built-in
// types, the linked layer node's layer controls, else a form generated from
// the node type's parameters schema. Edits the node's kind in place and
// queues layer.set requests; runs nothing.

#include "desktop/panels/nodes/nodes_tab_state.h"

namespace tavelu::desktop::nodes {

void show_node_parameter_body(WorkingGraph& graph, ui::node_graph::NodeIndex node, NodesViewerContext& context);

// The request of a linked layer node's controls when they differ from the
// layer; nothing when the opacity rounds back to the layer's byte.
std::optional<Action> linked_layer_request(std::uint64_t layer_id, bool visible, std::uint8_t opacity_byte,
                                           std::uint32_t blend_mode, bool new_visible, float new_opacity,
                                           std::uint32_t new_blend_mode);

}  // namespace tavelu::desktop::nodes
