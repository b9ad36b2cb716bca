#pragma once
// The Tools Icons block: the toolbox entries in the user's order, each with
// a visibility box and up and down buttons, written to ui.tool_order and
// ui.hidden_tools.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/json/json.h"
#include "configuration/appearance.h"

namespace tavelu::desktop {

struct App;

inline constexpr std::string_view tool_icons_search_text =
    "tools toolbar icons order visible ui.tool_order ui.hidden_tools 工具 图标 顺序 显示";

// Either list differs, in length or any text.
bool tool_icons_modified(const configuration::Appearance& working, const configuration::Appearance& defaults);

// Every occurrence of `id` leaves the list; a hidden tool is then added once.
void set_tool_hidden(std::vector<std::string>& hidden, std::string_view id, bool hide);

// Swaps the entry at `index` with its neighbour above (`up`) or below;
// false when there is none.
bool move_tool_entry(std::vector<std::string>& order, std::size_t index, bool up);

// Draws the block when the query keeps it; the items shown (0 or 1).
std::uint64_t show_tool_icons_block(App& app, json::Value& draft, const json::Value& defaults,
                                    std::string_view query);

}  // namespace tavelu::desktop
