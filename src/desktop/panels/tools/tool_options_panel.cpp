/*
 * Draws the Tool Options tab anew each frame. The tab finds the active toolbox entry and opens a
 * child window, in which the panel puts the header and then the current mode's options. The row
 * helpers share one OptionRow and ask it for a place before they draw, so the order of calls is
 * the order on screen. Edits leave by two routes: brush values are written to app.brush_mirror and
 * pushed, while selection settings go out as desktop actions.
 */
#include "desktop/panels/tools/tool_options_panel.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <array>
#include <limits>

#include "application/brush/brush_tool_provider.h"
#include "application/workbench/sampling_state.h"
#include "desktop/app/app.h"
#include "desktop/app/desktop_action.h"
#include "desktop/frame/look.h"
#include "desktop/panels/brush/brush_adjust_hint.h"
#include "desktop/panels/layers/row_painting.h"
#include "desktop/panels/tools/fill_sampling.h"
#include "desktop/panels/tools/line_art_reference.h"
#include "desktop/panels/tools/movement_options.h"
#include "desktop/panels/tools/option_row.h"
#include "desktop/panels/tools/selection_actions_menu.h"
#include "desktop/panels/tools/tool_glyphs.h"
#include "desktop/panels/tools/toolbox_grid.h"
#include "i18n/labels.h"
#include "i18n/tr.h"
#include "plugins/registry/lookups.h"
#include "ui/theme/theme_style.h"
#include "ui/widgets/widget_style.h"

namespace tavelu::desktop {

namespace {

// The leading space is part of the match, so a title that is just "Preset" keeps its name.
constexpr std::string_view preset_suffix = " Preset";

ImU32 panel_text_colour() { return ImGui::GetColorU32(ImGuiCol_Text); }

// Reserves a square with a dummy item and paints the icon at its centre. The position is read
// first because the dummy moves the cursor on. The dummy is the last item afterwards, so a caller
// can test it for hovering.
void icon_label(std::uint32_t code_point, float size, ImU32 colour) {
  const ImVec2 at = ImGui::GetCursorScreenPos();
  ImGui::Dummy(ImVec2(size, size));
  paint_icon_glyph(*ImGui::GetWindowDrawList(), ImVec2(at.x + size / 2, at.y + size / 2), code_point,
                   ui::widget_style().icons, size, colour);
}

// A separator across the row's direction, with 6 points around it.
void row_separator(OptionRow& row) {
  // Stacked, a horizontal separator takes a line of its own, so the row is not asked for a place.
  if (!row.flowing()) {
    ImGui::Separator();
    return;
  }
  row.next(6);
  ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical);
}

void show_header(const ToolboxEntry& entry, ImU32 icon_colour, OptionRow& row, App& app) {
  const configuration::Appearance& look = app.settings.ui;
  // The place must be asked for before the cursor is read below, since the row may move the cursor
  // to another line.
  row.next(look.icon_size);
  if (const std::optional<ToolboxMode> kind = tool_glyph_kind(entry.id)) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(look.icon_size, look.icon_size));
    paint_tool_glyph(*ImGui::GetWindowDrawList(), GlyphRect{{at.x, at.y}, {at.x + look.icon_size, at.y + look.icon_size}},
                     *kind, icon_colour);
  } else {
    icon_label(entry.icon, look.icon_size, icon_colour);
  }
  const ToolOptionsTitle title =
      tool_options_title(entry, app.requests.toolbox_mode(), app.session().selected_tool, app.runtime->registry);
  const std::string shown = i18n::translate_plugin_label(title.plugin.value_or(""), title.title).text;
  ImFont* strong = strong_font_id(app, look.font_size);
  // The strong font is pushed before the text is measured, so that the width given to the row is
  // that of the text as drawn. It may be null, and the pop below then has to be skipped too.
  if (strong != nullptr) ImGui::PushFont(strong);
  row.next(ImGui::CalcTextSize(shown.c_str()).x);
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(shown.c_str());
  if (strong != nullptr) ImGui::PopFont();
  row_separator(row);
}

