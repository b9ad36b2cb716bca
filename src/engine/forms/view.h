#pragma once
// JSON forms of the canvas view and of the tool kind.

#include "engine/forms/forms.h"
#include "engine/view/view.h"

namespace tavelu::engine {

TAVELU_FORM_OPERATIONS(View);
// A name: "brush", "eraser", "picker", "hand" or "zoom".
TAVELU_FORM_OPERATIONS(ToolKind);

}  // namespace tavelu::engine
