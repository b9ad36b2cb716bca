/*
 * Installs a pair of selection planes in the document as one metadata history step.
 * commit_selection derives the previous plane from the document's current pair, then
 * check_selection_dimensions compares sizes, skips an unchanged pair and pushes the edit.
 */
#include "application/selection/selection_commit.h"

#include <utility>

#include "application/session/painting_contact.h"
#include "application/session/painting_session.h"
#include "application/workbench/sampling_state.h"
#include "engine/edits/canvas_geometry.h"
#include "engine/history/history.h"

namespace tavelu::application {

namespace {

// A null plane means no selection and fits a document of any size.
bool fits(const engine::SharedSelectionWire& plane, const engine::Document& document) {
  return plane == nullptr || (plane->width == document.width && plane->height == document.height);
}

}  // namespace

Result<void, std::string> check_selection_dimensions(PaintingSession& session, engine::SharedSelectionWire current,
                                                     engine::SharedSelectionWire previous) {
  engine::Document& document = session.document;
  if (!fits(current, document) || !fits(previous, document))
    return fail(std::string("Selection dimensions differ from the document"));
  // Deselecting twice shows the effect: the second call asks for the pair already in place, so it
  // adds no undo step.
  if (engine::selections_equal(document.selection.current, document.selection.previous, current, previous)) return {};
  engine::MetadataEdit edit = engine::SelectionEdit{engine::SelectionState{std::move(current), std::move(previous)}};
  engine::push_metadata_history(document, edit);
  return {};
}

Status commit_selection(PaintingSession& session, engine::SharedSelectionWire current) {
  // Comes first, so the pair is read only after the contact has ended.
  finish_active_contact_quietly(session);
  const engine::SelectionState& old = session.document.selection;
  // With current A and previous B, committing C gives (C, A). Committing null then gives (null,
  // C), and C survives further null commits.
  engine::SharedSelectionWire previous = old.current != nullptr ? old.current : old.previous;
  auto committed = check_selection_dimensions(session, std::move(current), std::move(previous));
  if (!committed.ok()) return fail(make_action_error("selection", std::move(committed).error()));
  if (session.document.selection.current == nullptr) clear_selection_display_state(session);
  return {};
}

}  // namespace tavelu::application