// Draws size, opacity and stabilizer, each pushed only in the frame it is edited. The gradient
// mode shares these rows but passes paint as false, which turns the adjust hint off.
void show_brush_rows(App& app, bool paint, OptionRow& row) {
  BrushMirror& mirror = app.brush_mirror;
  const bool hint = paint && application::is_brush_or_eraser(app.session().tool_kind);
  const float drag = 5 * ImGui::GetFontSize();
  row.next(labelled_width(i18n::tr("Size"), drag));
  // The group makes the label and its drag box one item, so the next control is placed after both
  // of them.
  ImGui::BeginGroup();
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(i18n::tr("Size"));
  // A hover test covers only the item just drawn, so the label is tested here and the drag box
  // again after it.
  if (hint && ImGui::IsItemHovered()) {
    ImGui::BeginTooltip();
    show_brush_adjust_hint(app);
    ImGui::EndTooltip();
  }
  ImGui::SameLine();
  // The mirror holds a radius but the box shows a diameter: radius 12.5 appears as "25.0 px". The
  // range of 1 to 400 therefore stores radii from 0.5 to 200.
  float diameter = 2 * mirror.radius;
  // In a flowing row the box has the width that was asked for; stacked, it fills the rest of the
  // line. The minimum of 1 matters because ImGui gives zero and negative widths other meanings.
  ImGui::SetNextItemWidth(row.flowing() ? drag : std::max(ImGui::GetContentRegionAvail().x, 1.0f));
  if (ImGui::DragFloat("##size", &diameter, 1.0f, 1.0f, 400.0f, "%.1f px", ImGuiSliderFlags_AlwaysClamp)) {
    mirror.radius = diameter / 2;
    push_brush_changes(app);
  }
  if (hint && ImGui::IsItemHovered()) {
    ImGui::BeginTooltip();
    show_brush_adjust_hint(app);
    ImGui::EndTooltip();
  }
  ImGui::EndGroup();
  if (percent_drag_row(row, tr_key("Opacity"), mirror.opacity)) push_brush_changes(app);
  if (percent_drag_row(row, tr_key("Stabilizer"), mirror.stabilizer)) push_brush_changes(app);
}

struct CombineMode {
  const char* id;
  const char* hover;
};

// The id does three jobs: it is compared with the requested combine mode, it ends the action's
// name, and it picks the glyph. The four ids must match in all these places.
constexpr std::array<CombineMode, 4> combine_modes{{{"replace", tr_key("New Selection")},
                                                    {"add", tr_key("Add to Selection")},
                                                    {"subtract", tr_key("Subtract from Selection")},
                                                    {"intersect", tr_key("Intersect Selection")}}};

// Insets the button by 6 points, then draws one square for "replace" or two overlapping ones for
// the rest. With an inner size of 20, the squares span 0 to 14 and 6 to 20 on both axes, so they
// overlap from 6 to 14. Intersect fills that overlap; add and subtract put a plus or minus on the
// second square's top right corner.
void paint_combine_glyph(ImDrawList& draw, ImVec2 min, ImVec2 max, std::string_view mode, ImU32 colour) {
  const ImVec2 r0(min.x + 6, min.y + 6), r1(max.x - 6, max.y - 6);
  const ImVec2 s(r1.x - r0.x, r1.y - r0.y);
  if (mode == "replace") {
    draw.AddRect(r0, r1, colour, 0, 0, 1);
    return;
  }
  const ImVec2 a1(r0.x + 0.7f * s.x, r0.y + 0.7f * s.y), b0(r1.x - 0.7f * s.x, r1.y - 0.7f * s.y);
  draw.AddRect(r0, a1, colour, 0, 0, 1);
  draw.AddRect(b0, r1, colour, 0, 0, 1);
  const ImVec2 corner(r1.x, r1.y - 0.7f * s.y);
  if (mode == "add" || mode == "subtract") draw.AddLine(ImVec2(corner.x - 2, corner.y), ImVec2(corner.x + 2, corner.y), colour, 1);
  if (mode == "add") draw.AddLine(ImVec2(corner.x, corner.y - 2), ImVec2(corner.x, corner.y + 2), colour, 1);
  if (mode == "intersect") draw.AddRectFilled(b0, a1, colour);
}

