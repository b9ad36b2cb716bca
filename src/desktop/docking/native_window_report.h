#pragma once
// What the windows state and the diagnostics read of the native window of
// one floating surface, by surface index.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>

#include "desktop/docking/dock_layout.h"
#include "desktop/docking/window_bridge_facts.h"

namespace tavelu::desktop {

struct NativeWindowReport {
  // The toolkit id of the window.
  std::uint64_t viewport_id = 0;
  // The X11 window and the window it is transient for; none while the
  // window does not exist.
  std::optional<std::uint64_t> window_handle;
  std::optional<std::uint64_t> owner_handle;
  bool focused = false;
  bool maximized = false;
  bool minimized = false;
  float pixels_per_point = 1.0f;
  // Where the document image lies, when the window holds the canvas.
  std::optional<DockRect> image_rect;
  // The window's outer rectangle as last reported.
  DockRect outer_rect;
  // None until the window is attached to the bridge.
  std::optional<WindowBridgeFacts> bridge;

  bool operator==(const NativeWindowReport&) const = default;
};

// In ascending surface order.
using NativeWindowReports = std::map<std::size_t, NativeWindowReport>;

}  // namespace tavelu::desktop
