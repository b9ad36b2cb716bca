#pragma once
// JSON forms of the selection state: the current and the previous packed
// plane, each {width, height, deflate_hex} or absent.

#include "engine/forms/forms.h"
#include "engine/selection/selection_state.h"

namespace tavelu::engine {

TAVELU_FORM_OPERATIONS(SelectionState);
// One packed plane; null for none.
TAVELU_FORM_OPERATIONS(SharedSelectionWire);

}  // namespace tavelu::engine
