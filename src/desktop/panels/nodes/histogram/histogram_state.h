#pragma once
// The Histogram section's state, one per program in the toolkit's memory so
// that the Nodes tab reads the same result, the node list a graph node is
// chosen from, and when a kept result still describes the document.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/panels/nodes/histogram/histogram_record.h"
#include "application/workflows/node_descriptors.h"
#include "engine/graph/graph.h"

namespace tavelu::engine {
struct Document;
}

namespace tavelu::desktop::nodes {

struct HistogramNodeInput {
  std::uint32_t index = 0;
  bool connected = false;
  std::uint32_t source_node_id = 0;
  bool operator==(const HistogramNodeInput&) const = default;
};

struct HistogramNodeEntry {
  // English, translated in `title_scope` when shown.
  std::string title;
  std::string title_scope = "compositing";
  std::optional<std::string> label;
  std::uint32_t node_id = 0;
  std::vector<HistogramNodeInput> inputs;
};

// What counts as the graph's structure under a chosen node.
struct HistogramNodeSignature {
  std::uint32_t node_id = 0;
  engine::NodeKindTag kind = engine::NodeKindTag::transparent;
  std::optional<std::string> node_type;
  std::optional<std::uint64_t> layer_id;
  std::optional<std::uint64_t> mask_id;
  // Actual view: 1 group, 2 adjustment layer, with its id.
  std::uint8_t stands_for = 0;
  std::uint64_t stands_for_id = 0;
  bool operator==(const HistogramNodeSignature&) const = default;
};

struct HistogramNodeList {
  std::uint64_t document_identity = 0;
  std::uint64_t document_revision = 0;
  HistogramGraphView graph_view = HistogramGraphView::source;
  std::vector<HistogramNodeEntry> entries;
  std::vector<HistogramNodeSignature> signatures;
  std::vector<engine::Edge> edges;
  const HistogramNodeEntry* find(std::uint32_t node_id) const;
};

struct HistogramNodeTarget {
  std::uint32_t node_tag = 0;  // 1: a node is chosen
  std::uint32_t node_id = 0;
  std::shared_ptr<const HistogramNodeList> node_list;
  std::uint32_t input_index = 0;
  HistogramGraphView graph_view = HistogramGraphView::source;
  HistogramPort port = HistogramPort::input;
};

struct HistogramPanelState {
  std::string message;
  HistogramNodeTarget target;
  bool structure_changed = false;
  std::uint64_t document_identity = 0;
  std::shared_ptr<const HistogramResult> result;
  std::uint32_t max_samples = 65536;
  HistogramSource source = HistogramSource::composite;
};

struct ResolvedNodeTarget {
  bool is_input = false;
  std::uint32_t input_index = 0;
  std::uint32_t node_id = 0;
  HistogramGraphView graph_view = HistogramGraphView::source;
  HistogramPort port = HistogramPort::input;
};

std::optional<ResolvedNodeTarget> resolve_histogram_node_target(const HistogramNodeTarget& target,
                                                                std::uint64_t document_identity,
                                                                std::uint64_t document_revision);

// What the currency test reads of the document.
struct HistogramDocumentFacts {
  std::uint64_t identity = 0;
  std::uint64_t revision = 0;
  std::uint64_t active_layer_id = 0;
  bool contact = false;
};

bool histogram_result_is_current(const HistogramPanelState& state, const HistogramDocumentFacts& document);

// The node list of one view of the graph: entries, signatures and edges.
HistogramNodeList build_histogram_node_list(const engine::Graph& graph, const engine::Document& document,
                                            HistogramGraphView view, const application::NodeDescriptorMap* types);

// Compares a new list with the held one and updates the choice: a change
// of document or view drops the choice quietly, a change of structure under
// a chosen node raises the flag.
void replace_histogram_node_list(HistogramNodeTarget& target, bool& structure_changed,
                                 std::shared_ptr<const HistogramNodeList> list);

// The text shown for an entry: its label or translated title, " · #" and its id.
std::string histogram_node_label(const HistogramNodeEntry& entry);

}  // namespace tavelu::desktop::nodes
