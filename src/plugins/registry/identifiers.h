#pragma once
// The identifier rules of plugins and their contributions, and the hash that
// names a panel in saved dock layouts.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tavelu::plugins {

// 1 to 96 bytes, each a-z, 0-9, '.', '_' or '-'. Plugins, dependencies,
// disabled ids, tools, panels and actions obey it.
bool is_valid_plugin_id(std::string_view text);

// A node type id: a valid id that begins with the plugin's id and a dot and
// does not begin with "action." or "state." (the ids of the node types that
// stand for actions and states).
bool is_valid_contribution_id(std::string_view id, std::string_view plugin_id);

// False exactly for the names of the panel adapters the host draws itself.
bool is_free_panel_id(std::string_view name);

// 32-bit FNV-1a over the id's bytes: a panel's persistent identity.
std::uint32_t panel_id_hash(std::string_view id);

// Whether any of the ids has the hash.
template <typename Ids>
bool hash_registry_ids(const Ids& ids, std::uint32_t hash) {
  for (const auto& id : ids)
    if (panel_id_hash(id) == hash) return true;
  return false;
}

}  // namespace tavelu::plugins
