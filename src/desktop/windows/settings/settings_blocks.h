#pragma once
// Two blocks of the settings catalog that are not single settings: the new
// canvas presets (the default one chosen here, the rest edited as JSON) and
// the panel layout's reset.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/json/json.h"
#include "configuration/new_canvas_preferences.h"

namespace tavelu::desktop {

struct App;

// The search text of the presets block: its paths, title, description and
// each preset's id and name.
std::string canvas_presets_search_text(const configuration::NewCanvasPreferences& preferences);
// "A4 · 2480 × 3508 px · 300 PPI" without the background.
std::string canvas_preset_summary(const configuration::CanvasPreset& preset);

inline constexpr std::string_view panel_layout_search_text = "workspace layout 工作区 布局 重置面板 停靠";

// Each draws its block when the query keeps it; the items shown (0 or 1).
std::uint64_t show_canvas_presets_block(App& app, json::Value& draft, const json::Value& defaults,
                                        std::string_view query);
// `reset_layout` is raised by its button; the frame rebuilds the layout.
std::uint64_t show_panel_layout_block(std::string_view query, bool& reset_layout);

}  // namespace tavelu::desktop
