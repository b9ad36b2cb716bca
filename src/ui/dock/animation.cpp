#include "ui/dock/animation.h"

#include <algorithm>

#include <imgui.h>
#include <imgui_internal.h>

#include "ui/frame_clock.h"

namespace tavelu::ui::dock {

float animated_flag(std::uint32_t id, bool on, float seconds) {
  ImGuiStorage& storage = *ImGui::GetStateStorage();
  const float target = on ? 1.0f : 0.0f;
  // Kept one above the value, so 0 means "not seen".
  float* kept = storage.GetFloatRef(ImHashStr("animated-flag", 0, id), 0.0f);
  if (*kept == 0.0f) {
    *kept = target + 1.0f;
    return target;
  }
  float value = *kept - 1.0f;
  const float step = seconds > 0.0f ? ImGui::GetIO().DeltaTime / seconds : 1.0f;
  value = on ? std::min(1.0f, value + step) : std::max(0.0f, value - step);
  *kept = value + 1.0f;
  // Still on its way: the next frame carries it on, whatever else happens.
  if (value != target) request_animation_frame();
  return value;
}

}  // namespace tavelu::ui::dock
