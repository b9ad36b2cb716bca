#pragma once
// The context menu of a layer row: its entries with their enable rules and
// requests for the row's targets (the row's layer, or the whole selection
// when the row belongs to it), and the rewrite of a per-layer request into
// one "layer.batch" over several targets.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/action.h"
#include "desktop/panels/layers/shared_entries.h"

namespace tavelu::engine {
struct Document;
}

namespace tavelu::desktop {

struct App;

// What the menu reads besides the document.
struct LayerMenuFacts {
  // The session holds neither a tool contact nor a pointer contact.
  bool contact_idle = true;
  // One of the canvas's pointer-held flags is set.
  bool pointer_held = false;
  std::function<bool(std::string_view action)> registered;
  std::string brush_color = "#000000";
  std::string background_color = "#FFFFFF";
  float brush_opacity = 1.0f;
  // "painting.reference" when it holds a layer id.
  std::optional<std::uint64_t> reference_layer;
};

// The target ids of the row's menu, bottom first.
std::vector<std::uint64_t> layer_menu_targets(const engine::Document& document, std::uint64_t row);

// Every entry in order, as shown for the row (`row` indexes the layer list);
// the submenus are entries of kind submenu drawn by their own bodies.
std::vector<MenuEntryModel> layer_menu_entries(const engine::Document& document, std::uint64_t row,
                                               const LayerMenuFacts& facts);

LayerMenuFacts layer_menu_facts(const App& app);

// Draws the entries into the open popup; the clicked entry's request after
// the multi-target rewrite.
std::optional<Action> show_layer_context_menu(App& app, std::uint64_t row);

}  // namespace tavelu::desktop
