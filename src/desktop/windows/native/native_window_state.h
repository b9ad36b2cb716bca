#pragma once
// The windows of floating groups, kept between frames: one record per
// floating surface shown in a window of its own, the surfaces whose window
// could not be made (drawn inside the main window instead), and the drop
// target under a window being moved.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "desktop/docking/dock_layout.h"
#include "desktop/pen/pen_queue.h"
#include "desktop/windows/drop_zones.h"
#include "windowing/pen_source.h"

namespace tavelu::desktop {

struct NativeFloat {
  // The window system's handle of the window.
  std::uint64_t handle = 0;
  // Outer position and inner size in desktop points, as last seen while
  // neither maximised nor minimised.
  DockRect geometry;
  // What was last asked of the window.
  DockRect requested;
  // The outer rectangle as last seen, whatever the window's state.
  DockRect outer_rect;
  // Where the canvas laid out the document in this window, when the group
  // shows the canvas and its rectangle was finite in the window's last frame.
  std::optional<DockRect> image_rect;
  float pixels_per_point = 1.0f;
  bool focused = false;
  bool maximized = false;
  bool minimized = false;

  bool operator==(const NativeFloat&) const = default;
};

struct DragOver {
  // The surface whose window is being moved.
  std::size_t dragged = 0;
  DropTarget target;
};

// The pen reports of a float that shows the canvas, queued between its
// frames.
struct FloatPen {
  std::unique_ptr<windowing::PenSource> source;
  std::unique_ptr<PenQueue> queue;
};

struct NativeFloats {
  // Floating groups get windows of their own (the window system draws
  // more than one window); otherwise they are drawn inside the main window.
  bool enabled = false;
  // By surface index, ascending.
  std::map<std::size_t, NativeFloat> windows;
  // Surfaces whose window could not be made.
  std::set<std::size_t> refused;
  std::optional<DragOver> drag_over;
  // By surface index: made when the float first shows the canvas.
  std::map<std::size_t, FloatPen> pens;
};

}  // namespace tavelu::desktop
