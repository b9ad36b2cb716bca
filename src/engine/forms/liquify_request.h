#pragma once
// JSON form of a Liquify request: an object with unknown keys refused, or
// the six fields by position (at least the first three). A step is an array
// of one to four pushes; a push an object of its six keys or an array of six
// numbers, each narrowed to a 32-bit float. Layer ids read as the shared
// layer id reader reads them, its refusal carried as "code: message".

#include "engine/forms/forms.h"
#include "engine/liquify/liquify_request.h"

namespace tavelu::engine {

TAVELU_FORM_OPERATIONS(LiquifyRequest);
TAVELU_FORM_OPERATIONS(LiquifyStep);

}  // namespace tavelu::engine
