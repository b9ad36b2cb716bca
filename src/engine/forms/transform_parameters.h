#pragma once
// JSON form of the Free Transform controls. Every key may be left out; the
// array form lists them in declaration order.

#include "engine/forms/forms.h"
#include "engine/transform/transform_parameters.h"

namespace tavelu::engine {

TAVELU_FORM_OPERATIONS(TransformParameters);
// A name: "auto", "layer", "selection" or "selection_mask".
TAVELU_FORM_OPERATIONS(MovementTarget);

}  // namespace tavelu::engine
