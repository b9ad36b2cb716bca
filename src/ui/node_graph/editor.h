#pragma once
// The node-graph widget: draws a NodeSlots graph through a NodeGraphViewer
// in a child region, and applies the user's gestures. Its view (pan and
// zoom), selection and drawing order live in the widget memory under `id`,
// so each id keeps its own.
//
// Gestures: the wheel zooms around the pointer (within the style's range);
// a primary drag on empty canvas, or a middle drag anywhere, pans; a
// primary press on a node selects it (Ctrl adds or removes) and raises it,
// and dragging moves every selected node; a primary drag from a pin drags a
// wire, which a release on a pin of the other direction connects and a
// release anywhere else drops; a secondary click on a pin drops its wires,
// on a hovered wire disconnects it, on a node opens its menu and on empty
// canvas the graph menu; a secondary click while a wire is dragged cancels
// the drag.

#include <imgui.h>
#include <imgui_internal.h>

#include "ui/node_graph/graph.h"
#include "ui/node_graph/painter.h"
#include "ui/node_graph/style.h"
#include "ui/node_graph/viewer.h"

namespace tavelu::ui::node_graph {

struct NodeGraphResponse {
  ImRect rect;           // the widget's area on screen
  bool hovered = false;  // the pointer is over the widget (not over a popup)
};

// `size` as for ImGui::BeginChild (0: the rest of the available space).
// `painter` null: the default painter.
NodeGraphResponse show_node_graph(ImGuiID id, NodeSlots& graph, NodeGraphViewer& viewer,
                                  const NodeGraphStyle& style = {}, NodeGraphPainter* painter = nullptr,
                                  ImVec2 size = ImVec2(0, 0));

// The view kept under `id`, in coordinates relative to the widget's
// top-left corner; nothing before the widget was first drawn.
std::optional<ViewTransform> node_graph_view(ImGuiID id);
// The selected nodes kept under `id`, in index order.
std::vector<NodeIndex> node_graph_selection(ImGuiID id);
// The drawing order kept under `id`, bottom first.
std::vector<NodeIndex> node_graph_order(ImGuiID id);

// A node's frame as last drawn: the placement it was drawn at and its size
// in graph units, and where it stood on the screen.
struct DrawnFrame {
  NodeIndex node = 0;
  ImVec2 position{0, 0};
  ImVec2 size{0, 0};
  ImRect screen;
};
// The frames of the nodes drawn in the last frame under `id`, in drawing
// order.
std::vector<DrawnFrame> node_graph_frames(ImGuiID id);

}  // namespace tavelu::ui::node_graph
