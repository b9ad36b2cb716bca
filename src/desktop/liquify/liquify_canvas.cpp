/*
 * Feeds pen or mouse input over the canvas into the open Liquify draft and draws its brush ring
 * and symmetry axes. route_liquify_input picks one input source for the frame and turns its events
 * into samples; stroke_input converts each to document coordinates and runs it through the stroke,
 * which pushes into the draft by way of DraftSink. The dialog state is shared: input leaves the
 * hover point, the busy flag and the preview request there, and draw_liquify_brush reads the hover
 * point back.
 */
#include "desktop/liquify/liquify_canvas.h"

#include <imgui.h>

#include <variant>

#include "application/liquify/liquify_actions.h"
#include "application/session/painting_session.h"
#include "desktop/app/app.h"
#include "desktop/canvas/canvas_input.h"
#include "desktop/canvas/overlays/symmetry_placement_hud.h"
#include "desktop/liquify/liquify_window.h"
#include "desktop/requests/dialog_states.h"

namespace tavelu::desktop {

namespace {

// The pushes go into the open draft.
class DraftSink final : public LiquifyStrokeSink {
 public:
  // Keeps a reference to the draft, so a sink must not outlive it; stroke_input makes a new one
  // for each sample.
  DraftSink(engine::LiquifyDraft& draft, engine::LiquifyContext context) : draft_(draft), context_(context) {}
  std::uint64_t held_steps() const override { return draft_.transcript.size(); }
  Result<bool, std::string> push(std::span<const engine::LiquifyPush> arms) override {
    return engine::apply_liquify_step(draft_, context_, arms);
  }

