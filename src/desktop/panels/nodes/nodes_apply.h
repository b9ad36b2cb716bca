#pragma once
// How the Nodes tab turns its working graph into document changes: the
// structural-edit debounce of Live Preview, the graph.set apply and the one
// atomic pipeline of layer edits, each refused while the document moved on
// behind the tab.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "common/action.h"
#include "common/result.h"
#include "common/text_key.h"
#include "desktop/panels/nodes/nodes_tab_state.h"

namespace tavelu::desktop::nodes {

inline constexpr std::string_view changed_externally_status =
    tr_key("Graph or Groups Changed Externally; Use Load Current");
inline constexpr std::string_view applied_status =
    tr_key("Applied \u00b7 Original Strokes Preserved \u00b7 Undo Available");
// Live Preview applies strictly later than this after the last edit, and
// asks for a frame at least this often while an edit waits.
inline constexpr ui::Milliseconds live_preview_delay{300};
inline constexpr ui::Milliseconds live_preview_poll{100};

// The document as the tab's applies see it, and the road to the executor.
class NodesDocument {
 public:
  virtual ~NodesDocument() = default;
  virtual std::uint64_t identity() const = 0;
  virtual std::uint64_t revision() const = 0;
  virtual std::uint64_t composition_generation() const = 0;
  virtual const engine::Graph& graph() const = 0;
  virtual Result<json::Value> run(const Action& action) = 0;
  // The interface's copies of the session refreshed after a success.
  virtual void refresh() {}
};

bool graph_changed_externally(const NodesTabState& state, const NodesDocument& document);

// The structure of the working graph against the last one seen: a change
// restarts the debounce.
void note_structure_edit(NodesTabState& state, const engine::Graph& working, ui::Instant now);

// While a pen contact is in progress, a graph with an adjustment node waits.
bool live_preview_suppressed(bool contact_active, const engine::Graph& document_graph, const engine::Graph& working);
bool live_preview_due(const NodesTabState& state, bool changed_externally, bool suppressed, ui::Instant now);
// An edit waits out its delay: the tab asks for another frame.
bool live_preview_waiting(const NodesTabState& state, bool suppressed);

// graph.set with the working graph; a failure is the status and clears the
// pending edit, so Live Preview does not retry it.
void apply_working_graph(NodesTabState& state, NodesDocument& document);

// The steps of the layer edits' pipeline: the working graph first when it
// differs from what was applied, then each request as "layer<k>".
Result<json::Value, std::string> layer_edit_steps(const NodesTabState& state, const engine::Graph& working,
                                                  std::span<const Action> pending);
void run_layer_edits(NodesTabState& state, NodesDocument& document, std::span<const Action> pending);

}  // namespace tavelu::desktop::nodes
