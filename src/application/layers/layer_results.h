#pragma once
// The answer of a mutating layer or group action: the canvas state taken
// after the edit, with the keys that name what changed added to it.

#include <cstdint>
#include <span>

#include "common/json/json.h"

namespace tavelu::application {

struct PaintingSession;

json::Value canvas_state_with(const PaintingSession& session, json::Value changed = json::Value::object());

// Ids as a JSON array, in the given order.
json::Value layer_ids_value(std::span<const std::uint64_t> ids);

}  // namespace tavelu::application
