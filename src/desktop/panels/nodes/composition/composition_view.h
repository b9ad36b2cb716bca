#pragma once
// The Actual Composition page of the Nodes tab: the graph the engine really
// composes, queried only when the document's composition inputs changed,
// drawn read-only. Pan, zoom, selection and dragged places stay in the view.

#include <functional>
#include <optional>

#include <imgui.h>
#include <imgui_internal.h>

#include "desktop/panels/nodes/composition/composition_refresh.h"
#include "ui/node_graph/view.h"

namespace tavelu::desktop {
struct App;
}

namespace tavelu::desktop::nodes {

// The view that fits every node (each a square of the node width + 24)
// into `area` less 16 points a side, never above 100 %; nothing without nodes.
std::optional<ui::node_graph::ViewTransform> fit_composition_view(const CompositionGraph& graph, float node_width,
                                                                  ImRect area);

struct CompositionViewInputs {
  const engine::Document* document = nullptr;
  float node_width = 0;
  float control_height = 0;
  // Asks for another frame (nodes moved apart after they were measured).
  std::function<void()> redraw;
};

void show_composition_view(CompositionViewState& state, const CompositionViewInputs& inputs,
                           const CompositionQuery& query);
// The same over the App's document and executor.
void show_composition_view(CompositionViewState& state, App& app);

}  // namespace tavelu::desktop::nodes
