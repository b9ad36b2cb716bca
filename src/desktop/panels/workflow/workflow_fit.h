#pragma once
// Fit Graph: the view that shows every node of the workflow editor inside
// the tab, from an estimate of each node's box (nodes are not measured
// before they are drawn), never zoomed in beyond 1.

#include <optional>
#include <span>

#include <imgui.h>

#include "desktop/panels/workflow/workflow_editor_state.h"
#include "ui/node_graph/view.h"

namespace tavelu::desktop {

struct GraphBox {
  ImVec2 min{0, 0};
  ImVec2 max{0, 0};
};

// From the node's position to it plus (380, 34 × its larger pin count + 100).
GraphBox estimated_node_box(ImVec2 position, std::size_t inputs, std::size_t outputs);

// The target is the panel shrunk by 36 a side; the scale the smaller of its
// two ratios to the box, held to 0.2..1.
float fit_graph_scale(const GraphBox& box, const GraphBox& panel);
// The view that centres the box in the target at that scale.
ui::node_graph::ViewTransform fit_graph_view(const GraphBox& box, const GraphBox& panel);

// Every node's box joined; nothing for a model without nodes.
std::optional<GraphBox> workflow_graph_box(const WorkflowNodeModel& model);

}  // namespace tavelu::desktop
