#pragma once
// How a new selection becomes the document's: one undoable step holding the
// new current and previous planes, recorded only when the pair changes. The
// selection actions and the raster masks' mask-to-selection commit here.

#include <string>

#include "common/result.h"
#include "engine/selection/selection_wire.h"

namespace tavelu::application {

struct PaintingSession;

// Each present plane must have the document's size ("Selection dimensions
// differ from the document"); an unchanged pair records nothing, another
// one is installed as one history step.
Result<void, std::string> check_selection_dimensions(PaintingSession& session, engine::SharedSelectionWire current,
                                                     engine::SharedSelectionWire previous);

// Ends a contact, keeps the old current plane (or, without one, the old
// previous plane) as the previous one, commits (its message under code
// "selection") and drops the display mode when no current plane remains.
Status commit_selection(PaintingSession& session, engine::SharedSelectionWire current);

}  // namespace tavelu::application
