/*
 * Builds the main menus as data and draws them with ImGui each time the bar is shown.
 * command_menus joins the fixed items with those whose command id is found in the keymap, and both
 * the bar and its width calculation start from that list. A clicked command item is only queued in
 * app.commands.queued, while the saved layout and panel window entries run their desktop action at
 * once. Titles and labels stay untranslated keys until they are drawn or measured, so menus can be
 * told apart by title in any language.
 */
#include "desktop/commands/main_menu.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "common/text_key.h"
#include "desktop/app/app.h"
#include "desktop/app/desktop_action.h"
#include "desktop/app/keymap_shortcut_reader.h"
#include "i18n/labels.h"
#include "i18n/thread_translation.h"
#include "i18n/tr.h"
#include "plugins/registry/lookups.h"
#include "ui/fonts/icon_font.h"
#include "ui/widgets/key_caps.h"
#include "ui/widgets/widget_style.h"

namespace tavelu::desktop {

namespace {

using i18n::tr;

// Items a catalog command adds, matched on its command id text.
struct PluginMenuItem {
  // Must equal the untranslated title of a built-in menu; command_menus adds nothing for a title
  // it does not find.
  std::string_view menu;
  std::string_view command_id;
  // Must end in a null character, as a literal does: drawing passes only data() to tr, which drops
  // the view's length.
  std::string_view label;
  bool second = false;  // inserted after the first item, else appended
};

constexpr PluginMenuItem plugin_items[] = {
    {tr_key("Image"), "plugin.canvas.resolution", tr_key("Set Document Resolution"), true},
    {tr_key("Image"), "plugin.canvas.liquify.open", tr_key("Multi-layer Liquify…"), false},
    {tr_key("View"), "plugin.view.selection_edges", tr_key("Show or Hide Selection Edges"), false},
    {tr_key("View"), "plugin.view.selection_overlay", tr_key("Toggle Selection Mask Preview"), false},
};

// A code may stand in several menus, as 10144 does in Edit and Image, but only once in each,
// because show_command_menu_item uses it as the ImGui id.
std::vector<CommandMenu> builtin_menus() {
  return {
      {tr_key("File"),
       {{1, tr_key("New Canvas")},
        {2, tr_key("Open…")},
        {3, tr_key("Save Project")},
        {7, tr_key("Save As…")},
        {4, tr_key("Export PNG…")}}},
      {tr_key("Edit"),
       {{5, tr_key("Undo")},
        {6, tr_key("Redo")},
        {10161, tr_key("Copy")},
        {10162, tr_key("Copy Merged")},
        {10163, tr_key("Cut")},
        {10164, tr_key("Paste")},
        {10165, tr_key("Paste in Place")},
        {10184, tr_key("Free Transform…")},
        {10185, tr_key("Repeat Last Transform")},
        {10186, tr_key("Repeat Transform with Copy")},
        {10144, tr_key("Canvas Size…")},
        {10145, tr_key("Crop Canvas…")},
        {42, tr_key("New Layer")},
        {10159, tr_key("Layer via Copy")},
        {10160, tr_key("Layer via Cut")},
        {43, tr_key("Clear Current Layer…")},
        {10146, tr_key("Merge Down")},
        {10147, tr_key("Merge Visible")},
        {10148, tr_key("Flatten Image")},
        {10149, tr_key("Stamp Visible")},
        {10150, tr_key("Select All")},
        {10151, tr_key("Deselect")},
        {10152, tr_key("Reselect")},
        {10153, tr_key("Invert Selection")}}},
      {tr_key("Image"),
       {{10173, tr_key("Image Size…")},
        {10144, tr_key("Canvas Size…")},
        {10145, tr_key("Crop Canvas…")},
        {10174, tr_key("Trim Canvas…")},
        {10166, tr_key("Rotate Canvas 90° Clockwise")},
        {10167, tr_key("Rotate Canvas 90° Counterclockwise")},
        {10168, tr_key("Rotate Canvas 180°")},
        {10169, tr_key("Flip Canvas Horizontally")},
        {10170, tr_key("Flip Canvas Vertically")}}},
      {tr_key("View"),
       {{40, tr_key("Fit to Window")},
        {41, tr_key("Actual Pixels")},
        {85, tr_key("Zoom In")},
        {86, tr_key("Zoom Out")},
        {10130, tr_key("Node Editor…")},
        {10131, tr_key("Time-lapse Replay…")},
        {69, tr_key("Toggle Panels")}}},
      {tr_key("Workspace"),
       {{50, tr_key("Appearance and Spacing…")},
        {93, tr_key("Keyboard Shortcuts…")},
        {10121, tr_key("Reset Layout")},
        {10122, tr_key("Group Color and Brush")},
        {10123, tr_key("Group Navigator and Layers")}}},
  };
}

// The keymap row of a command id: built-in rows first, then the catalog's.
std::optional<std::size_t> command_row(const configuration::Keymap& keymap, std::uint32_t id) {
  // Rows of catalog commands continue after the table: the catalog command at index 2 has row
  // table.size() + 2. command_id_text undoes the same offset.
  const auto table = configuration::command_table();
  for (std::size_t row = 0; row < table.size(); ++row)
    if (table[row].command_code == id) return row;
  for (std::size_t i = 0; i < keymap.plugin_commands.size(); ++i)
    if (keymap.plugin_commands[i].command_code == id) return table.size() + i;
  return std::nullopt;
}

// The row must exist: anything past the table is used as a catalog index without a range check.
std::string_view command_id_text(const configuration::Keymap& keymap, std::size_t row) {
  const auto table = configuration::command_table();
  return row < table.size() ? table[row].id : std::string_view(keymap.plugin_commands[row - table.size()].id);
}

// Decodes the character at `at` and moves past it; `at` must be below text.size(). At least one
// byte is consumed even for malformed text, so loops over a string end. For the bytes C3 A9 the
// length is 2, the mask 7F >> 2 = 1F leaves 3, and 3 * 64 + 29 (hex) gives E9, "é".
std::uint32_t utf8_next(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
  // A sequence cut off by the end of the text is read only as far as the bytes go.
  length = std::min(length, text.size() - at);
  std::uint32_t code = length == 1 ? lead : static_cast<std::uint32_t>(lead & (0x7F >> length));
  for (std::size_t i = 1; i < length; ++i)
    code = (code << 6) | static_cast<std::uint32_t>(static_cast<unsigned char>(text[at + i]) & 0x3F);
  at += length;
  return code;
}

// The Unicode White_Space characters, written out so that the result does not depend on the C
// locale.
bool is_white_space(std::uint32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// An unlabelled Selectable takes the click and the highlight for the whole row; icon, label and
// key caps are then placed over it by hand. A command without a keymap row is still shown, with no
// shortcuts and the icon lookup given an empty id.
void show_command_menu_item(App& app, const MenuItem& item, float unit) {
  const configuration::Keymap& keymap = app.settings.keybindings;
  const std::optional<std::size_t> row = command_row(keymap, item.command);
  const std::string shortcuts = row ? configuration::format_command_shortcuts(keymap.bindings, *row) : std::string();
  const float s = std::round(ImGui::GetStyle().ItemSpacing.x * 32) / 32;
  constexpr float icon_points = 17;
  const i18n::TranslatedText label = tr(item.label.data());
  const ImVec2 label_size = ImGui::CalcTextSize(label.c_str());
  const float caps = shortcuts.empty() ? 0 : s + ImGui::CalcTextSize(shortcuts.c_str()).x + 24;
  const float height = std::max(unit + 6, label_size.y);
  // With unit 20, spacing 8 and a 60 wide label without shortcuts, the content needs 8 + 17 + 8 +
  // 60 + 8 = 101, so the minimum of 200 wins.
  const float width = std::max(10 * unit, s + icon_points + s + label_size.x + caps + s);
  ImGui::PushID(static_cast<int>(item.command));
  const ImVec2 top = ImGui::GetCursorScreenPos();
  if (ImGui::Selectable("##item", false, ImGuiSelectableFlags_None, ImVec2(width, height)))
    app.commands.queued.emplace_back(configuration::DesktopCommand{configuration::DesktopCommand::kCodeVariant, 0,
                                                                   item.command});
  // Kept before the key caps move the cursor, so the next item can start right below this row.
  const ImVec2 after = ImGui::GetCursorScreenPos();
  ImDrawList& draw = *ImGui::GetWindowDrawList();
  const ImU32 text = ImGui::GetColorU32(ImGuiCol_Text);
  ImFont* icons = ui::widget_style().icons != nullptr ? ui::widget_style().icons : ImGui::GetFont();
  const std::uint32_t code_point =
      ui::material_icon_codepoint(row ? command_id_text(keymap, *row) : std::string_view());
  const std::string glyph = ui::code_point_text(code_point);
  const float centre = top.y + height / 2;
  draw.AddText(icons, icon_points, ImVec2(top.x + s, std::round(centre - icon_points / 2)), text, glyph.c_str());
  const float label_x = top.x + s + icon_points + s;
  draw.AddText(ImVec2(label_x, std::round(centre - label_size.y / 2)), text, label.c_str());
  if (!shortcuts.empty()) {
    // A cap is its text line with 2 points above and below.
    const float caps_height = ImGui::GetTextLineHeight() + 4;
    ImGui::SetCursorScreenPos(ImVec2(label_x + label_size.x + s, std::round(centre - caps_height / 2)));
    ImGui::BeginGroup();
    ui::show_shortcut_keys(shortcuts, keymap_shortcut_reader());
    ImGui::EndGroup();
    ImGui::SetCursorScreenPos(after);
    // ImGui expects an item after the cursor is moved by hand; this one has no size, and
    // show_command_menu has set the vertical spacing to 0, so no gap appears.
    ImGui::Dummy(ImVec2(0, 0));
  }
  ImGui::PopID();
}

void show_saved_layouts(App& app) {
  WorkspaceLayouts& layouts = app.dock.layouts;
  const float h = app.settings.ui.control_height;
  ImGui::Separator();
  ImGui::Dummy(ImVec2(0, 6));
  ImGui::TextUnformatted(tr("Saved Workspace Layouts"));
  // Grows with the list up to six control heights, then scrolls: at h = 24, three layouts take 3 *
  // 26 + 4 = 82, and six would take 160 but stop at 144.
  const float list_height = std::min(6 * h, static_cast<float>(layouts.layouts.size()) * (h + 2) + 4);
  // Kept at 1 or more because ImGui takes a child height of 0 as all the remaining space.
  if (ImGui::BeginChild("##saved-layouts", ImVec2(9 * h, std::max(list_height, 1.0f)), false)) {
    for (const auto& [name, snapshot] : layouts.layouts) {
      const bool active = layouts.active && *layouts.active == name;
      if (ImGui::Selectable(name.c_str(), active)) {
        run_desktop_action(app, "workspace.layout.switch", json::Value{{"name", name}});
        ImGui::CloseCurrentPopup();
      }
    }
  }
  // Needed even when BeginChild returned false, unlike EndMenu, which goes only with a BeginMenu
  // that returned true.
  ImGui::EndChild();
  // Room for 64 characters of four UTF-8 bytes and the closing null; the zero fill ends the copied
  // name.
  char buffer[4 * 64 + 1] = {};
  const std::size_t kept = std::min(layouts.new_layout_name.size(), sizeof(buffer) - 1);
  std::copy_n(layouts.new_layout_name.data(), kept, buffer);
  ImGui::SetNextItemWidth(9 * h);
  if (ImGui::InputTextWithHint("##layout-name", tr("Layout Name"), buffer, sizeof(buffer))) {
    std::string typed(buffer);
    // At most 64 characters.
    std::size_t at = 0;
    // Counts characters, not bytes, so the cut never splits a whole one: 70 times "é" is 140 bytes
    // and is cut to 128.
    for (int count = 0; at < typed.size() && count < 64; ++count) utf8_next(typed, at);
    typed.resize(at);
    layouts.new_layout_name = std::move(typed);
  }
  const bool valid = is_valid_layout_name(layouts.new_layout_name);
  ImGui::BeginDisabled(!valid);
  if (ImGui::Button(tr("Save New Layout"))) {
    run_desktop_action(app, "workspace.layout.save", json::Value{{"name", layouts.new_layout_name}});
    ImGui::CloseCurrentPopup();
  }
  ImGui::EndDisabled();
  if (layouts.active) {
    // A copy, so the name passed on does not depend on what an action does to layouts.active.
    const std::string active = *layouts.active;
    if (ImGui::Button(tr("Update Active Layout"))) {
      // Only this button sends "replace"; Save New Layout leaves it out.
      run_desktop_action(app, "workspace.layout.save", json::Value{{"name", active}, {"replace", true}});
      ImGui::CloseCurrentPopup();
    }
    if (ImGui::Button(tr("Delete Saved Layout"))) {
      run_desktop_action(app, "workspace.layout.delete", json::Value{{"name", active}});
      ImGui::CloseCurrentPopup();
    }
  }
  ImGui::Dummy(ImVec2(0, 6));
  ImGui::Separator();
}

void show_command_menu(App& app, const CommandMenu& menu) {
  const float unit = ImGui::GetFrameHeight();
  ImGui::Dummy(ImVec2(10 * unit, 0));
  if (menu.title == "Workspace") show_saved_layouts(app);
  // Pushed after the saved layouts, which keep their normal spacing, so that the command rows
  // touch each other.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 0));
  for (const MenuItem& item : menu.items) show_command_menu_item(app, item, unit);
  ImGui::PopStyleVar();
}

void show_panel_window_menus(App& app) {
  const plugins::PluginRegistry& registry = app.runtime->registry;
  for (const auto& [id, definition] : registry.panels) {
    const std::optional<std::string> owner = plugins::find_contribution_owner(registry, "panels", definition.id);
    const std::string title =
        i18n::translate_plugin_text(owner.value_or(std::string()), i18n::current_language(), definition.title).str();
    // The definition id keeps panels with equal titles apart.
    ImGui::PushID(definition.id.c_str());
    if (ImGui::BeginMenu(title.c_str())) {
      static constexpr std::pair<const char*, const char*> buttons[] = {
          {tr_key("Show Window"), "show"}, {tr_key("Float Window"), "float"}, {tr_key("Hide Window"), "hide"}};
      for (const auto& [label, operation] : buttons) {
        if (ImGui::MenuItem(tr(label))) {
          run_desktop_action(app, "window.command",
                             json::Value{{"panel", definition.id}, {"operation", operation}});
        }
      }
      ImGui::EndMenu();
    }
    ImGui::PopID();
  }
}

}  // namespace

std::vector<CommandMenu> command_menus(const configuration::Keymap& keymap) {
  std::vector<CommandMenu> menus = builtin_menus();
  const std::size_t rows = configuration::kBuiltinCommandCount + keymap.plugin_commands.size();
  // Items are added in keymap row order, not in plugin_items order, and one whose command id has
  // no row is left out. Set Document Resolution goes in at index 1 of Image, between Image Size
  // and Canvas Size.
  for (std::size_t row = 0; row < rows; ++row) {
    const std::string_view id = command_id_text(keymap, row);
    for (const PluginMenuItem& plugin : plugin_items) {
      if (plugin.command_id != id) continue;
      const std::uint32_t code = row < configuration::kBuiltinCommandCount
                                     ? configuration::command_table()[row].command_code
                                     : keymap.plugin_commands[row - configuration::kBuiltinCommandCount].command_code;
      for (CommandMenu& menu : menus) {
        if (menu.title != plugin.menu) continue;
        const MenuItem item{code, plugin.label};
        if (plugin.second)
          menu.items.insert(menu.items.empty() ? menu.items.end() : std::next(menu.items.begin()), item);
        else
          menu.items.push_back(item);
      }
    }
  }
  return menus;
}

bool is_valid_layout_name(std::string_view text) {
  if (text.empty()) return false;
  std::size_t at = 0;
  std::size_t count = 0;
  std::uint32_t first = 0;
  std::uint32_t last = 0;
  while (at < text.size()) {
    const std::uint32_t c = utf8_next(text, at);
    // Control characters are refused anywhere in the name: 00 to 1F, 7F and 80 to 9F.
    if (c <= 0x1F || (c >= 0x7F && c <= 0x9F)) return false;
    if (count == 0) first = c;
    last = c;
    ++count;
  }
  // White space is refused only at the ends: "My Layout" passes and "Layout " does not. The limit
  // counts characters, so 64 times "é" passes with its 128 bytes.
  return count <= 64 && !is_white_space(first) && !is_white_space(last);
}

float main_menu_bar_width(App& app) {
  // The toolkit starts a bar one spacing in (no window padding) and gives
  // each title its text and a spacing on either side.
  const float spacing = ImGui::GetStyle().ItemSpacing.x;
  // With spacing 8 and six titles 30 wide, the bar takes 8 + 6 * (30 + 16) = 284. The titles must
  // match those show_main_menu_bar draws, including Windows, which is not in command_menus.
  float width = spacing;
  for (const CommandMenu& menu : command_menus(app.settings.keybindings))
    width += ImGui::CalcTextSize(tr(menu.title.data())).x + 2 * spacing;
  width += ImGui::CalcTextSize(tr("Windows")).x + 2 * spacing;
  return std::ceil(width);
}

// The menus are rebuilt on each call, so changed catalog commands show up without a refresh step.
void show_main_menu_bar(App& app) {
  for (const CommandMenu& menu : command_menus(app.settings.keybindings)) {
    if (ImGui::BeginMenu(tr(menu.title.data()))) {
      show_command_menu(app, menu);
      ImGui::EndMenu();
    }
  }
  if (ImGui::BeginMenu(tr("Windows"))) {
    show_panel_window_menus(app);
    ImGui::EndMenu();
  }
}

}  // namespace tavelu::desktop
