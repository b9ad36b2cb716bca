/*
 * Draws the block that orders and hides the toolbox's tools, and holds the list operations behind
 * it. show_tool_icons_block lists the tools in their present order, collects clicks in local
 * copies of the order and hidden lists, and writes both lists back once after the loop if anything
 * changed. They go to the live app.settings.ui and to the draft tree alike, so the change is seen
 * at once and the two agree.
 */
#include "desktop/windows/settings/settings_tool_icons.h"

#include <imgui.h>

#include <algorithm>
#include <optional>

#include "desktop/app/app.h"
#include "desktop/panels/layers/row_painting.h"
#include "desktop/panels/tools/tool_glyphs.h"
#include "desktop/panels/tools/toolbox_entries.h"
#include "desktop/windows/settings/settings_search.h"
#include "i18n/labels.h"
#include "i18n/tr.h"
#include "ui/widgets/widget_style.h"

namespace tavelu::desktop {

namespace {

using i18n::tr;

constexpr std::uint32_t move_up_icon = 0xE5D8;
constexpr std::uint32_t move_down_icon = 0xE5DB;

json::Value string_array(const std::vector<std::string>& texts) {
  json::Value array = json::Value::array();
  for (const std::string& text : texts) array.push_back(text);
  return array;
}

// Falls back to a default Appearance when the tree is no object, has no "ui", or its "ui" does not
// read, so the caller always has something to compare with.
configuration::Appearance appearance_or_default(const json::Value& tree) {
  if (tree.is_object())
    if (const auto ui = tree.find("ui"); ui != tree.end())
      if (auto read = configuration::appearance_from_value(*ui); read.ok()) return std::move(read).value();
  return configuration::Appearance{};
}

void show_tool_icon(const ToolboxEntry& entry) {
  const float size = 18;
  const ImVec2 at = ImGui::GetCursorScreenPos();
  // The item takes the full frame height so that it lines up with the check box, and the 18-unit
  // picture is centred in it: in a frame 24 high it starts 3 below the top.
  ImGui::Dummy(ImVec2(size, ImGui::GetFrameHeight()));
  const ImU32 colour = ImGui::GetColorU32(ImGuiCol_Text);
  ImDrawList& draw = *ImGui::GetWindowDrawList();
  const float top = at.y + (ImGui::GetFrameHeight() - size) / 2;
  if (const std::optional<ToolboxMode> glyph = tool_glyph_kind(entry.id))
    paint_tool_glyph(draw, GlyphRect{{at.x, top}, {at.x + size, top + size}}, *glyph, colour);
  else
    paint_icon_glyph(draw, ImVec2(at.x + size / 2, top + size / 2), entry.icon, ui::widget_style().icons, size, colour);
}

// An icon button of size 16, drawn disabled when it cannot act.
bool icon_button(const char* id, std::uint32_t icon, const char* tooltip, bool enabled) {
  const float side = ImGui::GetFrameHeight();
  if (!enabled) ImGui::BeginDisabled();
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const bool clicked = ImGui::Button(id, ImVec2(side, side));
  // The glyph is painted before EndDisabled because the text colour read here carries the disabled
  // alpha; painted later, it would look active on a disabled button.
  paint_icon_glyph(*ImGui::GetWindowDrawList(), ImVec2(at.x + side / 2, at.y + side / 2), icon,
                   ui::widget_style().icons, 16, ImGui::GetColorU32(ImGuiCol_Text));
  if (!enabled) ImGui::EndDisabled();
  // Without this flag a disabled button would not count as hovered and would show no tooltip.
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("%s", tooltip);
  return clicked && enabled;
}

}  // namespace

// Order counts in both lists: the same tools hidden in another order are a difference.
bool tool_icons_modified(const configuration::Appearance& working, const configuration::Appearance& defaults) {
  return working.tool_order != defaults.tool_order || working.hidden_tools != defaults.hidden_tools;
}

// `id` must not view a string inside `hidden`, since the erase comes before the append. Erasing
// first is what keeps a tool from being listed twice when it is hidden again.
void set_tool_hidden(std::vector<std::string>& hidden, std::string_view id, bool hide) {
  std::erase(hidden, id);
  if (hide) hidden.emplace_back(id);
}

// The first check also covers an empty list. With {a, b, c}, moving index 0 down gives {b, a, c},
// while index 0 up and index 2 down return false and leave the list alone.
bool move_tool_entry(std::vector<std::string>& order, std::size_t index, bool up) {
  if (index >= order.size()) return false;
  if (up ? index == 0 : index + 1 >= order.size()) return false;
  std::swap(order[index], order[up ? index - 1 : index + 1]);
  return true;
}

std::uint64_t show_tool_icons_block(App& app, json::Value& draft, const json::Value& defaults,
                                    std::string_view query) {
  configuration::Appearance& look = app.settings.ui;
  const bool modified = tool_icons_modified(look, appearance_or_default(defaults));
  if (!settings_query_matches(query, tool_icons_search_text, modified)) return 0;
  ImGui::PushID("tool-icons");
  ImGui::TextUnformatted(tr("Tools Icons"));
  ImGui::PushStyleColor(ImGuiCol_Text, ui::weak_text_colour());
  ImGui::TextWrapped("%s", tr("Order and Visibility of Icons in the Tools Window").c_str());
  if (ImFont* mono = ui::widget_style().monospace) ImGui::PushFont(mono);
  ImGui::TextUnformatted("ui.tool_order · ui.hidden_tools");
  if (ui::widget_style().monospace) ImGui::PopFont();
  ImGui::PopStyleColor();

  const std::vector<ToolboxEntry> entries =
      order_toolbox_entries(list_toolbar_tools(app.runtime->registry), look.tool_order);
  // The full order as drawn, not just the saved one, so that index i means the same tool in
  // `entries` and `order`. `entries` is not touched by a move; the new order is drawn from the
  // next frame on. Any change, even of one visibility box, therefore stores the ids of all the
  // entries in tool_order.
  std::vector<std::string> order;
  order.reserve(entries.size());
  for (const ToolboxEntry& entry : entries) order.push_back(entry.id);
  std::vector<std::string> hidden = look.hidden_tools;
  bool changed = false;
  const char* up = tr("Move Up");
  const char* down = tr("Move Down");
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const ToolboxEntry& entry = entries[i];
    ImGui::PushID(("toolbar-item" + entry.id).c_str());
    bool shown = std::find(hidden.begin(), hidden.end(), entry.id) == hidden.end();
    if (ui::check_box("##visible", &shown)) {
      set_tool_hidden(hidden, entry.id, !shown);
      changed = true;
    }
    ImGui::SameLine();
    show_tool_icon(entry);
    ImGui::SameLine();
    const float name_at = ImGui::GetCursorPosX();
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(i18n::translate_plugin_label(entry.plugin.value_or(""), entry.title).text.c_str());
    ImGui::SameLine(std::max(ImGui::GetCursorPosX(), name_at + 140));
    if (icon_button("##up", move_up_icon, up, i > 0)) changed |= move_tool_entry(order, i, true);
    ImGui::SameLine();
    if (icon_button("##down", move_down_icon, down, i + 1 < order.size())) changed |= move_tool_entry(order, i, false);
    ImGui::PopID();
  }
  if (!look.tool_order.empty() || !look.hidden_tools.empty()) {
    if (ImGui::SmallButton(tr("Reset"))) {
      // Empty lists are stored rather than the default order spelled out. Coming after the rows,
      // this also overrides whatever they changed in the same frame.
      order.clear();
      hidden.clear();
      changed = true;
    }
  }
  if (changed) {
    look.tool_order = order;
    look.hidden_tools = hidden;
    // run_settings_window applies the draft after drawing, so the draft must carry the new lists
    // too.
    if (draft.is_object()) {
      json::Value& ui = draft["ui"];
      if (ui.is_object()) {
        ui["tool_order"] = string_array(order);
        ui["hidden_tools"] = string_array(hidden);
      }
    }
  }
  ImGui::Dummy(ImVec2(0, 8));
  ImGui::Separator();
  ImGui::Dummy(ImVec2(0, 8));
  ImGui::PopID();
  return 1;
}

}  // namespace tavelu::desktop
