#pragma once
// The stored compositing graph as the graph actions see it: the document's
// compositing mode, the blend modes the bound compositor offers (in the order
// users see them), the check of a graph's blend modes against it, and the
// installation of a new stored graph as one undo step.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "engine/composition/composition_state.h"
#include "engine/graph/graph.h"

namespace tavelu::engine {

struct Document;

enum class CompositingMode : uint8_t { grouped, linked, free };

// Grouped with a tree holding a group or an adjustment layer, else linked
// when the stored graph is, else free.
CompositingMode compositing_mode(const Document& document);
std::string_view compositing_mode_name(CompositingMode mode);

// The 26 blend mode ids in the order pickers list them (not id order).
inline constexpr std::array<uint32_t, 26> blend_mode_display_order = {
    0, 4, 1, 8, 9, 10, 5, 2, 11, 6, 12, 3, 13, 14, 15, 16, 17, 18, 7, 19, 20, 21, 22, 23, 24, 25};

// Normal always; every other mode the bound compositor declares.
std::vector<uint32_t> supported_blend_modes(const Document& document);

// The graph holds a levels, curves, HSL or quantization node.
bool graph_holds_color_effects(std::span<const Node> nodes);

// One blend mode per raster: its own, or for a linked graph the mode of the
// blend node of its chain (the linked check's message when it is not one).
Result<std::vector<uint32_t>, std::string> graph_layer_blend_modes(const Document& document, const Graph& graph);

// The per-layer modes, every blend node and every group against the bound
// compositor: "The compositor does not support this blend mode".
Result<void, std::string> check_graph_blend_modes(const Document& document, const Graph& graph);

// A new stored graph with what installing it needs, proven installable.
struct PreparedCompositingGraph {
  Graph graph;
  std::vector<uint32_t> blend_modes;
  CompositionState state;
  bool changed = false;
};

// Derives the composition with the graph; "Node compositor library is not
// loaded" when the graph needs the compositor and none is bound. Changes
// nothing.
Result<PreparedCompositingGraph, std::string> prepare_compositing_graph(const Document& document, Graph graph);
// Replaces the stored graph (a linked graph also sets every raster's blend
// mode from its chain) and commits one history step; nothing when the graph
// equals the stored one. The document must be as it was prepared, but for
// pixels.
void commit_compositing_graph(Document& document, PreparedCompositingGraph prepared);
// Both; false when the graph equals the stored one.
Result<bool, std::string> install_compositing_graph(Document& document, Graph graph);

}  // namespace tavelu::engine
