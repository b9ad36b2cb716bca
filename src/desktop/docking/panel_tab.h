#pragma once
// One tab of the dock layout: a panel kind and, for plugin panels, the
// FNV-1a key of the panel's id. How a registered panel becomes a tab, which
// registered panel a tab shows, and the toolkit ids made from a tab.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "plugins/registry/panel_definition.h"
#include "plugins/registry/registry.h"

namespace tavelu::desktop {

// The numbers are the kinds' numbers in toolkit ids.
enum class PanelKind : std::uint8_t {
  canvas = 0,
  tools = 1,
  tool_options = 2,
  color = 3,
  brush = 4,
  navigator = 5,
  layers = 6,
  nodes = 7,
  workflow = 8,
  plugin = 9,
};

inline constexpr std::size_t panel_kind_count = 10;

// The kinds' names in the layout text, by number.
inline constexpr std::array<std::string_view, panel_kind_count> panel_kind_names = {
    "Canvas", "Tools", "ToolOptions", "Color", "Brush", "Navigator", "Layers", "Nodes", "Workflow", "Plugin"};

// The `builtin` value of a panel definition that gives each built-in kind.
inline constexpr std::array<std::string_view, panel_kind_count - 1> builtin_panel_names = {
    "canvas", "tools", "tool_options", "color", "brush", "navigator", "layers", "nodes", "workflow"};

struct PanelTab {
  PanelKind kind = PanelKind::canvas;
  // Only a plugin tab's key means anything: it takes no part in comparisons,
  // the text forms or checks of the other kinds.
  std::uint32_t key = 0;

  friend bool operator==(const PanelTab& a, const PanelTab& b) {
    return a.kind == b.kind && (a.kind != PanelKind::plugin || a.key == b.key);
  }
};

// An order that agrees with ==, for maps keyed by tab.
struct PanelTabLess {
  bool operator()(const PanelTab& a, const PanelTab& b) const {
    if (a.kind != b.kind) return a.kind < b.kind;
    return a.kind == PanelKind::plugin && a.key < b.key;
  }
};

inline constexpr PanelTab builtin_tab(PanelKind kind) { return PanelTab{kind, 0}; }
inline constexpr PanelTab plugin_tab(std::uint32_t key) { return PanelTab{PanelKind::plugin, key}; }

// The registry's panels by id, visited in ascending byte order of the id.
using PanelTable = plugins::IdMap<plugins::PanelDefinition>;

// FNV-1a, 32 bits, over the bytes (offset basis 0x811C9DC5, prime 0x01000193).
std::uint32_t fnv1a_32(std::string_view bytes, std::uint32_t hash = 0x811C9DC5u);

// The tab that shows the panel: its built-in kind when `builtin` names one
// exactly, else a plugin tab keyed by the hash of its id.
PanelTab panel_tab_for_definition(const plugins::PanelDefinition& definition);

// The id of the first registered panel (in id order) whose tab equals the
// tab; none when no registered panel shows it.
std::optional<std::string> panel_id_of_tab(const PanelTable& panels, PanelTab tab);

// A toolkit id for a text and a tab: the text's bytes, then the kind number,
// then (plugin tabs only) the key, hashed in that order.
std::uint32_t tab_text_id(std::string_view text, PanelTab tab);

}  // namespace tavelu::desktop
