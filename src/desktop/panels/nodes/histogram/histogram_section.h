#pragma once
// The Histogram section: what to measure, "Refresh Histogram" (the only
// road to a new histogram), the figures of the kept result and its columns
// while it still describes the document.

#include <functional>
#include <memory>

#include "common/action.h"
#include "common/action_error.h"
#include "common/json/json.h"
#include "common/result.h"
#include "desktop/panels/nodes/histogram/histogram_state.h"

namespace tavelu::desktop {
struct App;
}

namespace tavelu::desktop::nodes {

using HistogramRunner = std::function<Result<json::Value, ActionError>(const Action&)>;

// What one frame of the section reads besides the state.
struct HistogramSectionInputs {
  const engine::Document* document = nullptr;
  const application::NodeDescriptorMap* node_types = nullptr;
  HistogramDocumentFacts facts;
  // The compositor's histogram compute entry (composite and layer sources).
  bool plane_service = false;
  // The backend's histogram plan or compute entry (node source).
  bool node_service = false;
};

// The one state of the program: the compositing panel and the inspector
// draw the same section, and every editor reads the same result.
HistogramPanelState& histogram_panel_state(App& app);
// The kept result while it still describes the document, else null.
std::shared_ptr<const HistogramResult> current_histogram_result(const HistogramPanelState* state,
                                                                const HistogramDocumentFacts& document);
std::shared_ptr<const HistogramResult> current_histogram_result(const App& app);

HistogramDocumentFacts histogram_document_facts(const App& app);
HistogramSectionInputs histogram_section_inputs(const App& app);

// Keeps the node list in step with the document and the chosen view (never
// during a contact).
void refresh_histogram_node_list(HistogramPanelState& state, const HistogramSectionInputs& inputs);

// One press of "Refresh Histogram": the query, its reading and its check.
void refresh_histogram(HistogramPanelState& state, const HistogramSectionInputs& inputs, const HistogramRunner& run);

// The header and body; `run` is the executor road.
void show_histogram_section(HistogramPanelState& state, const HistogramSectionInputs& inputs,
                            const HistogramRunner& run);
void show_histogram_panel(App& app);

}  // namespace tavelu::desktop::nodes
