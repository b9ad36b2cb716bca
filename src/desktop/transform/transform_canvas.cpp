/*
 * Turns one frame's pen samples or pointer events into handle drags on the open transform, and
 * draws the frame with its handles. Both inputs are reduced to press, move, release and cancel and
 * go through one feed, which maps the screen point into the document and asks the handle geometry
 * for new parameters. The running drag lives in the transform state, so it outlasts the frame that
 * began it. Drawing uses the same placement and handle size as the hit tests, which keeps the
 * handles under the pointer that grabs them.
 */
#include "desktop/transform/transform_canvas.h"

#include <imgui.h>

#include <cmath>
#include <variant>

#include "application/session/painting_session.h"
#include "desktop/app/app.h"
#include "desktop/canvas/canvas_input.h"
#include "desktop/requests/dialog_states.h"
#include "desktop/transform/free_transform_window.h"
#include "desktop/transform/transform_handles.h"
#include "windowing/window_system.h"

namespace tavelu::desktop {

namespace {

enum class HandleEvent : std::uint8_t { press, move, release, cancel };

float handle_size(const App& app) { return app.settings.ui.icon_size; }

ImVec2 im(ViewPoint p) { return ImVec2(p.x, p.y); }

// Made anew for each routing call and holds references, so it must not outlive it. `shift` is
// changed for the length of a button event.
struct HandleRoad {
  App& app;
  FreeTransformState& state;
  const CanvasPlacement& placement;
  bool hovered;
  bool shift;

  ViewPoint document_point(ViewPoint screen) const {
    return screen_to_document(screen, placement.image, placement.zoom, placement.document, placement.mirror);
  }
  // Gates the press and the cursor after a release, but not the moves: a drag once begun goes on
  // outside the canvas.
  bool over(ViewPoint screen) const { return hovered && placement.canvas.contains(screen); }

