#pragma once
// Pen samples through the canvas's road into a session, with the document
// placed at `origin` (window pixels, one per point) and `zoom`: what the
// canvas tab does with the frame's pen queue. Also the samples the session
// took, as the canvas.pointer arguments that paint the same.

#include <span>
#include <string>
#include <variant>
#include <vector>

#include "application/session/painting_session.h"
#include "common/json/json.h"
#include "desktop/canvas/canvas_routing.h"

namespace tavelu::desktop::testing {

// The status line the samples left (empty when nothing was refused).
inline std::string deliver_through_canvas(application::PaintingSession& session, std::span<const PenSample> samples,
                                          ViewPoint origin = {}, float zoom = 1.0f) {
  CanvasInputState input;
  CanvasPlacement placement;
  placement.canvas = ViewRect{{-100000.0f, -100000.0f}, {100000.0f, 100000.0f}};
  placement.document = DocumentExtent{static_cast<float>(session.document.width),
                                      static_cast<float>(session.document.height)};
  placement.zoom = zoom;
  placement.image = ViewRect{origin, {origin.x + placement.document.width * zoom,
                                      origin.y + placement.document.height * zoom}};
  i18n::ComposedText status;
  CanvasRoad road{session, input, placement, status, {}, {}, {}, {}, {}, {}, {}, {}, {}};
  route_pen_samples(road, RoutingFrame{}, samples);
  return status.text();
}

inline std::vector<application::Pointer> session_pointers(const application::PaintingSession& session) {
  std::vector<application::Pointer> out;
  for (const auto& entry : session.events.entries())
    if (const auto* p = std::get_if<application::Pointer>(&entry.payload)) out.push_back(*p);
  return out;
}

inline json::Value pointer_arguments(const application::Pointer& p) {
  static const char* const phases[] = {"down", "move", "up", "cancel"};
  return json::Value{{"phase", phases[static_cast<int>(p.phase)]},
                     {"x", p.x},
                     {"y", p.y},
                     {"pressure", p.pressure},
                     {"time", p.time},
                     {"pen", p.pen},
                     {"eraser", p.eraser},
                     {"view_x", *p.view_x},
                     {"view_y", *p.view_y}};
}

}  // namespace tavelu::desktop::testing
