#pragma once
// The default stack graph of a layer list: layer nodes joined bottom-up by
// blend nodes, the top result feeding the output.

#include <cstdint>
#include <span>

#include "engine/graph/graph.h"

namespace tavelu::engine {

// Layout of the default graph in the graph editor.
inline constexpr float default_graph_column_step = 240.0f;
inline constexpr float default_graph_bottom_layer_y = 20.0f;
inline constexpr float default_graph_layer_row_y = 260.0f;
inline constexpr float default_graph_blend_row_y = 0.0f;

// One blend mode id (0..25) per raster layer, bottom first; at least one.
// Gives an enabled, unlinked graph.
Graph build_default_layer_graph(std::span<const std::uint32_t> blend_mode_ids);

// The default graph, linked and arranged.
Graph default_linked_graph(std::span<const std::uint32_t> blend_mode_ids);

}  // namespace tavelu::engine
