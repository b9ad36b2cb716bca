#pragma once
// The few X11 calls GLFW does not make for us, kept in one file so that
// Xlib's macros (None, Status, Bool, ...) reach no other source.

#include <cstdint>
#include <optional>
#include <string>

#include "windowing/screen_geometry.h"

struct GLFWwindow;

namespace tavelu::windowing::detail {

// The pointer on the root window: where the system's cursor is, in screen
// pixels; absent when it cannot be read (another screen).
std::optional<ScreenPoint> root_pointer(GLFWwindow* window);
// Whether the primary button is held, wherever it was pressed (another of
// our windows may hold the pointer); absent when it cannot be read.
std::optional<bool> primary_button_held(GLFWwindow* window);
// Keeps `window` above `owner` (WM_TRANSIENT_FOR), or, with no owner, makes
// it a window of its own again; then raises it without giving it the focus.
void set_owner(GLFWwindow* window, GLFWwindow* owner);
std::uint64_t x11_window_id(GLFWwindow* window);
// WM_CLASS: the class `name`, the instance RESOURCE_NAME when it is set,
// else `name` too (as a new window gets them from its first title).
void set_class_hint(GLFWwindow* window, const std::string& name);

}  // namespace tavelu::windowing::detail
