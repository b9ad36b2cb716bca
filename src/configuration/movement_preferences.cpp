/*
 * Converts movement preferences to and from JSON and decides which ones apply. Reading checks only
 * types, while the 1 to 4096 range is a separate check, so a caller that needs both has to run
 * both, as resolve_movement_options does. An override in the state map replaces the session's
 * defaults as a whole, and storing different preferences removes it.
 */
#include "configuration/movement_preferences.h"

#include <array>

#include "common/json/tree_reader.h"
#include "configuration/section_reading.h"

namespace tavelu::configuration {
namespace {

constexpr auto& kTargetNames = engine::movement_target_names;
// The order matters: the reader passes a field's position, and the switch in
// movement_preferences_from_value relies on it.
constexpr std::string_view kFields[] = {"target", "step", "large_step"};
constexpr json::FieldRule kRules[] = {json::FieldRule::defaulted, json::FieldRule::defaulted,
                                      json::FieldRule::defaulted};
constexpr json::RecordShape kShape{"MovementPreferences", kFields, kRules};
constexpr std::string_view kOverrideKey = "movement.options";

// Reads into 64 bits under the json::kU32 limit, then narrows. A step of 0 passes here and is
// refused by validate_movement_steps.
bool read_step(const json::Value& value, std::uint32_t& out, json::Error& error) {
  std::uint64_t step = 0;
  if (!json::tree::read_unsigned(value, step, json::kU32, error)) return false;
  out = static_cast<std::uint32_t>(step);
  return true;
}

bool step_in_range(std::uint32_t step) { return step >= 1 && step <= 4096; }

}  // namespace

Result<MovementTarget, std::string> movement_target_from_value(const json::Value& value) {
  json::Error error;
  std::size_t index = 0;
  if (!json::tree::read_variant(value, index, kTargetNames, error)) return read_failure(error);
  return static_cast<MovementTarget>(index);
}

// Indexes the names by the enum's value, so the names and the enum must keep the same order.
json::Value movement_target_to_value(MovementTarget target) {
  return std::string(kTargetNames[static_cast<std::size_t>(target)]);
}

Result<MovementPreferences, std::string> movement_preferences_from_value(const json::Value& value) {
  // Absent fields keep these initial values: {"step": 5} gives auto_target, 5 and 10.
  MovementPreferences preferences;
  json::Error error;
  const bool ok = json::tree::read_record(value, kShape, error, [&](std::size_t field, const json::Value& member) {
    switch (field) {
      case 0: {
        std::size_t index = 0;
        if (!json::tree::read_variant(member, index, kTargetNames, error)) return false;
        preferences.target = static_cast<MovementTarget>(index);
        return true;
      }
      case 1: return read_step(member, preferences.step, error);
      default: return read_step(member, preferences.large_step, error);
    }
  });
  if (!ok) return read_failure(error);
  return preferences;
}

// Each step is checked alone; large_step may be smaller than step.
Result<void, std::string> validate_movement_steps(std::uint32_t step, std::uint32_t large_step) {
  if (!step_in_range(step) || !step_in_range(large_step))
    return fail(std::string("Movement steps must be between 1 and 4096 pixels"));
  return {};
}

json::Value movement_preferences_to_json(const MovementPreferences& preferences) {
  json::Value value = json::Value::object();
  value["target"] = movement_target_to_value(preferences.target);
  value["step"] = preferences.step;
  value["large_step"] = preferences.large_step;
  return value;
}

// A state map that is no object, a missing entry, and an entry that is unreadable or out of range
// all give the defaults.
MovementPreferences resolve_movement_options(const json::Value& state_map, const MovementPreferences& defaults) {
  if (!state_map.is_object()) return defaults;
  const auto entry = state_map.find(kOverrideKey);
  if (entry == state_map.end()) return defaults;
  // Fields missing from the override take the built-in values, not those in defaults. With session
  // defaults of 2 and 20, an override of {"step": 5} gives a large step of 10.
  auto override_preferences = movement_preferences_from_value(*entry);
  if (!override_preferences || !validate_movement_steps(override_preferences->step, override_preferences->large_step))
    return defaults;
  return override_preferences.value();
}

void store_movement_options(MovementPreferences& defaults, json::Value& state_map,
                            const MovementPreferences& preferences) {
  // Nothing changes here, so an override that differs from the defaults stays in force.
  if (preferences == defaults) return;
  defaults = preferences;
  // The override has to go, or resolve_movement_options would keep returning it instead of the new
  // defaults.
  if (state_map.is_object()) state_map.erase(std::string(kOverrideKey));
}

}  // namespace tavelu::configuration
