/*
 * Reads, checks and writes the list of switched-off plugin ids, keeping its order. Reading takes
 * the strings as they come; form and uniqueness are left to the separate check, which the settings
 * code runs after a read and again before a write.
 */
#include "configuration/plugin_preferences.h"

#include <set>

#include "common/identifier.h"
#include "common/json/tree_reader.h"
#include "configuration/section_reading.h"

namespace tavelu::configuration {
namespace {

constexpr std::string_view kFields[] = {"disabled"};
constexpr json::FieldRule kRules[] = {json::FieldRule::defaulted};
constexpr json::RecordShape kShape{"PluginPreferences", kFields, kRules};
constexpr std::size_t kMaxPluginIdBytes = 96;

}  // namespace

Result<PluginPreferences, std::string> plugin_preferences_from_value(const json::Value& value) {
  PluginPreferences preferences;
  json::Error error;
  // Both callbacks report into the same error object, which read_failure turns into the message.
  // The field index is unused because the shape has one field.
  const bool ok = json::tree::read_record(value, kShape, error, [&](std::size_t, const json::Value& member) {
    return json::tree::read_list(member, error, [&](const json::Value& element) {
      std::string id;
      if (!json::tree::read_string(element, id, error)) return false;
      preferences.disabled.push_back(std::move(id));
      return true;
    });
  });
  if (!ok) return read_failure(error);
  return preferences;
}

Result<void, std::string> validate_plugin_preferences(const std::vector<std::string>& disabled) {
  std::set<std::string_view> seen;
  for (const std::string& id : disabled) {
    // The form is tested first, so only well-formed ids enter the set; a repeated id fails at its
    // second insert.
    if (!is_lowercase_identifier(id, kMaxPluginIdBytes) || !seen.insert(id).second)
      return fail(std::string("plugins.disabled contains invalid or duplicate plugin IDs"));
  }
  return {};
}

json::Value plugin_preferences_to_value(const PluginPreferences& preferences) {
  // Starting from an array writes an empty list as [] rather than null.
  json::Value disabled = json::Value::array();
  for (const std::string& id : preferences.disabled) disabled.push_back(id);
  json::Value value = json::Value::object();
  value["disabled"] = std::move(disabled);
  return value;
}

}  // namespace tavelu::configuration
