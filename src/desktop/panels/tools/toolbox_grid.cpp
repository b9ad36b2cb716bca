/*
 * Draws the toolbox as a strip of square buttons, a row or a column, and keeps its scroll on
 * button boundaries. show_tools_tab takes the ordered list, has toolbox_strip_span size a child
 * region, and calls show_toolbox_grid inside it. The grid paints the visible entries and hands a
 * click, sorted by toolbox_click, to an action or a tool recall. keep_toolbox_strip then handles
 * drag, wheel and end marks, and the tab settles the scroll last. The size and scroll helpers work
 * on plain numbers and touch no ImGui state.
 */
#include "desktop/panels/tools/toolbox_grid.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "configuration/command_table.h"
#include "configuration/keymap.h"
#include "desktop/app/app.h"
#include "desktop/app/desktop_action.h"
#include "desktop/app/keymap_shortcut_reader.h"
#include "desktop/panels/brush/command_shortcuts.h"
#include "desktop/panels/brush/tool_recall.h"
#include "desktop/panels/layers/row_painting.h"
#include "desktop/panels/tools/toolbox_strip.h"
#include "i18n/labels.h"
#include "i18n/tr.h"
#include "ui/widgets/key_caps.h"
#include "ui/widgets/widget_style.h"

namespace tavelu::desktop {

namespace {

struct ToolCommands {
  std::string_view tool;
  std::string_view command;
  std::string_view hold;
};

// Matched by entry id; a tool without a row here shows no keys in its tooltip. An empty hold means
// the tool has no hold command.
constexpr ToolCommands tool_commands[] = {
    {"brush", "tool.brush", {}},
    {"eraser", "tool.eraser", "hold.erase"},
    {"picker", "tool.picker", "hold.pick"},
    {"hand", "tool.hand", "hold.pan"},
    {"zoom", "tool.zoom", "hold.zoom"},
};

ImU32 text_colour() { return ImGui::GetColorU32(ImGuiCol_Text); }

}  // namespace

int toolbox_corner_radius(float corner_radius) {
  // Written as a negated test so that NaN also gives 0 and never reaches the cast to int.
  if (!(corner_radius > 0)) return 0;
  return static_cast<int>(std::min(std::round(corner_radius), 255.0f));
}

GlyphRect toolbox_glyph_square(GlyphPoint button_min, float button_size, float item_spacing, float icon_size) {
  // A 30 point button with spacing 8 and icon size 24 gets pad 4 and side 22; with its left edge
  // at 100 the glyph spans 104 to 126. The floor of 1 on the side keeps the square from turning
  // inside out on a tiny button.
  const float pad = std::min(std::max(0.5f * item_spacing, 2.0f), 6.0f);
  const float side = std::min(icon_size, std::max(button_size - 2 * pad, 1.0f));
  const float cx = button_min.x + button_size / 2;
  const float cy = button_min.y + button_size / 2;
  return GlyphRect{{cx - side / 2, cy - side / 2}, {cx + side / 2, cy + side / 2}};
}

ToolboxClick toolbox_click(std::string_view id) {
  // Exactly one member is set: "fill" gives the action "toolbox.mode.fill", while an id that is no
  // built-in mode goes to recall unchanged.
  if (tool_glyph_kind(id) || id == "fill" || id == "gradient")
    return ToolboxClick{"toolbox.mode." + std::string(id), std::nullopt};
  return ToolboxClick{std::nullopt, std::string(id)};
}

ToolboxTooltip toolbox_tooltip(const App& app, const ToolboxEntry& entry) {
  ToolboxTooltip tip{entry.title, entry.plugin, {}, {}, {}};
  for (const ToolCommands& row : tool_commands) {
    if (row.tool != entry.id) continue;
    // Several commands may share the id; the first one with a binding supplies the keys.
    for (const BoundCommand& command : commands_with_id(app, row.command))
      if (!command.bindings.empty()) {
        tip.keys = command.bindings;
        break;
      }
    if (row.hold.empty()) break;
    // The hold commands are built-in rows only.
    const auto table = configuration::command_table();
    // Counted by index because the shortcut formatter takes the command's position in the table,
    // not its id.
    for (std::size_t i = 0; i < table.size(); ++i) {
      if (table[i].id != row.hold) continue;
      const std::string keys = configuration::format_command_shortcuts(app.settings.keybindings.bindings, i);
      // Without keys the title stays empty too, so hold_title and hold_keys are filled together or
      // not at all.
      if (keys.empty()) break;
      tip.hold_title = std::string(table[i].title);
      tip.hold_keys = keys;
      break;
    }
    break;
  }
  return tip;
}

// The pointers lead into `entries`, so the result may not outlive that vector or any change to it.
// The order is kept.
std::vector<const ToolboxEntry*> visible_toolbox_entries(const std::vector<ToolboxEntry>& entries,
                                                         const std::vector<std::string>& hidden) {
  std::vector<const ToolboxEntry*> shown;
  for (const ToolboxEntry& entry : entries)
    if (std::find(hidden.begin(), hidden.end(), entry.id) == hidden.end()) shown.push_back(&entry);
  return shown;
}

void show_toolbox_grid(const std::vector<ToolboxEntry>& entries, float button_size, bool row, App& app,
                       bool marks_outside) {
  const configuration::Appearance& look = app.settings.ui;
  // The same spacing goes into the step that show_tools_tab snaps to; if the two differed, the
  // scroll would settle between buttons.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(look.item_spacing, look.item_spacing));
  ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, static_cast<float>(toolbox_corner_radius(look.corner_radius)));
  const ActiveToolFacts facts = active_tool_facts(app);
  bool first = true;
  for (const ToolboxEntry* entry : visible_toolbox_entries(entries, look.hidden_tools)) {
    if (!first && row) ImGui::SameLine();
    first = false;
    const bool active = is_active_tool(facts, entry->id);
    const std::optional<ToolboxMode> glyph = tool_glyph_kind(entry->id);
    // Each button has the same hidden label, so the entry's id is what tells them apart.
    ImGui::PushID(entry->id.c_str());
    if (active) ImGui::PushStyleColor(ImGuiCol_Button, ImGui::GetColorU32(ImGuiCol_ButtonActive));
    // Read before the button is submitted, since that moves the cursor on.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const bool clicked = ImGui::Button("##tool", ImVec2(button_size, button_size));
    if (active) ImGui::PopStyleColor();
    ImDrawList& draw = *ImGui::GetWindowDrawList();
    if (glyph) {
      paint_tool_glyph(draw, toolbox_glyph_square({at.x, at.y}, button_size, look.item_spacing, look.icon_size),
                       *glyph, text_colour());
    } else {
      paint_icon_glyph(draw, ImVec2(at.x + button_size / 2, at.y + button_size / 2), entry->icon,
                       ui::widget_style().icons, look.icon_size, text_colour());
    }
    // Asks about the last submitted item, so no other widget may come between the button and this
    // test.
    if (ImGui::IsItemHovered()) {
      const ToolboxTooltip tip = toolbox_tooltip(app, *entry);
      ImGui::BeginTooltip();
      ImGui::TextUnformatted(i18n::translate_plugin_label(tip.plugin.value_or(""), tip.title).text.c_str());
      if (!tip.keys.empty()) ui::show_shortcut_keys(tip.keys, keymap_shortcut_reader());
      if (!tip.hold_keys.empty()) {
        ImGui::TextUnformatted(i18n::translate_string(tip.hold_title).c_str());
        ui::show_shortcut_keys(tip.hold_keys, keymap_shortcut_reader());
      }
      ImGui::EndTooltip();
    }
    ImGui::PopID();
    if (clicked) {
      const ToolboxClick click = toolbox_click(entry->id);
      if (click.action) run_desktop_action(app, *click.action, json::Value::object());
      if (click.recall) recall_tool_selection(app, *click.recall);
    }
  }
  // Works on the current window's scroll, so it has to run before the caller ends the child
  // region.
  keep_toolbox_strip(app, row, button_size, marks_outside);
  ImGui::PopStyleVar(2);
}

