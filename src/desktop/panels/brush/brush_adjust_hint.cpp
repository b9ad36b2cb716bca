/*
 * Lists the bound shortcuts for adjusting the brush on the canvas, followed by one line of
 * instructions, as the content of a tooltip or similar small block.
 */
#include "desktop/panels/brush/brush_adjust_hint.h"

#include <imgui.h>

#include "desktop/app/app.h"
#include "desktop/app/keymap_shortcut_reader.h"
#include "desktop/panels/brush/command_shortcuts.h"
#include "i18n/tr.h"

namespace tavelu::desktop {

void show_brush_adjust_hint(const App& app) {
  const float width = app.settings.ui.font_size * 21;
  // The empty item fixes the width of a window that sizes itself to its content: a font size of 16
  // gives 336. The wrap position is window-local, hence the cursor offset added below.
  ImGui::Dummy(ImVec2(width, 0));
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width);
  for (const BoundCommand& command : commands_with_ids(app, {"hold.brush_adjust", "hold.brush_adjust_secondary"})) {
    if (command.bindings.empty()) continue;
    ImGui::TextUnformatted(i18n::tr(command.title));
    ui::show_shortcut_keys(command.bindings, keymap_shortcut_reader());
  }
  ImGui::TextUnformatted(i18n::tr("Drag horizontally for size and vertically for hardness. Release to apply."));
  ImGui::PopTextWrapPos();
}

}  // namespace tavelu::desktop
