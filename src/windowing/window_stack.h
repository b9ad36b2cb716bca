#pragma once
// Our own top-level windows in stacking order (topmost first), as the window
// system last arranged them, and which of them lies under a screen point:
// the docking code asks it for the window a dragged group would drop onto.

#include <cstdint>
#include <optional>
#include <vector>

#include "windowing/screen_geometry.h"

namespace tavelu::windowing {

// Our name for a window: never 0, never reused while the program runs.
using WindowHandle = std::uint64_t;

struct StackedWindow {
  WindowHandle handle = 0;
  ScreenRect frame;
  bool visible = true;
  bool minimised = false;
  // A window that lets the pointer through (an overlay) is never a target.
  bool click_through = false;
};

// The window examined below the excluded one, at most this many.
inline constexpr std::size_t window_walk_limit = 4096;

class WindowStack {
 public:
  // Adds the window on top, or updates it in place.
  void put(const StackedWindow& window);
  void raise(WindowHandle handle);
  void remove(WindowHandle handle);
  const std::vector<StackedWindow>& windows() const { return windows_; }

  // The topmost window at the point other than `exclude`: the window that
  // would get a click there, unless that is `exclude`; then the first window
  // below `exclude` in stacking order that is visible, not minimised, not
  // click-through and holds the point (at most `window_walk_limit` examined).
  std::optional<WindowHandle> window_under_point(ScreenPoint point, std::optional<WindowHandle> exclude) const;

 private:
  std::vector<StackedWindow> windows_;  // topmost first
};

}  // namespace tavelu::windowing
