/*
 * Draws three zoom commands and the current zoom on one line and returns the command chosen in
 * this frame, leaving the zoom itself to the caller.
 */
#include "ui/widgets/zoom_row.h"

#include <cstdio>

#include <imgui.h>

namespace tavelu::ui {

std::string zoom_percent_text(float zoom) {
  char text[64];
  // The doubled sign prints one per-cent sign: 0.333 becomes "33.3%".
  std::snprintf(text, sizeof text, "%.1f%%", static_cast<double>(zoom) * 100.0);
  return text;
}

ZoomRowChoice show_zoom_row(float zoom, const ZoomRowButtons& buttons, const ShortcutReader& reader, float icon_points,
                            float control_height) {
  ZoomRowChoice choice = ZoomRowChoice::none;
  if (command_menu_item("view.zoom_out", buttons.zoom_out, reader, icon_points, control_height))
    choice = ZoomRowChoice::zoom_out;
  ImGui::SameLine();
  if (command_menu_item("view.fit", buttons.fit, reader, icon_points, control_height)) choice = ZoomRowChoice::fit;
  ImGui::SameLine();
  if (command_menu_item("view.zoom_in", buttons.zoom_in, reader, icon_points, control_height))
    choice = ZoomRowChoice::zoom_in;
  ImGui::SameLine();
  // Lowers the text by the frame padding so that it lines up with framed controls.
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(zoom_percent_text(zoom).c_str());
  return choice;
}

}  // namespace tavelu::ui
