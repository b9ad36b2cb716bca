/*
 * Detects that an action changed the contact under the canvas gestures, and tells whether the
 * canvas is free. A caller takes contact_snapshot before the action and hands it to
 * reset_canvas_gestures_on_change afterwards, which takes a second one to compare.
 */
#include "desktop/canvas/canvas_idle.h"

#include "application/session/painting_session.h"
#include "desktop/app/app.h"
#include "desktop/canvas/canvas_input.h"
#include "desktop/canvas/canvas_state.h"

namespace tavelu::desktop {

std::optional<ContactSnapshot> contact_snapshot(const application::PaintingSession& session) {
  const application::PaintingContact& contact = session.contact;
  if (!contact.active() && !contact.recording) return std::nullopt;
  ContactSnapshot snapshot{session.document.identity, std::nullopt};
  // Without a recording the revision stays empty, so {7, none} before and {7, 3} after differ and
  // the gestures are cleared.
  if (contact.recording) snapshot.start_revision = contact.recording->revision;
  return snapshot;
}

void reset_canvas_gestures_on_change(CanvasInputState& input, const application::PaintingSession& session,
                                     const std::optional<ContactSnapshot>& before) {
  if (!canvas_gestures_kept(before, contact_snapshot(session))) clear_canvas_gestures(input, session);
}

void reset_canvas_gestures_on_change(App& app, const std::optional<ContactSnapshot>& before) {
  reset_canvas_gestures_on_change(app.canvas.input, app.session(), before);
}

bool canvas_idle(const application::PaintingSession& session, const CanvasInputState& input,
                 const CanvasCancelStates& cancel) {
  // Reads the published cancel state, not the gesture itself: a selection shape whose cancel is
  // requested but not yet carried out counts as idle.
  return session.contact.idle() && !input.stroke && !input.contact && !input.pointer && !input.pen_contact &&
         cancel.first != CanvasCancelStates::present;
}

bool canvas_idle(const App& app) { return canvas_idle(app.session(), app.canvas.input, app.canvas.cancel); }

bool canvas_at_rest(const App& app) {
  const CanvasInputState& input = app.canvas.input;
  // Asks for the selection shape itself, so one that is still waiting for its requested cancel
  // keeps the canvas from being at rest.
  return canvas_idle(app) && !input.selection_shape && !input.movement && !input.gradient.active &&
         input.brush_adjust.phase != BrushAdjustPhase::live;
}

}  // namespace tavelu::desktop
