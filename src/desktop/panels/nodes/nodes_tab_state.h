#pragma once
// What the Nodes tab keeps between frames, and the context its graph editor
// hands to every node callback for one frame.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "application/workflows/node_descriptors.h"
#include "common/action.h"
#include "desktop/panels/nodes/composition/composition_state.h"
#include "desktop/panels/nodes/histogram/histogram_record.h"
#include "engine/graph/graph.h"
#include "engine/graph/node.h"
#include "ui/frame_clock.h"
#include "ui/node_graph/graph.h"

namespace tavelu::engine {
struct Document;
}

namespace tavelu::desktop::nodes {

// The working graph: each slot holds a graph node (its own graph id among
// them); the slot's placement is the node's place in the editor.
using WorkingGraph = ui::node_graph::NodeGraph<engine::Node>;

enum class NodesView : std::uint8_t { actual_composition = 0, layer_filters = 1 };

struct NodesTabState {
  WorkingGraph widget;
  // 0 never matches a document, so the first frame loads.
  std::uint64_t document_identity = 0;
  std::uint64_t composition_generation = 0;
  engine::Graph graph_snapshot;
  // English, translated when drawn.
  std::string status;
  // The widget as read right after the last load or apply.
  std::optional<engine::Graph> applied_graph;
  // The widget with every position at (0, 0): moving nodes is no edit.
  std::optional<engine::Graph> structure_graph;
  std::optional<ui::Instant> last_structure_edit;
  NodesView view = NodesView::actual_composition;
  bool groups_seen = false;
  bool graph_enabled = false;
  bool linked = false;
  bool live_preview = false;
  bool fit_requested = false;
  // The graph editor's id in the last frame it was drawn.
  ImGuiID editor_id = 0;
  // The Actual Composition page, reset with the tab on a document switch.
  CompositionViewState composition_view;
};

struct NodesViewerContext {
  // Filled by the editor: a refused connection and the like.
  std::string message;
  // Filled by the node bodies: layer.set requests of linked layer nodes.
  std::vector<Action> pending_actions;
  const application::NodeDescriptorMap* node_types = nullptr;
  std::uint64_t layer_count = 0;
  float area_x = 0, area_y = 0, area_width = 0, area_height = 0;
  // Absent while the document's graph changed behind the tab's back.
  const engine::Document* document = nullptr;
  // The Histogram section's result while it is current: drawn under the
  // curves and levels plots with its caption.
  std::shared_ptr<const HistogramResult> histogram_result;
  float node_width = 0;
  std::uint32_t blend_modes = 1;
  float levels_height = 0;
  float curves_height = 0;
  float hsl_height = 0;
  float quantization_height = 0;
  bool fit_requested = false;
  bool linked = false;
  bool backdrop_mixing = false;
  bool contact_active = false;
};

// The widget holds at most this many nodes (loads excepted).
inline constexpr std::size_t max_widget_nodes = 64;

}  // namespace tavelu::desktop::nodes
