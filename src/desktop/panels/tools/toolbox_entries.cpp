/*
 * Builds the tool lists and decides which entry shows as active. One list starts with fixed
 * entries, adds plugin tools, follows the user's order and is cached in app.toolbox; the other is
 * sorted into fixed groups and built anew on each call. The active test works on a small set of
 * facts taken from the app, so it needs no access to the app itself.
 */
#include "desktop/panels/tools/toolbox_entries.h"

#include <algorithm>
#include <utility>

#include "common/text_key.h"
#include "desktop/app/app.h"
#include "desktop/panels/tools/tool_glyphs.h"
#include "plugins/registry/lookups.h"
#include "ui/fonts/icon_font.h"

namespace tavelu::desktop {

// Fixed entries come first, then the plugin tools in manifest order. A tool gets in only if its
// manifest is loaded, it is no preset, and its id is registered.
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
      // The first entry with an id wins, so a plugin tool called "move" cannot replace or double
      // the fixed one.
      const bool taken = std::any_of(entries.begin(), entries.end(),
                                     [&tool](const ToolboxEntry& entry) { return entry.id == tool.id; });
      if (taken) continue;
      entries.push_back({tool.id, tool.title, manifest.id, ui::material_icon_codepoint("tool." + tool.id)});
    }
  }
  return entries;
}

namespace {

// A mode offered without a plugin tool. It is listed only while its action is registered, and the
// group sets its place among the other tools.
struct BuiltinTool {
  const char* id;
  const char* action;
  const char* label;
  std::uint8_t group;
  std::uint32_t icon;
};

constexpr std::uint32_t selection_icon = 0xE3C2;

constexpr BuiltinTool builtin_tools[] = {
    {"move", "canvas.move", tr_key("Move Tool"), 0, selection_icon},
    {"fill", "layer.fill", tr_key("Flood Fill"), 7, 0xE23A},
    {"gradient", "layer.gradient", tr_key("Gradient"), 8, 0xE3E9},
    {"selection_rectangle", "selection.shape", tr_key("Rectangular Marquee"), 2, selection_icon},
    {"selection_ellipse", "selection.shape", tr_key("Elliptical Marquee"), 3, selection_icon},
    {"selection_wand", "selection.wand", tr_key("Magic Wand"), 6, selection_icon},
    {"selection_lasso", "selection.shape", tr_key("Lasso"), 4, selection_icon},
    {"selection_polygon", "selection.shape", tr_key("Polygonal Lasso"), 5, selection_icon},
};

// Brush and eraser tools lead; the picker, hand and zoom follow the modes.
constexpr std::uint8_t kind_groups[] = {0, 1, 9, 10, 11};

}  // namespace

std::vector<ToolboxEntry> list_toolbar_tools(const plugins::PluginRegistry& registry) {
  std::vector<std::pair<std::uint8_t, ToolboxEntry>> grouped;
  for (const plugins::Manifest& manifest : registry.manifests) {
    if (std::find(registry.loaded.begin(), registry.loaded.end(), manifest.id) == registry.loaded.end()) continue;
    for (const plugins::ToolDefinition& tool : manifest.tools) {
      if (tool.preset || !registry.tools.contains(tool.id)) continue;
      // The icon of the kind's tool command ("tool.brush" ... "tool.zoom").
      const std::string icon_id = "tool." + std::string(plugins::tool_kind_name(tool.kind));
      ToolboxEntry entry{tool.id, tool.title, plugins::find_contribution_owner(registry, "tools", tool.id),
                         ui::material_icon_codepoint(icon_id)};
      // The numeric tool kind is the index into kind_groups, so that array needs one value per
      // kind, in the order of the enum.
      grouped.emplace_back(kind_groups[static_cast<std::uint8_t>(tool.kind)], std::move(entry));
    }
  }
  for (const BuiltinTool& tool : builtin_tools) {
    if (!registry.actions.contains(tool.action)) continue;
    grouped.emplace_back(tool.group, ToolboxEntry{tool.id, tool.label, std::nullopt, tool.icon});
  }
  // Stability matters because groups can be shared. Plugin brushes and the Move tool are both in
  // group 0, and the brushes stay ahead since they were added first; erasers in group 1 follow.
  std::stable_sort(grouped.begin(), grouped.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<ToolboxEntry> tools;
  tools.reserve(grouped.size());
  for (auto& [group, entry] : grouped) tools.push_back(std::move(entry));
  return tools;
}

// Entries named in the order come first, and the rest follow in their former sequence. With move,
// fill and gradient, the order "gradient, move" gives gradient, move, fill.
std::vector<ToolboxEntry> order_toolbox_entries(std::vector<ToolboxEntry> entries,
                                                const std::vector<std::string>& order) {
  std::vector<ToolboxEntry> result;
  for (const std::string& id : order) {
    const auto found =
        std::find_if(entries.begin(), entries.end(), [&id](const ToolboxEntry& entry) { return entry.id == id; });
    // Skips ids that match no entry, and also repeated ids, since the first match has been erased
    // by then.
    if (found == entries.end()) continue;
    result.push_back(std::move(*found));
    entries.erase(found);
  }
  for (ToolboxEntry& entry : entries) result.push_back(std::move(entry));
  return result;
}

// The cache is keyed by the user's order alone. A change in the registry shows only once
// state.list has been cleared or the order differs. A rebuild makes a new list and leaves the old
// one unchanged for whoever still holds it.
ToolboxList ordered_toolbox_entries(App& app) {
  ToolboxState& state = app.toolbox;
  const std::vector<std::string>& order = app.settings.ui.tool_order;
  if (state.list && state.order_key == order) return state.list;
  state.list = std::make_shared<const std::vector<ToolboxEntry>>(
      order_toolbox_entries(collect_toolbox_entries(app.runtime->registry), order));
  state.order_key = order;
  return state.list;
}

// Drawn tools, fill and gradient each follow the toolbox mode; other ids can be active only in
// paint mode.
bool is_active_tool(const ActiveToolFacts& facts, std::string_view id) {
  if (const std::optional<ToolboxMode> kind = tool_glyph_kind(id)) return facts.mode == *kind;
  if (id == "fill") return facts.mode == ToolboxMode::fill;
  if (id == "gradient") return facts.mode == ToolboxMode::gradient;
  if (facts.mode != ToolboxMode::paint) return false;
  if (facts.tools != nullptr) {
    const auto found = facts.tools->find(facts.current_tool);
    if (found != facts.tools->end()) {
      // Any tool of the brush kind lights the "brush" entry: with a brush preset "ink" selected,
      // "brush" is active and "ink" is not. Erasers work alike, and other kinds are compared by
      // their own id.
      if (found->second.kind == engine::ToolKind::brush) return id == "brush";
      if (found->second.kind == engine::ToolKind::eraser) return id == "eraser";
    }
  }
  // Also reached when there is no tool table or the current tool is not in it.
  return id == facts.current_tool;
}

// The tools pointer borrows the registry's table, so the facts must not outlive the runtime.
ActiveToolFacts active_tool_facts(const App& app) {
  return ActiveToolFacts{app.requests.toolbox_mode(), app.session().selected_tool, &app.runtime->registry.tools};
}

}  // namespace tavelu::desktop
