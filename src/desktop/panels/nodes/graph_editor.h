#pragma once
// The compositing graph editor: the working graph drawn by the node-graph
// widget with the tab's headers, pins, bodies, menus and editing rules.

#include <optional>

#include <imgui.h>
#include <imgui_internal.h>

#include "desktop/panels/nodes/nodes_tab_state.h"
#include "ui/node_graph/view.h"

namespace tavelu::desktop::nodes {

// The view that shows every node inside `area` less 16 points a side, at a
// zoom of 0.2 to 1; nothing without nodes.
std::optional<ui::node_graph::ViewTransform> fit_graph_view(const WorkingGraph& graph,
                                                            const NodesViewerContext& context, ImRect area);

// The Add Node menu's body, for the toolbar's menu and the graph's own: a
// chosen type becomes a node at `at` in graph units.
void show_add_node_menu(WorkingGraph& graph, ImVec2 at, const NodesViewerContext& context);

void show_compositing_graph_editor(ImGuiID id, WorkingGraph& graph, NodesViewerContext& context);

}  // namespace tavelu::desktop::nodes
