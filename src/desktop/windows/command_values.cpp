/*
 * Reads single members out of JSON values and looks up registered panels, checking the type before
 * each conversion. A wrong type, a missing key or a value that is no object gives an empty result
 * instead of an exception, so callers can chain a default.
 */
#include "desktop/windows/command_values.h"

namespace tavelu::desktop {

// The pointer leads into `object` itself, so it is good only while that value lives and is not
// changed.
const std::string* string_member(const json::Value& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  const auto found = object.find(key);
  return found != object.end() && found->is_string() ? &found->get_ref<const std::string&>() : nullptr;
}

std::optional<float> number_member(const json::Value& object, std::string_view key) {
  if (!object.is_object()) return std::nullopt;
  const auto found = object.find(key);
  if (found == object.end() || !found->is_number()) return std::nullopt;
  return found->get<float>();
}

std::optional<std::uint64_t> index_member(const json::Value& object, std::string_view key) {
  if (!object.is_object()) return std::nullopt;
  const auto found = object.find(key);
  if (found == object.end() || !found->is_number_integer()) return std::nullopt;
  // Unsigned storage is read first because a number above the signed 64-bit maximum would come out
  // negative below and be refused.
  if (found->is_number_unsigned()) return found->get<std::uint64_t>();
  const std::int64_t value = found->get<std::int64_t>();
  if (value < 0) return std::nullopt;
  return static_cast<std::uint64_t>(value);
}

bool true_member(const json::Value& object, std::string_view key) {
  if (!object.is_object()) return false;
  const auto found = object.find(key);
  return found != object.end() && found->is_boolean() && found->get<bool>();
}

std::optional<PanelTab> registered_tab(const PanelTable& panels, std::string_view id) {
  const auto found = panels.find(id);
  if (found == panels.end()) return std::nullopt;
  return panel_tab_for_definition(found->second);
}

}  // namespace tavelu::desktop
