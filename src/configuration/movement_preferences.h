#pragma once
// The "movement" section of settings.json: what the Move tool and the nudge
// keys move by default and how far a step goes, and the per-session override
// "movement.options" that wins over the stored defaults.

#include <cstdint>
#include <string>

#include "common/json/json.h"
#include "common/result.h"
#include "engine/transform/movement_target.h"

namespace tavelu::configuration {

using MovementTarget = engine::MovementTarget;

struct MovementPreferences {
  MovementTarget target = MovementTarget::auto_target;
  std::uint32_t step = 1;
  std::uint32_t large_step = 10;

  bool operator==(const MovementPreferences&) const = default;
};

// "auto", "layer", "selection" or "selection_mask" (or a single-key object).
Result<MovementTarget, std::string> movement_target_from_value(const json::Value& value);
json::Value movement_target_to_value(MovementTarget target);

Result<MovementPreferences, std::string> movement_preferences_from_value(const json::Value& value);
// Both steps in 1..4096.
Result<void, std::string> validate_movement_steps(std::uint32_t step, std::uint32_t large_step);
json::Value movement_preferences_to_json(const MovementPreferences& preferences);

// The preferences in force: the state map's "movement.options" entry when it
// reads (missing keys at the built-in defaults) with both steps in range,
// otherwise the session's defaults. Never fails.
MovementPreferences resolve_movement_options(const json::Value& state_map, const MovementPreferences& defaults);
// Replaces the session's defaults and drops the override, unless the
// preferences equal the current defaults (then the override stays).
void store_movement_options(MovementPreferences& defaults, json::Value& state_map,
                            const MovementPreferences& preferences);

}  // namespace tavelu::configuration
