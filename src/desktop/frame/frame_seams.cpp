#include "desktop/frame/frame_seams.h"

#include <imgui.h>

#include "desktop/app/app.h"
#include "desktop/canvas/canvas_input.h"
#include "i18n/tr.h"

namespace tavelu::desktop {

GestureKey gesture_key(const App& app) {
  return GestureKey{app.session().document.identity, app.session().contact.active()};
}

void reset_canvas_gestures_on_change(App& app, const GestureKey& before) {
  if (gesture_key(app) != before) clear_canvas_gestures(app.canvas.input, app.session());
}
void drop_tool_recall(App&) {}


bool queued_command_available(const App&) { return false; }
bool canvas_idle(const App& app) { return !app.session().contact.active() && !app.session().contact.recording; }
bool brush_mirror_stale(const App&) { return false; }

ModalStates modal_states(const App& app) {
  ModalStates modal;
  modal.settings = app.settings_window.open;
  return modal;
}

}  // namespace tavelu::desktop
