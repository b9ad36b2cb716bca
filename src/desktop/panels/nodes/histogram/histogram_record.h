#pragma once
// One "histogram.query" answer as the Histogram section accepts it: every
// member read by its type, then refused when its figures contradict each
// other or name another scope than the request. The arguments the section
// sends are built here too, so the request and its check cannot drift.

#include <cstdint>
#include <optional>
#include <string>

#include "common/action_error.h"
#include "common/json/json.h"
#include "common/result.h"
#include "common/text_key.h"
#include "desktop/panels/nodes/histogram_underlay.h"

namespace tavelu::desktop::nodes {

enum class HistogramSource : std::uint8_t { composite = 0, layer = 1, node = 2 };
enum class HistogramGraphView : std::uint8_t { source = 0, actual = 1 };
enum class HistogramPort : std::uint8_t { input = 0, output = 1 };

struct HistogramNodeScope {
  HistogramGraphView graph_view = HistogramGraphView::source;
  std::uint32_t node_id = 0;
  HistogramPort port = HistogramPort::input;
  std::optional<std::uint32_t> input_index;
  std::uint32_t resolved_node_id = 0;
  bool graph_enabled = false;
  bool operator==(const HistogramNodeScope&) const = default;
};

struct HistogramResult {
  std::uint64_t document_identity = 0;
  std::uint64_t revision = 0;
  HistogramSource source = HistogramSource::composite;
  std::optional<std::uint64_t> layer_id;
  std::uint32_t max_samples = 0;
  std::uint64_t sampled_pixels = 0;
  std::uint64_t total_pixels = 0;
  std::uint64_t nontransparent_pixels = 0;
  bool exact = false;
  HistogramBins bins{};
  std::optional<HistogramNodeScope> node_scope;
  bool operator==(const HistogramResult&) const = default;
};

// The node scope members as read, each optional.
struct HistogramScopeMembers {
  std::optional<HistogramGraphView> graph_view;
  std::optional<std::uint32_t> node_id;
  std::optional<HistogramPort> port;
  std::optional<std::uint32_t> input_index;
  std::optional<std::uint32_t> resolved_node_id;
  std::optional<bool> graph_enabled;
  std::optional<std::string> evaluation;
  bool any() const {
    return graph_view || node_id || port || input_index || resolved_node_id || graph_enabled || evaluation;
  }
};

Result<HistogramNodeScope, ActionError> validate_histogram_node_scope(const HistogramScopeMembers& members);
Result<HistogramResult, ActionError> read_histogram_result(json::Value value);

// What one refresh asks for.
struct HistogramRequest {
  HistogramSource source = HistogramSource::composite;
  std::uint32_t max_samples = 65536;
  std::optional<std::uint64_t> layer_id;
  // The node source only.
  std::optional<HistogramNodeScope> node;
  std::uint64_t document_identity = 0;
  std::uint64_t document_revision = 0;
};

json::Value histogram_request_arguments(const HistogramRequest& request);
// The result answers exactly this request (resolved node, graph flag and
// evaluation aside).
bool histogram_result_matches(const HistogramResult& result, const HistogramRequest& request);

inline constexpr const char* histogram_scope_mismatch = tr_key("Histogram response does not match the selected scope");

}  // namespace tavelu::desktop::nodes
