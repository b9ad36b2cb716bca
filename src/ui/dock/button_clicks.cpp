#include "ui/dock/button_clicks.h"

#include <chrono>

#include <imgui_internal.h>

#include "ui/frame_clock.h"

namespace tavelu::ui::dock {

ButtonClicks button_clicks(ImGuiID id, const Rect& rect) {
  ButtonClicks out;
  const ImRect bb(rect.min, rect.max);
  // A held press stays with the area while the pointer is over other
  // windows, where ImGui's own liveness check would drop it.
  ImGui::KeepAliveID(id);
  if (!ImGui::ItemAdd(bb, id)) return out;
  const bool pressed = ImGui::ButtonBehavior(bb, id, &out.hovered, &out.held, ImGuiButtonFlags_None);
  ImGuiStorage& storage = *ImGui::GetStateStorage();
  const ImGuiID double_key = ImHashStr("double-press", 0, id);
  const ImGuiID drag_key = ImHashStr("dragging", 0, id);
  // ImGui reports the double click at the second press; it counts once that
  // press ends in a click.
  if (out.held && GImGui->ActiveIdIsJustActivated && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left))
    storage.SetBool(double_key, true);
  // A press that became a drag ends in no click.
  const bool was_dragging = storage.GetBool(drag_key, false);
  if (pressed && !was_dragging) {
    out.clicked = true;
    out.double_clicked = storage.GetBool(double_key, false);
  }
  if (pressed || !out.held) storage.SetBool(double_key, false);
  out.dragging = out.held && ImGui::IsMouseDragging(ImGuiMouseButton_Left);
  out.drag_started = out.dragging && !storage.GetBool(drag_key, false);
  storage.SetBool(drag_key, out.dragging);
  out.secondary_clicked = ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenBlockedByPopup) &&
                          ImGui::IsMouseReleased(ImGuiMouseButton_Right);
  return out;
}

bool hovered_for(float seconds) {
  const ImGuiContext& g = *GImGui;
  if (!ImGui::IsItemHovered() || g.HoveredId == 0 || g.HoveredId != g.LastItemData.ID) return false;
  if (g.HoveredIdTimer >= seconds) return true;
  // The pointer rests: the frame that shows what waits for the pause comes then.
  request_frame_after(std::chrono::ceil<Milliseconds>(std::chrono::duration<float>(seconds - g.HoveredIdTimer)));
  return false;
}

void delayed_tooltip(const char* text) {
  if (!hovered_for(0.45f)) return;
  ImGui::BeginTooltip();
  ImGui::TextUnformatted(text);
  ImGui::EndTooltip();
}

}  // namespace tavelu::ui::dock
