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

// {"kind": "layer", "id": id} for each id, in order.
json::Value layer_entries_json(std::span<const std::uint64_t> layer_ids);
// The position of the first element at or after `cursor` that is an object
// whose "id" is the unsigned integer `id`.
std::optional<std::size_t> find_entry_with_id(const json::Value& list, std::size_t cursor, std::uint64_t id);
// The positions of the elements whose "kind" is "layer" and whose "id" is
// one of `layer_ids`, in list order; other elements are skipped.
std::vector<std::size_t> collect_layer_entry_positions(const json::Value& list, std::span<const std::uint64_t> layer_ids);

// {"items", "parent_id", "index"} moving the layers one step among their
// common parent's children; nothing in every irregular case.
std::optional<json::Value> group_move_arguments(const engine::Document& document,
                                                std::span<const std::uint64_t> layer_ids, bool up);

}  // namespace tavelu::desktop
