/*
 * Zooms a view about a fixed screen point by solving for the offset that puts the same graph point
 * back under the anchor.
 */
#include "ui/node_graph/view.h"

#include <algorithm>

namespace tavelu::ui::node_graph {

ViewTransform zoom_view_at(const ViewTransform& view, ImVec2 anchor, float factor, ZoomRange range) {
  float zoom = view.zoom * factor;
  // With a maximum of 2, a view at 3 stays at 3 when zoomed in.
  if (factor > 1) zoom = std::min(zoom, std::max(view.zoom, range.maximum));
  if (factor < 1) zoom = std::max(zoom, std::min(view.zoom, range.minimum));
  const ImVec2 graph = view.to_graph(anchor);
  ViewTransform zoomed;
  zoomed.zoom = zoom;
  zoomed.offset = ImVec2(anchor.x - graph.x * zoom, anchor.y - graph.y * zoom);
  return zoomed;
}

}  // namespace tavelu::ui::node_graph
