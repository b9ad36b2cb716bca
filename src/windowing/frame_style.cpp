/*
 * Fills in a FrameStyle record and turns window style flags into JSON for diagnostics; no call
 * here reaches the window system. apply_window_frame_style stores the colour and mode, then lets
 * set_window_backdrop derive margins and corners.
 */
#include "windowing/frame_style.h"

namespace tavelu::windowing {

namespace {
constexpr std::uint32_t caption_bits = 0xC00000;
constexpr std::uint32_t client_edge_bit = 0x200;
constexpr std::uint32_t window_edge_bit = 0x100;
}  // namespace

std::uint32_t colorref_from_rgb(std::uint32_t rgb) {
  // Swaps the red and blue bytes and drops the top one: 0x303E49 becomes 0x493E30.
  return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

void apply_window_frame_style(FrameStyle& style, std::uint32_t rgb, bool dark, bool zoomed) {
  style.border_colorref = colorref_from_rgb(rgb);
  style.dark = dark;
  ++style.applications;
  set_window_backdrop(style, zoomed);
}

void set_window_backdrop(FrameStyle& style, bool zoomed) {
  // backdrop_type is only read here, so it has to be set before this call for the margins and
  // corners to match it.
  if (style.backdrop_type == backdrop_transient) {
    style.margins = {-1, -1, -1, -1};
    style.corner = zoomed ? corner_square : corner_round_small;
  } else if (zoomed) {
    style.margins = {0, 0, 0, 0};
    style.corner = corner_square;
  } else {
    style.margins = {1, 1, 1, 1};
    style.corner = corner_round_small;
  }
}

std::uint8_t system_transparency_enabled() { return 2; }

json::Value describe_window_style_bits(const WindowStyleBits& bits) {
  json::Value value = json::Value::object();
  value["native_caption_bits"] = bits.caption ? caption_bits : 0u;
  // The two edge bits do not overlap: both edges together give 0x300.
  value["native_edge_bits"] = (bits.client_edge ? client_edge_bit : 0u) | (bits.window_edge ? window_edge_bit : 0u);
  value["sunken_client_edge"] = bits.client_edge;
  value["sizing_edge"] = bits.window_edge;
  value["resize_frame"] = bits.resize_frame;
  value["system_menu"] = bits.system_menu;
  value["minimize_box"] = bits.minimize_box;
  value["maximize_box"] = bits.maximize_box;
  return value;
}

}  // namespace tavelu::windowing
