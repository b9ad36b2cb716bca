/*
 * Reads the open windows into flags and uses them to decide when the brush and view copies may
 * move to or from the session. The link between the steps is brush_resync_pending:
 * settle_action_window_mirrors raises it while an action window is not in mode 2, and
 * refresh_stale_brush_mirror lowers it once the windows allow.
 */
#include "desktop/frame/modal_states.h"

#include "desktop/actions/brush_view_push.h"
#include "desktop/actions/canvas_hold.h"
#include "desktop/app/app.h"
#include "desktop/app/queued_commands.h"
#include "desktop/windows/color_drafts/color_draft.h"

namespace tavelu::desktop {

// The first filled dialog decides, in this order; 3 means none is open.
std::uint8_t action_window_mode(const App& app) {
  const OpenDialogs& dialogs = app.actions.dialogs;
  if (dialogs.run_command) return dialogs.run_command->access;
  if (dialogs.draft) return dialogs.draft->access;
  if (dialogs.color_draft) return registered_action_access(app, draft_action(dialogs.color_draft->parameters));
  return 3;
}

ModalStates modal_states(const App& app) {
  const OpenDialogs& dialogs = app.actions.dialogs;
  ModalStates modal;
  modal.settings = app.settings_window.open;
  modal.palette = dialogs.palette.has_value();
  modal.palette_shortcuts = dialogs.palette && dialogs.palette->listing_mode;
  modal.new_canvas = dialogs.new_canvas.has_value();
  modal.geometry = dialogs.canvas_geometry.has_value();
  modal.export_png = dialogs.export_png.has_value();
  modal.transform = dialogs.free_transform.has_value();
  modal.transform_live = dialogs.free_transform && dialogs.free_transform->target_ready;
  modal.transform_owners = dialogs.free_transform && dialogs.free_transform->owner_mode;
  modal.liquify = dialogs.liquify.has_value();
  modal.draft = dialogs.color_draft.has_value() || dialogs.run_command.has_value() || dialogs.draft.has_value();
  // The mode is asked for only when a dialog fills the slot.
  modal.draft_mode_two = modal.draft && action_window_mode(app) == 2;
  modal.replay = app.replay_window.open;
  return modal;
}

bool brush_mirror_stale(const App& app) { return app.actions.brush_resync_pending; }

bool canvas_free(const App& app) {
  return canvas_free(modal_states(app), brush_mirror_stale(app), queued_command_available(app));
}

// The mark is cleared only after the sync, so a frame that returns early tries again later.
void refresh_stale_brush_mirror(App& app) {
  if (!brush_mirror_stale(app)) return;
  if (!canvas_free_of_windows(modal_states(app), queued_command_available(app))) return;
  sync_brush_mirror(app);
  app.actions.brush_resync_pending = false;
}

void settle_action_window_mirrors(App& app) {
  OpenDialogs& dialogs = app.actions.dialogs;
  if (!dialogs.color_draft && !dialogs.run_command) return;
  // Taken before the pushes, since they may raise the revision. A window pinned to 10 follows a
  // push to 11, while one pinned to 9 keeps 9 and stays visibly behind.
  const std::uint64_t before = app.session().revision;
  if (action_window_mode(app) == 2) {
    push_brush_changes(app);
    if (canvas_free(app)) push_view_changes(app);
  } else {
    app.actions.brush_resync_pending = true;
  }
  const std::uint64_t after = app.session().revision;
  if (dialogs.color_draft && dialogs.color_draft->document_revision == before)
    dialogs.color_draft->document_revision = after;
  if (dialogs.run_command && dialogs.run_command->captured_revision == before)
    dialogs.run_command->captured_revision = after;
}

}  // namespace tavelu::desktop
