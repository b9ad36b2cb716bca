#pragma once
// The few X11 calls GLFW does not make for us, kept in one file so that
// Xlib's macros (None, Status, Bool, ...) reach no other source.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "ui/frame_damage.h"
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
// Restacks the window directly below `sibling` (through the window manager
// when there is one), or raises it when there is none.
void stack_below(GLFWwindow* window, GLFWwindow* sibling);
std::uint64_t x11_window_id(GLFWwindow* window);
// WM_CLASS: the class `name`, the instance RESOURCE_NAME when it is set,
// else `name` too (as a new window gets them from its first title).
void set_class_hint(GLFWwindow* window, const std::string& name);

// Whether the windows can show parts of their back buffers, leaving the
// back buffers as they are (GLX_MESA_copy_sub_buffer); asked once, with a
// context current.
bool find_region_presentation();
// Copies the boxes (framebuffer pixels, top-left origin) of the window's
// back buffer, `height` pixels high, to the screen; false when that could
// not be done (the back buffer is not of that size yet), and then a swap
// must show the picture.
bool present_regions(GLFWwindow* window, std::span<const ui::PixelBox> boxes, int height);

// What the server's button events said, which GLFW does not pass on: when
// (server milliseconds) and where (window pixels) the button went down or
// up.
struct ButtonReport {
  std::uint32_t time_ms = 0;
  float x = 0;
  float y = 0;
};
// Starts watching the events of GLFW's connection, once: every button
// event's report is kept for `take_button_report`, and presses of one key
// that the server stamped with one millisecond get times one apart (GLFW
// drops a press that carries the time of the key's last press, taking it
// for an input method's copy, so fast typed keys would be lost).
void watch_input_events();
// Before GLFW closes its connection.
void stop_watching_input_events();
// The oldest report not yet taken of this window's button (GLFW's number)
// going down or up: the button callbacks take them in the events' order.
std::optional<ButtonReport> take_button_report(GLFWwindow* window, int glfw_button, bool pressed);

}  // namespace tavelu::windowing::detail
