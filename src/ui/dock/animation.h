#pragma once
// Hover and drag animations of the dock chrome.

#include <imgui.h>

namespace tavelu::ui::dock {

// A value that runs linearly towards 1 in `seconds` while `on` and back
// towards 0 while not, kept under `id` in the current window's memory. An
// id seen for the first time starts where `on` puts it.
float animated_flag(ImGuiID id, bool on, float seconds);

}  // namespace tavelu::ui::dock
