#pragma once
// Exact equality of the recorded document-state forms, as the session hooks
// compare the live snapshot with the recorded one: floats as numbers (a NaN
// equals nothing, -0 equals 0), everything else member by member; no
// tolerance.

#include "engine/brush/brush_parameters.h"
#include "engine/document/composition.h"
#include "engine/document/document.h"
#include "engine/view/view.h"

namespace tavelu::engine::replay {

bool composition_equal(const Composition& a, const Composition& b);
// composition_equal(snapshot_document_state(document), recorded), without
// copying the document's state first.
bool document_state_equal(const Document& document, const Composition& recorded);
bool parameters_equal(const Parameters& a, const Parameters& b);
bool view_equal(const View& a, const View& b);

}  // namespace tavelu::engine::replay
