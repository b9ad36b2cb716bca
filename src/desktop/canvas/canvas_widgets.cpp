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

std::optional<std::size_t> keymap_row_of_plugin_command(const configuration::Keymap& keymap, std::string_view action) {
  for (std::size_t i = 0; i < keymap.plugin_commands.size(); ++i)
    if (keymap.plugin_commands[i].action == action) return configuration::kBuiltinCommandCount + i;
  return std::nullopt;
}

void command_tooltip(const configuration::Keymap& keymap, std::optional<std::size_t> row, std::string_view title) {
  ImGui::BeginTooltip();
  const std::string key(title);
  ImGui::TextUnformatted(tr(key));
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
  const bool clicked = ImGui::InvisibleButton(id, ImVec2(std::max(size.x, 1.0f), std::max(size.y, 1.0f)));
  if (ImGui::IsItemHovered() || ImGui::IsItemActive()) {
    const std::uint32_t fill = ImGui::IsItemActive() ? scale_rgb(palette.border, 1.2f) : palette.border;
    ImGui::GetWindowDrawList()->AddRectFilled(at, ImVec2(at.x + size.x, at.y + size.y), fill, 4.0f);
  }
  return clicked;
}

void draw_canvas_icon(ImDrawList& draw, CanvasIcon icon, ImVec2 centre, float size, std::uint32_t colour) {
  const float h = size / 2.0f;
  const float t = std::max(1.5f, size / 10.0f);
  switch (icon) {
    case CanvasIcon::export_png: {
      // A tray with an arrow leaving it.
      draw.AddLine(ImVec2(centre.x - h, centre.y + h * 0.2f), ImVec2(centre.x - h, centre.y + h), colour, t);
      draw.AddLine(ImVec2(centre.x - h, centre.y + h), ImVec2(centre.x + h, centre.y + h), colour, t);
      draw.AddLine(ImVec2(centre.x + h, centre.y + h), ImVec2(centre.x + h, centre.y + h * 0.2f), colour, t);
      draw.AddLine(ImVec2(centre.x, centre.y + h * 0.5f), ImVec2(centre.x, centre.y - h), colour, t);
      draw.AddLine(ImVec2(centre.x - h * 0.5f, centre.y - h * 0.5f), ImVec2(centre.x, centre.y - h), colour, t);
      draw.AddLine(ImVec2(centre.x + h * 0.5f, centre.y - h * 0.5f), ImVec2(centre.x, centre.y - h), colour, t);
      return;
    }
    case CanvasIcon::fit: {
      // Four corners of a frame.
      const float c = h * 0.55f;
      for (const float sx : {-1.0f, 1.0f}) {
        for (const float sy : {-1.0f, 1.0f}) {
          const ImVec2 corner(centre.x + sx * h, centre.y + sy * h * 0.8f);
          draw.AddLine(corner, ImVec2(corner.x - sx * c, corner.y), colour, t);
          draw.AddLine(corner, ImVec2(corner.x, corner.y - sy * c), colour, t);
        }
      }
      return;
    }
    case CanvasIcon::zoom_in:
    case CanvasIcon::zoom_out: {
      // A lens with a plus or a minus.
      const ImVec2 lens(centre.x - h * 0.2f, centre.y - h * 0.2f);
      const float r = h * 0.62f;
      draw.AddCircle(lens, r, colour, 20, t);
      draw.AddLine(ImVec2(lens.x + r * 0.7f, lens.y + r * 0.7f), ImVec2(centre.x + h, centre.y + h), colour, t + 0.5f);
      const float m = r * 0.5f;
      draw.AddLine(ImVec2(lens.x - m, lens.y), ImVec2(lens.x + m, lens.y), colour, t);
      if (icon == CanvasIcon::zoom_in) draw.AddLine(ImVec2(lens.x, lens.y - m), ImVec2(lens.x, lens.y + m), colour, t);
      return;
    }
  }
}

std::string ellipsized(std::string_view text, float width) {
  if (ImGui::CalcTextSize(text.data(), text.data() + text.size()).x <= width) return std::string(text);
  constexpr std::string_view ellipsis = "\xE2\x80\xA6";
  std::size_t end = text.size();
  while (end > 0) {
    // Step back over one UTF-8 character.
    do --end;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80);
    std::string candidate(text.substr(0, end));
    candidate += ellipsis;
    if (ImGui::CalcTextSize(candidate.c_str()).x <= width) return candidate;
  }
  return std::string(ellipsis);
}

}  // namespace tavelu::desktop
