#pragma once
// The view of a node graph: a graph point p is drawn at the screen point
// p × zoom + offset.

#include <imgui.h>

namespace tavelu::ui::node_graph {

struct ViewTransform {
  ImVec2 offset{0, 0};
  float zoom = 1;

  ImVec2 to_screen(ImVec2 graph) const { return ImVec2(graph.x * zoom + offset.x, graph.y * zoom + offset.y); }
  ImVec2 to_graph(ImVec2 screen) const { return ImVec2((screen.x - offset.x) / zoom, (screen.y - offset.y) / zoom); }
  bool operator==(const ViewTransform& other) const {
    return offset.x == other.offset.x && offset.y == other.offset.y && zoom == other.zoom;
  }
};

struct ZoomRange {
  float minimum = 0.2f;
  float maximum = 2.0f;
};

// The view zoomed by `factor` around the screen point `anchor`, which stays
// where it is. The zoom stays within the range; a view already outside it
// (a fit may set any zoom) is only ever moved towards it.
ViewTransform zoom_view_at(const ViewTransform& view, ImVec2 anchor, float factor, ZoomRange range);

}  // namespace tavelu::ui::node_graph
