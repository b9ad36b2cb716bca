#pragma once
// FIXME: stands in for the brush preset checks of the preset operations until
// they land; then these calls go to them.

#include <string>

#include "common/result.h"
#include "configuration/brush_presets.h"

namespace tavelu::configuration {

// Supported version, next identifier and count, then each preset in order
// with identifiers sorted, unique and below next_id.
Result<void, std::string> validate_preset_library(const LibraryWire& library);
// Identifier, name, owner and tool id, then the parameters' round trip.
Result<void, std::string> validate_user_preset(const UserPreset& preset);
// The parameters written as text, read back and applied to the default brush.
Result<void, std::string> parse_brush_parameters_value(const engine::PresetParameters& parameters);

}  // namespace tavelu::configuration
