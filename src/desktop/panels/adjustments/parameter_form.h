#pragma once
// The parameters of a controller whose node type has no dedicated editor,
// edited under the type's schema with the one schema value editor. Its JSON
// text lives in the toolkit's memory under the id source, so two forms never
// share text.

#include "common/json/json.h"

namespace tavelu::desktop::adjustments {

// `id_source` is "adjustment-hsl", "adjustment-quantization", ...
void show_adjustment_parameter_form(const char* id_source, const json::Value& schema, json::Value& value);

}  // namespace tavelu::desktop::adjustments
