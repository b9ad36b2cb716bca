#include "desktop/actions/brush_view_push.h"

#include <utility>

#include "desktop/actions/canvas_hold.h"
#include "desktop/app/app.h"
#include "desktop/app/desktop_action.h"
#include "desktop/frame/modal_states.h"
#include "engine/forms/view.h"

namespace tavelu::desktop {

namespace {

void restamp(DocumentStamp& stamp, const DocumentStamp& before, std::uint64_t revision) {
  if (stamp == before) stamp.revision = revision;
}

}  // namespace

void push_brush_changes(App& app) {
  // A contact in progress keeps the brush it started with; a window that
  // holds the canvas, live Free Transform handles among them, or a command
  // about to run, keeps the session's brush as it is until it lets go.
  if (!canvas_free(app) || app.session().contact.active()) return;
  json::Value changes = brush_changes(app.brush_mirror, app.session());
  if (changes.empty()) return;
  const DocumentStamp before{app.session().document.identity, app.session().revision};
  if (!run_desktop_action(app, "brush.set", std::move(changes))) return;
  // The brush changes no pixels: an open Free Transform stays current.
  if (std::optional<FreeTransformState>& transform = app.actions.dialogs.free_transform)
    restamp(transform->opened_on, before, app.session().revision);
}

void push_view_changes(App& app) {
  const engine::View& current = app.session().view;
  const BrushMirror& copy = app.brush_mirror;
  if (copy.zoom == current.zoom && copy.pan_x == current.pan_x && copy.pan_y == current.pan_y &&
      copy.fit == current.fit)
    return;
  engine::View view = current;
  view.zoom = copy.zoom;
  view.pan_x = copy.pan_x;
  view.pan_y = copy.pan_y;
  view.fit = copy.fit;
  auto value = engine::write_value(view);
  if (!value.ok()) return;
  // The copy's numbers as the controls show them: a zoom field stopped at
  // 2% sends 0.02, which view.set's bound admits.
  (*value)["zoom"] = json::f32_argument(view.zoom);
  (*value)["pan_x"] = json::f32_argument(view.pan_x);
  (*value)["pan_y"] = json::f32_argument(view.pan_y);
  const DocumentStamp before{app.session().document.identity, app.session().revision};
  if (!run_desktop_action(app, "view.set", std::move(value).value())) return;
  const std::uint64_t revision = app.session().revision;
  if (revision == before.revision) return;
  OpenDialogs& dialogs = app.actions.dialogs;
  if (dialogs.new_canvas) restamp(dialogs.new_canvas->opened_on, before, revision);
  if (dialogs.canvas_geometry) restamp(dialogs.canvas_geometry->opened_on, before, revision);
  if (dialogs.export_png) restamp(dialogs.export_png->opened_on, before, revision);
  if (dialogs.free_transform) restamp(dialogs.free_transform->opened_on, before, revision);
  if (dialogs.liquify && dialogs.liquify->draft) {
    restamp(dialogs.liquify->opened_on, before, revision);
    engine::LiquifySource& source = dialogs.liquify->draft->source;
    if (source.document_identity == before.identity && source.document_revision == before.revision)
      source.document_revision = revision;
  }
}

void push_copies(App& app) {
  push_brush_changes(app);
  if (!canvas_held(app)) push_view_changes(app);
}

}  // namespace tavelu::desktop
