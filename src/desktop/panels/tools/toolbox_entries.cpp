#include "desktop/panels/tools/toolbox_entries.h"

#include <algorithm>
#include <utility>

#include "common/text_key.h"
#include "desktop/app/app.h"
#include "desktop/panels/tools/tool_glyphs.h"
#include "ui/fonts/icon_font.h"

namespace tavelu::desktop {

std::vector<ToolboxEntry> collect_toolbox_entries(const plugins::PluginRegistry& registry) {
  // Drawn glyphs stand in for the selection and move icons.
  std::vector<ToolboxEntry> entries{
      {"move", tr_key("Move Tool"), std::nullopt, 0},
      {"fill", tr_key("Flood Fill"), std::nullopt, 0xE23A},
      {"gradient", tr_key("Gradient"), std::nullopt, 0xE3E9},
      {"selection_rectangle", tr_key("Rectangle Selection"), std::nullopt, 0},
      {"selection_ellipse", tr_key("Ellipse Selection"), std::nullopt, 0},
      {"selection_wand", tr_key("Magic Wand"), std::nullopt, 0},
      {"selection_lasso", tr_key("Lasso Selection"), std::nullopt, 0},
      {"selection_polygon", tr_key("Polygon Selection"), std::nullopt, 0},
  };
  for (const plugins::Manifest& manifest : registry.manifests) {
    if (std::find(registry.loaded.begin(), registry.loaded.end(), manifest.id) == registry.loaded.end()) continue;
    for (const plugins::ToolDefinition& tool : manifest.tools) {
      // Presets are the brush panel's cards; the toolbox holds the tools.
      if (tool.preset || !registry.tools.contains(tool.id)) continue;
      const bool taken = std::any_of(entries.begin(), entries.end(),
                                     [&tool](const ToolboxEntry& entry) { return entry.id == tool.id; });
      if (taken) continue;
      entries.push_back({tool.id, tool.title, manifest.id, ui::material_icon_codepoint("tool." + tool.id)});
    }
  }
  return entries;
}

std::vector<ToolboxEntry> order_toolbox_entries(std::vector<ToolboxEntry> entries,
                                                const std::vector<std::string>& order) {
  std::vector<ToolboxEntry> result;
  for (const std::string& id : order) {
    const auto found =
        std::find_if(entries.begin(), entries.end(), [&id](const ToolboxEntry& entry) { return entry.id == id; });
    if (found == entries.end()) continue;
    result.push_back(std::move(*found));
    entries.erase(found);
  }
  for (ToolboxEntry& entry : entries) result.push_back(std::move(entry));
  return result;
}

ToolboxList ordered_toolbox_entries(App& app) {
  ToolboxState& state = app.toolbox;
  const std::vector<std::string>& order = app.settings.ui.tool_order;
  if (state.list && state.order_key == order) return state.list;
  state.list = std::make_shared<const std::vector<ToolboxEntry>>(
      order_toolbox_entries(collect_toolbox_entries(app.runtime->registry), order));
  state.order_key = order;
  return state.list;
}

bool is_active_tool(const ActiveToolFacts& facts, std::string_view id) {
  if (const std::optional<ToolboxMode> kind = tool_glyph_kind(id)) return facts.mode == *kind;
  if (id == "fill") return facts.mode == ToolboxMode::fill;
  if (id == "gradient") return facts.mode == ToolboxMode::gradient;
  if (facts.mode != ToolboxMode::paint) return false;
  if (facts.tools != nullptr) {
    const auto found = facts.tools->find(facts.current_tool);
    if (found != facts.tools->end()) {
      if (found->second.kind == engine::ToolKind::brush) return id == "brush";
      if (found->second.kind == engine::ToolKind::eraser) return id == "eraser";
    }
  }
  return id == facts.current_tool;
}

ActiveToolFacts active_tool_facts(const App& app) {
  return ActiveToolFacts{app.requests.toolbox_mode(), app.session().selected_tool, &app.runtime->registry.tools};
}

}  // namespace tavelu::desktop