 private:
  engine::LiquifyDraft& draft_;
  engine::LiquifyContext context_;
};

void stroke_input(App& app, LiquifyDialogState& state, LiquifyInput kind, ViewPoint screen, float pressure,
                  std::uint32_t time, const CanvasPlacement& placement, bool hovered) {
  // Handled before the readiness test, so a cancel ends the stroke in any state. Steps already
  // pushed into the draft stay there.
  if (kind == LiquifyInput::cancel) {
    state.stroke.active = false;
    state.busy = false;
    return;
  }
  // The ring follows the pointer only where the canvas is what it is over.
  if (hovered)
    state.hover = screen;
  else
    state.hover.reset();
  const application::PaintingSession& session = app.session();
  // A session contact in progress or a canvas that is not ready ends the stroke as well, so it
  // cannot resume halfway when the canvas is ready again.
  if (!session.contact.idle() || !liquify_canvas_ready(state, session)) {
    state.stroke.active = false;
    state.busy = false;
    return;
  }
  LiquifySample sample;
  sample.kind = kind;
  sample.position = screen_to_document(screen, placement.image, placement.zoom, placement.document, placement.mirror);
  sample.pressure = pressure;
  sample.time = time;
  // Needs both: the pointer may be inside the canvas rectangle while another window covers it.
  sample.over = hovered && placement.canvas.contains(screen);
  // Read again for each sample, so a changed setting takes effect in the middle of a stroke.
  LiquifyBrush brush;
  brush.radius = state.radius;
  brush.strength = state.strength;
  brush.pressure_strength = state.pressure_strength;
  brush.stabilizer = session.parameters.stabilizer;
  brush.mirror = state.symmetry;
  // The draft can be dereferenced because route_liquify_input returns early without one.
  DraftSink sink(*state.draft, application::liquify_context(session));
  const LiquifyStrokeOutcome outcome = liquify_stroke_sample(state.stroke, sample, brush, sink);
  if (outcome.began && state.draft->history) state.draft->history->new_stroke = true;
  // Only ever set here; a later sample without a jump does not take the mark back.
  if (outcome.large_jump) state.large_jump = true;
  if (outcome.error) state.error = *outcome.error;
  // The preview is only requested, and the error of the last one is dropped since it belonged to
  // the draft before this change.
  if (outcome.changed) {
    state.preview_pending = true;
    state.preview_error.clear();
  }
  // Taken after the sample, so an up that ends the stroke also ends busy.
  state.busy = state.stroke.active;
}

}  // namespace

// False means no draft is open and nothing was touched; true is returned with a draft even if no
// event mattered.
bool route_liquify_input(App& app, const CanvasFrame& frame, const CanvasPlacement& placement, bool hovered,
                         std::uint32_t mouse_time) {
  std::optional<LiquifyDialogState>& slot = app.actions.dialogs.liquify;
  if (!slot || !slot->draft) return false;
  LiquifyDialogState& state = *slot;
  // Pen samples are divided by this to get points: x 300 at 1.5 pixels per point becomes 200. A
  // scale of zero or less counts as 1.
  const float scale = frame.pixels_per_point > 0.0f ? frame.pixels_per_point : 1.0f;
  bool pen = false;
  // One pen sample other than hover makes the pen the source for the whole frame, and the pointer
  // events are then skipped, so a stroke is not fed twice.
  for (const PenSample& sample : frame.pen_samples) pen = pen || sample.phase != windowing::PenPhase::hover;
  if (pen) {
    for (const PenSample& sample : frame.pen_samples) {
      // Phases not named in the switch keep this value and so end the stroke.
      LiquifyInput kind = LiquifyInput::cancel;
      switch (sample.phase) {
        case windowing::PenPhase::down: kind = LiquifyInput::down; break;
        case windowing::PenPhase::move: kind = LiquifyInput::move; break;
        case windowing::PenPhase::up: kind = LiquifyInput::up; break;
        // Continues the loop over the samples, so hovering never reaches the stroke.
        case windowing::PenPhase::hover: continue;
        default: break;
      }
      stroke_input(app, state, kind, ViewPoint{sample.x / scale, sample.y / scale}, sample.pressure, sample.time,
                   placement, hovered);
    }
  } else if (frame.input != nullptr) {
    for (const ui::InputEvent& event : frame.input->events) {
      if (const auto* moved = std::get_if<ui::PointerMoved>(&event)) {
        // The mouse has no pressure, so it counts as full, and all its events in a frame share one
        // time.
        stroke_input(app, state, LiquifyInput::move, ViewPoint{moved->x, moved->y}, 1.0f, mouse_time, placement,
                     hovered);
      } else if (const auto* button = std::get_if<ui::PointerButtonEvent>(&event)) {
        if (button->button != ui::PointerButton::primary) continue;
        stroke_input(app, state, button->pressed ? LiquifyInput::down : LiquifyInput::up,
                     ViewPoint{button->x, button->y}, 1.0f, mouse_time, placement, hovered);
      } else if (std::holds_alternative<ui::PointerGone>(event)) {
        // Only the ring goes away; a stroke in progress is not ended by this event.
        state.hover.reset();
      } else if (const auto* focus = std::get_if<ui::FocusEvent>(&event)) {
        if (!focus->focused) state.hover.reset();
      }
    }
  }
  return true;
}

void draw_liquify_brush(const App& app, ImDrawList& draw, const CanvasPlacement& placement, std::uint32_t accent) {
  const std::optional<LiquifyDialogState>& slot = app.actions.dialogs.liquify;
  if (!slot || !liquify_canvas_ready(*slot, app.session())) return;
  const LiquifyDialogState& state = *slot;
  // Guards the divisions below, which turn the axes into fractions of the document: an axis at 500
  // in a width of 2000 becomes 0.25.
  const float width = placement.document.width > 0 ? placement.document.width : 1.0f;
  const float height = placement.document.height > 0 ? placement.document.height : 1.0f;
  draw_symmetry_axes(draw, placement, state.symmetry.flags, state.symmetry.axis_x / width,
                     state.symmetry.axis_y / height, accent, false);
  // A hovering pen wins over the point the input routing stored.
  std::optional<ViewPoint> at = app.canvas.input.pen_hover;
  if (!at) at = state.hover;
  if (!at || !placement.canvas.contains(*at)) return;
  // The mirrored centres are worked out in document space, where the symmetry axes lie, and each
  // is then taken back to the screen.
  const ViewPoint p = screen_to_document(*at, placement.image, placement.zoom, placement.document, placement.mirror);
  const LiquifyCentres centres = liquify_brush_centres(p, state.symmetry);
  // The radius is in document units: 40 at a zoom of 0.5 draws a ring of 20.
  const float r = state.radius * placement.zoom;
  for (std::uint32_t i = 0; i < centres.count; ++i) {
    const ViewPoint c =
        document_to_screen(centres.points[i], placement.image, placement.zoom, placement.document, placement.mirror);
    // The wider light ring goes first, so the thin accent ring on top keeps a pale edge over dark
    // pictures. A segment count of 0 lets ImGui choose it from the radius.
    draw.AddCircle(ImVec2(c.x, c.y), r, IM_COL32(230, 230, 230, 230), 0, 2.5f);
    draw.AddCircle(ImVec2(c.x, c.y), r, accent, 0, 1.0f);
  }
}

}  // namespace tavelu::desktop
