/*
 * Finds keymap rows and draws small ImGui pieces: a shortcut tooltip, a button without a frame and
 * shortened text. Both lookups answer in one row numbering, built-in commands first and plugin
 * commands after them, and the tooltip uses such a row to find a command's shortcuts. The drawing
 * functions need a current ImGui frame.
 */
#include "desktop/canvas/canvas_widgets.h"

#include <algorithm>

#include "configuration/command_table.h"
#include "desktop/app/keymap_shortcut_reader.h"
#include "i18n/tr.h"

namespace tavelu::desktop {

using i18n::tr;

std::optional<std::size_t> keymap_row_of_code(std::uint32_t code) {
  const auto table = configuration::command_table();
  for (std::size_t row = 0; row < table.size(); ++row)
    if (table[row].command_code == code) return row;
  return std::nullopt;
}

// The plugin command at index 2 gets row kBuiltinCommandCount + 2, so reordering plugin_commands
// shifts the rows.
std::optional<std::size_t> keymap_row_of_plugin_command(const configuration::Keymap& keymap, std::string_view action) {
  for (std::size_t i = 0; i < keymap.plugin_commands.size(); ++i)
    if (keymap.plugin_commands[i].action == action) return configuration::kBuiltinCommandCount + i;
  return std::nullopt;
}

void command_tooltip(const configuration::Keymap& keymap, std::optional<std::size_t> row, std::string_view title) {
  ImGui::BeginTooltip();
  const std::string key(title);
  ImGui::TextUnformatted(tr(key));
  // A row beyond the bindings is treated like no row: the title shows alone.
  if (row && *row < keymap.bindings.size()) {
    const std::string shortcuts = configuration::format_command_shortcuts(keymap.bindings, *row);
    if (!shortcuts.empty()) {
      ImGui::SameLine();
      ui::show_shortcut_keys(shortcuts, keymap_shortcut_reader());
    }
  }
  ImGui::EndTooltip();
}

bool frameless_button(const char* id, ImVec2 at, ImVec2 size, const CanvasPalette& palette) {
  ImGui::SetCursorScreenPos(at);
  // ImGui asserts on a zero-sized invisible button, hence the minimum of 1 per side.
  const bool clicked = ImGui::InvisibleButton(id, ImVec2(std::max(size.x, 1.0f), std::max(size.y, 1.0f)));
  if (ImGui::IsItemHovered() || ImGui::IsItemActive()) {
    const std::uint32_t fill = ImGui::IsItemActive() ? scale_rgb(palette.border, 1.2f) : palette.border;
    ImGui::GetWindowDrawList()->AddRectFilled(at, ImVec2(at.x + size.x, at.y + size.y), fill, 4.0f);
  }
  return clicked;
}

std::string ellipsized(std::string_view text, float width) {
  if (ImGui::CalcTextSize(text.data(), text.data() + text.size()).x <= width) return std::string(text);
  constexpr std::string_view ellipsis = "\xE2\x80\xA6";
  std::size_t end = text.size();
  // Bytes 61 C3 A9 go from end 3 straight to 1, since A9 is a continuation byte, so no character
  // is split.
  while (end > 0) {
    // Step back over one UTF-8 character.
    do --end;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80);
    std::string candidate(text.substr(0, end));
    candidate += ellipsis;
    if (ImGui::CalcTextSize(candidate.c_str()).x <= width) return candidate;
  }
  // Returned even when the ellipsis itself is wider than `width`.
  return std::string(ellipsis);
}

}  // namespace tavelu::desktop
