/*
 * Draws the New Canvas dialog from its record in the open dialogs and runs "canvas.new" when
 * Create is pressed. The record's presence is what keeps the window open, and closing resets it.
 */
#include "desktop/requests/new_canvas_window.h"

#include <imgui.h>

#include <algorithm>

#include "desktop/app/app.h"
#include "desktop/app/desktop_action.h"
#include "i18n/tr.h"

namespace tavelu::desktop {

using i18n::tr;

void show_new_canvas_window(App& app) {
  std::optional<NewCanvasDialogState>& slot = app.actions.dialogs.new_canvas;
  if (!slot || ImGui::GetCurrentContext() == nullptr) return;
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  // The pivot of 0.5 centres the window: a 1920 by 1080 viewport at the origin gives 960, 540. The
  // position is applied on appearing, so the user can move it afterwards.
  ImGui::SetNextWindowPos(ImVec2(viewport->Pos.x + viewport->Size.x / 2, viewport->Pos.y + viewport->Size.y / 2),
                          ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(14, 12));
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(8, 4));
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, 8));
  bool open = true;
  constexpr ImGuiWindowFlags flags =
      ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings;
  // The English title is the window's id, so a language change keeps it.
  const std::string title = std::string(tr("New Canvas")) + "###new-canvas";
  if (ImGui::Begin(title.c_str(), &open, flags)) {
    NewCanvasDialogState& dialog = *slot;
    const float field = ImGui::GetFontSize() * 8;
    ImGui::SetNextItemWidth(field);
    ImGui::InputInt(tr("Width"), &dialog.width);
    ImGui::SetNextItemWidth(field);
    ImGui::InputInt(tr("Height"), &dialog.height);
    // Clamped right after the fields, before Create reads them: a typed 0 becomes 1 and 5000
    // becomes 4096.
    dialog.width = std::clamp(dialog.width, 1, 4096);
    dialog.height = std::clamp(dialog.height, 1, 4096);
    if (!dialog.error.empty()) ImGui::TextWrapped("%s", static_cast<const char*>(tr(dialog.error)));
    ImGui::Spacing();
    if (ImGui::Button(tr("Create"))) {
      // A refused action keeps the dialog open and shows the status text in it.
      if (run_desktop_action(app, "canvas.new", json::Value{{"width", dialog.width}, {"height", dialog.height}}))
        open = false;
      else
        dialog.error = app.status_text;
    }
    ImGui::SameLine();
    if (ImGui::Button(tr("Cancel"))) open = false;
  }
  // End is required even when Begin returned false.
  ImGui::End();
  ImGui::PopStyleVar(3);
  // The reset waits until here because dialog refers into the slot.
  if (!open) slot.reset();
}

}  // namespace tavelu::desktop