float whole_button_extent(float available, float button, float spacing, std::size_t count) {
  const float step = button + spacing;
  if (!(step > 0) || count == 0 || !(available >= button)) return available;
  // The last button has no spacing after it, hence one spacing less than `count` steps.
  const float all = static_cast<float>(count) * step - spacing;
  if (available >= all) return available;
  // One spacing is added to make up for the gap the last button lacks. With button 30, spacing 4,
  // five buttons and 100 available, floor(104 / 34) = 3 buttons fit and the extent is 98. The full
  // strip is 166 long, so 68 stays out of sight, exactly two steps.
  const float whole = std::floor((available + spacing) / step);
  return std::max(whole, 1.0f) * step - spacing;
}

float whole_step_scroll(float scroll, float wheel, float step, float scroll_max) {
  // `step` must be above zero; the caller checks it. Scroll 50 with step 34 rounds to step 1, and
  // a wheel of -1 makes it step 2, so 68.
  float steps = std::round(scroll / step);
  if (wheel != 0) steps -= std::copysign(std::max(1.0f, std::round(std::fabs(wheel))), wheel);
  // The inner max keeps the bounds in order, which clamp requires, should the limit be negative.
  return std::clamp(steps * step, 0.0f, std::max(scroll_max, 0.0f));
}

