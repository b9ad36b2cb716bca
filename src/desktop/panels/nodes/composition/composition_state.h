#pragma once
// The Actual Composition page's state: what the last refresh saw of the
// document, the graph the engine really composes as shown in the widget,
// and the group and adjustment-layer facts by node id.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/graph/graph.h"
#include "engine/graph/node.h"
#include "ui/node_graph/graph.h"

namespace tavelu::engine {
struct Document;
}

namespace tavelu::desktop::nodes {

using CompositionGraph = ui::node_graph::NodeGraph<engine::Node>;

enum class EntryCompositing : std::uint8_t { isolated = 0, pass_through = 1 };
enum class EntryKind : std::uint8_t { group = 0, adjustment = 1 };

struct CompositionEntry {
  std::string name;
  float opacity = 1.0f;
  bool visible = true;
  EntryCompositing compositing = EntryCompositing::isolated;
  EntryKind kind = EntryKind::group;
  bool operator==(const CompositionEntry&) const = default;
};

// The document inputs a refresh depends on, compared whole (the graph and
// the masks reach it through the composition generation and the graph).
struct CompositionInputs {
  struct AdjustmentFacts {
    std::uint64_t id = 0;
    std::string name;
    std::string node_type;
    bool visible = true;
    std::uint8_t opacity = 255;
    std::uint32_t filter = 0;
    std::uint32_t amount_bits = 0;
    bool operator==(const AdjustmentFacts&) const = default;
  };
  struct LayerFacts {
    std::uint64_t id = 0;
    bool visible = true;
    std::uint8_t opacity = 255;
    std::uint8_t blend_mode = 0;
    bool operator==(const LayerFacts&) const = default;
  };
  std::uint64_t identity = 0;
  std::uint64_t generation = 0;
  std::vector<AdjustmentFacts> adjustments;
  std::vector<LayerFacts> layers;
  bool operator==(const CompositionInputs&) const = default;
};

CompositionInputs composition_inputs(const engine::Document& document);

struct CompositionViewState {
  std::optional<CompositionInputs> inputs;
  std::optional<engine::Graph> source_graph;
  CompositionGraph view_graph;
  std::string error;
  std::map<std::uint32_t, CompositionEntry> entries;
  bool fit_requested = false;
  bool renderer_transparent = false;
  bool renderer_mix = false;
  // Each node's size in graph units as last drawn, by node id; a refresh
  // places nodes by them (new ones by an estimate), and the frame after it,
  // once every node's size is known, moves apart any that still overlap.
  std::map<std::uint32_t, ImVec2> node_sizes;
  bool settle_pending = false;
  // The node-graph widget's id, under which it keeps the view and frames.
  std::uint32_t widget_id = 0;
};

// No refresh yet, or the inputs or the document's graph changed since.
bool composition_needs_refresh(const CompositionViewState& state, const engine::Document& document);

}  // namespace tavelu::desktop::nodes
