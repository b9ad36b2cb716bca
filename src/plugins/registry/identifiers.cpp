/*
 * Settles plugin naming questions with pure functions over bytes: an id check, a stricter node
 * type check built on it, a test against fixed adapter names, and the panel hash.
 */
#include "plugins/registry/identifiers.h"

#include <array>

#include "common/identifier.h"

namespace tavelu::plugins {

namespace {

constexpr std::array<std::string_view, 9> builtin_panel_adapters = {
    "tools", "color", "brush", "nodes", "canvas", "layers", "workflow", "navigator", "tool_options"};

}  // namespace

bool is_valid_plugin_id(std::string_view text) { return is_lowercase_identifier(text, 96); }

bool is_valid_contribution_id(std::string_view id, std::string_view plugin_id) {
  // The size test must come before the byte after the prefix is read. For plugin "foo", "foo.bar"
  // passes while "foo" and "foobar" fail.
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