void show_selection_rows(App& app, ImU32 hint_colour, ImU32 icon_colour, OptionRow& row) {
  const configuration::Appearance& look = app.settings.ui;
  const ToolboxMode mode = app.requests.toolbox_mode();
  for (const CombineMode& combine : combine_modes) {
    row.next(look.control_height);
    // The four buttons share the label "##combine", so the pushed id is what tells them apart.
    ImGui::PushID(combine.id);
    // Held in a constant so that the colour push and pop agree within the frame.
    const bool selected = app.requests.selection_combine == combine.id;
    if (selected) ImGui::PushStyleColor(ImGuiCol_Button, ImGui::GetColorU32(ImGuiCol_ButtonActive));
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const bool clicked = ImGui::Button("##combine", ImVec2(look.control_height, look.control_height));
    if (selected) ImGui::PopStyleColor();
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", i18n::tr(combine.hover).c_str());
    // Painted after the button, so the glyph lies on top of its background.
    paint_combine_glyph(*ImGui::GetWindowDrawList(), at,
                        ImVec2(at.x + look.control_height, at.y + look.control_height), combine.id,
                        selected ? icon_colour : panel_text_colour());
    ImGui::PopID();
    // The click is acted on only after the id stack is restored and the glyph is drawn.
    if (clicked) run_desktop_action(app, std::string("toolbox.selection.") + combine.id, json::Value::object());
  }
  if (mode == ToolboxMode::magic_wand) {
    const configuration::SelectionSampling read = application::current_selection_options(app.session());
    // The widgets edit this copy. Comparing it with the values read sends one action holding the
    // full sampling when something changed, and none in an idle frame.
    configuration::SelectionSampling local = read;
    row_separator(row);
    const float drag = 5 * ImGui::GetFontSize();
    row.next(labelled_width(i18n::tr("Tolerance"), drag));
    ImGui::BeginGroup();
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(i18n::tr("Tolerance"));
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", i18n::tr("Selection Tolerance").c_str());
    ImGui::SameLine();
    // The drag widget needs an int, while the option is a single byte. The clamp to 0..255 keeps
    // the narrowing from wrapping.
    int tolerance = local.tolerance;
    ImGui::SetNextItemWidth(drag);
    if (ImGui::DragInt("##wand-tolerance", &tolerance, 0.25f, 0, 255, "%d", ImGuiSliderFlags_AlwaysClamp))
      local.tolerance = static_cast<std::uint8_t>(std::clamp(tolerance, 0, 255));
    ImGui::EndGroup();
    row.next(labelled_width(i18n::tr("Contiguous"), ImGui::GetFrameHeight()));
    ui::check_box(i18n::tr("Contiguous"), &local.contiguous);
    row.next(12 * look.font_size);
    show_line_art_reference(app, local.sample_merged, true, false);
    if (!(local == read))
      run_desktop_action(app, "toolbox.selection.options", configuration::selection_sampling_to_json(local));
  }
  row.next(look.control_height);
  // Width 0 fits the button to its label. Opening and beginning the popup happen at the same level
  // of the id stack, which ImGui needs to match the two.
  if (ImGui::Button("\u2026##selection-actions", ImVec2(0, look.control_height))) ImGui::OpenPopup("selection-actions");
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", i18n::tr("Selection Actions").c_str());
  if (ImGui::BeginPopup("selection-actions")) {
    show_selection_actions_menu(app);
    ImGui::EndPopup();
  }
  row.next(look.icon_size);
  icon_label(0xE312, look.icon_size, hint_colour);
  // Tests the dummy item that icon_label has just left behind.
  if (ImGui::IsItemHovered()) {
    // The key is chosen untranslated and translated once below; the last text serves every mode
    // other than the polygon lasso and the wand.
    const char* help = mode == ToolboxMode::polygon_lasso
                           ? tr_key("Click vertices; Enter or double-click to finish. Esc cancels.")
                       : mode == ToolboxMode::magic_wand
                           ? tr_key("Click to select a color. Shift adds, Alt subtracts, Shift+Alt intersects.")
                           : tr_key("Drag to select. Shift adds, Alt subtracts, Shift+Alt intersects.");
    ImGui::SetTooltip("%s", i18n::tr(help).c_str());
  }
}

}  // namespace

ToolOptionsTitle tool_options_title(const ToolboxEntry& entry, ToolboxMode mode, std::string_view active_tool,
                                    const plugins::PluginRegistry& registry) {
  // An active tool that is unknown to the registry, or is no preset, falls through to the entry's
  // own title. The preset's title comes with the plugin that owns the preset, so that it is
  // translated as that plugin's label: "Ink Preset" is returned as "Ink".
  if (mode == ToolboxMode::paint && active_tool != entry.id) {
    const plugins::ToolDefinition* tool = plugins::find_tool_definition(registry, active_tool);
    if (tool != nullptr && tool->preset) {
      std::string title = tool->title;
      if (title.size() >= preset_suffix.size() && title.ends_with(preset_suffix))
        title.resize(title.size() - preset_suffix.size());
      return {title, plugins::find_contribution_owner(registry, "tools", active_tool)};
    }
  }
  return {entry.title, entry.plugin};
}

