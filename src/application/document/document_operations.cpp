/*
 * Reports and changes the document's resolution info and steps through its history. A resolution
 * change is prepared on a copy, validated, and only then pushed as a metadata edit, so a refused
 * value leaves the document as it was. Undo and redo close the running contact before they touch
 * the history.
 */
#include "application/document/document_operations.h"

#include <cmath>
#include <limits>

#include "application/creation/document_info_report.h"
#include "application/creation/new_document.h"
#include "application/session/canvas_state.h"
#include "application/session/painting_contact.h"
#include "application/session/painting_session.h"
#include "engine/document/record_checks.h"
#include "engine/history/history.h"
#include "engine/history/undo.h"

namespace tavelu::application {

namespace {

// Negative values give 0, values past the u32 range its maximum; the fraction goes.
std::uint32_t resolution_from(const json::Value& value) {
  const double number = value.get<double>();
  // The negated comparison also catches NaN. Both range tests must precede the cast, which is
  // undefined for values the integer cannot hold; 299.9 passes them and becomes 299.
  if (!(number > 0.0)) return 0;
  if (number >= static_cast<double>(std::numeric_limits<std::uint32_t>::max()))
    return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(number);
}

json::Value document_info_json(const engine::Document& document) {
  return build_document_info_json(document.document_info, document.width, document.height);
}

}  // namespace

Result<json::Value> handle_document_info(PaintingSession& session, Operation, const json::Value&) {
  return document_info_json(session.document);
}

Result<json::Value> handle_document_resolution(PaintingSession& session, Operation, const json::Value& args) {
  TAVELU_TRY(check_document_setup_contact(session));
  const auto resolution = args.find("resolution_ppi");
  if (resolution == args.end() || !resolution->is_number())
    return fail(invalid_arguments_error("args.resolution_ppi requires number"));
  engine::DocumentInfo info = session.document.document_info;
  info.resolution_ppi = resolution_from(*resolution);
  info.resolution_explicit = true;
  // A stored PNG density is dropped, so that it does not stand beside the newly chosen number.
  info.png_density.reset();
  auto valid = engine::validate_document_info(info);
  if (!valid.ok()) return fail(make_action_error("document_info", std::move(valid).error()));
  const engine::DocumentInfo& current = session.document.document_info;
  // The same number still makes an edit when it was only implied before or when a density has to
  // go. Setting 72 over an explicit 72 without a density adds no history step.
  if (info.resolution_ppi != current.resolution_ppi || !current.resolution_explicit || current.png_density) {
    engine::MetadataEdit edit = engine::DocumentInfoEdit{info};
    engine::push_metadata_history(session.document, edit);
  }
  return document_info_json(session.document);
}

Result<json::Value> handle_undo_redo(PaintingSession& session, Operation operation, const json::Value&) {
  (void)finish_active_contact(session, session.execution_depth <= 1 || session.contact.recorded);
  // Anything but undo is taken as redo, so this handler must be routed for those two operations
  // only.
  if (operation == Operation::undo) {
    engine::undo_document_edit(session.document);
  } else {
    engine::redo_document_edit(session.document);
  }
  return build_canvas_state_json(session);
}

}  // namespace tavelu::application
