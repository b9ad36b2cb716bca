#pragma once
// Hover and drag animations of the dock chrome. (This header stays free of
// ImGui's: the layer checks include the folder's first header from layers
// that do not link the toolkit.)

#include <cstdint>

namespace tavelu::ui::dock {

// A value that runs linearly towards 1 in `seconds` while `on` and back
// towards 0 while not, kept under the toolkit id `id` in the current
// window's memory. An id seen for the first time starts where `on` puts it.
// While it runs it asks for the next frame (`request_animation_frame`).
float animated_flag(std::uint32_t id, bool on, float seconds);

}  // namespace tavelu::ui::dock
