#pragma once
// The shapes the node-graph widget draws of its own (node contents are the
// callers' widgets): frames, pins, wires and the grid. The widget hands each
// shape to a painter, so tests record what a frame drew and where; the
// default painter draws into the Dear ImGui draw list.

#include <array>
#include <cstdint>
#include <optional>

#include <imgui.h>
#include <imgui_internal.h>

#include "ui/node_graph/graph.h"
#include "ui/node_graph/style.h"

namespace tavelu::ui::node_graph {

enum class PinSide : std::uint8_t { input, output };

struct PinRef {
  NodeIndex node = 0;
  std::uint32_t index = 0;
  PinSide side = PinSide::input;
  bool operator==(const PinRef&) const = default;
};

// Screen coordinates throughout.
struct FrameShape {
  NodeIndex node = 0;
  ImRect rect;
  float header_bottom = 0;  // the header band ends here
  bool open = true;
  bool selected = false;
  float rounding = 0;
  ImU32 fill = 0;
  ImU32 header_fill = 0;
  ImU32 outline = 0;
};

struct PinShape {
  PinRef pin;
  ImVec2 centre;
  float radius = 0;
  ImU32 fill = 0;
  bool hovered = false;
};

struct WireShape {
  std::optional<Wire> wire;  // none for the wire being dragged
  std::array<ImVec2, 4> curve;  // cubic Bézier control points, output end first
  float width = 0;
  ImU32 colour = 0;
  bool hovered = false;
};

struct GridShape {
  ImRect area;
  ImVec2 origin;  // where graph (0, 0) is
  float spacing = 0;
  ImU32 colour = 0;
};

class NodeGraphPainter {
 public:
  virtual ~NodeGraphPainter() = default;
  virtual void grid(ImDrawList& draw_list, const GridShape& grid);
  virtual void frame(ImDrawList& draw_list, const FrameShape& frame);
  virtual void pin(ImDrawList& draw_list, const PinShape& pin);
  virtual void wire(ImDrawList& draw_list, const WireShape& wire);
};

// The Bézier of a wire from an output pin to an input pin: horizontal at
// both ends, bending by half the horizontal distance (at least 40 × zoom).
std::array<ImVec2, 4> wire_curve(ImVec2 from, ImVec2 to, float zoom);

// The distance from a point to the curve (sampled in 24 steps).
float distance_to_curve(const std::array<ImVec2, 4>& curve, ImVec2 point);

}  // namespace tavelu::ui::node_graph
