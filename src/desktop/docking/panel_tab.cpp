/*
 * Maps registered panels to dock tabs and back, and hashes tabs into toolkit ids, all with the
 * same FNV-1a step.
 */
#include "desktop/docking/panel_tab.h"

namespace tavelu::desktop {

namespace {

constexpr std::uint32_t fnv_prime = 0x01000193u;

std::uint32_t hash_word(std::uint32_t hash, std::uint32_t word) {
  // Little-endian bytes, so the id is the same on every machine.
  for (int shift = 0; shift < 32; shift += 8) {
    hash ^= (word >> shift) & 0xFFu;
    hash *= fnv_prime;
  }
  return hash;
}

}  // namespace

std::uint32_t fnv1a_32(std::string_view bytes, std::uint32_t hash) {
  for (const char byte : bytes) {
    // The cast stops a signed char from being sign-extended: byte 0xC3 would otherwise enter as
    // 0xFFFFFFC3 and change the hash.
    hash ^= static_cast<std::uint8_t>(byte);
    hash *= fnv_prime;
  }
  return hash;
}

PanelTab panel_tab_for_definition(const plugins::PanelDefinition& definition) {
  if (definition.builtin) {
    // A name that matches no entry falls through to a plugin tab.
    for (std::size_t kind = 0; kind < builtin_panel_names.size(); ++kind)
      if (*definition.builtin == builtin_panel_names[kind]) return builtin_tab(static_cast<PanelKind>(kind));
  }
  return plugin_tab(fnv1a_32(definition.id));
}

std::optional<std::string> panel_id_of_tab(const PanelTable& panels, PanelTab tab) {
  for (const auto& [id, definition] : panels)
    if (panel_tab_for_definition(definition) == tab) return id;
  return std::nullopt;
}

std::uint32_t tab_text_id(std::string_view text, PanelTab tab) {
  std::uint32_t hash = hash_word(fnv1a_32(text), static_cast<std::uint32_t>(tab.kind));
  // Tabs of other kinds compare equal whatever their key, so hashing it would give equal tabs
  // different ids.
  if (tab.kind == PanelKind::plugin) hash = hash_word(hash, tab.key);
  return hash;
}

}  // namespace tavelu::desktop
