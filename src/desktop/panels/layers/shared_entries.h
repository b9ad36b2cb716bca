#pragma once
// Menu entries several Layers-panel menus share: painted pixels as the
// selection, Liquify for given layers, and the one-step move of layers
// among their siblings in the group tree.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/action.h"
#include "common/json/json.h"

namespace tavelu::engine {
struct Document;
}

namespace tavelu::desktop {

// What an entry shows and sends; drawn by `draw_menu_entry`.
struct MenuEntryModel {
  enum class Kind : std::uint8_t { button, label, separator, submenu };
  Kind kind = Kind::button;
  // English, translated when drawn (a label may be filled already).
  std::string label;
  std::string tooltip;
  // Display labels of layers, one line each, under the tooltip.
  std::vector<std::string> tooltip_lines;
  bool tooltip_when_disabled = false;
  // The label breaks at the menu's width instead of widening it.
  bool wraps = false;
  bool enabled = true;
  std::optional<Action> request;
};

// "selection.layer_alpha" over `layer_ids`: enabled with ids, while the
// contact is idle and no canvas pointer is held.
MenuEntryModel layer_alpha_selection_entry(const engine::Document& document, bool contact_idle, bool pointer_held,
                                           std::string label, std::span<const std::uint64_t> layer_ids);
// "canvas.liquify.open" over `layer_ids`: enabled when every id names a
// visible, effectively visible layer without pixel or position lock.
MenuEntryModel liquify_open_entry(const engine::Document& document, std::string label,
                                  std::span<const std::uint64_t> layer_ids);

// {"items", "parent_id", "index"} moving the layers one step among their
// common parent's children; nothing in every irregular case.
std::optional<json::Value> group_move_arguments(const engine::Document& document,
                                                std::span<const std::uint64_t> layer_ids, bool up);

}  // namespace tavelu::desktop
