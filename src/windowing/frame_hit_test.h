#pragma once
// Our windows have no system frame, so their edges are ours: a band along
// every side resizes the window, its width and the smallest size the window
// may take both follow the content scale (1.0 at 96 dpi).

#include <cstdint>

#include "windowing/screen_geometry.h"

namespace tavelu::windowing {

// Hit codes of the edge band, the values the system's hit test uses.
enum HitZone : std::int32_t {
  hit_outside = 0,
  hit_client = 1,
  hit_left = 10,
  hit_right = 11,
  hit_top = 12,
  hit_top_left = 13,
  hit_top_right = 14,
  hit_bottom = 15,
  hit_bottom_left = 16,
  hit_bottom_right = 17,
};

// The zone of the point (x, y) of a width x height window with a band of
// `band` pixels: 0 outside, the edge codes on the band, below 10 inside.
std::int32_t resize_border_hit_test(std::int32_t width, std::int32_t height, std::int32_t x, std::int32_t y,
                                    std::int32_t band);

// What a point of the window is for the pointer: an edge code (10 or more)
// starts a resize, anything else is client area. A maximised window has no
// edges.
std::int32_t window_hit_zone(ScreenSize size, std::int32_t x, std::int32_t y, float content_scale,
                             bool maximised);

// 5 pixels at scale 1, 8 at 1.5 (7.5 rounded).
std::int32_t resize_band_width(float content_scale);

// The least size of a window at this scale: 900 x 600 scaled, or the size the
// window asked for (in logical points, scaled the same way) when that is larger.
ScreenSize minimum_window_size(float content_scale, ScreenSize requested_points);
// The least size a window asked for, in logical points, at this scale (a
// floating panel's window, which may be smaller than the main window).
ScreenSize scaled_window_size(float content_scale, ScreenSize points);

// The edges a resize zone moves.
struct ResizeEdges {
  bool left = false;
  bool right = false;
  bool top = false;
  bool bottom = false;
  bool any() const { return left || right || top || bottom; }
};
ResizeEdges resize_edges(std::int32_t zone);

// The window's rectangle while an edge drag runs: `start` is the rectangle
// when the drag began, `delta` how far the pointer has moved since; moved
// edges stop where the window would become smaller than `minimum`, the
// opposite edges stay put.
ScreenRect resized_rect(ScreenRect start, ResizeEdges edges, ScreenPoint delta, ScreenSize minimum);

}  // namespace tavelu::windowing
