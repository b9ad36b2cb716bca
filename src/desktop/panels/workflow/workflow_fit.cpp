/*
 * Computes the view that brings the whole graph into the panel. workflow_graph_box joins the
 * estimated boxes of the nodes, and fit_graph_view turns that box and the panel into an offset and
 * a scale. The scale and the centring both work on the same shrunk panel from target_of.
 */
#include "desktop/panels/workflow/workflow_fit.h"

#include <algorithm>

namespace tavelu::desktop {

namespace {

constexpr float estimated_node_width = 380;
constexpr float estimated_row_height = 34;
constexpr float estimated_node_chrome = 100;
constexpr float fit_margin = 36;
constexpr float fit_minimum_scale = 0.2f;
constexpr float fit_maximum_scale = 1.0f;

// For a panel under 72 wide or high the result is inverted, its max below its min; fit_graph_scale
// copes with that.
GraphBox target_of(const GraphBox& panel) {
  return GraphBox{ImVec2(panel.min.x + fit_margin, panel.min.y + fit_margin),
                  ImVec2(panel.max.x - fit_margin, panel.max.y - fit_margin)};
}

}  // namespace

GraphBox estimated_node_box(ImVec2 position, std::size_t inputs, std::size_t outputs) {
  // Inputs and outputs share rows, so the longer list sets the height: 3 inputs and 1 output give
  // 34 × 3 + 100 = 202.
  const float rows = static_cast<float>(std::max(inputs, outputs));
  return GraphBox{position, ImVec2(position.x + estimated_node_width,
                                   position.y + estimated_row_height * rows + estimated_node_chrome)};
}

float fit_graph_scale(const GraphBox& box, const GraphBox& panel) {
  const GraphBox target = target_of(panel);
  // The box must have a width and height above zero, which estimated boxes have, being at least
  // 380 by 100. For a panel of 1072 by 872 and a box of 2000 by 1000 the ratios are 0.5 and 0.8,
  // and 0.5 is taken.
  const float ratio_x = (target.max.x - target.min.x) / (box.max.x - box.min.x);
  const float ratio_y = (target.max.y - target.min.y) / (box.max.y - box.min.y);
  // A panel smaller than the margins gives a negative ratio: the smallest scale.
  return std::clamp(std::min(ratio_x, ratio_y), fit_minimum_scale, fit_maximum_scale);
}

ui::node_graph::ViewTransform fit_graph_view(const GraphBox& box, const GraphBox& panel) {
  const GraphBox target = target_of(panel);
  const float scale = fit_graph_scale(box, panel);
  const ImVec2 target_centre((target.min.x + target.max.x) / 2, (target.min.y + target.max.y) / 2);
  const ImVec2 box_centre((box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2);
  // A point p is shown at offset + p × scale, so this offset puts the box's centre on the
  // target's. In the example above, with both corners at 0, it is 536 - 1000 × 0.5 = 36 and 436 -
  // 500 × 0.5 = 186.
  return ui::node_graph::ViewTransform{
      ImVec2(target_centre.x - box_centre.x * scale, target_centre.y - box_centre.y * scale), scale};
}

std::optional<GraphBox> workflow_graph_box(const WorkflowNodeModel& model) {
  // Starts without a box rather than with one at the origin, which would stretch the result to (0,
  // 0) for a graph lying far from it.
  std::optional<GraphBox> joined;
  for (ui::node_graph::NodeIndex index : model.indexes()) {
    const WorkflowEditorNode& node = model[index];
    const GraphBox box = estimated_node_box(model.placement(index).position, node.inputs.size(), node.outputs.size());
    if (!joined) {
      joined = box;
      continue;
    }
    joined->min = ImVec2(std::min(joined->min.x, box.min.x), std::min(joined->min.y, box.min.y));
    joined->max = ImVec2(std::max(joined->max.x, box.max.x), std::max(joined->max.y, box.max.y));
  }
  return joined;
}

}  // namespace tavelu::desktop
