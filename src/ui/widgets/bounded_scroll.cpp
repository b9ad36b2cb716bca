#include "ui/widgets/bounded_scroll.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

namespace tavelu::ui {

void begin_bounded_scroll_area(const char* id, float max_height) {
  const ImGuiID key = ImGui::GetID(id);
  // Unknown before the first frame: as tall as allowed.
  const float content = ImGui::GetStateStorage()->GetFloat(key, max_height);
  const float height = std::max(std::min(content, max_height), 1.0f);
  ImGui::BeginChild(key, ImVec2(0, height), false,
                    content > height + 0.5f ? ImGuiWindowFlags_None : ImGuiWindowFlags_NoScrollbar);
}

bool end_bounded_scroll_area(const char* id) {
  // The cursor's position in the area does not move with its scrolling.
  const float content = ImGui::GetCursorPosY() - ImGui::GetStyle().ItemSpacing.y;
  ImGui::EndChild();
  ImGuiStorage* storage = ImGui::GetStateStorage();
  const ImGuiID key = ImGui::GetID(id);
  const float before = storage->GetFloat(key, -1.0f);
  storage->SetFloat(key, std::max(content, 1.0f));
  return std::fabs(before - std::max(content, 1.0f)) > 0.5f;
}

}  // namespace tavelu::ui
