#pragma once
// The node-graph widget's settings. Sizes are in graph units (screen points
// at zoom 1); colours of 0 take the Dear ImGui style's colour named beside
// them when the frame is drawn.

#include <imgui.h>

#include "ui/node_graph/view.h"

namespace tavelu::ui::node_graph {

enum class PinPlacement {
  inside,   // pins inside the frame, beside their rows
  outside,  // pins outside the frame, `pin_margin` from its edge
};

enum class NodeLayout {
  stacked,  // pin rows under the header (inputs left, outputs right), then the body
  columns,  // the input column, the body and the output column side by side
};

struct NodeGraphStyle {
  NodeLayout layout = NodeLayout::stacked;
  PinPlacement pin_placement = PinPlacement::inside;
  float pin_margin = 4;       // outside: from the frame edge to the pin's rim
  float pin_radius = 5;
  float pin_hit_slack = 3;    // the pin reacts this far beyond its rim
  float wire_width = 2;
  float wire_hit_distance = 4;  // screen points beyond the wire's half width
  ZoomRange zoom{};
  float wheel_zoom_step = 1.1f;  // per notch
  bool collapsible = true;       // an open/close toggle in every header
  float node_padding = 8;
  float node_rounding = 6;
  float column_gap = 16;         // between the input, body and output columns
  float grid_spacing = 32;       // 0: no grid
  // Below this zoom the nodes' text is laid out but not drawn: the atlas's
  // glyphs shrunk further drop strokes and whole letters.
  float text_min_zoom = 0.9f;

  ImU32 node_fill = 0;       // ImGuiCol_WindowBg, lightened
  ImU32 header_fill = 0;     // ImGuiCol_TitleBg
  ImU32 node_outline = 0;    // ImGuiCol_Border
  ImU32 selected_outline = 0;  // ImGuiCol_NavHighlight
  ImU32 pin_fill = 0;        // ImGuiCol_Text, for pins whose callback gives none
  ImU32 grid_line = 0;       // ImGuiCol_Border at low alpha
};

}  // namespace tavelu::ui::node_graph
