#pragma once
// The "plugins" section of settings.json: the plugins the user switched off.
// Which plugins may be switched off is decided where the list is applied;
// this section checks only its form.

#include <string>
#include <vector>

#include "common/json/json.h"
#include "common/result.h"

namespace tavelu::configuration {

struct PluginPreferences {
  std::vector<std::string> disabled;

  bool operator==(const PluginPreferences&) const = default;
};

Result<PluginPreferences, std::string> plugin_preferences_from_value(const json::Value& value);
// Each id 1 to 96 bytes of a-z, 0-9, ".", "_", "-", none twice.
Result<void, std::string> validate_plugin_preferences(const std::vector<std::string>& disabled);
json::Value plugin_preferences_to_value(const PluginPreferences& preferences);

}  // namespace tavelu::configuration
