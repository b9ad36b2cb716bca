/*
 * Detects that the document or the pen contact changed across a step and then drops the canvas
 * gestures. The caller takes gesture_key before the step and hands it to
 * reset_canvas_gestures_on_change afterwards; the other functions answer the frame's questions
 * from the session and the open dialogs.
 */
#include "desktop/frame/frame_seams.h"

#include <imgui.h>

#include "desktop/app/app.h"
#include "desktop/canvas/canvas_input.h"
#include "i18n/tr.h"

namespace tavelu::desktop {

GestureKey gesture_key(const App& app) {
  return GestureKey{app.session().document.identity, app.session().contact.active()};
}

// A difference in either field is enough: another document identity, or a contact that began or
// ended since the key was taken.
void reset_canvas_gestures_on_change(App& app, const GestureKey& before) {
  if (gesture_key(app) != before) clear_canvas_gestures(app.canvas.input, app.session());
}

bool queued_command_available(const App&) { return false; }
bool canvas_idle(const App& app) { return !app.session().contact.active() && !app.session().contact.recording; }
bool brush_mirror_stale(const App&) { return false; }

ModalStates modal_states(const App& app) {
  ModalStates modal;
  modal.settings = app.settings_window.open;
  const OpenDialogs& dialogs = app.actions.dialogs;
  modal.new_canvas = dialogs.new_canvas.has_value();
  modal.geometry = dialogs.canvas_geometry.has_value();
  modal.export_png = dialogs.export_png.has_value();
  return modal;
}

}  // namespace tavelu::desktop
