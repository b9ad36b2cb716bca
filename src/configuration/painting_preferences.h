#pragma once
// The "painting" section of settings.json: the user's default brush
// behaviour. Its keys are brush parameters (in their JSON forms) without the
// size, opacity, hardness and colours; a value is valid when the default
// brush accepts it as a brush change.

#include <string>

#include "common/json/json.h"
#include "common/result.h"
#include "engine/brush/brush_parameters.h"

namespace tavelu::configuration {

struct PaintingPreferences {
  // The brush fields of the section; radius, opacity and hardness stay at
  // their defaults and are neither read nor written.
  engine::PresetParameters fields;

  bool operator==(const PaintingPreferences&) const = default;
};

// The schema stage: "painting: invalid_arguments: " and the schema check's message.
Result<void, std::string> check_painting_schema(const json::Value& section);
// The record stage: unknown keys refused, each key read as its brush field.
Result<PaintingPreferences, std::string> painting_preferences_from_value(const json::Value& value);
// The consistency stage: the written section applied to the default brush.
Result<void, std::string> validate_painting_defaults(const PaintingPreferences& preferences);
// The keys that are always written, and the others when they differ from
// their defaults. Fails only on a text that is not UTF-8.
Result<json::Value, std::string> painting_preferences_to_value(const PaintingPreferences& preferences);

}  // namespace tavelu::configuration
