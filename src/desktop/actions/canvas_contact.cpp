/*
 * Ends the canvas's pen contact in one of two ways: while an owner movement runs, only the
 * gestures are cleared; otherwise the session's contact is finished first and the desktop's copies
 * are re-read after it.
 */
#include "desktop/actions/canvas_contact.h"

#include "application/session/painting_contact.h"
#include "desktop/app/app.h"
#include "desktop/canvas/canvas_input.h"

namespace tavelu::desktop {

void end_canvas_contact(App& app) {
  if (owner_movement_runs(app.canvas.input)) {
    clear_canvas_gestures(app.canvas.input, app.session());
    return;
  }
  application::finish_active_contact_quietly(app.session());
  clear_canvas_gestures(app.canvas.input, app.session());
  app.actions.canvas_stroke = false;
  app.actions.tool_kind = static_cast<std::uint8_t>(app.session().tool_kind);
  sync_brush_mirror(app);
}

}  // namespace tavelu::desktop
