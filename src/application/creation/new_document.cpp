/*
 * Creates a blank document in the session, or reports what creating it would give. Both handlers
 * read the same parameters, but only the first one changes the session. It replaces the document,
 * then resets the state that hung on the old one, and answers with the new canvas state.
 */
#include "application/creation/new_document.h"

#include <utility>

#include "application/creation/document_info_report.h"
#include "application/creation/new_document_parameters.h"
#include "application/geometry/geometry_session.h"
#include "application/session/canvas_state.h"
#include "application/session/painting_session.h"
#include "application/workbench/sampling_state.h"

namespace tavelu::application {

namespace {

constexpr std::uint64_t initial_bytes_per_pixel = 8;

}  // namespace

Status check_document_setup_contact(const PaintingSession& session) {
  return refuse_during_contact(session, "changing document setup");
}

void reset_view(PaintingSession& session) { session.view = engine::View{}; }

Result<json::Value> handle_new_document(PaintingSession& session, Operation, const json::Value& args) {
  TAVELU_TRY(check_document_setup_contact(session));
  auto parameters = read_new_document_parameters(args);
  if (!parameters.ok()) return fail(std::move(parameters).error());
  // From here on the old document is gone, so the contact check and the parameter check must stay
  // above this line.
  session.document = engine::create_blank_document(parameters->width, parameters->height);
  clear_painting_reference_state(session);
  clear_selection_display_state(session);
  engine::apply_initial_background(session.document, parameters->info);
  session.file_path.reset();
  session.source_file_path.reset();
  // The compositor is held in the document's compositing state, so a replaced document needs
  // binding again.
  bind_session_compositor(session);
  if (!session.running_workflows.empty()) {
    // The first running workflow is carried over, and if it has nodes the new document counts as
    // modified from the start.
    session.document.workflow = session.running_workflows.front();
    if (!session.document.workflow.nodes.empty()) session.document.modified = true;
  }
  reset_view(session);
  return build_canvas_state_json(session);
}

// Leaves out the contact check, so a plan can be requested during a stroke; the drawing key tells
// the caller about it.
Result<json::Value> handle_new_document_plan(PaintingSession& session, Operation, const json::Value& args) {
  auto parameters = read_new_document_parameters(args);
  if (!parameters.ok()) return fail(std::move(parameters).error());
  const std::uint64_t width = parameters->width;
  const std::uint64_t height = parameters->height;
  // A document of 100 by 50 is estimated at 40000 bytes; the product is computed in 64 bits.
  return json::Value{{"width", width},
                     {"height", height},
                     {"document_info", build_document_info_json(parameters->info, width, height)},
                     {"estimated_initial_pixel_bytes", width * height * initial_bytes_per_pixel},
                     {"revision", session.revision},
                     {"drawing", session.contact.drawing()}};
}

}  // namespace tavelu::application