ToolboxStripSpan toolbox_strip_span(float available, float button, float spacing, std::size_t count) {
  const float step = button + spacing;
  const float all = static_cast<float>(count) * step - spacing;
  const float inner = available - toolbox_mark_room;
  // With button 30, spacing 4 and five buttons, 100 available leaves 84 between the marks: two
  // buttons, extent 64 at offset 8. At 40 available only 24 would be left, less than a button, so
  // the strip starts at 0 and shows one button.
  if (!(step > 0) || count == 0 || available >= all || !(inner >= button))
    return ToolboxStripSpan{0, whole_button_extent(available, button, spacing, count)};
  return ToolboxStripSpan{toolbox_mark_room / 2, whole_button_extent(inner, button, spacing, count)};
}

void show_tools_tab(App& app) {
  // Holding the shared pointer keeps the entries alive through this call, even if a click leads to
  // the cached list being replaced.
  const ToolboxList list = ordered_toolbox_entries(app);
  const configuration::Appearance& look = app.settings.ui;
  const float button = look.control_height + 2;
  const ImVec2 space = ImGui::GetContentRegionAvail();
  const bool wide = space.x >= space.y;
  // The strip shows whole buttons only, and the rest of a crowded toolbox
  // scrolls in by whole buttons.
  const std::size_t count = visible_toolbox_entries(*list, look.hidden_tools).size();
  const ToolboxStripSpan span = toolbox_strip_span(wide ? space.x : space.y, button, look.item_spacing, count);
  const ImVec2 size = wide ? ImVec2(span.extent, 0) : ImVec2(0, span.extent);
  if (span.offset > 0) {
    const ImVec2 at = ImGui::GetCursorPos();
    ImGui::SetCursorPos(wide ? ImVec2(at.x + span.offset, at.y) : ImVec2(at.x, at.y + span.offset));
  }
  // NoScrollbar only hides the bars; the strip still scrolls by wheel, drag and the SetScroll
  // calls.
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoScrollbar | (wide ? ImGuiWindowFlags_HorizontalScrollbar : 0);
  if (ImGui::BeginChild("toolbox", size, false, flags)) {
    if (wide) {
      // Centred vertically in the row.
      const float free = ImGui::GetContentRegionAvail().y - button;
      if (free > 0) ImGui::SetCursorPosY(ImGui::GetCursorPosY() + free / 2);
    } else {
      const float free = ImGui::GetContentRegionAvail().x - button;
      // An indent holds for each following line of the column, where setting the cursor would
      // shift the first button only.
      if (free > 0) ImGui::Indent(free / 2);
    }
    show_toolbox_grid(*list, button, wide, app, span.offset > 0);
    const float step = button + look.item_spacing;
    // Settling waits for the button's release, or it would pull against a drag in progress.
    if (step > 0 && !ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
      const float at = wide ? ImGui::GetScrollX() : ImGui::GetScrollY();
      const float end = wide ? ImGui::GetScrollMaxX() : ImGui::GetScrollMaxY();
      const float snapped = whole_step_scroll(at, 0, step, end);
      // SetScrollX records a target for the next frame. Setting it with nothing to correct would
      // overwrite the wheel move keep_toolbox_strip may just have asked for.
      if (snapped != at && wide) ImGui::SetScrollX(snapped);
      if (snapped != at && !wide) ImGui::SetScrollY(snapped);
    }
  }
  // ImGui wants EndChild whatever BeginChild returned.
  ImGui::EndChild();
}

}  // namespace tavelu::desktop
