/*
 * Keeps our windows in a list from the topmost down and finds the one under a point by scanning
 * from the front.
 */
#include "windowing/window_stack.h"

#include <algorithm>

namespace tavelu::windowing {

namespace {

bool takes_pointer(const StackedWindow& window, ScreenPoint point) {
  return window.visible && !window.minimised && !window.click_through && window.frame.contains(point);
}

}  // namespace

void WindowStack::put(const StackedWindow& window) {
  // A known handle keeps its place, so an update does not raise the window.
  const auto at = std::find_if(windows_.begin(), windows_.end(),
                               [&](const StackedWindow& w) { return w.handle == window.handle; });
  if (at != windows_.end()) {
    *at = window;
  } else {
    windows_.insert(windows_.begin(), window);
  }
}

void WindowStack::raise(WindowHandle handle) {
  const auto at =
      std::find_if(windows_.begin(), windows_.end(), [&](const StackedWindow& w) { return w.handle == handle; });
  // Raising C in A, B, C gives C, A, B: the others keep their order. An unknown handle changes
  // nothing.
  if (at != windows_.end()) std::rotate(windows_.begin(), at, at + 1);
}

void WindowStack::remove(WindowHandle handle) {
  std::erase_if(windows_, [&](const StackedWindow& w) { return w.handle == handle; });
}

std::optional<WindowHandle> WindowStack::window_under_point(ScreenPoint point,
                                                            std::optional<WindowHandle> exclude) const {
  const auto hit = std::find_if(windows_.begin(), windows_.end(),
                                [&](const StackedWindow& w) { return takes_pointer(w, point); });
  // Without an exclusion a handle differs from the empty optional, so the first hit is returned.
  if (hit != windows_.end() && hit->handle != exclude) return hit->handle;
  if (!exclude) return std::nullopt;
  const auto below =
      std::find_if(windows_.begin(), windows_.end(), [&](const StackedWindow& w) { return w.handle == *exclude; });
  if (below == windows_.end()) return std::nullopt;
  std::size_t examined = 0;
  // With A excluded and A, B, C all at the point, the walk starts at B and returns it.
  for (auto it = below + 1; it != windows_.end() && examined < window_walk_limit; ++it, ++examined) {
    if (it->handle != *exclude && takes_pointer(*it, point)) return it->handle;
  }
  return std::nullopt;
}

}  // namespace tavelu::windowing