bool percent_drag_row(OptionRow& row, const char* label, float& fraction) {
  const float drag = 5 * ImGui::GetFontSize();
  row.next(labelled_width(i18n::tr(label), drag));
  // The drag box has the same "##percent" id in each row, so the label key separates them. The key
  // is untranslated, which keeps the id the same in every language.
  ImGui::PushID(label);
  ImGui::BeginGroup();
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(i18n::tr(label));
  ImGui::SameLine();
  float percent = fraction * 100;
  ImGui::SetNextItemWidth(row.flowing() ? drag : std::max(ImGui::GetContentRegionAvail().x, 1.0f));
  const bool changed =
      ImGui::DragFloat("##percent", &percent, 1.0f, 0.0f, 100.0f, "%.1f%%", ImGuiSliderFlags_AlwaysClamp);
  // Stored only on an edit, so that an untouched fraction is not altered by the trip through
  // percent: 0.35 shows as 35.0%, and dragging to 40 stores 0.4.
  if (changed) fraction = percent / 100;
  ImGui::EndGroup();
  ImGui::PopID();
  return changed;
}

void show_tool_options_panel(const ToolboxEntry* active, std::uint32_t hint_colour, std::uint32_t icon_colour,
                             App& app) {
  const configuration::Appearance& look = app.settings.ui;
  ImGui::PushID("tool-options");
  // Only the horizontal gap widens. The vertical one stays as it was, which keeps the line step
  // that the tab computes outside this panel correct.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(1.5f * look.item_spacing, ImGui::GetStyle().ItemSpacing.y));
  OptionRow row(true);
  // Without an active entry the header is left out, and the options become the first controls in
  // the row.
  if (active != nullptr) show_header(*active, icon_colour, row, app);
  switch (app.requests.toolbox_mode()) {
    case ToolboxMode::fill:
      show_fill_sampling_options(app, true, row);
      // Fill opacity edits the same mirror value as the brush opacity.
      if (percent_drag_row(row, tr_key("Opacity"), app.brush_mirror.opacity)) push_brush_changes(app);
      break;
    case ToolboxMode::move:
      // The Target box beside the header, as the other tools' first
      // options, so a strip one line tall shows it.
      show_movement_options(ImGui::GetWindowContentRegionMax().x - ImGui::GetWindowContentRegionMin().x, app, row);
      break;
    case ToolboxMode::paint:
    case ToolboxMode::gradient:
      show_brush_rows(app, app.requests.toolbox_mode() == ToolboxMode::paint, row);
      break;
    // Modes not named above get the selection rows, which add the sampling controls for the wand
    // by themselves.
    default:
      show_selection_rows(app, hint_colour, icon_colour, row);
      break;
  }
  ImGui::PopStyleVar();
  ImGui::PopID();
}

void show_tool_options_tab(App& app) {
  // This handle keeps the list alive while active points into it, even if the cached list is
  // replaced during drawing.
  const ToolboxList list = ordered_toolbox_entries(app);
  const ActiveToolFacts facts = active_tool_facts(app);
  const ToolboxEntry* active = nullptr;
  for (const ToolboxEntry& entry : *list)
    if (is_active_tool(facts, entry.id)) {
      active = &entry;
      break;
    }
  const ui::ThemePalette palette = theme_palette(app.settings.ui);
  // A tab shorter than its lines shows whole lines and scrolls a line at a
  // time, so that no line shows cut at its edge (how many lines there are
  // is known only once they are drawn).
  const float spacing = ImGui::GetStyle().ItemSpacing.y;
  const float line = ImGui::GetFrameHeight();
  const float height =
      whole_button_extent(ImGui::GetContentRegionAvail().y, line, spacing, std::numeric_limits<std::size_t>::max());
  // Wheel scrolling by ImGui is switched off because the code below moves the tab by whole lines
  // itself.
  if (ImGui::BeginChild("tool-options-tab", ImVec2(0, height), false, ImGuiWindowFlags_NoScrollWithMouse)) {
    show_tool_options_panel(active, ui::packed(palette.text_weak), ui::packed(palette.accent_text), app);
    const ImGuiIO& io = ImGui::GetIO();
    const bool wheel = ImGui::IsWindowHovered() && io.MouseWheel != 0;
    // Without the wheel, the position is settled onto a line only while no mouse button is held,
    // so that a scrollbar drag is not pulled back midway. One step is a line plus its spacing: 20
    // and 4 make 24 points.
    if (wheel || !ImGui::IsAnyMouseDown()) {
      const float scroll =
          whole_step_scroll(ImGui::GetScrollY(), wheel ? io.MouseWheel : 0.0f, line + spacing, ImGui::GetScrollMaxY());
      if (scroll != ImGui::GetScrollY()) ImGui::SetScrollY(scroll);
    }
  }
  // ImGui requires this call even when BeginChild returned false.
  ImGui::EndChild();
}

}  // namespace tavelu::desktop
