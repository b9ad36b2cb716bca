#pragma once
// One pen sample: its record, its JSON reading and writing, and the range
// check every sample passes before it reaches a tool.

#include <cstdint>
#include <optional>
#include <string>

#include "common/json/json.h"
#include "common/result.h"
#include "engine/contact/pointer.h"

namespace tavelu::application {

using engine::Pointer;
using engine::PointerPhase;

// An object (unknown keys ignored) or an array of up to ten values in field
// order; phase, x and y are required.
Result<Pointer, json::Error> read_pointer_argument(const json::Value& value);

// A point of a stroke: as read_pointer_argument reads an object whose
// "phase" is `phase` and whose "time", when absent, is `default_time`,
// without a changed copy of it. Any other value is read as it stands.
Result<Pointer, json::Error> read_stroke_point(const json::Value& value, PointerPhase phase,
                                               std::uint32_t default_time);

// "invalid_pointer" / "Invalid coordinates or pressure" unless x, y (and the
// view coordinates that are present) are finite and within 32768 in
// magnitude and the pressure is finite and within 0..1.
Status validate_pointer_sample(const Pointer& sample);

// The object of all ten fields; absent optionals are null.
json::Value write_pointer_json(const Pointer& sample);

// One line naming every field in order, as the journal records a refused
// sample: Pointer { phase: Down, x: 10.0, ..., tool_override: None, ... }.
std::string format_pointer_debug(const Pointer& sample);

}  // namespace tavelu::application
