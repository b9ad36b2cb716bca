#include "windowing/detail/x11_native.h"

#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cstdlib>

namespace tavelu::windowing::detail {

namespace {

struct PointerState {
  ScreenPoint root;
  unsigned int mask = 0;
};

std::optional<PointerState> query_pointer(GLFWwindow* window) {
  Display* display = glfwGetX11Display();
  if (display == nullptr) return std::nullopt;
  Window root = 0;
  Window child = 0;
  int root_x = 0;
  int root_y = 0;
  int x = 0;
  int y = 0;
  unsigned int mask = 0;
  if (!XQueryPointer(display, glfwGetX11Window(window), &root, &child, &root_x, &root_y, &x, &y, &mask)) {
    return std::nullopt;
  }
  return PointerState{ScreenPoint{root_x, root_y}, mask};
}

}  // namespace

std::optional<ScreenPoint> root_pointer(GLFWwindow* window) {
  const std::optional<PointerState> pointer = query_pointer(window);
  if (!pointer) return std::nullopt;
  return pointer->root;
}

std::optional<bool> primary_button_held(GLFWwindow* window) {
  const std::optional<PointerState> pointer = query_pointer(window);
  if (!pointer) return std::nullopt;
  return (pointer->mask & Button1Mask) != 0;
}

void set_owner(GLFWwindow* window, GLFWwindow* owner) {
  Display* display = glfwGetX11Display();
  if (display == nullptr) return;
  const Window own = glfwGetX11Window(window);
  if (owner != nullptr) {
    XSetTransientForHint(display, own, glfwGetX11Window(owner));
  } else {
    XDeleteProperty(display, own, XA_WM_TRANSIENT_FOR);
  }
  XRaiseWindow(display, own);
  XFlush(display);
}

std::uint64_t x11_window_id(GLFWwindow* window) { return glfwGetX11Window(window); }

void set_class_hint(GLFWwindow* window, const std::string& name) {
  Display* display = glfwGetX11Display();
  if (display == nullptr || name.empty()) return;
  std::string instance = name;
  if (const char* resource = std::getenv("RESOURCE_NAME"); resource != nullptr && *resource != '\0') instance = resource;
  XClassHint hint;
  hint.res_name = instance.data();
  hint.res_class = const_cast<char*>(name.c_str());
  XSetClassHint(display, glfwGetX11Window(window), &hint);
  XFlush(display);
}

}  // namespace tavelu::windowing::detail
