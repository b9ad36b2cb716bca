#pragma once
// Frame styling of our windows. The system compositor draws no border,
// backdrop or rounded corners for us here, so these calls only record what
// was asked, for the window diagnostics, and never fail.

#include <cstdint>

#include "common/json/json.h"

namespace tavelu::windowing {

struct FrameMargins {
  std::int32_t left = 0;
  std::int32_t right = 0;
  std::int32_t top = 0;
  std::int32_t bottom = 0;
  bool operator==(const FrameMargins&) const = default;
};

// Backdrop types as the theme step writes them.
inline constexpr std::uint32_t backdrop_none = 1;
inline constexpr std::uint32_t backdrop_transient = 3;
// Corner preferences.
inline constexpr std::uint32_t corner_square = 1;
inline constexpr std::uint32_t corner_round_small = 3;
// The border every window gets when it is first set up: red 48, green 62, blue 73.
inline constexpr std::uint32_t initial_border_rgb = 0x303E49;

// What was asked of one window's frame.
struct FrameStyle {
  std::uint32_t border_colorref = 0;  // 0x00BBGGRR
  bool dark = false;
  std::uint32_t backdrop_type = backdrop_none;
  FrameMargins margins;
  std::uint32_t corner = corner_round_small;
  std::uint64_t applications = 0;  // how often a style was applied
};

// 0xRRGGBB as the system's colour word 0x00BBGGRR.
std::uint32_t colorref_from_rgb(std::uint32_t rgb);

// Border colour and dark mode, then the backdrop for the zoomed state.
void apply_window_frame_style(FrameStyle& style, std::uint32_t rgb, bool dark, bool zoomed);
// Margins and corners for the backdrop in effect: the whole window as
// backdrop when it is on, else a one-pixel frame, none while zoomed; square
// corners while zoomed.
void set_window_backdrop(FrameStyle& style, bool zoomed);

// Whether the user allows translucent windows: 0 off, 1 on, 2 undetermined
// (always 2 here: the desktop has no such setting; callers take it as on).
std::uint8_t system_transparency_enabled();

// The style bits a window reports for diagnostics.
struct WindowStyleBits {
  bool caption = false;       // a system title bar
  bool client_edge = false;   // a sunken edge around the content
  bool window_edge = false;   // a raised sizing edge
  bool resize_frame = false;  // resizable by its edges
  bool system_menu = false;
  bool minimize_box = false;
  bool maximize_box = false;
};
// {"native_caption_bits", "native_edge_bits", "sunken_client_edge",
//  "sizing_edge", "resize_frame", "system_menu", "minimize_box", "maximize_box"}
json::Value describe_window_style_bits(const WindowStyleBits& bits);

}  // namespace tavelu::windowing
