/*
 * Maps a command's id to the code point of its icon, by a search through a fixed table with a
 * generic icon as the fallback.
 */
#include "ui/fonts/icon_font.h"

#include <utility>

namespace tavelu::ui {

std::uint32_t material_icon_codepoint(std::string_view id) {
  // Several ids may share one icon, as the clockwise turns share redo's 0xE15A. Each code point
  // here also stands in icon_code_points, and a new entry should keep to that.
  static constexpr std::pair<std::string_view, std::uint32_t> icons[] = {
      {"file.new", 0xE89C},
      {"file.open", 0xEAF3},
      {"file.save", 0xE161},
      {"file.save_as", 0xEB60},
      {"file.export", 0xF090},
      {"edit.undo", 0xE166},
      {"edit.redo", 0xE15A},
      {"tool.brush", 0xE3AE},
      {"tool.eraser", 0xE6D0},
      {"tool.picker", 0xE3B8},
      {"tool.hand", 0xE764},
      {"tool.zoom", 0xE8FF},
      {"view.zoom_in", 0xE8FF},
      {"view.zoom_out", 0xE900},
      {"view.fit", 0xEA10},
      {"layer.new", 0xE145},
      {"layer.clear", 0xE14A},
      {"workspace.layers", 0xE53B},
      {"workspace.colors", 0xE40A},
      {"keybindings.edit", 0xE312},
      {"commands.open", 0xEF7A},
      {"canvas.rotate_90_cw", 0xE15A},
      {"canvas.rotate_180", 0xE15A},
      {"layer.rotate_90_cw", 0xE15A},
      {"canvas.rotate_90_ccw", 0xE166},
      {"layer.rotate_90_ccw", 0xE166},
      {"canvas.flip_horizontal", 0xE3C2},
      {"canvas.flip_vertical", 0xE3C2},
      {"canvas.image_size", 0xE3C2},
      {"canvas.trim", 0xE3C2},
      {"canvas.transform.open", 0xE3C2},
      {"canvas.transform.repeat", 0xE3C2},
      {"canvas.transform.repeat_copy", 0xE3C2},
  };
  // The ids are compared whole and with case, so "file" does not match "file.new"; an empty id
  // gets the generic icon.
  for (const auto& [command, icon] : icons) {
    if (command == id) return icon;
  }
  return generic_command_icon;
}

}  // namespace tavelu::ui
