#pragma once
// What a caller supplies to the node-graph widget: the pin counts and the
// contents of each node, and what the user's gestures do to the graph. The
// widget calls these within its frame; every callback may remove nodes or
// wires (the widget then stops drawing a removed node for that frame).
// Contents are drawn with ordinary Dear ImGui widgets at the cursor the
// widget sets; inside a zoomed view the window's font scale equals the
// zoom, and widgets scale their fixed sizes with ui::layout_scale().

#include <cstddef>
#include <span>

#include <imgui.h>

#include "ui/node_graph/graph.h"
#include "ui/node_graph/view.h"

namespace tavelu::ui::node_graph {

// How one pin is drawn; a fill of 0 takes the style's pin colour. A wire
// takes the fill of its output pin.
struct PinLook {
  ImU32 fill = 0;
};

class NodeGraphViewer {
 public:
  virtual ~NodeGraphViewer() = default;

  virtual std::size_t inputs(NodeIndex node) = 0;
  virtual std::size_t outputs(NodeIndex node) = 0;

  // The header's contents, after the open/close toggle when there is one.
  virtual void show_header(NodeIndex node) = 0;
  // One pin row's contents; `sources` are the outputs wired into the input,
  // `targets` the inputs the output feeds.
  virtual PinLook show_input(InPin pin, std::span<const OutPin> sources) = 0;
  virtual PinLook show_output(OutPin pin, std::span<const InPin> targets) = 0;

  // The body of an open node, between the input and the output columns.
  virtual bool has_body(NodeIndex) { return false; }
  virtual void show_body(NodeIndex) {}

  // A wire dragged from one pin and dropped on a pin of the other
  // direction. A drop anywhere else does nothing.
  virtual void connect(OutPin from, InPin to, NodeSlots& graph) { graph.wires().insert(Wire{from, to}); }
  // A right click on a hovered wire.
  virtual void disconnect(OutPin from, InPin to, NodeSlots& graph) { graph.wires().erase(Wire{from, to}); }
  // A secondary click on a pin while no wire is dragged: its wires go.
  virtual void drop_input_wires(InPin pin, NodeSlots& graph) { graph.wires().drop_input(pin); }
  virtual void drop_output_wires(OutPin pin, NodeSlots& graph) { graph.wires().drop_output(pin); }

  // The context menu of a node (right click on its frame), drawn inside the
  // open popup; ImGui::CloseCurrentPopup() closes it.
  virtual bool has_node_menu(NodeIndex) { return false; }
  virtual void show_node_menu(NodeIndex) {}
  // The context menu of the empty canvas, with the graph point it was
  // opened at.
  virtual bool has_graph_menu() { return false; }
  virtual void show_graph_menu(ImVec2 /*graph_point*/) {}

  // Once per frame before any node is drawn, with the view in screen
  // coordinates: a new view here (any zoom) is drawn in this frame and kept.
  virtual void current_transform(ViewTransform& /*view*/, const NodeSlots& /*graph*/) {}
};

}  // namespace tavelu::ui::node_graph
