#include "plugins/registry/identifiers.h"

#include <array>

namespace tavelu::plugins {

namespace {

constexpr std::array<std::string_view, 9> builtin_panel_adapters = {
    "tools", "color", "brush", "nodes", "canvas", "layers", "workflow", "navigator", "tool_options"};

constexpr bool is_id_byte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
}

}  // namespace

bool is_valid_plugin_id(std::string_view text) {
  if (text.empty() || text.size() > 96) return false;
  for (char c : text)
    if (!is_id_byte(c)) return false;
  return true;
}

bool is_valid_contribution_id(std::string_view id, std::string_view plugin_id) {
  return is_valid_plugin_id(id) && id.size() > plugin_id.size() && id.starts_with(plugin_id) &&
         id[plugin_id.size()] == '.' && !id.starts_with("action.") && !id.starts_with("state.");
}

bool is_free_panel_id(std::string_view name) {
  for (std::string_view adapter : builtin_panel_adapters)
    if (adapter == name) return false;
  return true;
}

std::uint32_t panel_id_hash(std::string_view id) {
  std::uint32_t hash = 2166136261u;
  for (char c : id) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return hash;
}

}  // namespace tavelu::plugins
