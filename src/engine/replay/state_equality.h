#pragma once
// Exact equality of the recorded document-state forms, as the session hooks
// compare the live snapshot with the recorded one: floats as numbers (a NaN
// equals nothing, -0 equals 0), everything else member by member; no
// tolerance.

#include "engine/brush/brush_parameters.h"
#include "engine/document/composition.h"
#include "engine/view/view.h"

namespace tavelu::engine::replay {

bool composition_equal(const Composition& a, const Composition& b);
bool parameters_equal(const Parameters& a, const Parameters& b);
bool view_equal(const View& a, const View& b);

}  // namespace tavelu::engine::replay
