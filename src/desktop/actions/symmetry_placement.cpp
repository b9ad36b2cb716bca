/*
 * Turns a request into a placement record on the App, provided that the document, the revision and
 * an idle canvas all agree. The record copies the brush's axes and symmetry as they are at that
 * moment, together with the document state they belong to.
 */
#include "desktop/actions/symmetry_placement.h"

#include "common/text_key.h"
#include "desktop/app/app.h"
#include "desktop/requests/request_fields.h"

namespace tavelu::desktop {

bool canvas_idle_for_placement(const App& app) {
  const application::PaintingSession& session = app.session();
  const OpenDialogs& dialogs = app.actions.dialogs;
  return app.requests.painting_mode == 0 && app.actions.tool_kind <= 1 && session.contact.idle() &&
         !app.actions.canvas_stroke && !dialogs.free_transform && !dialogs.liquify;
}

void start_symmetry_placement(App& app, const json::Value& request) {
  // While a placing drag is held, a new request is dropped without a message. A placement with no
  // drag under way is replaced.
  if (app.actions.placement && app.actions.placement->dragging_button) return;
  const application::PaintingSession& session = app.session();
  if (request_matches_document(request, session.document.identity) &&
      request_matches_revision(request, session.revision) && canvas_idle_for_placement(app)) {
    const engine::Parameters& brush = session.parameters;
    SymmetryPlacementStart placement;
    placement.document_identity = session.document.identity;
    placement.revision = session.revision;
    placement.axis_x = brush.symmetry_x;
    placement.axis_y = brush.symmetry_y;
    const auto symmetry = static_cast<std::uint8_t>(brush.symmetry);
    // A brush without symmetry starts with 1, the vertical axis, so the record never carries 0.
    placement.symmetry = symmetry == 0 ? 1 : symmetry;
    app.actions.placement = placement;
    return;
  }
  app.status_text = tr_key("Choose an idle Brush or Eraser to place symmetry axes.");
}

}  // namespace tavelu::desktop
