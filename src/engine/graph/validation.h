#pragma once
// The one gate for every graph that is rendered, stored or installed: checks
// it against the document and compiles it into compositor steps.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"
#include "engine/graph/graph.h"
#include "engine/graph/graph_step.h"

namespace tavelu::engine {

inline constexpr std::size_t max_graph_nodes = 64;
inline constexpr std::size_t max_graph_edges = 128;
inline constexpr std::size_t max_graph_edges_with_masked_mix = 192;
inline constexpr std::uint32_t max_graph_color_tables = 64;
inline constexpr std::size_t max_graph_mask_identities = 32;
inline constexpr float max_node_coordinate = 1'000'000.0f;

// `mask_ids` are the raster masks the caller makes available, in the order
// mask-source steps refer to; empty means no mask context. Gives the steps
// (inputs before consumers, output last) or the first failure message.
Result<std::vector<GraphStep>, std::string> validate_compositing_graph(
    const Graph& graph, std::uint64_t layer_count, std::span<const std::uint64_t> mask_ids);

// Input 1 of an apply_mask node and input 2 of a masked mix take mask
// coverage; every other input port takes an image.
bool is_mask_coverage_port(NodeKindTag tag, std::uint32_t port);

// Colour tables of the nodes before `node_index`: 3 per curves node, 1 or 3
// per levels node.
std::uint32_t count_color_tables_before(std::span<const Node> nodes, std::size_t node_index);

Result<void, std::string> validate_levels(const Levels& levels);
Result<void, std::string> validate_curves(const Curves& curves);
Result<void, std::string> validate_hsl(const Hsl& hsl);
Result<void, std::string> validate_quantization(std::uint32_t value, QuantizationEffect effect);

}  // namespace tavelu::engine
