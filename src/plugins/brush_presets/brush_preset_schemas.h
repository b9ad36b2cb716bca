#pragma once
// Argument schemas of the brush preset library operations.

#include "common/json/json.h"
#include "common/operation.h"

namespace tavelu::plugins {

// The form of one of the seven preset operations (query, upsert, delete,
// apply, import, export, reload).
json::Value brush_presets_schema(Operation operation);

// The parameters of a complete stored preset: the brush parameters without
// the two colours, with the core tuning properties required.
json::Value brush_preset_parameters_schema();

}  // namespace tavelu::plugins