  void feed(HandleEvent event, ViewPoint screen) {
    auto& window = app.environment.main_window;
    // Cancel comes before the mapping because its callers may pass an empty point. It puts back
    // the parameters from the press, undoing the whole drag.
    if (event == HandleEvent::cancel) {
      if (state.handle_drag) state.parameters = state.handle_drag->start;
      state.handle_drag.reset();
      app.canvas.input.pen_hover.reset();
      return;
    }
    const ViewPoint p = document_point(screen);
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    if (event == HandleEvent::press) {
      if (!over(screen)) return;
      // A press that hits no handle stores an empty drag, so the moves after it do nothing.
      state.handle_drag = press_transform_handle(state.parameters, state.source_bounds, p, placement.zoom,
                                                 handle_size(app));
      window.set_cursor(state.handle_drag ? windowing::CursorShape::grabbing : windowing::CursorShape::grab);
      return;
    }
    if (!state.handle_drag) return;
    // The new parameters are worked out from the drag's start, so steps don't add up rounding.
    // Without a result the last good parameters stay. A release passes here too, so its own
    // position counts before the drag is cleared.
    if (auto next = drag_transform_handle(*state.handle_drag, state.source_bounds, p, shift, state.lock_aspect))
      state.parameters = *next;
    if (event == HandleEvent::release) {
      state.handle_drag.reset();
      if (over(screen)) window.set_cursor(windowing::CursorShape::grab);
    }
  }
};

}  // namespace

bool free_transform_handles_live(const App& app) {
  const std::optional<FreeTransformState>& state = app.actions.dialogs.free_transform;
  if (!state || !state->target_ready) return false;
  const application::PaintingSession& session = app.session();
  return !free_transform_document_changed(*state, session) && free_transform_session_allows(*state, session);
}

// Returns true whenever the handles are live, even if no event touched one, so the caller sees the
// input as taken.
bool route_free_transform_input(App& app, const CanvasFrame& frame, const CanvasPlacement& placement, bool hovered) {
  if (!free_transform_handles_live(app)) return false;
  FreeTransformState& state = *app.actions.dialogs.free_transform;
  const bool shift = frame.input != nullptr && frame.input->modifiers.shift;
  HandleRoad road{app, state, placement, hovered, shift};
  // Pen samples are divided by this and pointer events are not: a pen x of 300 at 1.5 pixels per
  // point becomes 200.
  const float scale = frame.pixels_per_point > 0.0f ? frame.pixels_per_point : 1.0f;
  // With pen samples present the pointer events are not read, so a contact reported both ways
  // moves the handles once. Samples run in order, so a down and an up in one frame still make a
  // complete drag.
  if (!frame.pen_samples.empty()) {
    for (const PenSample& sample : frame.pen_samples) {
      const ViewPoint at{sample.x / scale, sample.y / scale};
      switch (sample.phase) {
        case windowing::PenPhase::down: road.feed(HandleEvent::press, at); break;
        case windowing::PenPhase::move: road.feed(HandleEvent::move, at); break;
        case windowing::PenPhase::up: road.feed(HandleEvent::release, at); break;
        case windowing::PenPhase::hover: break;
        // Takes in cancel and leave, so a pen that leaves in mid-drag rolls the drag back.
        default: road.feed(HandleEvent::cancel, at); break;
      }
    }
    const PenSample& last = frame.pen_samples.back();
    if (last.phase != windowing::PenPhase::cancel && last.phase != windowing::PenPhase::leave)
      app.canvas.input.pen_hover = ViewPoint{last.x / scale, last.y / scale};
  } else if (frame.input != nullptr) {
    for (const ui::InputEvent& event : frame.input->events) {
      if (const auto* moved = std::get_if<ui::PointerMoved>(&event)) {
        road.feed(HandleEvent::move, ViewPoint{moved->x, moved->y});
      } else if (const auto* button = std::get_if<ui::PointerButtonEvent>(&event)) {
        if (button->button != ui::PointerButton::primary) continue;
        // The button event's own shift counts as well as the frame's; the frame's value is put
        // back for the events that follow.
        road.shift = button->modifiers.shift || shift;
        road.feed(button->pressed ? HandleEvent::press : HandleEvent::release, ViewPoint{button->x, button->y});
        road.shift = shift;
      } else if (std::holds_alternative<ui::PointerGone>(event)) {
        road.feed(HandleEvent::cancel, ViewPoint{});
      } else if (const auto* focus = std::get_if<ui::FocusEvent>(&event)) {
        if (!focus->focused) road.feed(HandleEvent::cancel, ViewPoint{});
      }
    }
  }
  // The cursor from the hover position, while over.
  std::optional<ViewPoint> at;
  // The context test must come first, as ImGui's mouse calls need a context. A valid mouse
  // position wins over the stored pen hover.
  if (ImGui::GetCurrentContext() != nullptr && ImGui::IsMousePosValid())
    at = ViewPoint{ImGui::GetIO().MousePos.x, ImGui::GetIO().MousePos.y};
  else if (app.canvas.input.pen_hover)
    at = app.canvas.input.pen_hover;
  if (at && hovered && placement.canvas.contains(*at)) {
    windowing::CursorShape shape = windowing::CursorShape::grabbing;
    // Runs after the events, so it sees the drag as they left it and has the last word over the
    // cursor set in feed.
    if (!state.handle_drag)
      shape = transform_hover_cursor(state.parameters, state.source_bounds, road.document_point(*at), placement.zoom,
                                     handle_size(app), placement.mirror);
    app.environment.main_window.set_cursor(shape);
  }
  return true;
}

void draw_free_transform_frame(const App& app, ImDrawList& draw, const CanvasPlacement& placement,
                               std::uint32_t accent) {
  if (!free_transform_handles_live(app)) return;
  const FreeTransformState& state = *app.actions.dialogs.free_transform;
  const std::optional<TransformCorners> corners = transform_corners(state.parameters, state.source_bounds);
  if (!corners) return;
  const float s = handle_size(app);
  // Drawn smaller than the reach of the hit tests: at a size of 20 the half-width is 6, while a
  // corner answers within 10 and an edge within 8.
  const float r = 0.3f * s;
  const auto screen = [&](ViewPoint p) {
    return im(document_to_screen(p, placement.image, placement.zoom, placement.document, placement.mirror));
  };
  ImVec2 c[4];
  for (std::size_t i = 0; i < 4; ++i) c[i] = screen((*corners)[i]);
  for (int i = 0; i < 4; ++i) draw.AddLine(c[i], c[(i + 1) % 4], accent, 1.5f);
  for (int i = 0; i < 4; ++i) draw.AddRectFilled(ImVec2(c[i].x - r, c[i].y - r), ImVec2(c[i].x + r, c[i].y + r), accent, 1.0f);
  for (int i = 0; i < 4; ++i) {
    const ImVec2 m((c[i].x + c[(i + 1) % 4].x) / 2, (c[i].y + c[(i + 1) % 4].y) / 2);
    draw.AddQuadFilled(ImVec2(m.x, m.y - r), ImVec2(m.x + r, m.y), ImVec2(m.x, m.y + r), ImVec2(m.x - r, m.y), accent);
  }
  // Perspective has neither round handle nor pivot; press_transform_handle leaves them out under
  // the same condition.
  if (state.parameters.quad) return;
  if (const auto round = round_handle_position(state.parameters, state.source_bounds, placement.zoom, s)) {
    // The middle of the source's top edge, which need not be uppermost on screen once the frame is
    // turned.
    const ImVec2 top((c[0].x + c[1].x) / 2, (c[0].y + c[1].y) / 2);
    const ImVec2 handle = screen(*round);
    draw.AddLine(top, handle, accent, 1.0f);
    draw.AddCircleFilled(handle, r, accent);
  }
  if (const auto pivot = canvas_pivot(state.parameters, state.source_bounds)) {
    const ImVec2 at = screen(*pivot);
    draw.AddCircle(at, r, accent, 0, 1.0f);
    draw.AddLine(ImVec2(at.x - 1.5f * r, at.y), ImVec2(at.x + 1.5f * r, at.y), accent, 1.0f);
    draw.AddLine(ImVec2(at.x, at.y - 1.5f * r), ImVec2(at.x, at.y + 1.5f * r), accent, 1.0f);
  }
}

}  // namespace tavelu::desktop
