/*
 * Installs a new pair of current and previous selection planes as one metadata edit in the
 * history, after checking both against the canvas size.
 */
#include "application/masks/selection_seam.h"

#include <utility>

#include "engine/edits/canvas_geometry.h"
#include "engine/history/history.h"

namespace tavelu::application {

namespace {

// A null plane means there is no selection, and it fits any canvas.
bool fits(const engine::SharedSelectionWire& plane, const engine::Document& document) {
  return plane == nullptr || (plane->width == document.width && plane->height == document.height);
}

}  // namespace

Result<void, std::string> install_selection_planes(engine::Document& document, engine::SharedSelectionWire current,
                                                   engine::SharedSelectionWire previous) {
  if (!fits(current, document) || !fits(previous, document))
    return fail(std::string("Selection dimensions differ from the document"));
  // An unchanged pair succeeds without a history entry; the comparison has to come before the
  // planes are moved below.
  if (engine::selections_equal(document.selection.current, document.selection.previous, current, previous)) return {};
  engine::MetadataEdit edit = engine::SelectionEdit{engine::SelectionState{std::move(current), std::move(previous)}};
  engine::push_metadata_history(document, edit);
  return {};
}

}  // namespace tavelu::application
