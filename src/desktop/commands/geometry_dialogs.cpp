/*
 * Opens the canvas geometry dialogs by refilling their one shared state slot.
 */
#include "desktop/commands/geometry_dialogs.h"

#include "application/session/painting_session.h"
#include "desktop/app/app.h"

namespace tavelu::desktop {

namespace {

// A new state replaces the old one, so no earlier input carries over; the stamp ties it to the
// current document and revision.
CanvasGeometryDialogState& reopen(App& app) {
  std::optional<CanvasGeometryDialogState>& slot = app.actions.dialogs.canvas_geometry;
  slot.reset();
  slot.emplace();
  slot->opened_on = DocumentStamp{app.session().document.identity, app.session().revision};
  return *slot;
}

}  // namespace

void open_canvas_size_dialog(App& app, bool) { reopen(app); }

void open_trim_dialog(App& app) { reopen(app).preview_revision = app.session().revision; }

void open_image_size_dialog(App& app) { reopen(app); }

}  // namespace tavelu::desktop
