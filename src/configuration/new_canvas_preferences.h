#pragma once
// The "new_canvas" section of settings.json: the presets the New Canvas
// dialog offers, in the user's order, and the one it selects first.

#include <cstdint>
#include <string>
#include <vector>

#include "common/json/json.h"
#include "common/result.h"

namespace tavelu::configuration {

struct CanvasPreset {
  std::string id;
  std::string name;
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  std::uint32_t resolution_ppi = 0;
  std::string background;  // "transparent" or "#RRGGBB"

  bool operator==(const CanvasPreset&) const = default;
};

struct NewCanvasPreferences {
  std::string default_preset;
  std::vector<CanvasPreset> presets;

  bool operator==(const NewCanvasPreferences&) const = default;
};

// "illustration" first among Illustration, Square, A4 and B5.
NewCanvasPreferences default_canvas_presets();

// A missing member takes its default on its own.
Result<NewCanvasPreferences, std::string> new_canvas_preferences_from_value(const json::Value& value);
Result<std::vector<CanvasPreset>, std::string> canvas_presets_from_value(const json::Value& value);
Result<void, std::string> validate_canvas_presets(const NewCanvasPreferences& preferences);
json::Value new_canvas_preferences_to_value(const NewCanvasPreferences& preferences);

}  // namespace tavelu::configuration
