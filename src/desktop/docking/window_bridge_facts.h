#pragma once
// What the window bridge knows of one window once attached: the state of its
// translucent-backdrop request and its frame style. On X11 there is no
// backdrop negotiation and no system transparency setting, and the windows
// carry no native caption or edge; the builders below give those values.

#include <cstdint>
#include <optional>

namespace tavelu::desktop {

enum class SystemTransparency : std::uint8_t { enabled, disabled, unknown };

struct MaterialState {
  // The desktop asked for a translucent backdrop.
  bool requested = false;
  // The platform accepted the backdrop.
  bool native_negotiated = false;
  SystemTransparency system_transparency = SystemTransparency::unknown;

  bool operator==(const MaterialState&) const = default;
};

struct FrameStyleBits {
  // The native caption and edge style bits, 0 when there are none.
  std::uint64_t caption_bits = 0;
  std::uint64_t edge_bits = 0;
  bool sunken_client_edge = false;
  bool sizing_edge = false;
  bool resize_frame = false;
  bool system_menu = false;
  bool minimize_box = false;
  bool maximize_box = false;

  bool operator==(const FrameStyleBits&) const = default;
};

struct WindowBridgeFacts {
  // None until the negotiation's outcome is known.
  std::optional<MaterialState> material;
  FrameStyleBits frame;

  bool operator==(const WindowBridgeFacts&) const = default;
};

// A request that no compositor negotiates: known at once, never accepted,
// the system setting unknown.
inline MaterialState unnegotiated_material(bool requested) {
  return MaterialState{requested, false, SystemTransparency::unknown};
}

// An undecorated window: no native caption, edges or system menu; the
// resize edges and the minimize and maximize buttons are the program's own.
inline FrameStyleBits undecorated_frame_style(bool resizable, bool minimize_box, bool maximize_box) {
  FrameStyleBits bits;
  bits.resize_frame = resizable;
  bits.minimize_box = minimize_box;
  bits.maximize_box = maximize_box;
  return bits;
}

}  // namespace tavelu::desktop
