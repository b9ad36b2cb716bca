/*
 * Reads ImGui's internal state to find popups, item ids and the hovered item, and runs real frames
 * to learn where items are. An id from item_id can be looked up in the map walk_items returns.
 */
#include "support/item_walk.h"

namespace tavelu::test {

std::vector<ImGuiWindow*> open_popups(const HeadlessUi& ui) {
  std::vector<ImGuiWindow*> windows;
  // An entry has no window until its popup is first drawn, and an inactive one was not drawn
  // lately.
  for (const ImGuiPopupData& popup : ui.context()->OpenPopupStack)
    if (popup.Window != nullptr && popup.Window->Active) windows.push_back(popup.Window);
  return windows;
}

ImGuiID item_id(const ImGuiWindow* window, std::string_view label, std::initializer_list<std::string_view> pushed) {
  ImGuiID seed = window->ID;
  // Chains the hashes as PushID does, each id seeding the next.
  for (const std::string_view id : pushed) seed = ImHashStr(id.data(), id.size(), seed);
  return ImHashStr(label.data(), label.size(), seed);
}

ImGuiID hovered_item(const HeadlessUi& ui) { return ui.context()->HoveredId; }

std::map<ImGuiID, ImVec2> walk_items(HeadlessUi& ui, const HeadlessUi::Body& body, const ImGuiWindow* window,
                                     float step, float inset) {
  std::map<ImGuiID, ImVec2> seen;
  const ImVec2 origin = window->Pos;
  const ImVec2 size = window->Size;
  for (float y = origin.y + 1.0f; y < origin.y + size.y; y += step) {
    const ImVec2 at(origin.x + inset, y);
    ui.move_pointer(at);
    ui.frame(body);
    const ImGuiID hovered = hovered_item(ui);
    // Id 0 means nothing was hovered; emplace keeps the first point of an id already seen.
    if (hovered != 0) seen.emplace(hovered, at);
  }
  return seen;
}

}  // namespace tavelu::test
