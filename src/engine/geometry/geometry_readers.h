#pragma once
// Field readers the geometry argument records share: optional numbers
// (null is absent), and the unit and method names.

#include <cstdint>
#include <optional>

#include "common/json/json.h"
#include "engine/geometry/length_units.h"

namespace tavelu::engine {

bool read_optional_f64(const json::Value& value, std::optional<double>& out, json::Error& error);
// Null is absent; otherwise a non-negative integer.
bool read_optional_u64(const json::Value& value, std::optional<uint64_t>& out, json::Error& error);
bool read_length_unit(const json::Value& value, LengthUnit& out, json::Error& error);
bool read_resample_method(const json::Value& value, ImageResampleMethod& out, json::Error& error);

}  // namespace tavelu::engine
