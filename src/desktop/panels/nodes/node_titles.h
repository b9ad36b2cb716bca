#pragma once
// What a node's header and pin rows say.

#include <cstdint>
#include <string>

#include "desktop/panels/nodes/nodes_tab_state.h"
#include "engine/graph/blend_mode.h"

namespace tavelu::desktop::nodes {

// The header title, translated where it is not a user's name or number.
std::string node_header_title(const engine::Node& node, const NodesViewerContext& context);

// A blend node's title in the interface's language: its kind and its mode
// each translated, joined by a middle dot.
std::string blend_node_title(engine::BlendMode mode);

// "Layer " and the 1-based number with at least two digits: the title of an
// unnamed layer.
std::string padded_layer_title(std::uint64_t index);

// English catalog keys.
const char* input_pin_label(const engine::NodeKind& kind, std::uint32_t input);
const char* output_pin_label();

}  // namespace tavelu::desktop::nodes
