// A GLFW window as the App sees it: title and class, minimise, maximise to
// the work area, restore, close requests, frame and minimum size, focus and
// the owner it is kept above.

#include "windowing/detail/glfw_window.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>

#include "windowing/detail/glfw_system_state.h"
#include "windowing/detail/x11_native.h"

namespace tavelu::windowing::detail {

std::optional<std::uint64_t> GlfwWindow::native_id() const { return detail::x11_window_id(window_); }

// An unchanged title returns before any call to GLFW. The window class is rewritten along with the
// title only while `class_follows_title_` is set.
void GlfwWindow::set_title(std::string_view title) {
  if (title == title_) return;
  title_ = std::string(title);
  glfwSetWindowTitle(window_, title_.c_str());
  if (class_follows_title_) detail::set_class_hint(window_, title_);
}

void GlfwWindow::minimise() { glfwIconifyWindow(window_); }

// The frame is saved before `place` overwrites it. A second call must return early, or
// `restore_frame_` would become the work area and the user's own frame would be lost.
void GlfwWindow::maximise() {
  if (maximised_) return;
  restore_frame_ = frame();
  maximised_ = true;
  place(system_work_area());
  set_window_backdrop(style_, true);
}

// Undoes both states in one call: a window minimised while maximised is de-iconified first, then
// put back at `restore_frame_`. One that was only minimised keeps its frame.
void GlfwWindow::restore() {
  if (glfwGetWindowAttrib(window_, GLFW_ICONIFIED) != 0) glfwRestoreWindow(window_);
  if (!maximised_) return;
  maximised_ = false;
  place(restore_frame_);
  set_window_backdrop(style_, false);
}

bool GlfwWindow::minimised() const { return glfwGetWindowAttrib(window_, GLFW_ICONIFIED) != 0; }
bool GlfwWindow::close_requested() const { return glfwWindowShouldClose(window_) != 0; }

// Setting the flag from code does not run GLFW's close callback, so the repaint that lets a frame
// notice it is requested here.
void GlfwWindow::request_close() {
  glfwSetWindowShouldClose(window_, GLFW_TRUE);
  repaints_.request_repaint();
}

void GlfwWindow::cancel_close() { glfwSetWindowShouldClose(window_, GLFW_FALSE); }

ScreenRect GlfwWindow::frame() const {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  glfwGetWindowPos(window_, &x, &y);
  glfwGetWindowSize(window_, &w, &h);
  return {x, y, w, h};
}

// Grows a rect that is too small to the right and downwards, since x and y stay put: with a
// minimum of 400x300, 200x500 at (10, 20) becomes 400x500 at (10, 20).
void GlfwWindow::set_frame(ScreenRect rect) {
  const ScreenSize least = minimum_size();
  rect.width = std::max(rect.width, least.width);
  rect.height = std::max(rect.height, least.height);
  place(rect);
}

// Zero, negative, infinite or NaN scales all give 1, so the sizes derived from this stay usable.
float GlfwWindow::content_scale() const {
  float x = 1;
  float y = 1;
  glfwGetWindowContentScale(window_, &x, &y);
  return x > 0 && std::isfinite(x) ? x : 1.0f;
}

ScreenSize GlfwWindow::minimum_size() const {
  return main_minimum_ ? minimum_window_size(content_scale(), minimum_points_)
                       : scaled_window_size(content_scale(), minimum_points_);
}

// `minimum_points_` has to change first, because `apply_minimum` and `minimum_size` both compute
// from it. The window is then grown if it lies under the new minimum in either direction.
void GlfwWindow::set_minimum_size(ScreenSize points) {
  if (points == minimum_points_) return;
  minimum_points_ = points;
  apply_minimum();
  const ScreenRect now = frame();
  const ScreenSize least = minimum_size();
  if (now.width < least.width || now.height < least.height) set_frame(now);
}

bool GlfwWindow::focused() const { return glfwGetWindowAttrib(window_, GLFW_FOCUSED) != 0; }

void GlfwWindow::focus() {
  glfwShowWindow(window_);
  glfwFocusWindow(window_);
}

// An unknown handle leaves the present owner in place; an empty one passes a null window on.
void GlfwWindow::set_owner(std::optional<WindowHandle> owner) {
  if (owner == owner_ || owner == handle_) return;
  GLFWwindow* over = nullptr;
  if (owner) {
    const auto found = system_.windows.find(*owner);
    if (found == system_.windows.end()) return;
    over = found->second->glfw();
  }
  owner_ = owner;
  detail::set_owner(window_, over);
  // Raised with its new owner; kept below where it was asked to lie.
  if (below_)
    if (const auto found = system_.windows.find(*below_); found != system_.windows.end())
      detail::stack_below(window_, found->second->glfw());
}

// The sibling is remembered in `below_` because `set_owner` has to apply it again after changing
// the owner.
void GlfwWindow::stack_below(std::optional<WindowHandle> window) {
  if (window == below_ || window == handle_) return;
  GLFWwindow* sibling = nullptr;
  if (window) {
    const auto found = system_.windows.find(*window);
    if (found == system_.windows.end()) return;
    sibling = found->second->glfw();
  }
  below_ = window;
  detail::stack_below(window_, sibling);
}

// Applies no minimum, only a floor of one pixel, as X11 rejects a zero size; `set_frame` is the
// entry that enforces the minimum.
void GlfwWindow::place(ScreenRect rect) {
  glfwSetWindowPos(window_, rect.x, rect.y);
  glfwSetWindowSize(window_, std::max(1, rect.width), std::max(1, rect.height));
  exposed_ = true;
}

void GlfwWindow::apply_minimum() {
  const ScreenSize least = minimum_size();
  glfwSetWindowSizeLimits(window_, least.width, least.height, GLFW_DONT_CARE, GLFW_DONT_CARE);
}

// Picks the monitor whose work area shares the largest area with the window.
ScreenRect work_area_of(GLFWwindow* window) {
  int count = 0;
  GLFWmonitor** monitors = glfwGetMonitors(&count);
  int wx = 0;
  int wy = 0;
  int ww = 0;
  int wh = 0;
  glfwGetWindowPos(window, &wx, &wy);
  glfwGetWindowSize(window, &ww, &wh);
  ScreenRect best{0, 0, 0, 0};
  // Starting below zero lets the first monitor win even when the window overlaps none; with no
  // monitors the empty rect is returned.
  std::int64_t best_overlap = -1;
  for (int i = 0; i < count; ++i) {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    glfwGetMonitorWorkarea(monitors[i], &x, &y, &w, &h);
    // Clamped per axis, or two negative gaps would multiply into a positive area: -50 by -40 would
    // count as 2000. A window at x 1800, 400 wide, overlaps 0..1920 by 120 and 1920..3840 by 280,
    // so at equal heights the second monitor wins.
    const std::int64_t ox = std::max(0, std::min(wx + ww, x + w) - std::max(wx, x));
    const std::int64_t oy = std::max(0, std::min(wy + wh, y + h) - std::max(wy, y));
    if (ox * oy > best_overlap) {
      best_overlap = ox * oy;
      best = {x, y, w, h};
    }
  }
  return best;
}

ScreenRect GlfwWindow::system_work_area() const { return work_area_of(window_); }

}  // namespace tavelu::windowing::detail
