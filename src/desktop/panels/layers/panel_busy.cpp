/*
 * Answers from the App's present state whether something holds the canvas, storing nothing between
 * calls. The tests build on one another: the interaction test widens the held-canvas test, and the
 * idle test joins the session's contact with the pointer flags.
 */
#include "desktop/panels/layers/panel_busy.h"

#include "desktop/app/app.h"
#include "desktop/app/queued_commands.h"
#include "desktop/canvas/canvas_input.h"
#include "desktop/canvas/hold_gestures.h"
#include "desktop/commands/shortcut_dispatch.h"

namespace tavelu::desktop {

bool layers_canvas_held(const App& app) {
  const OpenDialogs& dialogs = app.actions.dialogs;
  return dialogs.liquify.has_value() || dialogs.color_draft.has_value() ||
         (dialogs.draft.has_value() && dialogs.draft->access != 2);
}

bool canvas_owner_transform_live(const App& app) {
  const OpenDialogs& dialogs = app.actions.dialogs;
  return dialogs.free_transform.has_value() && dialogs.free_transform->owner_mode;
}

bool canvas_interaction_active(const App& app) {
  const auto& placement = app.actions.placement;
  // A cancelled placement may still be present here, and it no longer counts.
  return layers_canvas_held(app) || canvas_owner_transform_live(app) || (placement && !placement->cancelled);
}

bool canvas_pointer_activity(const App& app) { return canvas_pointer_held(app.canvas.input); }

bool held_tool_shortcut_available(const App& app) {
  // Without frame input no key counts as held. Otherwise one held command that is available is
  // enough.
  const ui::FrameInput* input = app.frame.input;
  if (input == nullptr) return false;
  for (const configuration::DesktopCommand& command :
       held_shortcut_commands(app.settings.keybindings, input->held_keys, modifier_mask(input->modifiers)))
    if (tool_entry_available(app, command)) return true;
  return false;
}

bool layers_panel_idle(const App& app) { return app.session().contact.idle() && !canvas_pointer_activity(app); }

}  // namespace tavelu::desktop
